/*
 * Both kinds of line pass through Write, which counts errors and then hands the line to stderr,
 * the file and the sink, in that order. One state guarded by one mutex serves all threads, and the
 * sink runs while that lock is held.
 */
#include "engine/base/Debug.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::recursive_mutex mutex;  // worker threads may log too; a sink may log again
    std::ofstream file;
    bool echo = true;
    Debug::Sink sink;
    int errors = 0;
};
LogState& State() {
    // Built on first use, so a static initialiser elsewhere may log.
    static LogState state;
    return state;
}
void Write(LogKind kind, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (kind == LogKind::Error) ++s.errors;
    const char* prefix = kind == LogKind::Error ? "error: " : "";
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    if (s.file.is_open()) {
        s.file << prefix << line << '\n';
        // Flushed for each line, so lines already written are in the file if the process dies.
        s.file.flush();
    }
    if (s.sink) s.sink(kind, line);
}
}  // namespace

void Debug::Log(std::string_view line) { Write(LogKind::Log, line); }
void Debug::LogError(std::string_view line) { Write(LogKind::Error, line); }

void Debug::SetLogFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Opening a stream that is already open fails, so the old file is closed first.
    if (s.file.is_open()) s.file.close();
    if (!file.empty()) s.file.open(file, std::ios::app);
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
