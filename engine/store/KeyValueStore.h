#pragma once
// The player's persistent key-value store: 32-bit ints and floats under string keys, kept in
// one SQLite file. Every call is made from one thread (the main thread).
//
// Each key holds one value of one type. Setting a key with the other type replaces the value
// and its type; reading a key as the type it does not hold returns the fallback, exactly as
// for an absent key. HasKey and DeleteKey see a key whatever its type.
//
// Reads come from a copy of the table kept in memory and never touch the disk. A write that
// changes a value is committed (WAL, synchronous=FULL) before it returns true; a write that
// stores the value already held does not touch the disk.
//
// When the disk refuses a write (full, read-only, I/O error) the game goes on: the change is
// kept in memory, reads see it, the write returns false, and one error line is logged for the
// whole failing spell. Every change still waiting is written, in one transaction, by the next
// write, by Flush, or at close; a plain line says when writing works again.
//
// Open checks the file first. A file that is not a valid store is moved aside under a dated
// name together with its -wal, -shm and -journal files, one error line names both paths, and
// a fresh store starts. Every commit also writes the store's mark (a random id and a commit
// number, in a row of its own that reads never see), so that a write-ahead log left by a
// crash is told from one that is older than the file or taken from another store: such a log
// is moved aside alone, with one error line, and the file's values are kept. Disk-full, I/O, permission and out-of-memory errors move nothing:
// Open returns nullptr, or the write returns false and waits in memory as above.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// What KeyValueStore::Open found on disk and did about it.
struct OpenReport {
    /// True when the file was not a valid store and was moved aside with its companions.
    bool setAside = false;
    /// The dated name the file went to; its companions carry it plus -wal, -shm or -journal.
    std::filesystem::path setAsidePath;
    /// Why the file was set aside or could not be opened; empty when it opened cleanly.
    std::string reason;
    /// True when a new, empty store was started (no file, an empty file, or after a set-aside).
    bool created = false;
    /// True when a write-ahead log that does not belong to the file (from another store, or
    /// older than the file) was moved aside alone and the file's own values were kept.
    bool walSetAside = false;
    /// Where that log went (the dated name plus -wal).
    std::filesystem::path walSetAsidePath;
};

class KeyValueStore {
public:
    /// Opens or creates the store in `file`; nullptr (with an error line) when it cannot be used.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file,
                                               OpenReport* report = nullptr);
    /// A fresh store that lives in memory only, for tests of code that reads and writes settings.
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    /// A store over an in-memory copy of a database image; nullptr when it is not a valid store.
    static std::unique_ptr<KeyValueStore> OpenFromBytes(const void* data, std::size_t size);
    /// The dated name a bad `file` is moved to at `when` (UTC), with -1, -2... if already taken.
    static std::filesystem::path SetAsideName(const std::filesystem::path& file,
                                              std::chrono::system_clock::time_point when);

    /// Closes the file after one last try at the changes still waiting (an error line if any is lost).
    ~KeyValueStore();
    /// Not copyable: one store owns one connection to its file.
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int under `key`, or `fallback` when the key is absent or holds a float.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The float under `key`, or `fallback` when the key is absent or holds an int.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// Stores an int under `key`; true once it is durable, false while it waits in memory.
    bool SetInt(std::string_view key, int value);
    /// The same for a float; NaN is refused (false, an error line, the previous value stays).
    bool SetFloat(std::string_view key, float value);
    /// True when `key` holds a value of either type.
    bool HasKey(std::string_view key) const;
    /// Removes `key`; true once its absence is durable, false while that waits in memory.
    bool DeleteKey(std::string_view key);
    /// Removes every key (from memory at once; from the disk now or when writing works again).
    void DeleteAll();
    /// Writes every change still waiting after a failed write; true when none is left.
    bool Flush();
    /// How many changes wait for the disk (0 when everything read is also on the disk).
    std::size_t pendingWrites() const;

private:
    struct Internals;
    friend struct Internals;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Value = std::variant<int, float>;

    KeyValueStore(sqlite3* db, std::string name);
    bool Write(std::string_view key, Value value);
    // For a call that changes nothing: retries what waits, true when `key` itself is durable.
    bool Settled(std::string_view key);
    void LoadRow(sqlite3_stmt* row);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool marked_ = false;  // on disk: every commit writes the mark
    std::uint64_t markId_ = 0;
    std::uint64_t markCommits_ = 0;
    std::string name_;  // the file path, or ":memory:", for log lines
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
    // Changes the disk has not taken yet: a value, or nullopt for a deletion; after DeleteAll.
    std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>> pending_;
    bool clearPending_ = false;
    bool failing_ = false;  // the failure has been logged; cleared when a flush succeeds
};

}  // namespace engine
