#pragma once
// Where content files come from: the content folder on disk, or a set of files in memory
// (tests and the fuzzer). Paths are relative to the content root, '/'-separated
// ("scenes/Game.json").
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Largest content file the loaders read (scenes, pieces, configuration, bot routes).
inline constexpr size_t kMaxContentFileBytes = 8u << 20;

/// The bytes of a regular file of at most maxBytes; nullopt with why ("no such file", "is a
/// directory", "not a regular file", "larger than ...", "cannot be read: ..."). Never opens a
/// FIFO or device for reading and never reads past maxBytes, whatever the file turns into
/// between the check and the read. `missing` tells a file that is not there.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& whyNot,
                                           bool* missing = nullptr);
/// "larger than 8 MiB" / "larger than 65536 bytes".
std::string TooLargeReason(size_t maxBytes);

/// Read access to the content files.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    /// The file's bytes, or nullopt with why (missing, unreadable, too large).
    virtual std::optional<std::string> Read(std::string_view path, std::string& whyNot) const = 0;
    /// Every ".json" file under the folder (recursively), sorted, as content paths.
    virtual std::vector<std::string> List(std::string_view folder) const = 0;
};

/// Files under a directory on disk.
class DirectorySource final : public ContentSource {
public:
    /// Reads the content folder at root.
    explicit DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::string> Read(std::string_view path, std::string& whyNot) const override;
    std::vector<std::string> List(std::string_view folder) const override;
    /// The content folder.
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

/// Files held in memory by content path.
class MemorySource final : public ContentSource {
public:
    /// No files.
    MemorySource() = default;
    /// These files, by content path.
    explicit MemorySource(const std::map<std::string, std::string>& files) : files_(files.begin(), files.end()) {}
    /// Adds or replaces a file.
    void Put(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }
    std::optional<std::string> Read(std::string_view path, std::string& whyNot) const override;
    std::vector<std::string> List(std::string_view folder) const override;

private:
    std::map<std::string, std::string, std::less<>> files_;
};

/// True for a name content may use to point at a file: '/'-separated segments of letters,
/// digits, '_', '-', '.', ' ', no empty, "." or ".." segment, nothing absolute.
bool IsSafeContentName(std::string_view name);

}  // namespace engine
