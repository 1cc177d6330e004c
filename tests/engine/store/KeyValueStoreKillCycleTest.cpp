// The store under the process being killed at any moment: a child writes progress values in
// a loop and says which writes returned; it is killed at random (seeded) moments, and after
// every kill the store must hold each acknowledged value, nothing that was never written, and
// a file that passes SQLite's own integrity check.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "StoreWriterSequence.h"
#include "engine/store/KeyValueStore.h"
#include "support/KilledChild.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testsupport::IntegrityCheck;
using testsupport::StoreWriterWrite;

// The child's own words up to its death, split into lines.
struct ChildRun {
    bool opened = false;
    long lastAck = -1;  // the last write the child said was durable; -1: none
    bool failed = false;
    int status = 0;
};

// Starts `store_writer <file> loop <first>`, kills it `killAfter` later and reads what it said.
// With `afterOpen` the wait starts once the child says the store is open (the child's start-up
// is slow next to a write, and killing it there says nothing new).
ChildRun RunAndKill(const std::string& helper, const fs::path& file, long first, bool afterOpen,
                    std::chrono::microseconds killAfter) {
    ChildRun run;
    const testsupport::KilledChild child =
        testsupport::RunAndKill(helper, {file.string(), "loop", std::to_string(first)}, afterOpen ? "open" : "", killAfter);
    run.status = child.status;
    const std::string& said = child.said;
    std::istringstream lines(said);
    std::string word;
    long n = 0;
    while (lines >> word) {
        if (word == "open") {
            run.opened = true;
        } else if (word == "ack" && lines >> n) {
            run.lastAck = n;
        } else if (word == "failed") {
            run.failed = true;
        }
    }
    return run;
}

TEST(KeyValueStoreKillCycleTest, EveryAcknowledgedWriteSurvivesTwoHundredKills) {
    constexpr int kCycles = 200;
    const std::string helper = std::string(SHIVERHALL_HELPER_DIR) + "/store_writer";
    ASSERT_EQ(access(helper.c_str(), X_OK), 0) << helper << " is missing; build the store_writer target";
    // In memory-backed /dev/shm when there is one: a kill ends the process, not the machine,
    // so the disk's speed adds nothing but time, and fast writes put more kills mid-commit.
    std::error_code ec;
    std::optional<testsupport::ScopedEnv> shm;
    if (fs::is_directory("/dev/shm", ec)) shm.emplace("TMPDIR", "/dev/shm");
    testsupport::TempDir dir;
    shm.reset();
    testsupport::LogCapture log;
    const fs::path file = dir.path() / "progress.db";
    std::mt19937 rng(20261223);
    // One life in eight ends while the store is still opening; the rest run a few writes.
    std::uniform_int_distribution<int> beforeOpen(0, 7);
    std::uniform_int_distribution<int> openMicros(0, 30000);
    std::uniform_int_distribution<int> writeMicros(0, 6000);

    // What each key must hold: the write number of its latest durable value (none yet).
    std::map<std::string, long> held;
    long next = 0;
    int killedMidWrite = 0, killedBeforeOpen = 0;
    long acknowledged = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const bool early = beforeOpen(rng) == 0;
        const auto life = std::chrono::microseconds(early ? openMicros(rng) : writeMicros(rng));
        const ChildRun run = RunAndKill(helper, file, next, !early, life);
        ASSERT_FALSE(run.failed) << "a write failed in the child";
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << "the child ended on its own";
        if (!run.opened) ++killedBeforeOpen;
        // The writes it acknowledged, and the one it may have been in when killed: durable or
        // not, either is right for that one; nothing later was ever started.
        const long lastAck = run.lastAck;
        const long inFlight = run.opened ? (lastAck >= 0 ? lastAck + 1 : next) : -1;
        if (lastAck >= 0) acknowledged += lastAck - next + 1;
        for (long n = next; n <= lastAck; ++n) held[StoreWriterWrite(n).key] = n;

        OpenReport report;
        auto store = KeyValueStore::Open(file, &report);
        ASSERT_NE(store, nullptr);
        ASSERT_FALSE(report.setAside) << report.reason;
        for (const char* key : testsupport::kStoreWriterKeys) {
            SCOPED_TRACE(key);
            const auto it = held.find(key);
            const bool maybeInFlight = inFlight >= 0 && StoreWriterWrite(inFlight).key == std::string(key);
            const auto matches = [&](long n) {
                const testsupport::StoreWrite w = StoreWriterWrite(n);
                return w.isFloat ? store->HasKey(key) && store->GetFloat(key, -1) == w.asFloat
                                 : store->HasKey(key) && store->GetInt(key, -1) == w.asInt;
            };
            if (maybeInFlight && matches(inFlight)) {
                held[key] = inFlight;
                ++killedMidWrite;
                continue;
            }
            if (it == held.end()) {
                ASSERT_FALSE(store->HasKey(key)) << "a value that was never acknowledged";
            } else {
                ASSERT_TRUE(matches(it->second)) << "lost write " << it->second;
            }
        }
        store.reset();
        ASSERT_EQ(IntegrityCheck(file), "ok");
        // The next child starts past every write this one may have begun.
        next = inFlight >= 0 ? inFlight + 1 : next;
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // The seeded lives must reach both kinds of moment, or the test proves little.
    EXPECT_GT(acknowledged, kCycles);
    EXPECT_GT(killedBeforeOpen, 0);
    std::printf("kill cycles: %d, acknowledged writes: %ld, killed before the store opened: %d, "
                "unacknowledged write found durable: %d\n",
                kCycles, acknowledged, killedBeforeOpen, killedMidWrite);
}

}  // namespace
}  // namespace engine
