/*
 * Damages a store file, or makes the disk or the memory fail, and checks which of the two
 * KeyValueStore::Open takes it for. A bad file must be moved aside under a dated name with its
 * companions, and a new store started in its place; a failing machine must leave the file where it
 * is. The first tests get their files from small recipes that write raw bytes or run SQL past the
 * store, then open them and read the OpenReport and the captured log. The later ones share a
 * fixture holding a directory, a log and a copy of the good bytes, and put a file size limit or a
 * failing allocator around chosen calls. Those limits last for a scope, so what is checked after
 * the closing brace runs on a machine that works again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "engine/base/Debug.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::FileSizeLimit;
using testsupport::LogCapture;
using testsupport::TempDir;
using Bytes = testsupport::FileBytes;
using testsupport::ReadAll;
using testsupport::WriteAll;



// Appends to the file name itself, where operator/ would start a new path component: "progress.db"
// with "-wal" gives "progress.db-wal".
fs::path Plus(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}
// SQLite names its side files by adding these to the database name. Loops that also need the
// database itself put "" in front of the same suffixes.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on each call.
// The repeated set-aside test relies on this: it makes the bytes again to compare instead of
// keeping them.
Bytes Random(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

// A closed store holding enough keys to span several pages.
void MakeStore(const fs::path& file, int keys = 300) {
    // The store closes when this pointer goes out of scope, so callers may edit the bytes of the
    // file afterwards. With keys = 0 the loop is skipped and an empty but valid store remains.
    auto store = KeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < keys; ++i) ASSERT_TRUE(store->SetInt("key" + std::to_string(i) + std::string(20, 'x'), i));
}

// Goes to the file through SQLite directly, to build states the store's own methods would not
// write. sqlite3_open creates a missing file, which the recipes for foreign databases rely on.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// Looks for the marker anywhere in the name, so companions that moved along, such as a dated name
// ending in "-wal", are listed as well.
std::vector<fs::path> SetAsideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
    return out;
}

// ---------------------------------------------------------------------------------------------

struct BadFileCase {
    const char* name;
    // Gets a path where nothing exists yet and leaves the bad file there, with companions if the
    // case needs them. Its own connections must be closed on return, since the test reads the
    // bytes next and then opens the store.
    std::function<void(const fs::path& file)> make;
};

const BadFileCase kBadFiles[] = {
    // Without a look at the header first, SQLite would take the journal as hot and delete it.
    {"random bytes with a stray journal and index",
     [](const fs::path& f) {
         WriteAll(f, Random(8192, 1));
         WriteAll(Plus(f, "-journal"), Random(512, 2));
         WriteAll(Plus(f, "-shm"), Random(32768, 3));
     }},
    // ...and would play this one back into the file, overwriting it.
    {"random bytes beside another database's hot journal",
     [](const fs::path& f) {
         const fs::path src = Plus(f, ".src");
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
         // The last transaction is left open on purpose. In DELETE mode the journal is removed
         // when a transaction ends, so it can only be copied between this BEGIN and the close
         // below.
         ASSERT_EQ(sqlite3_exec(db,
                                "PRAGMA journal_mode=DELETE; CREATE TABLE t(x);"
                                " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
                                " INSERT INTO t SELECT randomblob(500) FROM n;"
                                " BEGIN; UPDATE t SET x = zeroblob(500);",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         fs::copy_file(Plus(src, "-journal"), Plus(f, "-journal"));
         sqlite3_close(db);  // rolls the source back; the copy stays hot
         fs::remove(src);
         WriteAll(f, Random(8192, 4));
     }},
    {"store truncated mid-page",
     [](const fs::path& f) {
         MakeStore(f);
         // The extra 100 bytes keep the cut off a page boundary even when half the size falls on
         // one. Five pages of 4096 are 20480 bytes, and the cut at 10340 leaves two pages and 2148
         // bytes of the third.
         fs::resize_file(f, fs::file_size(f) / 2 + 100);
     }},
    {"store with a page overwritten",
     [](const fs::path& f) {
         MakeStore(f);
         Bytes bytes = ReadAll(f);
         // The noise goes over bytes 8192 to 12287, the third page, so the file must reach past
         // that. The first page, with the header and the schema, stays intact, and the header
         // alone does not give the damage away.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         const Bytes noise = Random(4096, 5);
         std::copy(noise.begin(), noise.end(), bytes.begin() + 2 * 4096);
         WriteAll(f, bytes);
     }},
    // A table scan never reads the free list; only the integrity check sees it, before a write trips on it.
    {"store with a damaged free list",
     [](const fs::path& f) {
         MakeStore(f);
         // Emptying the table releases its pages to the free list, which gives the next step
         // something to damage.
         Sql(f, "DELETE FROM kv;");
         Bytes bytes = ReadAll(f);
         // Bytes 36 to 39 of the SQLite header count the free pages. With a count of zero there
         // would be no list to damage and the case would prove nothing.
         ASSERT_NE(bytes[36] | bytes[37] | bytes[38] | bytes[39], 0) << "no free pages to damage";
         // The field is big-endian, so these two bytes alone make the page number at least
         // 0x7f7f0000, over two billion.
         bytes[32] = bytes[33] = 0x7f;  // first free-list trunk page, far past the end
         WriteAll(f, bytes);
     }},
    {"store with a garbage write-ahead log",
     [](const fs::path& f) {
         MakeStore(f);
         // The store itself is intact here and only the log beside it is noise, yet the test
         // expects the whole set to be moved.
         WriteAll(Plus(f, "-wal"), Random(4096 + 32, 6));
     }},
    {"database of another application",
     [](const fs::path& f) { Sql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); }},
    {"store of a newer version",
     [](const fs::path& f) {
         MakeStore(f, 3);
         Sql(f, "PRAGMA user_version = 2;");
     }},
    // Found by fuzzing: the full check passes both, yet a lookup misses rows that are there
    // (a delete "succeeds" and the row comes back) or every write is refused as read-only.
    {"store with its keys out of order",
     [](const fs::path& f) {
         MakeStore(f, 3);
         Bytes bytes = ReadAll(f);
         const std::string key = "key1" + std::string(20, 'x');
         // Keys lie in the page as plain text, so a byte search finds one. Changing a single byte
         // in place keeps the lengths and offsets in the page valid; only the sort order is
         // broken.
         const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
         ASSERT_NE(at, bytes.end());
         *at = 'z';  // "zey1..." now sits between "key0..." and "key2..."
         WriteAll(f, bytes);
     }},
    {"store whose header asks for a newer file format",
     [](const fs::path& f) {
         MakeStore(f, 3);
         Bytes bytes = ReadAll(f);
         // Byte 18 of the SQLite header is the write version, and byte 19, the read version, is
         // left alone. SQLite can then still read the file but treats it as read-only, so reading
         // alone would not show the problem.
         bytes[18] = 46;
         WriteAll(f, bytes);
     }},
    {"store with an extra table",
     [](const fs::path& f) {
         MakeStore(f, 3);
         Sql(f, "CREATE TABLE extra(x);");
     }},
    {"store table with other columns",
     [](const fs::path& f) {
         // The table has the name a store uses, but two columns, where the rows inserted into kv
         // further down have three.
         Sql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID; PRAGMA application_id = 1397249618;"
                " PRAGMA user_version = 1;");
     }},
    // Copied while its writer was still open: the log holds committed frames, so closing the
    // probe connection must not checkpoint them into the file or delete the log.
    {"live foreign database with its log and index",
     [](const fs::path& f) {
         const fs::path src = Plus(f, ".src");
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db,
                                "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                                " CREATE TABLE notes(t); INSERT INTO notes VALUES('kept in the log');",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         // All three files are copied while the source is open, because closing its last
         // connection checkpoints the log and deletes it. Automatic checkpoints are off, so the
         // row is still in the log at this point.
         for (const char* s : {"", "-wal", "-shm"}) fs::copy_file(Plus(src, s), Plus(f, s));
         sqlite3_close(db);
         fs::remove(src);
     }},
};

TEST(KeyValueStoreCorruptionTest, BadFileIsMovedAsideWithItsCompanionsAndAFreshStoreStarts) {
    for (const BadFileCase& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        c.make(file);
        // An ASSERT that fails inside a recipe only returns from that lambda. Without this check
        // the test would go on with a half-built file.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // Keyed by suffix and holding only the files that exist, so the later loop asks for
        // exactly those under the dated name.
        std::map<std::string, Bytes> before;
        for (const char* s : {"", "-wal", "-shm", "-journal"})
            if (fs::exists(Plus(file, s))) before[s] = ReadAll(Plus(file, s));

        // Capture starts after the recipe has run, so the single error expected below comes from
        // this Open and not from building the file.
        LogCapture log;
        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(report.setAside);
        EXPECT_TRUE(report.created);
        EXPECT_FALSE(report.reason.empty());
        const fs::path dated = report.setAsidePath;
        EXPECT_EQ(dated.parent_path(), dir.path());
        // The pattern leaves no room for a counter such as "-1": the directory is new, so the
        // plain dated name must be free.
        EXPECT_TRUE(std::regex_match(dated.filename().string(), std::regex(R"(progress\.db\.corrupt-\d{8}-\d{6})")))
            << dated;

        ASSERT_EQ(log.errors.size(), 1u);
        // The closing quote matters. The dated path begins with the original path, so a search
        // without the quote would succeed on the dated name alone.
        EXPECT_NE(log.errors[0].find(file.string() + "\""), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(dated.string()), std::string::npos) << log.errors[0];

        // Every file moves; all but the index (a cache SQLite may rebuild) keep every byte.
        for (const auto& [suffix, bytes] : before) {
            SCOPED_TRACE("file" + suffix);
            ASSERT_TRUE(fs::exists(Plus(dated, suffix.c_str())));
            if (suffix != "-shm") {
                // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes.
                EXPECT_TRUE(ReadAll(Plus(dated, suffix.c_str())) == bytes);
            }
        }

        EXPECT_FALSE(store->HasKey("key0" + std::string(20, 'x')));
        EXPECT_TRUE(store->SetInt("fresh", 1));
        store.reset();
        // A companion left under the original name would be taken by SQLite as belonging to the
        // new store.
        for (const char* s : kCompanions) EXPECT_FALSE(fs::exists(Plus(file, s))) << s;
        OpenReport again;
        auto reopened = KeyValueStore::Open(file, &again);
        ASSERT_NE(reopened, nullptr);
        EXPECT_FALSE(again.setAside);
        EXPECT_EQ(reopened->GetInt("fresh"), 1);
        // Opening a second time must not have set anything else aside, so each dated file has to
        // carry the stem of the first report.
        for (const fs::path& p : SetAsideFiles(dir.path())) {
            const std::string name = p.filename().string(), stem = dated.filename().string();
            EXPECT_TRUE(name == stem || name == stem + "-wal" || name == stem + "-shm" || name == stem + "-journal")
                << name << " is not part of the one set aside";
        }
    }
}

// A cut inside one of the last pages must never load as a store with other values: SQLite
// reads the missing bytes as zeros, and some such files pass integrity_check.
TEST(KeyValueStoreCorruptionTest, ACutAtAnyByteOfTheLastTwoPagesIsNeverReadAsOtherValues) {
    // A player's progress (two pages), and a store of many keys whose table spans pages.
    for (const int keys : {0, 300}) {
        SCOPED_TRACE(std::to_string(keys) + " more keys");
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        MakeStore(file, keys);
        {
            auto store = KeyValueStore::Open(file);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("Level", 2));
            for (const char* toy : {"Toy_Bear", "Toy_Car", "Toy_Duck"}) ASSERT_TRUE(store->SetInt(toy, 1));
        }
        // Read after the block above has closed the store, so the file stands alone without its
        // log and is a whole number of pages.
        const Bytes whole = ReadAll(file);
        ASSERT_EQ(whole.size() % 4096, 0u);
        LogCapture log;
        int cuts = 0;
        // In memory when it can be: each cut starts a fresh store, and its flushes add nothing here.
        std::optional<testsupport::ScopedEnv> shm;
        std::error_code ec;
        // The overload with an error code returns false where the directory is missing instead of
        // throwing.
        if (fs::is_directory("/dev/shm", ec)) shm.emplace("TMPDIR", "/dev/shm");
        TempDir d;
        // The override is needed only while d is constructed; d keeps the path it was given.
        shm.reset();
        const fs::path f = d.path() / "progress.db";
        // A file of exactly two pages starts at 1, since a cut at 0 is an empty file and that
        // counts as a fresh store. This gives 8191 cuts, from 1 to 8191. A longer file starts on a
        // page boundary and gives 8192, hence the lower bound checked after the loop.
        for (size_t cut = whole.size() > 2 * 4096 ? whole.size() - 2 * 4096 : 1; cut < whole.size(); ++cut, ++cuts) {
            // Clears the store of the previous round and what it set aside, so each cut meets an
            // empty directory.
            for (const auto& e : fs::directory_iterator(d.path())) fs::remove(e.path());
            WriteAll(f, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
            log.errors.clear();
            OpenReport report;
            auto store = KeyValueStore::Open(f, &report);
            ASSERT_NE(store, nullptr) << "cut at " << cut;
            ASSERT_TRUE(report.setAside) << "cut at " << cut << " opened with Level " << store->GetInt("Level");
            ASSERT_EQ(log.errors.size(), 1u);
        }
        EXPECT_GE(cuts, 8191);
    }
}

// An empty file holds nothing worth keeping, so it is treated like a missing one: reported as
// created, with no dated copy and no error in the log.
TEST(KeyValueStoreCorruptionTest, ZeroLengthFileIsAFreshStore) {
    TempDir dir;
    LogCapture log;
    const fs::path file = dir.path() / "progress.db";
    WriteAll(file, {});
    OpenReport report;
    auto store = KeyValueStore::Open(file, &report);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(report.setAside);
    EXPECT_TRUE(report.created);
    EXPECT_TRUE(store->SetInt("a", 1));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(SetAsideFiles(dir.path()).empty());
}

TEST(KeyValueStoreCorruptionTest, RepeatedSetAsideNeverOverwritesAnEarlierOne) {
    TempDir dir;
    LogCapture log;
    const fs::path file = dir.path() / "progress.db";
    std::vector<fs::path> dated;
    // The rounds can fall within the same second, where the dated name alone would be the same for
    // each. Different seeds give each file its own content, so an overwritten one would show.
    for (unsigned seed : {10u, 11u, 12u}) {
        WriteAll(file, Random(4096, seed));
        OpenReport report;
        // The returned store is a temporary and closes at the end of this statement, before the
        // file is removed below.
        ASSERT_NE(KeyValueStore::Open(file, &report), nullptr);
        dated.push_back(report.setAsidePath);
        fs::remove(file);
    }
    for (size_t i = 0; i < dated.size(); ++i) EXPECT_EQ(ReadAll(dated[i]), Random(4096, 10u + i)) << dated[i];
}

TEST(KeyValueStoreCorruptionTest, SetAsideNameIsDatedInUtcAndCountsUpWhenTaken) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    // 2026-12-23 10:15:00 UTC
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1798020900));
    const fs::path base = dir.path() / "progress.db.corrupt-20261223-101500";
    // Each case lists the names already present and the first free one. In the last, the base name
    // is taken and so is the "-wal" companion of "-1", which rules out "-1" although no file has
    // that exact name, and leaves "-2".
    const struct {
        std::vector<const char*> existing;
        fs::path expected;
    } cases[] = {
        {{}, base},
        {{"progress.db.corrupt-20261223-101500"}, Plus(base, "-1")},
        // A taken companion name takes the whole set's name.
        {{"progress.db.corrupt-20261223-101500-shm"}, Plus(base, "-1")},
        {{"progress.db.corrupt-20261223-101500", "progress.db.corrupt-20261223-101500-1-wal"}, Plus(base, "-2")},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        for (const char* name : c.existing) WriteAll(dir.path() / name, {1});
        // The store file does not exist here: the name is worked out from the path, the given time
        // and what is in the directory.
        EXPECT_EQ(KeyValueStore::SetAsideName(file, when), c.expected);
    }
}

TEST(KeyValueStoreCorruptionTest, UnreadableEntryIsSkippedAndTheRestOpens) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    MakeStore(file, 3);
    // Each row is wrong in one way: a kind of 7, text where kind 0 has a number, and 4294967296,
    // which is 2^32 and too wide for a 32-bit integer.
    Sql(file, "INSERT INTO kv VALUES('odd kind', 7, 1); INSERT INTO kv VALUES('int as text', 0, 'x');"
              " INSERT INTO kv VALUES('too wide', 0, 4294967296);");
    LogCapture log;
    OpenReport report;
    auto store = KeyValueStore::Open(file, &report);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(report.setAside);
    EXPECT_EQ(store->GetInt("key2" + std::string(20, 'x')), 2);
    EXPECT_EQ(log.errors.size(), 3u);
    for (const char* key : {"odd kind", "int as text", "too wide"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        // Writing to a skipped key has to replace the bad row. The reopen below shows that it did,
        // as it logs no errors and reads the new value.
        EXPECT_TRUE(store->SetInt(key, 5)) << key;
    }
    store.reset();
    log.errors.clear();
    auto reopened = KeyValueStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("too wide"), 5);
    EXPECT_TRUE(log.errors.empty());
}

// ---------------------------------------------------------------------------------------------
// Failures of the machine, not of the file: nothing may be set aside and the file stays as it was.

// Makes SQLite's allocations fail from the Nth one on, as running out of memory does. Swapping
// the allocator needs SQLite shut down, so no connection may be open around it.
class FailingAllocator {
public:
    // sqlite3_config is refused while the library is initialized, so the shutdown comes first. The
    // current methods are saved in real_ for forwarding and for putting them back.
    FailingAllocator() {
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &real_);
        // Starting from a copy keeps the free and size functions, so memory handed out before a
        // failure is still released the normal way.
        sqlite3_mem_methods mine = real_;
        // SQLite takes plain function pointers, so these lambdas cannot capture anything. That is
        // why real_ and countdown_ are static, and why only one instance may exist at a time.
        mine.xMalloc = [](int n) { return Fail() ? nullptr : real_.xMalloc(n); };
        mine.xRealloc = [](void* p, int n) { return Fail() ? nullptr : real_.xRealloc(p, n); };
        installed_ = sqlite3_config(SQLITE_CONFIG_MALLOC, &mine) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
    }
    ~FailingAllocator() {
        // Failures are switched off first so that the shutdown and the new start below cannot run
        // into them.
        countdown_ = -1;
        sqlite3_shutdown();
        sqlite3_config(SQLITE_CONFIG_MALLOC, &real_);
        sqlite3_initialize();
    }
    bool installed() const { return installed_; }
    // Lets `n` more allocations succeed, then fails every one; -1 lets all succeed.
    void FailAfter(long n) { countdown_ = n; }

private:
    // After FailAfter(2) the first two calls count down to 0 and succeed, and from the third on
    // each call fails, because 0 is never counted further.
    static bool Fail() {
        if (countdown_ < 0) return false;
        if (countdown_ == 0) return true;
        --countdown_;
        return false;
    }
    static inline sqlite3_mem_methods real_{};
    static inline long countdown_ = -1;
    bool installed_ = false;
};

class KeyValueStoreIoErrorTest : public ::testing::Test {
protected:
    void ExpectUntouchedAndNothingSetAside() {
        EXPECT_TRUE(SetAsideFiles(dir.path()).empty());
        EXPECT_FALSE(log.errors.empty());
        // Empty in tests that never call MakeStoreWithCoins, where there are no earlier bytes to
        // compare with.
        if (!original.empty()) {
            EXPECT_TRUE(ReadAll(file) == original);
        }
    }
    void ExpectOpensWithItsValue() {
        // Drops the errors of the failure just tested, so the check at the end sees only those of
        // this open.
        log.errors.clear();
        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(report.setAside);
        EXPECT_EQ(store->GetInt("coins"), 40);
        EXPECT_TRUE(log.errors.empty());
    }
    void MakeStoreWithCoins() {
        {
            auto store = KeyValueStore::Open(file);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("coins", 40));
        }
        // The inner block has closed the store by now, so these are the bytes of a finished file.
        original = ReadAll(file);
    }
    TempDir dir;
    LogCapture log;
    // Built from dir, so it must stay declared after it: members are initialized in the order of
    // their declaration.
    fs::path file = dir.path() / "progress.db";
    Bytes original;
};

TEST_F(KeyValueStoreIoErrorTest, DiskFullWhileOpeningAStore) {
    MakeStoreWithCoins();
    {
        FileSizeLimit full(0);
        OpenReport report;
        EXPECT_EQ(KeyValueStore::Open(file, &report), nullptr);
        EXPECT_FALSE(report.setAside);
    }
    ExpectUntouchedAndNothingSetAside();
    ExpectOpensWithItsValue();
}

// Creation is where a failure is most likely to leave half a file; whatever it leaves, the next
// open must not mistake it for corruption.
TEST_F(KeyValueStoreIoErrorTest, DiskFullAtAnyPointOfCreatingAStoreSetsNothingAside) {
    bool opened = false;
    // Steps from 0 to 262144 bytes by 512, at most 513 rounds, and stops at the first limit under
    // which both the open and a write succeed.
    for (rlim_t limit = 0; !opened && limit <= 256 * 1024; limit += 512) {
        SCOPED_TRACE(limit);
        for (const char* s : {"", "-wal", "-shm", "-journal"}) fs::remove(Plus(file, s));
        log.errors.clear();
        std::unique_ptr<KeyValueStore> store;
        {
            FileSizeLimit full(limit);
            store = KeyValueStore::Open(file);
            opened = store && store->SetInt("coins", 40);
        }
        if (!opened) {
            EXPECT_FALSE(log.errors.empty());
        }
        // The limit is already lifted, so closing has room. What the next open meets is whatever
        // the failed creation left behind.
        store.reset();
        OpenReport report;
        auto after = KeyValueStore::Open(file, &report);
        ASSERT_NE(after, nullptr);
        EXPECT_FALSE(report.setAside) << report.reason;
        if (opened) {
            EXPECT_EQ(after->GetInt("coins"), 40);
        }
    }
    EXPECT_TRUE(opened) << "never got enough room to create a store";
}

TEST_F(KeyValueStoreIoErrorTest, OutOfMemoryAtAnyPointOfOpeningSetsNothingAside) {
    // This store is made and closed before the allocator is swapped, since the swap shuts SQLite
    // down.
    MakeStoreWithCoins();
    FailingAllocator allocator;
    ASSERT_TRUE(allocator.installed());
    bool opened = false;
    long failures = 0;
    // Each round lets one more allocation through than the last, so the failure moves along the
    // open step by step until the open gets to its end.
    for (long n = 0; !opened && n < 100000; ++n) {
        SCOPED_TRACE(n);
        log.errors.clear();
        allocator.FailAfter(n);
        auto store = KeyValueStore::Open(file);
        // Allocations work again before the checks, so reading the value and closing the store are
        // not part of the sweep.
        allocator.FailAfter(-1);
        opened = store != nullptr;
        if (opened) {
            EXPECT_EQ(store->GetInt("coins"), 40);
        } else {
            ++failures;
            ExpectUntouchedAndNothingSetAside();
        }
    }
    EXPECT_TRUE(opened);
    // Guards against a sweep that proves nothing, for instance if the allocator were not in use
    // and the first open succeeded.
    EXPECT_GT(failures, 10) << "the sweep should fail the open at many points";
    ExpectOpensWithItsValue();
}

// The game goes on through a full disk: what the player earned meanwhile is read back from
// memory, logged once, and written by the first write (or flush, or close) that finds room.
TEST_F(KeyValueStoreIoErrorTest, DiskFullWritesWaitInMemoryAndLandOnceThereIsRoom) {
    enum class Recovery { LaterWrite, Flush, Close };
    for (Recovery recovery : {Recovery::LaterWrite, Recovery::Flush, Recovery::Close}) {
        SCOPED_TRACE(static_cast<int>(recovery));
        for (const char* s : {"", "-wal", "-shm"}) fs::remove(Plus(file, s));
        log.errors.clear();
        log.lines.clear();
        auto store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("coins", 40));
        ASSERT_TRUE(store->SetInt("old", 1));
        {
            // The limit is the present size of the log, so a write that has to extend the log
            // fails while what is already there stays readable.
            FileSizeLimit full(fs::file_size(Plus(file, "-wal")));
            EXPECT_FALSE(store->SetInt("coins", 41));
            EXPECT_FALSE(store->SetFloat("volume", 0.5f));
            EXPECT_FALSE(store->DeleteKey("old"));
            EXPECT_FALSE(store->SetInt("coins", 41)) << "the same value, still not on the disk";
            EXPECT_FALSE(store->Flush());
        }
        EXPECT_EQ(log.errors.size(), 1u) << "one line for the whole failing spell";
        EXPECT_EQ(store->GetInt("coins"), 41);
        EXPECT_EQ(store->GetFloat("volume"), 0.5f);
        EXPECT_FALSE(store->HasKey("old"));
        // Three keys are waiting, not four writes: setting coins twice counts once, next to volume
        // and the deletion of old.
        EXPECT_EQ(store->pendingWrites(), 3u);
        // Writing an unrelated key has to carry the waiting changes along. For Close nothing is
        // done here, so the reset below is what writes them.
        if (recovery == Recovery::LaterWrite) {
            EXPECT_TRUE(store->SetInt("level", 2));
        } else if (recovery == Recovery::Flush) {
            EXPECT_TRUE(store->Flush());
        }
        if (recovery != Recovery::Close) {
            EXPECT_EQ(store->pendingWrites(), 0u);
            EXPECT_TRUE(log.Contains("works again"));
        }
        store.reset();
        EXPECT_EQ(log.errors.size(), 1u);
        auto reopened = KeyValueStore::Open(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("coins"), 41);
        EXPECT_EQ(reopened->GetFloat("volume"), 0.5f);
        EXPECT_FALSE(reopened->HasKey("old"));
        // Only the LaterWrite round set this key; GetInt gives 0 for a key that is absent.
        EXPECT_EQ(reopened->GetInt("level"), recovery == Recovery::LaterWrite ? 2 : 0);
    }
    EXPECT_TRUE(SetAsideFiles(dir.path()).empty());
}

TEST_F(KeyValueStoreIoErrorTest, DeleteAllDuringAFullDiskWaitsAndChangesMadeAfterItSurvive) {
    auto store = KeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("coins", 40));
    ASSERT_TRUE(store->SetInt("level", 3));
    {
        FileSizeLimit full(fs::file_size(Plus(file, "-wal")));
        store->DeleteAll();
        // Set after DeleteAll, so once there is room the deletion must take effect first and this
        // value after it. In the other order level would be gone.
        EXPECT_FALSE(store->SetInt("level", 1));
        EXPECT_FALSE(store->HasKey("coins"));
    }
    EXPECT_TRUE(store->Flush());
    store.reset();
    auto reopened = KeyValueStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->HasKey("coins"));
    EXPECT_EQ(reopened->GetInt("level"), 1);
}

// A disk that never recovers: the changes are lost at close, and that is said, not hidden.
TEST_F(KeyValueStoreIoErrorTest, ChangesStillWaitingAtCloseAreReportedLost) {
    MakeStoreWithCoins();
    auto store = KeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    {
        FileSizeLimit full(fs::file_size(Plus(file, "-wal")));
        EXPECT_FALSE(store->SetInt("coins", 41));
        // Closed while the limit still holds, so the last attempt to write fails as well. The log
        // then has two errors: one for the failing spell and one for the loss.
        store.reset();
    }
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("lost"), std::string::npos) << log.errors[1];
    ExpectOpensWithItsValue();
}

TEST_F(KeyValueStoreIoErrorTest, PathThatIsADirectoryIsLeftAlone) {
    fs::create_directory(file);
    // Gives the directory some content, so the test can tell one left alone from one replaced by
    // an empty one.
    WriteAll(file / "inside", {1, 2, 3});
    EXPECT_EQ(KeyValueStore::Open(file), nullptr);
    EXPECT_TRUE(SetAsideFiles(dir.path()).empty());
    EXPECT_EQ(ReadAll(file / "inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(KeyValueStoreIoErrorTest, ReadOnlyStoreIsLeftAlone) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, where permissions do not stop writes; the disk-full cases cover "
                        "the same refusal";
    MakeStoreWithCoins();
    fs::permissions(file, fs::perms::owner_read);
    // Without write permission on the directory no companion can be created and nothing renamed.
    // The execute bit stays so that the file can still be reached and compared.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(KeyValueStore::Open(file), nullptr);
    ExpectUntouchedAndNothingSetAside();
    // Permissions come back before the last check, which needs to write, and so that the temporary
    // directory can be emptied afterwards.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ExpectOpensWithItsValue();
}

}  // namespace
}  // namespace engine
