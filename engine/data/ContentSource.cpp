/*
 * Reads content files as byte strings and lists the JSON files under a folder, either from a
 * directory on disk or from a map in memory. A disk read checks the name first, then
 * ReadRegularFile opens the file, checks what was opened and reads it under a size limit. Both
 * sources apply the same limit and fill whyNot when they return nullopt, so a caller can treat
 * them alike.
 */
#include "engine/data/ContentSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

std::string TooLargeReason(size_t maxBytes) {
    // Only whole multiples of 1 MiB are shown in MiB: 8388608 gives "8 MiB", while 1572864 stays
    // in bytes, because the shift would cut 1.5 down to 1.
    if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0) return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& whyNot,
                                           bool* missing) {
    if (missing) *missing = false;
    // Non-blocking, so a FIFO with no writer cannot hold the open; the type is then checked on
    // what was opened, not on the name (a link may be swapped in between).
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR means that a parent in the path is not a directory, so the file counts as
        // missing too.
        if (err == ENOENT || err == ENOTDIR) {
            if (missing) *missing = true;
            whyNot = "no such file";
        } else if (err == EISDIR) {
            whyNot = "is a directory";
        } else {
            whyNot = std::string("cannot be read: ") + std::strerror(err);
        }
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        whyNot = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Opening a directory read-only succeeds on POSIX systems, so this check is needed besides the
    // EISDIR one above.
    if (S_ISDIR(st.st_mode)) {
        whyNot = "is a directory";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        whyNot = "not a regular file (a device, FIFO or socket)";
        return std::nullopt;
    }
    // The sign is tested first, since a negative size would turn into a huge number in the cast.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
        whyNot = TooLargeReason(maxBytes);
        return std::nullopt;
    }
    // One byte more than allowed is asked for, so a file that grew since fstat is caught.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until end of file. With a
    // limit of 100 and a file of 100 bytes the buffer holds 101; a 101st byte means the file grew
    // and is refused.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            whyNot = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) {
            whyNot = TooLargeReason(maxBytes);
            return std::nullopt;
        }
        // The file outgrew its fstat size but not the limit. With a size of 10 and a limit of 100
        // the buffer goes 11, 22, 44, 88, 101.
        if (got == bytes.size()) bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    // Drops the unused tail; an empty file gives an empty string, not nullopt.
    bytes.resize(got);
    return bytes;
}

bool IsSafeContentName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // The test is <=, so a trailing slash yields one more, empty segment: for "a/" start becomes
    // 2, the size, and the name is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char ch : seg) {
            bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                      ch == '-' || ch == '.' || ch == ' ';
            if (!ok) return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> DirectorySource::Read(std::string_view path, std::string& whyNot) const {
    // The name must be relative here, because joining an absolute path to root_ would replace
    // root_.
    if (!IsSafeContentName(path)) {
        whyNot = "not a content path";
        return std::nullopt;
    }
    return ReadRegularFile(root_ / std::filesystem::path(std::string(path)), kMaxContentFileBytes, whyNot);
}

std::vector<std::string> DirectorySource::List(std::string_view folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::path dir = root_ / std::filesystem::path(std::string(folder));
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Paths are made relative to the root, not to the folder, so that they can be passed to
        // Read.
        out.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> MemorySource::Read(std::string_view path, std::string& whyNot) const {
    auto it = files_.find(path);
    if (it == files_.end()) {
        whyNot = "no such file";
        return std::nullopt;
    }
    if (it->second.size() > kMaxContentFileBytes) {
        whyNot = TooLargeReason(kMaxContentFileBytes);
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> MemorySource::List(std::string_view folder) const {
    std::vector<std::string> out;
    // The slash keeps "scenes" from matching "scenes2/a.json".
    std::string prefix = std::string(folder) + "/";
    // The map is ordered by path, so the result needs no sort. The size test comes before size() -
    // 5, which would otherwise wrap for short paths.
    for (const auto& [path, bytes] : files_)
        if (path.compare(0, prefix.size(), prefix) == 0 && path.size() > 5 &&
            path.compare(path.size() - 5, 5, ".json") == 0)
            out.push_back(path);
    return out;
}

}  // namespace engine
