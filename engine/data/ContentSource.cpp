/*
 * Fetches content files by relative path, from a directory on disk or from an in-memory map, and
 * lists the .json files beneath a folder. Read returns the bytes, or nullopt with whyNot filled
 * in; List returns sorted paths relative to the content root. The disk source puts a path through
 * IsSafeContentName before joining it to its root, while the in-memory one only looks up keys.
 * Neither caches what it read.
 */
#include "engine/data/ContentSource.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace engine {

bool IsSafeContentName(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    size_t start = 0;
    // The <= gives a trailing slash one more pass: for "a/" start becomes 2, the size, and the
    // empty last segment is refused. A leading slash fails the same way on the first segment.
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
    if (!IsSafeContentName(path)) {
        whyNot = "not a content path";
        return std::nullopt;
    }
    std::filesystem::path full = root_ / std::filesystem::path(std::string(path));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        whyNot = "no such file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(full, ec);
    if (ec) {
        whyNot = "cannot be read: " + ec.message();
        return std::nullopt;
    }
    if (size > kMaxContentFileBytes) {
        whyNot = "larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // A file that shrank after its size was taken gives a short read and fails here; an empty file
    // asks for zero bytes and yields an empty string.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        whyNot = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> DirectorySource::List(std::string_view folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::path dir = root_ / std::filesystem::path(std::string(folder));
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        out.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    }
    // Directory iteration order is unspecified, so sorting keeps the list stable between runs.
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
        whyNot = "larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> MemorySource::List(std::string_view folder) const {
    std::vector<std::string> out;
    // The added slash keeps "scenes" from matching "scenes2/A.json"; the map's key order already
    // sorts the result.
    std::string prefix = std::string(folder) + "/";
    for (const auto& [path, bytes] : files_)
        if (path.compare(0, prefix.size(), prefix) == 0 && path.size() > 5 &&
            path.compare(path.size() - 5, 5, ".json") == 0)
            out.push_back(path);
    return out;
}

}  // namespace engine
