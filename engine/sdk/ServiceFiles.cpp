/*
 * Replaces small files whole and reads them under a size cap. The writer must open, write, flush,
 * close and rename in that order, and a failure after the open removes the temporary file.
 */
#include "engine/sdk/ServiceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/data/ContentSource.h"

namespace engine {
namespace fs = std::filesystem;

bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    // Kept in the same folder because a rename can't cross file systems. The name is fixed, so a
    // file must have one writer at a time.
    const fs::path tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // One call may write only part of the text; the loop goes on from there.
        done += static_cast<size_t>(n);
    }
    // Without the flush a power loss after the rename can leave an empty file in its place.
    if (::fsync(fd) != 0) {
        error = "cannot flush " + tmp.string() + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> ReadSmallFile(const fs::path& file, size_t maxBytes, std::string& error, bool* missing) {
    // The bare reason is collected here so that error can name the file too; on success error is
    // left untouched.
    std::string why;
    auto bytes = ReadRegularFile(file, maxBytes, why, missing);
    if (!bytes) error = "cannot read " + file.string() + ": " + why;
    return bytes;
}

}  // namespace engine
