/*
 * Reads and writes small files whole, reporting file errors through the return value and a
 * message. A write fills a temporary neighbour, flushes it and renames it over the target. Its
 * name is fixed, so two writes to one file must not overlap.
 */
#include "engine/sdk/ServiceFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    // Lies in the target's own folder and so normally on the same file system, which rename needs.
    const fs::path tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal may interrupt a write before any byte is taken, so it is retried. A short write
        // continues from done: after 60 of 100 bytes, the next call offers the last 40.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close and unlink, which may overwrite errno.
            error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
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
    // Cleared first, so a file that is too large or unreadable is not mistaken for an absent one.
    if (missing) *missing = false;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        if (missing) *missing = ec == std::errc::no_such_file_or_directory;
        error = "cannot read " + file.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated; a file of exactly maxBytes passes.
    if (size > maxBytes) {
        error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // An empty file reads zero bytes and gives an empty string, not nullopt. A file that shrank
    // since it was measured fails here.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine
