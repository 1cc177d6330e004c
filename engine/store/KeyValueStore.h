#pragma once
// The player's persistent key-value store: 32-bit ints and floats under string keys, kept in
// one SQLite file. Every call is made from one thread (the main thread).
//
// Each key holds one value of one type. Setting a key with the other type replaces the value
// and its type; reading a key as the type it does not hold returns the fallback, exactly as
// for an absent key. HasKey and DeleteKey see a key whatever its type.
//
// Reads come from a copy of the table kept in memory and never touch the disk. A write that
// changes a value is committed (WAL, synchronous=FULL) before it returns; a write that stores
// the value already held does not touch the disk.
//
// Open checks the file first. A file that is not a valid store is moved aside under a dated
// name together with its -wal, -shm and -journal files, one error line names both paths, and
// a fresh store starts. Disk-full, I/O, permission and out-of-memory errors move nothing:
// Open returns nullptr, or the write returns false and the previous value stays.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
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

    /// Closes the file; nothing is lost, since every write was committed when it returned.
    ~KeyValueStore();
    /// Not copyable: one store owns one connection to its file.
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int under `key`, or `fallback` when the key is absent or holds a float.
    int GetInt(std::string_view key, int fallback = 0) const;
    /// The float under `key`, or `fallback` when the key is absent or holds an int.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// Stores an int under `key` durably; false (with an error line) when the write failed.
    bool SetInt(std::string_view key, int value);
    /// Stores a float under `key` durably; false (with an error line) on failure or NaN.
    bool SetFloat(std::string_view key, float value);
    /// True when `key` holds a value of either type.
    bool HasKey(std::string_view key) const;
    /// Removes `key` durably; true when it is absent afterwards, false when the write failed.
    bool DeleteKey(std::string_view key);
    /// Removes every key durably; on failure logs an error and keeps every value.
    void DeleteAll();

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
    void LoadRow(sqlite3_stmt* row);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string name_;  // the file path, or ":memory:", for log lines
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
};

}  // namespace engine
