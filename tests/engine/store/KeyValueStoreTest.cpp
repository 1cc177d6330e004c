/*
 * Checks the store mostly by writing through one handle, closing it and reading through a second
 * handle on the same path, so what is compared has been through the file. The fixture gives each
 * test a temporary directory, a log capture and an open store. Around it stand tests that count
 * file operations through a wrapping SQLite VFS, open stores in memory or from a byte image, and
 * kill a child process after it reports its write. A handle is closed before its file is opened
 * again or read as bytes.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

// POSIX leaves this declaration to the program; posix_spawn gets it so that the child inherits the
// test's environment.
extern char** environ;

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempDir;



// Lets floats be compared by bit pattern, since 0.0f == -0.0f is true and would hide a lost sign.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Members are built top to bottom and destroyed in reverse: the path needs the directory, the
// store needs the path, and the store must close before its directory goes away.
class KeyValueStoreTest : public ::testing::Test {
protected:
    // Closes the member store before opening the file again, so the two never overlap. Afterwards
    // `store` is null and a test must go on with the returned handle, which is null if the open
    // failed.
    std::unique_ptr<KeyValueStore> Reopen() {
        store.reset();
        return KeyValueStore::Open(file);
    }
    TempDir dir;
    LogCapture log;
    fs::path file = dir.path() / "progress.db";
    // Opening can fail and leave null, so each test asserts on the pointer before its first use.
    std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
};

TEST_F(KeyValueStoreTest, ValuesRoundTripExactlyAcrossReopen) {
    const struct {
        const char* key;
        int value;
    } ints[] = {{"zero", 0}, {"minus one", -1}, {"min", std::numeric_limits<int>::min()},
                {"max", std::numeric_limits<int>::max()}};
    const struct {
        const char* key;
        float value;
    } floats[] = {{"tenth", 0.1f},
                  {"negative zero", -0.0f},
                  {"largest", std::numeric_limits<float>::max()},
                  {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
                  {"infinity", std::numeric_limits<float>::infinity()},
                  {"minus infinity", -std::numeric_limits<float>::infinity()}};
    ASSERT_NE(store, nullptr);
    for (const auto& c : ints) ASSERT_TRUE(store->SetInt(c.key, c.value)) << c.key;
    for (const auto& c : floats) ASSERT_TRUE(store->SetFloat(c.key, c.value)) << c.key;

    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    // The fallback 12345 is none of the stored values, so a key that went missing cannot pass for
    // a stored one. The 2.5f below serves the floats in the same way.
    for (const auto& c : ints) EXPECT_EQ(reopened->GetInt(c.key, 12345), c.value) << c.key;
    for (const auto& c : floats) EXPECT_EQ(Bits(reopened->GetFloat(c.key, 2.5f)), Bits(c.value)) << c.key;
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(KeyValueStoreTest, AnyKeyTextIsItsOwnKey) {
    // Quotes and SQL in keys must reach SQLite as data; embedded NULs and prefixes stay distinct.
    const std::vector<std::string> keys = {"",
                                           "a",
                                           std::string("a\0b", 3),
                                           "it's",
                                           "'); DELETE FROM kv; --",
                                           "ключ \xF0\x9F\x94\x91",
                                           std::string(2000, 'k')};
    ASSERT_NE(store, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->SetInt(keys[i], static_cast<int>(i) + 100));
    // Overwrites the 100 that keys[0], the empty string, received in the loop. After the reopen
    // the empty key must read 99, which is why the loop there starts at index 1.
    EXPECT_TRUE(store->SetInt(std::string_view{}, 99));  // a default view is the empty key

    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt(""), 99);
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(reopened->GetInt(keys[i]), static_cast<int>(i) + 100) << i;
    // A lookup that cut keys at the NUL would see plain "a", which exists, and wrongly answer
    // true.
    EXPECT_FALSE(reopened->HasKey(std::string("a\0c", 3)));
}

// A deleted key must be indistinguishable from one never set, both in the session that deleted it
// and after a reopen.
TEST_F(KeyValueStoreTest, AbsentKeyReadsZeroOrTheFallback) {
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("gone", 5));
    ASSERT_TRUE(store->DeleteKey("gone"));
    for (const char* key : {"never set", "gone"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->HasKey(key));
        EXPECT_EQ(store->GetInt(key), 0);
        EXPECT_EQ(store->GetInt(key, -7), -7);
        EXPECT_EQ(store->GetFloat(key), 0.0f);
        EXPECT_EQ(store->GetFloat(key, 2.5f), 2.5f);
    }
    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->HasKey("gone"));
    EXPECT_EQ(reopened->GetInt("gone", -7), -7);
}

TEST_F(KeyValueStoreTest, KeyHoldsOneTypeAndTheOtherReadsTheFallback) {
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("volume", 1));
    // The stored 1 is not converted to 1.0f: a read of the other type gives the fallback, while
    // HasKey ignores the type.
    EXPECT_EQ(store->GetFloat("volume", 9.0f), 9.0f);
    EXPECT_TRUE(store->HasKey("volume"));

    // Same number, other type: must replace, not be skipped as unchanged.
    ASSERT_TRUE(store->SetFloat("volume", 1.0f));
    ASSERT_TRUE(store->SetFloat("zero", 0.0f));
    // The two zeros compare equal with ==, so a check for unchanged values written that way would
    // drop this write. The signbit check after the reopen would then find the positive zero.
    ASSERT_TRUE(store->SetFloat("zero", -0.0f));
    ASSERT_TRUE(store->SetFloat("level", 3.0f));
    // The opposite direction to "volume": an int takes the place of a float of equal value.
    ASSERT_TRUE(store->SetInt("level", 3));

    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("volume", 5), 5);
    EXPECT_EQ(reopened->GetFloat("volume", 9.0f), 1.0f);
    EXPECT_TRUE(std::signbit(reopened->GetFloat("zero", 1.0f)));
    EXPECT_EQ(reopened->GetInt("level", 5), 3);
    EXPECT_EQ(reopened->GetFloat("level", 9.0f), 9.0f);
}

TEST_F(KeyValueStoreTest, DeletionsPersist) {
    ASSERT_NE(store, nullptr);
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(store->SetInt(key, 1));
    EXPECT_TRUE(store->DeleteKey("b"));
    // Deleting an absent key counts as success, because the wanted state already holds.
    EXPECT_TRUE(store->DeleteKey("never set"));

    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->HasKey("a"));
    EXPECT_FALSE(reopened->HasKey("b"));
    EXPECT_TRUE(reopened->HasKey("c"));
    reopened->DeleteAll();
    EXPECT_FALSE(reopened->HasKey("a"));
    // Closes this handle by hand before the next open. Reopen() would not do it, since it resets
    // only the fixture's `store`, which is already null here.
    reopened.reset();

    auto emptied = KeyValueStore::Open(file);
    ASSERT_NE(emptied, nullptr);
    EXPECT_FALSE(emptied->HasKey("a"));
    EXPECT_FALSE(emptied->HasKey("c"));
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(KeyValueStoreTest, NanIsRefusedAndThePreviousValueStays) {
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetFloat("speed", 1.5f));
    // A refusal returns false, logs exactly one error and leaves 1.5 in place, both for this
    // session and in the file.
    EXPECT_FALSE(store->SetFloat("speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(store->GetFloat("speed"), 1.5f);
    auto reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetFloat("speed"), 1.5f);
}

// Wraps the default VFS to count what reaches each kind of file, so the tests can see whether a
// write was synced to the log before it returned (which is what survives a power cut).
struct VfsCounts {
    // Counts xSync calls on files SQLite opened with the WAL flag; syncs of the main database are
    // left out.
    int walSyncs = 0;
    // Counts xWrite calls on every file opened through the wrapper, whatever its kind.
    int writes = 0;
};

// Registers itself as the default VFS, so stores opened during its lifetime go through it without
// knowing. The state is static, so only one may exist at a time, and stores opened under it must
// be closed before it is destroyed.
class CountingVfs {
public:
    CountingVfs() {
        real_ = sqlite3_vfs_find(nullptr);
        // Starts as a full copy, so operations not replaced below, such as deleting files or
        // resolving paths, keep the real implementation.
        vfs_ = *real_;
        vfs_.zName = "shiverhall-counting";
        // SQLite allocates this many bytes per open file, and the block must hold the wrapper
        // followed by the real handle. With 8-byte pointers File takes 8 for the base, 1 for the
        // flag and 7 of padding, so the real handle starts at byte 16.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        // The 1 makes it the default, which is what an open that names no VFS uses.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real VFS again with 1 makes it the default once more for later tests.
        sqlite3_vfs_register(real_, 1);
    }
    // Static because the I/O methods are lambdas without captures, as C function pointers require,
    // and have no object to reach.
    static inline VfsCounts counts;

private:
    struct File {
        // Must stay the first member: SQLite holds a sqlite3_file pointer to this block, and F()
        // casts it back to File.
        sqlite3_file base;
        bool wal;
        // The real handle lies directly behind this struct, in the extra room reserved through
        // szOsFile.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* R(sqlite3_file* f) { return F(f)->real(); }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = F(file);
        f->wal = (flags & SQLITE_OPEN_WAL) != 0;
        // Passes real_ rather than the VFS argument, so the real open sees its own structure and
        // fills in the trailing handle.
        const int rc = real_->xOpen(real_, name, f->real(), flags, outFlags);
        // SQLite calls xClose after a failed open if pMethods is set. Copying the null case keeps
        // it from closing a real handle that was never set up.
        f->base.pMethods = f->real()->pMethods != nullptr ? &methods_ : nullptr;
        return rc;
    }
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    // Each entry swaps in the real handle and forwards the call, so behaviour is unchanged apart
    // from the two counters. Version 3 tells SQLite that the shared-memory entries used by WAL
    // mode and the fetch pair are present.
    static inline const sqlite3_io_methods methods_ = {
        3,
        [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            ++counts.writes;
            return R(f)->pMethods->xWrite(R(f), b, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); },
        [](sqlite3_file* f, int flags) {
            if (F(f)->wal) ++counts.walSyncs;
            return R(f)->pMethods->xSync(R(f), flags);
        },
        [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); },
        [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); },
        [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); },
        [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); },
        [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
        [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
        [](sqlite3_file* f, int pg, int sz, int ext, void volatile** out) {
            return R(f)->pMethods->xShmMap(R(f), pg, sz, ext, out);
        },
        [](sqlite3_file* f, int o, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), o, n, flags); },
        [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
        [](sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return R(f)->pMethods->xFetch(R(f), o, n, out); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); },
    };
};

TEST_F(KeyValueStoreTest, ChangingWriteIsSyncedToTheLogAndUnchangedWriteTouchesNothing) {
    CountingVfs vfs;
    // The fixture opened this store before the wrapper was registered, and a connection keeps the
    // VFS it was opened with, so it has to be opened anew to be counted.
    store.reset();
    store = KeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("chapter", 2));
    ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    // The cases share one store and depend on their order: "chapter" goes from 2 to 3 and is then
    // set to 3 again, and "coins" is created, deleted and deleted once more.
    const struct {
        const char* name;
        std::function<bool(KeyValueStore&)> write;
        bool reachesDisk;
    } cases[] = {
        {"int changed", [](KeyValueStore& s) { return s.SetInt("chapter", 3); }, true},
        {"int unchanged", [](KeyValueStore& s) { return s.SetInt("chapter", 3); }, false},
        {"float changed", [](KeyValueStore& s) { return s.SetFloat("volume", 0.25f); }, true},
        {"float unchanged", [](KeyValueStore& s) { return s.SetFloat("volume", 0.25f); }, false},
        {"new key", [](KeyValueStore& s) { return s.SetInt("coins", 1); }, true},
        {"delete", [](KeyValueStore& s) { return s.DeleteKey("coins"); }, true},
        {"delete absent", [](KeyValueStore& s) { return s.DeleteKey("coins"); }, false},
        {"delete all", [](KeyValueStore& s) { return s.DeleteAll(), true; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingVfs::counts = {};
        EXPECT_TRUE(c.write(*store));
        if (c.reachesDisk) {
            // At least one, not exactly one, because how often SQLite syncs the log for a commit
            // is its own affair.
            EXPECT_GE(CountingVfs::counts.walSyncs, 1);
        } else {
            EXPECT_EQ(CountingVfs::counts.writes, 0);
            EXPECT_EQ(CountingVfs::counts.walSyncs, 0);
        }
    }
    // The fixture's store outlives the local `vfs`, so it is closed here while the wrapper is
    // still registered.
    store.reset();
}

TEST(KeyValueStoreInMemoryTest, StartsEmptyAndStoresOnlyInItself) {
    LogCapture log;
    auto a = KeyValueStore::OpenInMemory();
    auto b = KeyValueStore::OpenInMemory();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->HasKey("coins"));
    ASSERT_TRUE(a->SetInt("coins", 30));
    ASSERT_TRUE(a->SetFloat("sensitivity", 0.75f));
    EXPECT_EQ(a->GetInt("coins"), 30);
    EXPECT_EQ(a->GetFloat("sensitivity"), 0.75f);
    EXPECT_FALSE(b->HasKey("coins"));
    EXPECT_TRUE(a->DeleteKey("coins"));
    EXPECT_FALSE(a->HasKey("coins"));
    EXPECT_TRUE(log.errors.empty());
}

// Returns the file's raw bytes, or an empty vector if it cannot be opened.
std::vector<unsigned char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KeyValueStoreFromBytesTest, ReadsAStoreImageAndRejectsOthers) {
    TempDir dir;
    LogCapture log;
    const fs::path file = dir.path() / "progress.db";
    {
        auto store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("chapter", 4));
        ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    }
    // Taken only after the block above has closed the store, since just the main file is read and
    // values still in the log would be missing from the image.
    const std::vector<unsigned char> image = ReadAll(file);
    ASSERT_GT(image.size(), 100u);
    // Byte 18 of a SQLite header is the write version, and 2 means WAL. An image held in memory
    // has no log beside it, so this is the case worth opening.
    ASSERT_EQ(image[18], 2) << "the image should come from a store in WAL mode";

    auto copy = KeyValueStore::OpenFromBytes(image.data(), image.size());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetInt("chapter"), 4);
    EXPECT_EQ(copy->GetFloat("volume"), 0.5f);
    EXPECT_TRUE(copy->SetInt("chapter", 5));
    EXPECT_EQ(ReadAll(file), image) << "writes to the copy must not reach the file";

    // No bytes at all is not an error: it gives an empty, usable store.
    auto empty = KeyValueStore::OpenFromBytes(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->HasKey("chapter"));
    EXPECT_TRUE(log.errors.empty());

    std::vector<unsigned char> garbage(4096);
    // A fixed pattern, the same on every run. The product is shifted before the cast: i = 1 gives
    // 7919 >> 3 = 989, stored as 221. Byte 0 is 0, so the data does not begin like a SQLite file.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 7919u >> 3);
    std::vector<unsigned char> halved(image.begin(), image.begin() + static_cast<long>(image.size() / 2));
    std::vector<unsigned char> damaged = image;
    // The first 4096 bytes stay intact, so the header still looks right and the damage has to be
    // noticed further in.
    for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] ^= 0x5a;
    for (const auto* bad : {&garbage, &damaged}) {
        // Cleared for each image, so that one refusal has to account for exactly one logged error.
        log.errors.clear();
        EXPECT_EQ(KeyValueStore::OpenFromBytes(bad->data(), bad->size()), nullptr);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    // A cut image may or may not still hold the table; it must only never misbehave.
    auto cut = KeyValueStore::OpenFromBytes(halved.data(), halved.size());
    if (cut) {
        // The fallback equals the stored value, so a missing key passes as well; only a wrong
        // number fails.
        EXPECT_EQ(cut->GetInt("chapter", 4), 4);
    }
}

// ---------------------------------------------------------------------------------------------

struct CrashCase {
    const char* kind;
    // Handed to the child as an argument. The parent compares the stored result with asInt or
    // asFloat, whichever `kind` selects, and the other one stays 0.
    const char* text;
    int asInt;
    float asFloat;
};

// The child writes one value and reports it, and the parent kills it without giving it a chance to
// close the store. A fresh open must then find that value beside the older ones.
TEST(KeyValueStoreCrashTest, WriteSurvivesTheProcessBeingKilled) {
    const CrashCase cases[] = {{"int", "-123456", -123456, 0.0f}, {"float", "0.1", 0, 0.1f}};
    const std::string helper = std::string(SHIVERHALL_HELPER_DIR) + "/store_writer";
    ASSERT_EQ(access(helper.c_str(), X_OK), 0) << helper << " is missing; build the store_writer target";
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.kind);
        TempDir dir;
        LogCapture log;
        const fs::path file = dir.path() / "progress.db";
        {
            auto store = KeyValueStore::Open(file);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("earlier", 7));
            // Gives the child a value to replace: if its write were lost, "progress" would read 1
            // or the fallback instead of the expected number.
            ASSERT_TRUE(store->SetInt("progress", 1));
        }

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate onto standard output comes first; after that the child needs neither
        // original pipe end, and both are closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::string path = file.string(), key = "progress", kind = c.kind, text = c.text;
        char* argv[] = {const_cast<char*>(helper.c_str()), path.data(), key.data(), kind.data(), text.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end, or a helper that dies early would never produce
        // end of file and the loop below would sit out its full timeout.
        close(out[1]);
        ASSERT_EQ(spawned, 0);

        std::string said;
        pollfd pfd{out[0], POLLIN, 0};
        // Generous bound only so that a broken helper fails the test instead of hanging it.
        while (said.find("written\n") == std::string::npos && poll(&pfd, 1, 30000) > 0) {
            char buf[64];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            // Pieces are collected because one read may end in the middle of "written\n".
            said.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        // Killing and reaping come before the assertions on the output, so a failed check leaves
        // no child behind.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_NE(said.find("written\n"), std::string::npos) << "helper said: " << said;
        // Death by SIGKILL shows that the child was still running when killed, so it had not
        // exited by itself and closed the store on the way.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // The killed process never checkpointed: the value is only in the log, and recovery finds it.
        std::error_code ec;
        EXPECT_GT(fs::file_size(fs::path(path + "-wal"), ec), 0u);

        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(report.setAside);
        EXPECT_EQ(store->GetInt("earlier"), 7);
        if (kind == "int") {
            EXPECT_EQ(store->GetInt("progress"), c.asInt);
        } else {
            EXPECT_EQ(store->GetFloat("progress"), c.asFloat);
        }
        EXPECT_TRUE(log.errors.empty());
    }
}

}  // namespace
}  // namespace engine
