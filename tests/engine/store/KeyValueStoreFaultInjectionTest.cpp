// The store over a file system that fails: every counted file operation of an open and a
// run of writes is failed in turn, once (a passing fault) and from then on (a disk that
// stays broken). Whatever fails, the store never crashes, never sets the good file aside,
// never answers true for a write that is not on the disk, logs one line per failing spell,
// and, once the fault has passed, writes every change it kept in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjectingVfs.h"
#include "StoreFiles.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::FaultInjectingVfs;
using Bytes = testsupport::FileBytes;
using testsupport::IntegrityCheck;
using testsupport::ReadAll;
using testsupport::WriteAll;

// The changes a session makes: before each, the old value (or none), and the new one.
struct Change {
    const char* key;
    int before;  // 0: absent
    int after;   // 0: deleted
};
const Change kChanges[] = {{"coins", 40, 41}, {"Level", 3, 4}, {"old", 1, 0}, {"Save_Toys", 0, 7}, {"coins", 41, 45}};

struct Figures {
    long runs = 0, faults = 0, openFailed = 0, writesRefused = 0;
};

Figures Sweep(FaultInjectingVfs::Mode mode) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    const fs::path file = dir.path() / "progress.db";
    {
        auto store = KeyValueStore::Open(file);
        EXPECT_NE(store, nullptr);
        if (!store) return {};
        for (const Change& c : kChanges)
            if (c.before != 0) store->SetInt(c.key, c.before);
    }
    const Bytes good = ReadAll(file);
    EXPECT_TRUE(fs::exists(file) && !fs::exists(file.string() + "-wal")) << "the store is checkpointed at close";

    FaultInjectingVfs vfs;
    EXPECT_TRUE(vfs.installed());
    Figures figures;
    // Bounded; the sweep ends on the first run that meets no fault.
    for (long n = 1; n < 5000; ++n) {
        SCOPED_TRACE((mode == FaultInjectingVfs::Mode::Once ? "once at " : "always from ") + std::to_string(n));
        for (const char* s : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + s);
        WriteAll(file, good);
        log.errors.clear();
        log.lines.clear();

        vfs.Arm(n, mode);
        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        const size_t openErrors = log.errors.size();
        // What each change answered: true means on the disk.
        std::vector<bool> durable;
        if (store) {
            for (const Change& c : kChanges)
                durable.push_back(c.after != 0 ? store->SetInt(c.key, c.after) : store->DeleteKey(c.key));
            // Reads see every change, written or waiting.
            EXPECT_EQ(store->GetInt("coins"), 45);
            EXPECT_FALSE(store->HasKey("old"));
            EXPECT_LE(log.errors.size() - openErrors, 1u) << "one line for a failing spell";
        }
        if (mode == FaultInjectingVfs::Mode::Once) {
            vfs.Disarm();
            if (store) {
                EXPECT_TRUE(store->Flush()) << "the fault has passed";
                EXPECT_EQ(store->pendingWrites(), 0u);
            }
        }
        store.reset();
        const long faults = vfs.faults();
        vfs.Disarm();
        if (faults == 0) {
            for (bool d : durable) EXPECT_TRUE(d);
            break;
        }
        ++figures.runs;
        figures.faults += faults;
        if (!report.setAside && !durable.empty()) {
            for (bool d : durable) figures.writesRefused += d ? 0 : 1;
        }
        if (durable.empty()) {
            ++figures.openFailed;
            EXPECT_GE(openErrors, 1u) << "a failed open says so";
        }

        // A good file is never set aside, whatever the disk did.
        EXPECT_FALSE(report.setAside) << report.reason;
        OpenReport after;
        auto reopened = KeyValueStore::Open(file, &after);
        EXPECT_NE(reopened, nullptr);
        if (!reopened) break;
        EXPECT_FALSE(after.setAside) << after.reason;
        // Each key holds its value from before or after, and after whenever the store said so.
        for (size_t i = 0; i < std::size(kChanges); ++i) {
            const Change& c = kChanges[i];
            const int now = reopened->GetInt(c.key);
            const bool isAfter = now == c.after || (c.key == std::string("coins") && now == 45);
            EXPECT_TRUE(isAfter || now == c.before || (c.key == std::string("coins") && now == 41))
                << c.key << " holds " << now;
            if (i < durable.size() && durable[i]) {
                EXPECT_TRUE(isAfter) << c.key << " was acknowledged but holds " << now;
            }
            if (mode == FaultInjectingVfs::Mode::Once && !durable.empty()) {
                EXPECT_TRUE(isAfter) << c.key << " was kept in memory and should have been written";
            }
        }
        reopened.reset();
        EXPECT_EQ(IntegrityCheck(file), "ok");
        if (::testing::Test::HasFailure()) break;
    }
    return figures;
}

TEST(KeyValueStoreFaultInjectionTest, AFaultThatPassesLosesNothingTheStoreWasGiven) {
    const Figures f = Sweep(FaultInjectingVfs::Mode::Once);
    EXPECT_GT(f.runs, 20) << "the sweep should meet many operations";
    std::printf("fail once: %ld runs with a fault, %ld opens failed, %ld writes answered false and flushed later\n",
                f.runs, f.openFailed, f.writesRefused);
}

TEST(KeyValueStoreFaultInjectionTest, ADiskThatStaysBrokenNeverGetsAFailedWriteCalledDone) {
    const Figures f = Sweep(FaultInjectingVfs::Mode::Always);
    EXPECT_GT(f.runs, 20);
    std::printf("fail from then on: %ld runs, %ld faults, %ld opens failed, %ld writes answered false\n", f.runs,
                f.faults, f.openFailed, f.writesRefused);
}

}  // namespace
}  // namespace engine
