// The television stickers' chase and the blinking road: order, timing, and what deactivation
// and re-activation do to their routines.
#include <cmath>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/monsters/RoadNN.h"
#include "game/monsters/TiviFlickers.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace game;
using namespace testsupport;

namespace {

class TiviFlickersTest : public WorldTest {
protected:
    TiviFlickersTest() { frameTime = 0.01; }

    /// A row of n stickers under one object (not started until the first frame).
    TiviFlickers* MakeRow(int n) {
        row = Make("Tivi");
        auto* tivi = row->AddComponent<TiviFlickers>();
        for (int k = 0; k < n; ++k) {
            auto* s = Make("Sticker" + std::to_string(k), row)->AddComponent<SpriteRenderer>();
            s->color = Color(0.5f, 0.5f, 0.5f, 1);  // authored look, before the chase touches it
            tivi->stickerTivi.emplace_back(s);
            stickers.push_back(s);
        }
        return tivi;
    }
    /// Indices of the stickers shown lit now.
    std::vector<int> Lit() const {
        std::vector<int> out;
        for (size_t k = 0; k < stickers.size(); ++k)
            if (stickers[k]->color == Color::white()) out.push_back(static_cast<int>(k));
        return out;
    }
    /// Steps n frames and returns, for each, the one lit sticker (-1 for none, -2 for several).
    std::vector<int> Timeline(int frames) {
        std::vector<int> out;
        for (int f = 0; f < frames; ++f) {
            StepFrames(1);
            auto lit = Lit();
            out.push_back(lit.empty() ? -1 : lit.size() == 1 ? lit[0] : -2);
        }
        return out;
    }
    /// Runs of equal entries as (value, length).
    static std::vector<std::pair<int, int>> Runs(const std::vector<int>& v) {
        std::vector<std::pair<int, int>> runs;
        for (int x : v)
            if (!runs.empty() && runs.back().first == x) ++runs.back().second;
            else runs.push_back({x, 1});
        return runs;
    }

    GameObject* row = nullptr;
    std::vector<SpriteRenderer*> stickers;
};

}  // namespace

TEST_F(TiviFlickersTest, StickersLightOneAtATimeInOrderForTwelveHundredthsEach) {
    MakeRow(3);
    auto runs = Runs(Timeline(12 * 7));
    // Started on the first frame: 0, 1, 2, 0, 1, 2, then 0 again, 12 frames of 0.01 s each.
    ASSERT_GE(runs.size(), 7u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(runs[k].first, static_cast<int>(k % 3)) << "run " << k;
        EXPECT_EQ(runs[k].second, 12) << "run " << k;
    }
    EXPECT_EQ(runs[6].first, 0);
    // Every sticker that had its turn is transparent black, not back to its authored colour.
    EXPECT_EQ(stickers[1]->color, Color::clear());
    EXPECT_EQ(stickers[2]->color, Color::clear());
}

TEST_F(TiviFlickersTest, ASingleStickerStaysLitAcrossItsOwnRestart) {
    auto* tivi = MakeRow(1);
    for (int v : Timeline(100)) ASSERT_EQ(v, 0);
    EXPECT_EQ(tivi->i, 0);
}

TEST_F(TiviFlickersTest, StartsOnlyOnItsFirstFrame) {
    MakeRow(2);
    EXPECT_TRUE(Lit().empty());  // created, not yet started
    StepFrames(1);
    EXPECT_EQ(Lit(), std::vector<int>{0});
}

TEST_F(TiviFlickersTest, DeactivationClearsTheRowAndReactivationRestartsTheChase) {
    MakeRow(3);
    Timeline(15);  // sticker 1 lit
    ASSERT_EQ(Lit(), std::vector<int>{1});

    row->SetActive(false);
    EXPECT_TRUE(Lit().empty());
    StepSeconds(1);
    EXPECT_TRUE(Lit().empty());

    row->SetActive(true);
    EXPECT_EQ(Lit(), std::vector<int>{0});  // lit within the activation, not a frame later
    auto runs = Runs(Timeline(12 * 4));
    // One chase, not two: 0 has its turn (counted from the last frame's clock, as every wait
    // begun between frames is), then 1, 2, 0 each for a full turn.
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_GE(runs[0].second, 11);
    EXPECT_EQ(runs[1], std::make_pair(1, 12));
    EXPECT_EQ(runs[2], std::make_pair(2, 12));
    EXPECT_EQ(runs[3].first, 0);
}

TEST_F(TiviFlickersTest, SwitchingTheComponentOffStopsItAndOnRestartsIt) {
    auto* tivi = MakeRow(2);
    Timeline(15);
    tivi->SetEnabled(false);
    EXPECT_TRUE(Lit().empty());
    for (int v : Timeline(30)) ASSERT_EQ(v, -1);
    tivi->SetEnabled(true);
    auto runs = Runs(Timeline(12 * 3));
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[1], std::make_pair(1, 12));
}

TEST_F(TiviFlickersTest, AnObjectActivatedLateStartsOnItsFirstActiveFrame) {
    MakeRow(2);
    row->SetActive(false);
    StepFrames(5);
    EXPECT_TRUE(Lit().empty());
    row->SetActive(true);
    EXPECT_TRUE(Lit().empty());  // Start, not OnEnable, begins the first chase
    StepFrames(1);
    EXPECT_EQ(Lit(), std::vector<int>{0});
}

TEST_F(TiviFlickersTest, TimeScaleZeroHoldsTheLitSticker) {
    MakeRow(2);
    Timeline(5);
    world->time.timeScale = 0;
    for (int v : Timeline(100)) ASSERT_EQ(v, 0);
    world->time.timeScale = 1;
    auto runs = Runs(Timeline(20));
    EXPECT_EQ(runs[0], std::make_pair(0, 7));  // the rest of its turn
    EXPECT_EQ(runs[1].first, 1);
}

TEST_F(TiviFlickersTest, AnEmptyRowLogsOnceAndNeverHangsTheFrame) {
    auto* tivi = MakeRow(0);
    StepFrames(3);
    EXPECT_FALSE(tivi->IsRoutineRunning("IETiviFlickers"));
    EXPECT_TRUE(log.Contains("TiviFlickers has no stickers to light"));
}

TEST_F(TiviFlickersTest, ADestroyedStickerKeepsItsDarkTurn) {
    MakeRow(3);
    world->Destroy(stickers[1]->gameObject());
    StepFrames(1);
    stickers.erase(stickers.begin() + 1);  // the remaining two are now indices 0 and 1
    auto runs = Runs(Timeline(12 * 4 - 1));
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], std::make_pair(0, 11));
    EXPECT_EQ(runs[1], std::make_pair(-1, 12));  // the gone sticker's turn
    EXPECT_EQ(runs[2], std::make_pair(1, 12));
    EXPECT_EQ(runs[3].first, 0);
    EXPECT_EQ(world->containedErrors(), 0);
}

namespace {

class RoadNNTest : public WorldTest {
protected:
    RoadNNTest() { frameTime = 0.001; }

    RoadNN* MakeRoad() {
        road = Make("Road");
        mesh = road->AddComponent<MeshRenderer>();
        auto* nn = road->AddComponent<RoadNN>();
        nn->meshRenderer = mesh;
        return nn;
    }
    /// Steps for `seconds` and returns how long each state of the renderer lasted, in order,
    /// starting from the first change (the state before it has no known start).
    std::vector<std::pair<bool, double>> Spells(double seconds) {
        std::vector<std::pair<bool, double>> out;
        bool last = mesh->enabled();
        double since = -1;
        const double end = world->time.time + seconds;
        while (world->time.time < end) {
            StepFrames(1);
            if (mesh->enabled() == last) continue;
            if (since >= 0) out.push_back({last, world->time.time - since});
            since = world->time.time;
            last = mesh->enabled();
        }
        return out;
    }
    /// Checks that spells come as off-then-on pairs of one length each, within [0.3, 0.4].
    static void ExpectPairedSpells(const std::vector<std::pair<bool, double>>& spells, size_t atLeast) {
        const double slack = 0.0015;  // waits end on the first frame past them
        ASSERT_GE(spells.size(), atLeast);
        size_t k = spells.front().first ? 1 : 0;  // begin at an off spell
        for (; k + 1 < spells.size(); k += 2) {
            EXPECT_FALSE(spells[k].first);
            EXPECT_TRUE(spells[k + 1].first);
            EXPECT_NEAR(spells[k].second, spells[k + 1].second, slack) << "pair at " << k;
            EXPECT_GE(spells[k].second, 0.3 - slack);
            EXPECT_LE(spells[k].second, 0.4 + slack);
        }
    }

    GameObject* road = nullptr;
    MeshRenderer* mesh = nullptr;
};

}  // namespace

TEST_F(RoadNNTest, BlinksWithEqualOnAndOffSpellsThatChangeFromBlinkToBlink) {
    auto* nn = MakeRoad();
    auto spells = Spells(6);
    ExpectPairedSpells(spells, 12);
    double shortest = 1, longest = 0;
    for (auto& [on, len] : spells) shortest = std::min(shortest, len), longest = std::max(longest, len);
    EXPECT_GT(longest - shortest, 0.02);  // drawn afresh, not one fixed rhythm
    EXPECT_GE(nn->ranId, 0.3f);
    EXPECT_LE(nn->ranId, 0.4f);
}

TEST_F(RoadNNTest, TheFirstSpellShowsThenHides) {
    auto* nn = MakeRoad();
    mesh->SetEnabled(false);
    StepFrames(1);  // the blinker started at activation and drew its spell
    const double spell = nn->ranId;
    StepSeconds(spell - 0.002);
    EXPECT_FALSE(mesh->enabled());
    StepSeconds(0.004);
    EXPECT_TRUE(mesh->enabled());
    StepSeconds(spell);
    EXPECT_FALSE(mesh->enabled());
}

TEST_F(RoadNNTest, DeactivationStopsTheBlinkerAndActivationStartsOneNew) {
    auto* nn = MakeRoad();
    Spells(1);
    road->SetActive(false);
    EXPECT_FALSE(nn->IsRoutineRunning("IENhapNhay"));
    const bool held = mesh->enabled();
    StepSeconds(2);
    EXPECT_EQ(mesh->enabled(), held);

    road->SetActive(true);
    EXPECT_EQ(world->routines().count(), 1u);
    ExpectPairedSpells(Spells(4), 8);  // one blinker: a second would break the pairs
}

TEST_F(RoadNNTest, SwitchingTheComponentOffAndOnLeavesOneBlinker) {
    auto* nn = MakeRoad();
    StepFrames(10);
    nn->SetEnabled(false);
    EXPECT_EQ(world->routines().count(), 0u);
    nn->SetEnabled(true);
    EXPECT_EQ(world->routines().count(), 1u);
}

TEST_F(RoadNNTest, NhapNhayMeshAddsASecondBlinkerBesideTheFirst) {
    auto* nn = MakeRoad();
    StepFrames(1);
    nn->NhapNhayMesh();
    EXPECT_EQ(world->routines().count(), 2u);
    StepSeconds(3);
    EXPECT_EQ(world->routines().count(), 2u);  // both keep going, interleaved
    road->SetActive(false);
    EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(RoadNNTest, NhapNhayMeshOnAnInactiveObjectIsRefused) {
    auto* nn = MakeRoad();
    road->SetActive(false);
    nn->NhapNhayMesh();
    EXPECT_EQ(world->routines().count(), 0u);
    EXPECT_TRUE(log.Contains("couldn't be started"));
}

TEST_F(RoadNNTest, AMissingRendererKeepsTheRhythmWithoutErrors) {
    auto* nn = MakeRoad();
    nn->meshRenderer = nullptr;
    StepSeconds(2);
    EXPECT_EQ(world->containedErrors(), 0);
    EXPECT_TRUE(nn->IsRoutineRunning("IENhapNhay"));
}

TEST_F(RoadNNTest, TimeScaleZeroHoldsTheBlink) {
    MakeRoad();
    Spells(1);
    const bool held = mesh->enabled();
    world->time.timeScale = 0;
    StepSeconds(2);
    EXPECT_EQ(mesh->enabled(), held);
}
