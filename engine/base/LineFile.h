#pragma once
// An append-only file of whole lines (the debug log, the event files, the upload queue) that
// outlives a full or failing disk. A line the disk refuses waits in memory and goes out, in
// order, with the next write; what cannot wait (past a memory bound) is counted as dropped.
// A failed write never leaves part of a line in the file. Not thread-safe: the owner locks.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class LineFile {
public:
    /// What a call changed, so that the owner can say so once per failing spell.
    struct Change {
        /// This call began a failing spell; `error` says why.
        bool failed = false;
        /// This call ended a failing spell: everything that waited is now in the file.
        bool recovered = false;
        std::string error;
        /// For a spell that ended: lines written late, and lines given up.
        std::uint64_t delayed = 0;
        std::uint64_t dropped = 0;
    };

    /// Lines waiting in memory are bounded by this many bytes; later ones are dropped.
    static constexpr std::size_t kMaxWaitingBytes = 1u << 20;

    LineFile() = default;
    explicit LineFile(std::filesystem::path file) : file_(std::move(file)) {}
    /// One last try at what waits, then closes.
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Switches to `file` (empty: none; lines are then not kept at all) and opens it now;
    /// false with why when it cannot be opened (a failing spell has then begun, and the file
    /// is tried again at each write).
    bool Reset(std::filesystem::path file, std::string* error = nullptr);
    /// Lets go of the file (it may be renamed); the next write opens the path again.
    void Close();
    /// Appends `line` and a newline after everything waiting.
    Change Append(std::string_view line);
    /// Tries again what waits.
    Change Retry();

    const std::filesystem::path& path() const { return file_; }
    bool failing() const { return failing_; }
    /// Lines that wait in memory.
    std::size_t waitingLines() const { return waitingLines_; }
    /// Lines given up since the file was set.
    std::uint64_t droppedLines() const { return droppedTotal_; }

private:
    bool EnsureOpen(std::string* error);
    Change Write();

    std::filesystem::path file_;
    int fd_ = -1;
    std::string waiting_;  // whole lines, each ending in '\n'
    std::size_t waitingLines_ = 0;
    bool failing_ = false;
    std::uint64_t spellDelayed_ = 0;
    std::uint64_t spellDropped_ = 0;
    std::uint64_t droppedTotal_ = 0;
    // A size to cut the file back to, when cutting a part line off failed last time.
    long long cutTo_ = -1;
};

/// Logs what `change` says, once per spell: an error line when writing `file` began failing,
/// a plain line with the counts when it ended. `who` starts the line ("analytics"), `what`
/// names the lines ("events").
void ReportLineFileChange(std::string_view who, std::string_view what, const LineFile& file,
                          const LineFile::Change& change);

}  // namespace engine
