#include "engine/base/Debug.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/base/LineFile.h"

namespace engine {
namespace {
struct LogState {
    std::recursive_mutex mutex;  // worker threads may log too; a sink may log again
    LineFile file;
    bool echo = true;
    Debug::Sink sink;
    int errors = 0;
};
LogState& State() {
    static LogState state;
    return state;
}
// A value carrying a newline (a store key, a server's answer) must not forge a line of its own.
std::string Escaped(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static const char* digits = "0123456789abcdef";
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

void Write(LogKind kind, std::string_view raw) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const std::string line = Escaped(raw);
    if (kind == LogKind::Error) ++s.errors;
    const char* prefix = kind == LogKind::Error ? "error: " : "";
    if (s.echo) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
    const LineFile::Change change = s.file.Append(prefix + line);
    if (s.sink) s.sink(kind, line);
    // Said once per spell; the line itself waits with the others and lands when they do.
    ReportLineFileChange("log", "lines", s.file, change);
}
}  // namespace

void Debug::Log(std::string_view line) { Write(LogKind::Log, line); }
void Debug::LogError(std::string_view line) { Write(LogKind::Error, line); }

void Debug::SetLogFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::string error;
    if (!s.file.Reset(file, &error) && s.echo) std::fprintf(stderr, "error: log: %s\n", error.c_str());
}
void Debug::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}
void Debug::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}
int Debug::ErrorCount() {
    std::lock_guard lock(State().mutex);
    return State().errors;
}
void Debug::ResetCounts() {
    std::lock_guard lock(State().mutex);
    State().errors = 0;
}

}  // namespace engine
