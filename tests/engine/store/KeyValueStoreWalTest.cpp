// A write-ahead log beside a closed store: one left by a crash must be played back, one that
// does not belong (older than the file, or another store's) must not take the values back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "StoreFiles.h"
#include "engine/store/KeyValueStore.h"
#include "support/KilledChild.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::FileBytes;
using testsupport::IntegrityCheck;
using testsupport::LogCapture;
using testsupport::ReadAll;
using testsupport::TempDir;
using testsupport::WriteAll;

// These tests put a write-ahead log beside a closed store, either copied from a live store or left
// by a killed child process, then reopen the store and judge the result by its values, the
// OpenReport and the captured errors. LiveWal supplies both the closed store and the log bytes,
// and Progress writes the keys that tell one moment from another. Order matters: a log must be
// copied while its store is open, because a normal close leaves none behind.
fs::path Wal(const fs::path& file) { return fs::path(file.string() + "-wal"); }

// The log of a store while it is open, after these writes.
FileBytes LiveWal(const fs::path& file, const std::function<void(KeyValueStore&)>& writes,
                  const std::function<void(KeyValueStore&)>& after = {}) {
    // The store is local to this function, so it is closed on return, and callers can use LiveWal
    // just to leave a closed file behind.
    auto store = KeyValueStore::Open(file);
    EXPECT_NE(store, nullptr);
    if (!store) return {};
    writes(*store);
    FileBytes wal = ReadAll(Wal(file));
    // Runs after the copy was taken, so these writes reach the store but not the returned bytes,
    // which makes the copy out of date.
    if (after) after(*store);
    return wal;
}

void Progress(KeyValueStore& s, int level, int toys) {
    EXPECT_TRUE(s.SetInt("Level", level));
    // Toys past the count are written as 0, not skipped, so an older log played back would visibly
    // undo them: toys = 1 gives 1, 0, 0.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.SetInt("Toy_" + std::to_string(i), i < toys ? 1 : 0));
}

struct StrayWalCase {
    const char* name;
    // Leaves a closed store at Level 2 with 3 toys and returns a log that does not belong to it.
    std::function<FileBytes(const fs::path& file, const fs::path& other)> make;
};

const StrayWalCase kStrayWals[] = {
    {"copied at an earlier moment",
     [](const fs::path& file, const fs::path&) {
         // The copy holds Level 1 and toys 1, 0, 0, while the file goes on to Level 2 and 1, 1, 1
         // within the same session.
         return LiveWal(file, [](KeyValueStore& s) { Progress(s, 1, 1); }, [](KeyValueStore& s) { Progress(s, 2, 3); });
     }},
    {"copied before the store's last session",
     [](const fs::path& file, const fs::path&) {
         // The first session closes before the second begins, so this log is one whole session
         // behind the file.
         const FileBytes wal = LiveWal(file, [](KeyValueStore& s) { Progress(s, 1, 2); });
         LiveWal(file, [](KeyValueStore& s) { Progress(s, 2, 3); });
         return wal;
     }},
    {"taken from another store",
     [](const fs::path& file, const fs::path& other) {
         LiveWal(file, [](KeyValueStore& s) { Progress(s, 2, 3); });
         return LiveWal(other, [](KeyValueStore& s) {
             Progress(s, 0, 0);
             // A key the first store never had; finding it there later would mean the foreign log
             // was played back.
             EXPECT_TRUE(s.SetFloat("Save_VolumeSound", 0.25f));
         });
     }},
};

TEST(KeyValueStoreWalTest, ALogThatDoesNotBelongIsSetAsideAndTheFileKeepsItsValues) {
    for (const StrayWalCase& c : kStrayWals) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        const FileBytes stray = c.make(file, dir.path() / "other.db");
        // A SQLite log starts with a 32-byte header, so anything longer also carries frame data
        // that could be played back.
        ASSERT_GT(stray.size(), 32u);
        ASSERT_FALSE(fs::exists(Wal(file))) << "a closed store keeps no log";
        WriteAll(Wal(file), stray);

        LogCapture log;
        OpenReport report;
        {
            auto store = KeyValueStore::Open(file, &report);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("Level"), 2);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(store->GetInt("Toy_" + std::to_string(i)), 1) << i;
            EXPECT_FALSE(store->HasKey("Save_VolumeSound"));
            // The store must still take writes after setting a log aside; the end of this block
            // closes it, so the second open below reads the value from disk.
            EXPECT_TRUE(store->SetInt("Level", 3));
        }
        EXPECT_FALSE(report.setAside);
        ASSERT_TRUE(report.walSetAside);
        // The stray log is kept byte for byte under another name, not deleted.
        EXPECT_TRUE(ReadAll(report.walSetAsidePath) == stray);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("does not belong"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(report.walSetAsidePath.string()), std::string::npos) << log.errors[0];

        log.errors.clear();
        OpenReport again;
        auto reopened = KeyValueStore::Open(file, &again);
        ASSERT_NE(reopened, nullptr);
        // The set-aside happens once: the second open finds no stray log and has nothing to
        // report.
        EXPECT_FALSE(again.walSetAside || again.setAside);
        EXPECT_EQ(reopened->GetInt("Level"), 3);
        EXPECT_TRUE(log.errors.empty());
    }
}

// The other side: a log left by a process killed after its commit, before any checkpoint,
// holds the only copy of that value, and must be played back.
TEST(KeyValueStoreWalTest, TheLogOfAKilledWriterIsPlayedBack) {
    const std::string helper = std::string(SHIVERHALL_HELPER_DIR) + "/store_writer";
    ASSERT_EQ(access(helper.c_str(), X_OK), 0) << helper << " is missing; build the store_writer target";
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    LiveWal(file, [](KeyValueStore& s) { Progress(s, 1, 3); });
    // Two rounds on the same file, so the second crash hits a store that has already recovered
    // once.
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        // The kill waits for the child to say "written" and then comes with no further delay.
        const auto child =
            testsupport::RunAndKill(helper, {file.string(), "Level", "int", std::to_string(level)}, "written", {});
        ASSERT_NE(child.said.find("written"), std::string::npos);
        ASSERT_GT(fs::file_size(Wal(file)), 32u) << "the commit should still be in the log only";
        LogCapture log;
        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(report.walSetAside || report.setAside) << report.reason;
        EXPECT_EQ(store->GetInt("Level"), level);
        // Written by the setup and not by the child, so it shows that playback keeps the older
        // values too.
        EXPECT_EQ(store->GetInt("Toy_2"), 1);
        EXPECT_TRUE(log.errors.empty());
        store.reset();
        EXPECT_EQ(IntegrityCheck(file), "ok");
    }
}

}  // namespace
}  // namespace engine
