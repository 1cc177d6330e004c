#pragma once
// The debug log: plain lines, two kinds (log and error), to stderr and optionally a file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Log, Error };

class Debug {
public:
    /// Writes one plain line to the log.
    static void Log(std::string_view line);
    /// Writes one error line to the log.
    static void LogError(std::string_view line);

    /// Also appends every line to this file (created if absent); an empty path stops it.
    static void SetLogFile(const std::filesystem::path& file);
    /// Keeps lines off stderr (tests keep their output readable this way).
    static void SetEchoToStderr(bool echo);
    /// Receives every line after it is written; tests use it to assert on messages.
    using Sink = std::function<void(LogKind, std::string_view)>;
    static void SetSink(Sink sink);
    /// Number of error lines written since start (or since ResetCounts).
    static int ErrorCount();
    static void ResetCounts();
};

}  // namespace engine
