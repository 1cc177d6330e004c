/*
 * Keeps an append-only text file made of whole lines even while the disk refuses writes. Append
 * puts its line at the end of a memory buffer and Write then tries to send the whole buffer, so
 * lines reach the file in the order given; Retry does the same without a new line. After a failed
 * write the buffer holds what is not yet in the file. Write fills in a Change when a failing spell
 * begins or ends, and ReportLineFileChange turns that into a log line.
 */
#include "engine/base/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Debug.h"

namespace engine {

LineFile::~LineFile() {
    Retry();
    Close();
}

bool LineFile::Reset(std::filesystem::path file, std::string* error) {
    // What waits belongs to the old file, so it gets one more try there before the buffer is
    // cleared for the new one.
    Retry();
    Close();
    file_ = std::move(file);
    waiting_.clear();
    waitingLines_ = 0;
    failing_ = false;
    spellDelayed_ = spellDropped_ = droppedTotal_ = 0;
    cutTo_ = -1;
    if (file_.empty()) return true;
    std::string why;
    const bool ok = EnsureOpen(&why);
    // The owner reports this failure; the first write that works then ends the spell.
    failing_ = !ok;
    if (!ok && error != nullptr) *error = why;
    return ok;
}

void LineFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Does nothing while a descriptor is held, so after Close the next write goes to whatever now
// stands at the path. `error` must not be null.
bool LineFile::EnsureOpen(std::string* error) {
    if (fd_ >= 0) return true;
    if (file_.empty()) {
        *error = "no file";
        return false;
    }
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        *error = "cannot open " + file_.string() + ": " + std::strerror(errno);
        return false;
    }
    // A file left ending in part of a line (by a crash, or an older build) must not glue that
    // part to our first line.
    struct stat st {};
    char last = '\n';
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        const int rfd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (rfd >= 0) {
            // fd_ is write-only, so the last byte is read through a second descriptor; if that
            // fails, the file counts as ending in a newline.
            if (::pread(rfd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rfd);
        }
    }
    if (last != '\n') waiting_.insert(0, "\n");
    return true;
}

LineFile::Change LineFile::Append(std::string_view line) {
    if (file_.empty()) return {};
    waiting_.append(line.data(), line.size());
    waiting_ += '\n';
    ++waitingLines_;
    Change c = Write();
    // A failed Write leaves the newest line whole at the end of the buffer, since the write would
    // have succeeded had that line gone out. It can therefore be cut off by its length plus one
    // for the newline.
    if (failing_ && waiting_.size() > kMaxWaitingBytes) {
        // Past the bound the newest line is the one given up: what is kept stays in order.
        waiting_.resize(waiting_.size() - line.size() - 1);
        --waitingLines_;
        ++spellDropped_;
        ++droppedTotal_;
    }
    return c;
}

LineFile::Change LineFile::Retry() {
    if (waiting_.empty()) return {};
    return Write();
}

LineFile::Change LineFile::Write() {
    Change c;
    std::string error;
    bool ok = EnsureOpen(&error);
    // The cut comes before any write: with O_APPEND, new bytes would otherwise land right behind
    // the part line. While the cut fails, nothing is written.
    if (ok && cutTo_ >= 0) {
        if (::ftruncate(fd_, cutTo_) == 0) {
            cutTo_ = -1;
        } else {
            error = std::string("cannot cut a part line off: ") + std::strerror(errno);
            ok = false;
        }
    }
    if (ok) {
        struct stat st {};
        const long long before = ::fstat(fd_, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
        std::size_t written = 0;
        while (written < waiting_.size()) {
            const ssize_t n = ::write(fd_, waiting_.data() + written, waiting_.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? std::strerror(errno) : "the disk took nothing";
                ok = false;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        if (!ok) {
            // Keep the whole lines that made it and cut the part of the next one off.
            const std::size_t nl = written == 0 ? std::string::npos : waiting_.rfind('\n', written - 1);
            // With a size of 100 before, "ab\ncd\n" waiting and 4 bytes written, the last newline
            // written is at index 2, so keep is 3: the file is cut to 103 and "cd\n" stays
            // waiting.
            const std::size_t keep = nl == std::string::npos ? 0 : nl + 1;
            if (written > keep && before >= 0 && ::ftruncate(fd_, before + static_cast<long long>(keep)) != 0)
                cutTo_ = before + static_cast<long long>(keep);
            const auto done = static_cast<std::size_t>(std::count(waiting_.begin(), waiting_.begin() + keep, '\n'));
            waiting_.erase(0, keep);
            // A newline put first to end an old part line is not one of the owner's lines.
            waitingLines_ -= std::min(done, waitingLines_);
            // Lines that got through in the call that starts a spell were not late, so they are
            // counted only if the spell had already begun.
            if (failing_) spellDelayed_ += done;
        }
    }
    if (ok) {
        if (failing_) {
            c.recovered = true;
            c.delayed = spellDelayed_ + waitingLines_;
            c.dropped = spellDropped_;
            failing_ = false;
            spellDelayed_ = spellDropped_ = 0;
        }
        waiting_.clear();
        waitingLines_ = 0;
    } else if (!failing_) {
        failing_ = true;
        c.failed = true;
        c.error = error;
    }
    return c;
}

void ReportLineFileChange(std::string_view who, std::string_view what, const LineFile& file,
                          const LineFile::Change& change) {
    const std::string head = std::string(who) + ": ";
    if (change.failed)
        Debug::LogError(head + "cannot write " + file.path().string() + " (" + change.error + "); " +
                        std::string(what) + " wait in memory until it can be written again");
    if (change.recovered)
        Debug::Log(head + file.path().string() + " can be written again; " + std::to_string(change.delayed) + " " +
                   std::string(what) + " were written late, " + std::to_string(change.dropped) + " lost");
}

}  // namespace engine
