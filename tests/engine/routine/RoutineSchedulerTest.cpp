// The scheduler on its own, below the scene: a hand-driven clock and a keeper of owners that
// only counts. The world trusts those counts to skip owners with no routines, so a count that
// drifts from the live routines would leave a destroyed component's routine running.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {
struct CountingOwners : RoutineOwners {
    std::map<RoutineOwner, int> counts;
    int RoutineCount(RoutineOwner owner) const override {
        auto it = counts.find(owner);
        return it == counts.end() ? 0 : it->second;
    }
    void AddRoutineCount(RoutineOwner owner, int delta) override { counts[owner] += delta; }
    std::string RoutineOwnerName(RoutineOwner owner) const override { return "owner " + std::to_string(owner); }
};

struct HandClock {
    double time = 0, realtime = 0;
    int64_t frame = 0;
    void Frame(double scaled, double real) {
        time += scaled;
        realtime += real;
        ++frame;
    }
};

Routine Ticker(std::vector<std::string>& log, std::string tag) {
    for (;;) {
        log.push_back(tag);
        co_await NextFrame();
    }
}

Routine WaitThenLog(std::vector<std::string>& log, double realSeconds, std::string tag) {
    co_await WaitForSecondsRealtime(realSeconds);
    log.push_back(tag);
}

Routine FailAfterAFrame() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

class RoutineSchedulerTest : public ::testing::Test {
protected:
    void Frames(int n, double scaled = 0.1, double real = 0.1) {
        for (int i = 0; i < n; ++i) {
            clock.Frame(scaled, real);
            scheduler.Step();
        }
    }
    testsupport::LogCapture log;
    HandClock clock;
    CountingOwners owners;
    RoutineScheduler scheduler{RoutineClock{clock.time, clock.realtime, clock.frame}, owners};
    std::vector<std::string> lines;
};
}  // namespace

TEST_F(RoutineSchedulerTest, OwnerCountsFollowEveryWayARoutineEnds) {
    const RoutineOwner a = 7, b = 9;
    scheduler.Start(a, Ticker(lines, "a1"), "first");
    uint64_t second = scheduler.Start(a, Ticker(lines, "a2"), "second");
    scheduler.Start(a, WaitThenLog(lines, 0.3, "waited"), "wait");
    scheduler.Start(b, Ticker(lines, "b"), "ticker");
    scheduler.Start(0, WaitThenLog(lines, 0.1, "unowned"), "");
    EXPECT_EQ(owners.counts[a], 3);
    EXPECT_EQ(owners.counts[b], 1);

    scheduler.Stop(a, "first");  // by name
    EXPECT_EQ(owners.counts[a], 2);
    EXPECT_FALSE(scheduler.IsRunning(a, "first"));
    // Game time frozen: the real-time wait still ends, on the third frame.
    Frames(3, 0.0, 0.1);
    EXPECT_EQ(owners.counts[a], 1);
    EXPECT_TRUE(scheduler.IsRunning(a, "second"));

    scheduler.Stop(b, second);  // an id of another owner's routine stops nothing
    EXPECT_TRUE(scheduler.IsRunning(a, "second"));
    scheduler.Stop(a, second);
    scheduler.StopAll(b);
    EXPECT_EQ(owners.counts[a], 0);
    EXPECT_EQ(owners.counts[b], 0);
    EXPECT_EQ(owners.counts.count(0), 0u);  // the unowned routine was never counted
    EXPECT_EQ(scheduler.count(), 0u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "waited"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "unowned"), 1);
}

TEST_F(RoutineSchedulerTest, AFailingRoutineIsNamedByItsOwnerAndUncounted) {
    scheduler.Start(42, FailAfterAFrame(), "bad");
    Frames(2);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("owner 42: routine 'bad' stopped: boom"), std::string::npos);
    EXPECT_EQ(owners.counts[42], 0);
    EXPECT_EQ(scheduler.count(), 0u);
}
