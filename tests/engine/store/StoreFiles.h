#pragma once
// A store's files read, written and checked from outside the store, as a damaged disk or a
// second program would see them.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

/// A file's raw bytes.
using FileBytes = std::vector<unsigned char>;

/// The whole file, or nothing when it cannot be read.
inline FileBytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Replaces the file's contents with `bytes`.
inline void WriteAll(const std::filesystem::path& p, const FileBytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// SQLite's own verdict on the database file, read only: "ok" when sound, else its findings or
/// why it would not open.
inline std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string answer;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "NULL";
                return 0;
            },
            &answer, nullptr);
    } else {
        answer = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return answer;
}

}  // namespace testsupport
