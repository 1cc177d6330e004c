#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Portable.h"

namespace engine {
namespace fs = std::filesystem;

// The int range test in LoadRow and the bit_cast to uint32_t in Write both rest on these sizes.
static_assert(sizeof(int) == 4 && sizeof(float) == 4, "the store holds 32-bit values");

namespace {

constexpr int kSchemaVersion = 1;
// "SHVR": tells our file from any other SQLite database, which must never pass as an empty store.
constexpr int kApplicationId = 0x53485652;
// STRICT keeps SQLite from converting values, so an int stays an int and a float's bits survive.
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value ANY NOT NULL)"
    " STRICT, WITHOUT ROWID";
// Written in the form Validate builds from table_info: name, type, then the notnull and pk marks,
// in column order.
constexpr std::array<const char*, 3> kExpectedColumns = {"key TEXT notnull pk", "kind INTEGER notnull",
                                                         "value ANY notnull"};
// SQLite finds these side files by appending to the database's own name, so they have to move
// together with it: a log left behind would lie beside the fresh store.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};
constexpr const char* kMemoryName = ":memory:";

enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindMark = 2 };
// The mark's row: no key the game writes starts with a control character.
constexpr std::string_view kMarkKey = "\x01store-mark";

struct Mark {
    std::uint64_t id = 0;
    std::uint64_t commits = 0;
};
// 16 bytes, big-endian: the id, then the commit number.
bool DecodeMark(const void* blob, int bytes, Mark* mark) {
    if (blob == nullptr || bytes != 16) return false;
    const auto* p = static_cast<const unsigned char*>(blob);
    mark->id = mark->commits = 0;
    for (int i = 0; i < 8; ++i) mark->id = (mark->id << 8) | p[i];
    for (int i = 8; i < 16; ++i) mark->commits = (mark->commits << 8) | p[i];
    return true;
}
std::array<unsigned char, 16> EncodeMark(const Mark& mark) {
    std::array<unsigned char, 16> out{};
    for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mark.id >> (56 - 8 * i));
    for (int i = 0; i < 8; ++i) out[8 + i] = static_cast<unsigned char>(mark.commits >> (56 - 8 * i));
    return out;
}

// The verdict decides what happens to the file: NotAStore makes Open rename it aside, Failed
// leaves it in place. An error that says nothing about the content has to be Failed.
enum class Verdict { Ok, NotAStore, Failed };
struct Outcome {
    Verdict verdict = Verdict::Ok;
    std::string reason;
};
Outcome NotAStore(std::string reason) { return {Verdict::NotAStore, std::move(reason)}; }
Outcome Failed(std::string reason) { return {Verdict::Failed, std::move(reason)}; }

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// A default string_view has a null data(), which SQLite would bind as NULL rather than "".
void BindKey(sqlite3_stmt* st, std::string_view key) {
    // SQLITE_STATIC makes no copy, so the key must outlive the step that uses it. Flush passes
    // keys of pending_, which it does not touch until its loop is over.
    sqlite3_bind_text(st, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ErrorText(sqlite3* db, int rc) {
    // sqlite3_errmsg describes the latest call on db, so the text has to be fetched before another
    // call replaces it. Without a handle only the general text for rc is available.
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Only these codes say the bytes are wrong; every other failure leaves the file alone.
Outcome Classify(int rc, std::string reason) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return NotAStore(std::move(reason));
    return Failed(std::move(reason));
}

std::string Text(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    if (text == nullptr) return {};
    // The byte count is asked for after the text, so it is the length of the UTF-8 form, and a NUL
    // inside the text survives.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
}

// Runs `sql` and hands each row to `row`; SQLITE_OK or the failing code with `error` set.
template <class Row>
int Query(sqlite3* db, const char* sql, Row&& row, std::string* error) {
    sqlite3_stmt* raw = nullptr;
    // Only the first statement of sql is compiled, so this serves single statements; CreateSchema
    // runs its script through sqlite3_exec instead.
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt st(raw);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) row(st.get());
        // Rows seen before a later step fails have already gone to the callback, so callers check
        // the result before they use what they collected.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) *error = std::string(sql) + ": " + ErrorText(db, rc);
    return rc;
}
int Exec(sqlite3* db, const char* sql, std::string* error) {
    return Query(db, sql, [](sqlite3_stmt*) {}, error);
}

void RollBackIfOpen(sqlite3* db) {
    // Autocommit is off only inside a transaction. SQLite ends the transaction by itself on some
    // errors, such as a full disk, and a ROLLBACK after that would be an error of its own.
    if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Assembles the value byte by byte, so neither the machine's byte order nor the alignment of p
// matters: the bytes 00 00 10 00 give 4096 as big-endian and 1048576 as little-endian.
std::uint32_t ReadU32(const unsigned char* p, bool bigEndian) {
    if (bigEndian)
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

enum class Probe { Absent, Read, Failed };
// Reads up to `want` leading bytes of a file that is expected to be a regular file.
Probe ReadHead(const fs::path& file, std::size_t want, std::vector<unsigned char>* head,
               std::uintmax_t* size, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before ec, because a missing file may set ec as well and must not be taken for a
    // failure.
    if (status.type() == fs::file_type::not_found) return Probe::Absent;
    if (ec) {
        *error = "cannot inspect " + Quoted(file) + ": " + ec.message();
        return Probe::Failed;
    }
    // Refused before fopen, since opening a named pipe for reading could block.
    if (status.type() != fs::file_type::regular) {
        *error = Quoted(file) + " is not a regular file";
        return Probe::Failed;
    }
    *size = fs::file_size(file, ec);
    std::FILE* f = ec ? nullptr : std::fopen(file.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot read " + Quoted(file) + ": " + (ec ? ec.message() : std::strerror(errno));
        return Probe::Failed;
    }
    head->resize(want);
    const std::size_t got = std::fread(head->data(), 1, want, f);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        *error = "cannot read " + Quoted(file);
        return Probe::Failed;
    }
    // A file shorter than want is no error: head shrinks to the bytes really read, and callers
    // check its size before they index it.
    head->resize(got);
    return Probe::Read;
}

constexpr char kSqliteMagic[] = "SQLite format 3";  // 16 bytes with its NUL

// Bytes 18 and 19 of the header: 1 for a rollback journal, 2 for a write-ahead log. Any other
// write version makes SQLite open the file read-only, so the store could never save again.
bool KnownFileFormat(const unsigned char* header) {
    return (header[18] == 1 || header[18] == 2) && (header[19] == 1 || header[19] == 2);
}

// A file that is not SQLite at all is set aside before SQLite sees it: SQLite would treat a
// stray -journal beside it as hot and delete it, and the set-aside must keep every file.
Outcome CheckMainHeader(const fs::path& file) {
    std::vector<unsigned char> head;
    std::uintmax_t size = 0;
    std::string error;
    const Probe probe = ReadHead(file, 20, &head, &size, &error);
    if (probe == Probe::Failed) return Failed(error);
    // A missing or empty file is fine, as SQLite builds a new database there.
    if (probe == Probe::Absent || size == 0) return {};
    if (head.size() < 16 || std::memcmp(head.data(), kSqliteMagic, 16) != 0)
        return NotAStore("the file is not an SQLite database");
    if (head.size() >= 20 && !KnownFileFormat(head.data()))
        return NotAStore("the file's format numbers say this SQLite cannot write it");
    return {};
}

// SQLite quietly ignores a write-ahead log whose header is damaged, dropping any commits it
// held; we refuse to continue from such a set instead of losing them without a word.
Outcome CheckWalHeader(const fs::path& wal) {
    std::vector<unsigned char> h;
    std::uintmax_t size = 0;
    std::string error;
    const Probe probe = ReadHead(wal, 32, &h, &size, &error);
    if (probe == Probe::Failed) return Failed(error);
    if (probe == Probe::Absent || size == 0) return {};
    const auto bad = [&] { return NotAStore(Quoted(wal) + " is not a valid write-ahead log"); };
    if (h.size() < 32) return bad();
    const std::uint32_t magic = ReadU32(&h[0], true);
    // The lowest bit is masked off because it only tells the byte order of the checksums:
    // 0x377f0683 means big-endian sums, 0x377f0682 little-endian ones.
    if ((magic & 0xFFFFFFFEu) != 0x377f0682u) return bad();
    const bool bigEndianSums = (magic & 1u) != 0;
    const std::uint32_t version = ReadU32(&h[4], true);
    const std::uint32_t pageSize = ReadU32(&h[8], true);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is 4992. Zero would pass that test too, but the lower limit rules it out first.
    if (version != 3007000u || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return bad();
    std::uint32_t s0 = 0, s1 = 0;
    // Two sums run over the first 24 bytes, each feeding the other and wrapping at 32 bits; the
    // words 1, 2, 3, 4 give s0 = 7 and s1 = 14 after two rounds. The words are read in the order
    // the magic announced, but the stored sums are always read as big-endian.
    for (int i = 0; i < 24; i += 8) {
        s0 += ReadU32(&h[i], bigEndianSums) + s1;
        s1 += ReadU32(&h[i + 4], bigEndianSums) + s0;
    }
    if (s0 != ReadU32(&h[24], true) || s1 != ReadU32(&h[28], true)) return bad();
    return {};
}

// SQLite reads a page cut short as if its missing bytes were zeros, and such a page can pass
// integrity_check with rows gone. A file that is not a whole number of pages, or that holds
// fewer or more pages than its header says, is not trusted. A write-ahead log with frames may
// hold pages past the file's end, so the count is only checked without one.
Outcome CheckWholePages(const fs::path& file, bool walHasFrames) {
    std::vector<unsigned char> h;
    std::uintmax_t size = 0;
    std::string error;
    const Probe probe = ReadHead(file, 100, &h, &size, &error);
    if (probe == Probe::Failed) return Failed(error);
    if (probe == Probe::Absent || size == 0) return {};
    if (h.size() < 100) return NotAStore("the file is shorter than a database header");
    const std::uint32_t raw = (std::uint32_t{h[16]} << 8) | h[17];
    const std::uint32_t pageSize = raw == 1 ? 65536u : raw;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return NotAStore("the header's page size " + std::to_string(raw) + " is not a valid one");
    if (size % pageSize != 0)
        return NotAStore("the file ends inside a page (" + std::to_string(size) + " bytes is not a whole number of " +
                         std::to_string(pageSize) + "-byte pages)");
    // The header's count is valid only when its "valid for" number equals the change counter.
    const std::uint32_t pages = ReadU32(&h[28], true);
    const bool countValid = pages != 0 && std::memcmp(&h[24], &h[92], 4) == 0;
    if (countValid && !walHasFrames && pages != size / pageSize)
        return NotAStore("the header says " + std::to_string(pages) + " pages, the file holds " +
                         std::to_string(size / pageSize));
    return {};
}

bool HasFrames(const fs::path& wal) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(wal, ec);
    return !ec && size > 32;
}

// What a database image says about itself, read from a private in-memory copy.
enum class ImageState { Unsound, Unmarked, Marked };
ImageState ReadImageMark(std::vector<unsigned char> image, Mark* mark) {
    if (image.size() < 100) return ImageState::Unsound;
    // Read as a rollback database: the image comes without its log.
    if (image[18] == 2 && image[19] == 2) image[18] = image[19] = 1;
    if (!KnownFileFormat(image.data())) return ImageState::Unsound;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(kMemoryName, &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        return ImageState::Unsound;
    }
    Db db(raw);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (copy == nullptr) return ImageState::Unsound;
    std::memcpy(copy, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(raw, "main", copy, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        return ImageState::Unsound;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    std::string error, check;
    if (Query(raw, "PRAGMA integrity_check", [&](sqlite3_stmt* st) { check += Text(st, 0); }, &error) != SQLITE_OK ||
        check != "ok")
        return ImageState::Unsound;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT value FROM kv WHERE key = ?1 AND kind = 2", -1, &st, nullptr) != SQLITE_OK)
        return ImageState::Unmarked;
    Stmt select(st);
    BindKey(st, kMarkKey);
    if (sqlite3_step(st) != SQLITE_ROW) return ImageState::Unmarked;
    return DecodeMark(sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0), mark) ? ImageState::Marked
                                                                                     : ImageState::Unmarked;
}

bool ReadWhole(const fs::path& file, std::size_t limit, std::vector<unsigned char>* bytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limit) return false;
    std::ifstream in(file, std::ios::binary);
    bytes->resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(in);
}

// The database as SQLite would read it with the log: every frame up to the last valid commit
// (same salts as the log's header, an unbroken checksum chain) laid over the file's pages.
// False when the log holds no commit at all, which SQLite would then ignore.
bool ReplayWal(const std::vector<unsigned char>& main, const std::vector<unsigned char>& wal,
               std::vector<unsigned char>* image) {
    if (wal.size() < 32) return false;
    const std::uint32_t magic = ReadU32(&wal[0], true);
    const bool bigEndianSums = (magic & 1u) != 0;
    const std::uint32_t pageSize = ReadU32(&wal[8], true);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    std::uint32_t s0 = ReadU32(&wal[24], true), s1 = ReadU32(&wal[28], true);
    const auto sum = [&](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; i += 8) {
            s0 += ReadU32(p + i, bigEndianSums) + s1;
            s1 += ReadU32(p + i + 4, bigEndianSums) + s0;
        }
    };
    std::vector<std::pair<std::uint32_t, std::size_t>> frames;  // page number, offset of its data
    std::size_t committed = 0;
    std::uint32_t pages = 0;
    for (std::size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        const unsigned char* f = &wal[at];
        if (std::memcmp(f + 8, &wal[16], 8) != 0) break;
        sum(f, 8);
        sum(f + 24, pageSize);
        if (s0 != ReadU32(f + 16, true) || s1 != ReadU32(f + 20, true)) break;
        const std::uint32_t pgno = ReadU32(f, true);
        if (pgno == 0) break;
        frames.emplace_back(pgno, at + 24);
        if (const std::uint32_t size = ReadU32(f + 4, true); size != 0) {
            committed = frames.size();
            pages = size;
        }
    }
    if (committed == 0) return false;
    *image = main;
    image->resize(std::size_t{pages} * pageSize, 0);
    for (std::size_t i = 0; i < committed; ++i) {
        const auto [pgno, data] = frames[i];
        if (pgno <= pages) std::memcpy(image->data() + std::size_t{pgno - 1} * pageSize, &wal[data], pageSize);
    }
    return true;
}

// A log belongs to the file when it carries the file's own mark, as new or newer. A log that
// would take the store back (older than the file) or put another store's pages into it does
// not. Where the file alone cannot be judged (empty, unmarked, or caught mid-checkpoint), the
// log is left to SQLite as before.
bool WalDoesNotBelong(const fs::path& file, const fs::path& wal, std::string* why) {
    constexpr std::size_t kLimit = 64u << 20;
    std::vector<unsigned char> main, log, replayed;
    if (!HasFrames(wal) || !ReadWhole(file, kLimit, &main) || main.empty() || !ReadWhole(wal, kLimit, &log))
        return false;
    if (!ReplayWal(main, log, &replayed)) return false;
    Mark own, logged;
    if (ReadImageMark(main, &own) != ImageState::Marked) return false;
    switch (ReadImageMark(std::move(replayed), &logged)) {
        case ImageState::Unsound:
            *why = "it would damage the database";
            return true;
        case ImageState::Unmarked:
            *why = "it is not this store's";
            return true;
        case ImageState::Marked:
            break;
    }
    if (logged.id != own.id) {
        *why = "it belongs to another store";
        return true;
    }
    if (logged.commits < own.commits) {
        *why = "it is older than the database (commit " + std::to_string(logged.commits) + " against " +
               std::to_string(own.commits) + ")";
        return true;
    }
    return false;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    // Links are not followed, so a dangling link counts as an existing entry too.
    const fs::file_status status = fs::symlink_status(p, ec);
    // An unreadable entry counts as taken so that nothing is ever renamed over it.
    return status.type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Moves `file` and its companions to `dated`; on any failure puts back what moved.
bool MoveSetAside(const fs::path& file, const fs::path& dated, std::string* error) {
    std::vector<std::pair<fs::path, fs::path>> moved;
    std::vector<std::pair<fs::path, fs::path>> wanted = {{file, dated}};
    for (const char* suffix : kCompanions) wanted.emplace_back(WithSuffix(file, suffix), WithSuffix(dated, suffix));
    for (const auto& [from, to] : wanted) {
        // A companion that does not exist is skipped, since a store closed normally may have none.
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) {
            *error = "cannot move " + Quoted(from) + " to " + Quoted(to) + ": " + ec.message();
            // Undone newest first. The message is already in *error, so reusing ec here does not
            // lose the cause.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ec);
            return false;
        }
        moved.emplace_back(from, to);
    }
    return true;
}

}  // namespace

struct KeyValueStore::Internals {
    // Checks that `db` holds our store (or nothing yet); `empty` says it holds nothing.
    static Outcome Validate(sqlite3* db, bool* empty) {
        std::string error;
        std::vector<std::string> check;
        // The full check, not quick_check: only it sees keys out of order, where a lookup
        // misses a row that is there, so a delete would "succeed" and the row come back.
        int rc = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* st) { check.push_back(Text(st, 0)); }, &error);
        if (rc != SQLITE_OK) return Classify(rc, error);
        // A sound database answers with the single row "ok"; otherwise the rows describe problems.
        if (check.size() != 1 || check[0] != "ok") {
            // The check reports a page it could not read as text, with the code: a failing disk
            // is not a damaged file, and must never get a good file set aside.
            for (const std::string& line : check) {
                const size_t at = line.find("error code=");
                if (at == std::string::npos) continue;
                // Adding 11 skips the text "error code=", and atoi stops at the first character
                // that is no digit. "error code=266" gives 266 & 0xff = 10, SQLITE_IOERR, so the
                // verdict is Failed and the file stays put.
                const int code = std::atoi(line.c_str() + at + 11);
                if ((code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
                    return Failed("integrity_check could not read the file: " + line);
            }
            return NotAStore("integrity_check: " + (check.empty() ? std::string("no answer") : check[0]));
        }

        int appId = 0, version = 0;
        std::vector<std::string> objects, columns;
        // The chain stops at the first query that fails, which leaves rc and error describing that
        // one.
        if ((rc = Query(db, "PRAGMA application_id", [&](sqlite3_stmt* st) { appId = sqlite3_column_int(st, 0); },
                        &error)) != SQLITE_OK ||
            (rc = Query(db, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int(st, 0); },
                        &error)) != SQLITE_OK ||
            (rc = Query(db, "SELECT type || ' ' || name FROM sqlite_schema ORDER BY name",
                        [&](sqlite3_stmt* st) { objects.push_back(Text(st, 0)); }, &error)) != SQLITE_OK)
            return Classify(rc, error);

        *empty = objects.empty() && appId == 0 && version == 0;
        // Adopt writes the schema into such a database later. One without tables but with a
        // nonzero application_id or user_version is not empty by this test and is refused by a
        // check below.
        if (*empty) return {};
        if (appId != kApplicationId) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(appId));
            return NotAStore(std::string("a database of another application (application_id ") + hex + ")");
        }
        if (version != kSchemaVersion)
            return NotAStore("store version " + std::to_string(version) + ", this build reads version " +
                             std::to_string(kSchemaVersion));
        // One entry is the whole schema, because a WITHOUT ROWID table gets no separate index
        // entry for its primary key. An added index, view or trigger makes the lists differ.
        if (objects != std::vector<std::string>{"table kv"}) {
            std::string list;
            for (const auto& o : objects) list += (list.empty() ? "" : ", ") + o;
            return NotAStore("unexpected schema objects: " + (list.empty() ? std::string("none") : list));
        }
        rc = Query(db, "PRAGMA table_info(kv)",
                   [&](sqlite3_stmt* st) {
                       // In table_info column 1 is the name, 2 the declared type, 3 the not-null
                       // flag and 5 the place in the primary key, so our first column comes out as
                       // "key TEXT notnull pk".
                       std::string c = Text(st, 1) + " " + Text(st, 2);
                       if (sqlite3_column_int(st, 3) != 0) c += " notnull";
                       if (sqlite3_column_int(st, 5) != 0) c += " pk";
                       columns.push_back(std::move(c));
                   },
                   &error);
        if (rc != SQLITE_OK) return Classify(rc, error);
        if (columns != std::vector<std::string>(kExpectedColumns.begin(), kExpectedColumns.end())) {
            std::string list;
            for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c;
            return NotAStore("table kv has columns (" + list + ")");
        }
        return {};
    }

    static Outcome CreateSchema(sqlite3* db) {
        std::string error;
        const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA application_id=" +
                                std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                                std::to_string(kSchemaVersion) + ";COMMIT;";
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            error = std::string("creating the store: ") + (message ? message : sqlite3_errstr(rc)) + " (code " +
                    std::to_string(rc) + ")";
            sqlite3_free(message);
            // sqlite3_exec stops at the statement that failed, so the transaction begun above may
            // still be open.
            RollBackIfOpen(db);
            return Classify(rc, error);
        }
        return {};
    }

    // Validates `db`, sets it up and wraps it; on NotAStore or Failed `db` is closed untouched.
    static Outcome Adopt(Db db, std::string name, bool onDisk, std::unique_ptr<KeyValueStore>* out,
                         bool* created) {
        sqlite3* h = db.get();
        sqlite3_extended_result_codes(h, 1);
        // A bad file must reach its set-aside name byte for byte: no checkpoint on this close.
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(h, 2000);
        if (sqlite3_db_readonly(h, "main") == 1) return Failed("the file is read-only");

        bool empty = false;
        Outcome outcome = Validate(h, &empty);
        if (outcome.verdict != Verdict::Ok) return outcome;

        std::string error;
        int rc = SQLITE_OK;
        if (onDisk) {
            std::string mode;
            rc = Query(h, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = Text(st, 0); }, &error);
            if (rc != SQLITE_OK) return Classify(rc, error);
            if (mode != "wal")
                Debug::LogError("store: " + Quoted(name) + " cannot use a write-ahead log (journal mode " + mode +
                                "); writes stay durable but slower");
            // fullfsync matters on Apple systems only, where a plain fsync does not reach the platter.
            if ((rc = Exec(h, "PRAGMA synchronous=FULL", &error)) != SQLITE_OK ||
                (rc = Exec(h, "PRAGMA fullfsync=ON", &error)) != SQLITE_OK)
                return Classify(rc, error);
        }
        if (empty) {
            outcome = CreateSchema(h);
            if (outcome.verdict != Verdict::Ok) return outcome;
        }

        std::unique_ptr<KeyValueStore> store(new KeyValueStore(db.release(), std::move(name)));
        const struct {
            sqlite3_stmt** slot;
            const char* sql;
        } statements[] = {
            {&store->upsert_,
             "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"
             " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&store->deleteOne_, "DELETE FROM kv WHERE key = ?1"},
            {&store->deleteAll_, "DELETE FROM kv"},
        };
        for (const auto& s : statements) {
            rc = sqlite3_prepare_v3(h, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
            if (rc != SQLITE_OK) return Classify(rc, std::string(s.sql) + ": " + ErrorText(h, rc));
        }
        rc = Query(h, "SELECT key, kind, value FROM kv", [&](sqlite3_stmt* st) { store->LoadRow(st); }, &error);
        if (rc != SQLITE_OK) return Classify(rc, error);
        store->marked_ = onDisk;
        // A store from before marks were written gets its id with its next commit.
        while (onDisk && store->markId_ == 0) {
            std::random_device rd;
            store->markId_ = (std::uint64_t{rd()} << 32) | rd();
        }

        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        *created = empty;
        *out = std::move(store);
        return {};
    }
};

KeyValueStore::KeyValueStore(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {}

KeyValueStore::~KeyValueStore() {
    // The last chance for changes still waiting on the disk.
    if (db_ != nullptr && pendingWrites() > 0 && !Flush())
        Debug::LogError("store: " + std::to_string(pendingWrites()) + " changes could not be written to " +
                        Quoted(name_) + " before it closed; they are lost");
    // Statements go before the connection they belong to. These calls accept null, which covers a
    // store abandoned halfway through Adopt.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteOne_);
    sqlite3_finalize(deleteAll_);
    sqlite3_close_v2(db_);
}

fs::path KeyValueStore::SetAsideName(const fs::path& file, std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // UTC keeps the names in order of time whatever the local zone, with no hour repeated when
    // clocks go back.
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const fs::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
    // A name is free only if its companion names are free too, because MoveSetAside renames to all
    // of them and a POSIX rename replaces an existing file.
    const auto taken = [](const fs::path& p) {
        if (Exists(p)) return true;
        for (const char* suffix : kCompanions)
            if (Exists(WithSuffix(p, suffix))) return true;
        return false;
    };
    // The plain stamp is tried first, then -1, -2 and so on. The number is appended to base and
    // not to the previous candidate, so suffixes do not pile up.
    fs::path candidate = base;
    // Bounded: in a directory we cannot inspect every name looks taken, and the move reports it.
    for (int n = 1; n <= 1000 && taken(candidate); ++n) candidate = WithSuffix(base, "-" + std::to_string(n));
    return candidate;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, OpenReport* report) {
    OpenReport local;
    OpenReport& r = report != nullptr ? *report : local;
    r = OpenReport{};

    const auto attempt = [&](std::unique_ptr<KeyValueStore>* out) {
        const fs::path wal = WithSuffix(file, "-wal");
        Outcome o = CheckMainHeader(file);
        if (o.verdict == Verdict::Ok) o = CheckWalHeader(wal);
        if (o.verdict == Verdict::Ok) o = CheckWholePages(file, HasFrames(wal));
        if (o.verdict != Verdict::Ok) return o;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) return Failed("opening: " + ErrorText(raw, rc));
        return Internals::Adopt(std::move(db), file.string(), true, out, &r.created);
    };

    // Before SQLite sees it: opening would replay such a log into the file for good.
    const fs::path wal = WithSuffix(file, "-wal");
    std::string why;
    if (CheckMainHeader(file).verdict == Verdict::Ok && CheckWalHeader(wal).verdict == Verdict::Ok &&
        WalDoesNotBelong(file, wal, &why)) {
        const fs::path dated = SetAsideName(file, std::chrono::system_clock::now());
        const fs::path to = WithSuffix(dated, "-wal");
        std::error_code ec;
        fs::rename(wal, to, ec);
        if (ec) {
            r.reason = "its write-ahead log does not belong to it (" + why + ") and cannot be moved aside: " + ec.message();
            Debug::LogError("store: cannot open " + Quoted(file) + ": " + r.reason + "; the files are left as they are");
            return nullptr;
        }
        if (Exists(WithSuffix(file, "-shm"))) fs::rename(WithSuffix(file, "-shm"), WithSuffix(dated, "-shm"), ec);
        r.walSetAside = true;
        r.walSetAsidePath = to;
        Debug::LogError("store: the write-ahead log " + Quoted(wal) + " does not belong to " + Quoted(file) + " (" +
                        why + "); moved it to " + Quoted(to) + " and kept the database's own values");
    }

    std::unique_ptr<KeyValueStore> store;
    Outcome outcome = attempt(&store);
    if (outcome.verdict == Verdict::NotAStore) {
        r.reason = outcome.reason;
        const fs::path dated = SetAsideName(file, std::chrono::system_clock::now());
        std::string error;
        if (!MoveSetAside(file, dated, &error)) {
            Debug::LogError("store: " + Quoted(file) + " is not a valid store (" + outcome.reason +
                            ") and could not be moved aside, so it is left as it is: " + error);
            return nullptr;
        }
        r.setAside = true;
        r.setAsidePath = dated;
        Debug::LogError("store: " + Quoted(file) + " is not a valid store (" + outcome.reason +
                        "); moved it with its -wal, -shm and -journal files to " + Quoted(dated) +
                        " and started a fresh store");
        outcome = attempt(&store);
        if (outcome.verdict != Verdict::Ok) outcome.verdict = Verdict::Failed;  // never set aside twice
    }
    if (outcome.verdict == Verdict::Failed) {
        if (r.reason.empty()) r.reason = outcome.reason;
        Debug::LogError("store: cannot open " + Quoted(file) + ": " + outcome.reason + "; the file is left as it is");
        return nullptr;
    }
    return store;
}

// Takes the same path through Adopt as a file: the blank database validates as empty and gets its
// schema, so Flush and the prepared statements work on it unchanged. The result is null on
// failure.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(kMemoryName, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    std::unique_ptr<KeyValueStore> store;
    bool created = false;
    const Outcome o = rc == SQLITE_OK ? Internals::Adopt(std::move(db), kMemoryName, false, &store, &created)
                                      : Failed(ErrorText(raw, rc));
    if (o.verdict != Verdict::Ok) Debug::LogError("store: cannot open an in-memory store: " + o.reason);
    return store;
}

// Works on a private copy of the image, so the caller may release data after the call, and later
// writes do not reach it. An unusable image gives null and a log line.
std::unique_ptr<KeyValueStore> KeyValueStore::OpenFromBytes(const void* data, std::size_t size) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(kMemoryName, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    Outcome o;
    if (rc != SQLITE_OK) {
        o = Failed(ErrorText(raw, rc));
    } else {
        // Spare zeroed room past the image: SQLite may grow the database, and a damaged image
        // must never make it read beyond what we own.
        constexpr std::size_t kPadding = 64 * 1024;
        const auto capacity = static_cast<sqlite3_int64>(size + kPadding);
        // Has to come from SQLite's allocator, because the flags given to sqlite3_deserialize let
        // SQLite enlarge the buffer and free it.
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(capacity)));
        if (copy == nullptr) {
            o = Failed("out of memory");
        } else {
            std::memset(copy, 0, static_cast<std::size_t>(capacity));
            // With size 0 data is not read at all, so it may be null.
            if (size > 0) std::memcpy(copy, data, size);
            // An image of a WAL store comes without its log; read it as a rollback database.
            if (size >= 20 && copy[18] == 2 && copy[19] == 2) copy[18] = copy[19] = 1;
            if (size >= 20 && !KnownFileFormat(copy)) {
                // Freed by hand because SQLite has not been given the buffer yet.
                sqlite3_free(copy);
                o = Failed("the image's format numbers say this SQLite cannot write it");
            } else {
                // From this call on the buffer is SQLite's, even if the call fails, so no
                // sqlite3_free follows. The two sizes are the content and the room around it: an
                // image of 4096 bytes gets 69632.
                rc = sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(size), capacity,
                                         SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
                o = rc == SQLITE_OK ? Outcome{} : Failed("loading the image: " + ErrorText(db.get(), rc));
            }
        }
    }
    std::unique_ptr<KeyValueStore> store;
    bool created = false;
    if (o.verdict == Verdict::Ok) o = Internals::Adopt(std::move(db), kMemoryName, false, &store, &created);
    if (o.verdict != Verdict::Ok) Debug::LogError("store: the image is not a usable store: " + o.reason);
    return store;
}

void KeyValueStore::LoadRow(sqlite3_stmt* st) {
    std::string key = Text(st, 0);
    const int kind = sqlite3_column_int(st, 1);
    const int type = sqlite3_column_type(st, 2);
    Mark mark;
    if (kind == kKindMark && key == kMarkKey && type == SQLITE_BLOB &&
        DecodeMark(sqlite3_column_blob(st, 2), sqlite3_column_bytes(st, 2), &mark)) {
        markId_ = mark.id;
        markCommits_ = mark.commits;
        return;
    }
    if (kind == kKindInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            cache_.emplace(std::move(key), static_cast<int>(v));
            return;
        }
    } else if (kind == kKindFloat && type == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(st, 2);
        if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) {
            cache_.emplace(std::move(key), static_cast<float>(v));
            return;
        }
    }
    Debug::LogError("store: ignoring the unreadable entry \"" + key + "\" in " + Quoted(name_));
}

// A key that holds a float gives the fallback, not a converted number.
int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v != nullptr ? *v : fallback;
}

// Ints are not widened either: after SetInt(key, 3), GetFloat(key, 0.5f) returns 0.5.
float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v != nullptr ? *v : fallback;
}

// True for either kind, so a key can exist while the getter of the other type still gives its
// fallback.
bool KeyValueStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool KeyValueStore::SetInt(std::string_view key, int value) { return Write(key, value); }

bool KeyValueStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        // SQLite stores NaN as NULL, so it could never be read back.
        Debug::LogError("store: refused to write NaN under \"" + std::string(key) + "\" in " + Quoted(name_) +
                        "; the previous value stays");
        return false;
    }
    return Write(key, value);
}

bool KeyValueStore::Write(std::string_view key, Value value) {
    const auto it = cache_.find(key);
    if (it != cache_.end() && it->second.index() == value.index()) {
        // Bits, not ==: -0.0 must replace 0.0.
        const bool same = std::holds_alternative<int>(value)
                              ? std::get<int>(value) == std::get<int>(it->second)
                              : BitCast<std::uint32_t>(std::get<float>(value)) ==
                                    BitCast<std::uint32_t>(std::get<float>(it->second));
        if (same) return Settled(key);
    }
    if (it != cache_.end())
        it->second = value;
    else
        cache_.emplace(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::optional<Value>(value));
    return Flush();
}

bool KeyValueStore::Settled(std::string_view key) {
    // Taken before Flush, which empties pending_ when it succeeds. A waiting clear concerns any
    // key, since its old row may still be on disk.
    const bool waiting = clearPending_ || pending_.find(key) != pending_.end();
    if (pendingWrites() == 0) return true;
    // Nothing new, but a chance to retry what waits; the answer is about this key only.
    const bool flushed = Flush();
    // If "volume" waits and "score" does not, a failed flush answers false for "volume" and true
    // for "score".
    return flushed || !waiting;
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return Settled(key);
    cache_.erase(it);
    // An empty optional stands for a deletion, and Flush picks deleteOne_ for it.
    pending_.insert_or_assign(std::string(key), std::optional<Value>());
    return Flush();
}

void KeyValueStore::DeleteAll() {
    cache_.clear();
    // Earlier changes are pointless once the table is emptied. Dropping them also ensures that
    // whatever pending_ holds beside the flag was made after the clear.
    pending_.clear();
    clearPending_ = true;
    Flush();
}

// A clear counts as one however many rows it removes, so a clear and two sets make 3.
std::size_t KeyValueStore::pendingWrites() const { return pending_.size() + (clearPending_ ? 1 : 0); }

// One statement on its own commits by itself; more go in one transaction, so that a failure
// leaves the file as it was and every change still waits. On disk the mark goes with every
// commit, so there it is always a transaction.
bool KeyValueStore::Flush() {
    if (pendingWrites() == 0) return true;
    std::string error;
    const auto step = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) error = ErrorText(db_, rc);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    };
    const bool together = pendingWrites() > 1 || marked_;
    bool ok = !together || Exec(db_, "BEGIN IMMEDIATE", &error) == SQLITE_OK;
    if (ok && clearPending_) ok = step(deleteAll_);
    for (auto p = pending_.begin(); ok && p != pending_.end(); ++p) {
        const std::optional<Value>& v = p->second;
        sqlite3_stmt* st = v ? upsert_ : deleteOne_;
        BindKey(st, p->first);
        if (const int* i = v ? std::get_if<int>(&*v) : nullptr) {
            sqlite3_bind_int(st, 2, kKindInt);
            sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = v ? std::get_if<float>(&*v) : nullptr) {
            sqlite3_bind_int(st, 2, kKindFloat);
            sqlite3_bind_double(st, 3, static_cast<double>(*f));
        }
        ok = step(st);
    }
    const auto mark = EncodeMark({markId_, markCommits_ + 1});
    if (ok && marked_) {
        BindKey(upsert_, kMarkKey);
        sqlite3_bind_int(upsert_, 2, kKindMark);
        sqlite3_bind_blob(upsert_, 3, mark.data(), static_cast<int>(mark.size()), SQLITE_STATIC);
        ok = step(upsert_);
    }
    if (ok && together) ok = Exec(db_, "COMMIT", &error) == SQLITE_OK;
    if (!ok) {
        RollBackIfOpen(db_);
        if (!failing_) {
            failing_ = true;
            Debug::LogError("store: cannot write to " + Quoted(name_) + ": " + error +
                            "; the game goes on, and every change is kept in memory and written as soon as "
                            "writing works again (further failures are not logged)");
        }
        return false;
    }
    if (failing_) {
        failing_ = false;
        Debug::Log("store: writing to " + Quoted(name_) + " works again; " + std::to_string(pendingWrites()) +
                   " waiting changes are saved");
    }
    pending_.clear();
    clearPending_ = false;
    if (marked_) ++markCommits_;
#ifdef __EMSCRIPTEN__
    // In the browser the file is in memory until the page copies it to IndexedDB: a committed
    // write asks for that copy at once, so a closed tab keeps what was acknowledged.
    EM_ASM({ if (Module.saveStore) Module.saveStore(); });
#endif
    return true;
}

}  // namespace engine
