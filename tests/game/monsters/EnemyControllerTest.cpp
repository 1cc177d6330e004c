// The path-following monster: patrol, chase, kill tests, the kill sequence and its sounds, the
// relocation and the activation rules.
#include <cmath>
#include <map>

#include "engine/audio/AudioSource.h"
#include "game/core/Prefs.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/PlayfieldFixture.h"
#include "support/MapChecks.h"

using namespace engine;
using namespace game;

namespace {

// The tests place monsters in a playfield with a map, a player and a game controller, then either
// let frames run or call a single step such as ChangeTarget or KillEndGame directly. The usual
// order is to create the monster, give it its path sets, run one frame so that it picks its first
// destination, and then set up the situation under test. A kill changes state shared by the whole
// playfield (inGame, loseGame, the map, the lose screen), so tests with several kills must restore
// it between them.
class EnemyControllerTest : public playfield::PlayfieldTest {
protected:
    /// A monster from content/pieces/Monster.json, in the map at `at`; its first frame has not run.
    EnemyController* Monster(MonsterName mode, MonsterType type, const glm::vec3& at,
                             const std::string& name = "Monster") {
        GameObject* go = Piece("pieces/Monster", name, mapObject, at);
        if (!go) return nullptr;
        auto* m = go->GetComponent<EnemyController>();
        // Mode and kind have to be in place before the first frame, because the monster picks its
        // first destination there.
        m->monsterName = mode;
        m->monsterType = type;
        return m;
    }
    /// Sets the map's patrol count to n.
    void PatrolCount(int n) {
        // The points all sit at the origin because the patrol takes only their number from the
        // map; the positions come from the monster's own path sets.
        map->pointMoveAI.clear();
        for (int i = 0; i < n; ++i) map->pointMoveAI.push_back(&Point("AI" + std::to_string(i), {0, 0, 0})->transform);
    }
    /// A path set of points along x.
    PointMove PathAlongX(const std::string& prefix, int count, float x0, float dx, float z = 0) {
        // Point i lies at x0 + dx * i, so a count of 6 from -20 in steps of 6 gives -20, -14, -8,
        // -2, 4 and 10. A negative dx runs the other way.
        PointMove set;
        for (int i = 0; i < count; ++i)
            set.point.push_back(&Point(prefix + std::to_string(i), {x0 + dx * i, 0, z})->transform);
        return set;
    }
    static Transform* TargetOf(const EnemyController* m) { return m->destinationSetter->target.get(); }
    /// Puts the playfield back after a lose step.
    void Revive() {
        // The lose step switches off the map, and the monsters are its children, so without this a
        // new one would not run. Clearing the played sounds lets a test count them from index 0.
        // The rewards object is not restored here.
        mapObject->SetActive(true);
        hidden->SetActive(true);
        ui->loseUI->gameObject()->SetActive(false);
        gc->inGame = true;
        gc->loseGame = false;
        audio->played.clear();
    }
};

TEST_F(EnemyControllerTest, PatrolTurnsAtTheMapCountNotAtThePathLength) {
    BakeFloor();
    PatrolCount(4);
    EnemyController* m = Monster(MonsterName::MOVE2POINT, MonsterType::BLUEMONSTER, {-20, 0, 0});
    m->pointMoves = {PathAlongX("P", 6, -20, 6)};  // six points; the patrol uses four
    // Only changes of the index are recorded, beginning with the value before the first frame. The
    // monster stands on point 0, so it moves on to 1 without walking, and the expected order then
    // takes seven legs of 6 units. The 25 s limit keeps a stuck monster from looping forever.
    std::vector<int> order{m->indexMove};
    for (int frame = 0; frame < 60 * 25 && order.size() < 9; ++frame) {
        StepFrames(1);
        if (m->indexMove != order.back()) order.push_back(m->indexMove);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    EXPECT_FALSE(gc->loseGame);
}

TEST_F(EnemyControllerTest, PatrollingMonsterChasesWithinTenAndKillsWithinFiveOnlyInGame) {
    PatrolCount(2);
    struct Case {
        bool inGame;
        float playerDistance;
        bool chases;
        bool kills;
    };
    // The distances fall on both sides of the two limits: 12 is beyond both, 9.5 is inside ten
    // only, and 4.5 is inside both. Chasing does not depend on inGame, but killing does, so 4.5
    // with inGame false chases without a kill.
    const Case cases[] = {
        {true, 12, false, false}, {true, 9.5f, true, false}, {true, 4.5f, true, true},
        {false, 4.5f, true, false}, {false, 9.5f, true, false},
    };
    // Each monster stands well away from its patrol point, level with the player in z.
    std::vector<EnemyController*> monsters;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Rows 30 apart in z keep the cases from affecting each other, and the shared z makes the
        // x offset the whole distance to the player.
        const glm::vec3 at{cases[i].playerDistance, 0, 100 + 30.0f * i};
        EnemyController* m = Monster(MonsterName::MOVE2POINT, MonsterType::BLUEMONSTER, at, "M" + std::to_string(i));
        // The nearest patrol point is 20 units away, so no arrival can change the target during
        // the check.
        m->pointMoves = {PathAlongX("Patrol" + std::to_string(i), 2, at.x - 20, -5, at.z)};
        monsters.push_back(m);
    }
    StepFrames(1);  // first destinations
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i));
        EnemyController* m = monsters[i];
        PlacePlayer({0, 0, 100 + 30.0f * i});
        gc->inGame = c.inGame;
        // An earlier case may have ended in a kill, so the flag is cleared before each one.
        gc->loseGame = false;
        // The target picked in the first frame is kept for comparison: a monster that does not
        // chase must still hold it.
        Transform* patrolPoint = TargetOf(m);
        m->ChangeTarget();
        EXPECT_EQ(TargetOf(m), c.chases ? &player->transform : patrolPoint);
        EXPECT_EQ(m->isEndGame, c.kills);
        EXPECT_EQ(gc->loseGame, c.kills);
    }
}

TEST_F(EnemyControllerTest, ChaseAndStandStillKillWhateverTheGameStateOncePerMonster) {
    PatrolCount(2);
    struct Case {
        MonsterName mode;
        bool secondKills;
    };
    // After the first kill inGame is false: only the patrolling monster looks at it.
    for (Case c : {Case{MonsterName::CHASE, true}, Case{MonsterName::STANDSTILL, true},
                   Case{MonsterName::MOVE2POINT, false}}) {
        SCOPED_TRACE(std::string(EnumInfoFor(c.mode).NameOf(static_cast<int>(c.mode))));
        PlacePlayer({0, 0, 0});
        EnemyController* first = Monster(c.mode, MonsterType::BLUEMONSTER, {4, 0, 0}, "First");
        EnemyController* second = Monster(c.mode, MonsterType::BLUEMONSTER, {-4, 0, 0}, "Second");
        for (EnemyController* m : {first, second}) m->pointMoves = {PathAlongX(m->gameObject()->name, 2, 30, 5)};
        StepFrames(1);
        // Only the patrolling mode starts with inGame true, because it cannot kill without it. The
        // other two start with it false, which shows that they ignore it.
        gc->inGame = c.mode != MonsterName::MOVE2POINT ? false : true;
        gc->loseGame = false;
        first->ChangeTarget();
        EXPECT_TRUE(first->isEndGame);
        EXPECT_TRUE(gc->loseGame);
        EXPECT_FALSE(gc->inGame);
        // Both monsters stand 4 units from the player, so distance cannot explain a different
        // result for the second one.
        second->ChangeTarget();
        EXPECT_EQ(second->isEndGame, c.secondKills);
        world->Destroy(first->gameObject());
        world->Destroy(second->gameObject());
        StepFrames(1);
    }
}

TEST_F(EnemyControllerTest, MovePlayerStopsPatrolChaseAndKill) {
    PatrolCount(2);
    PlacePlayer({3, 0, 0});
    EnemyController* m = Monster(MonsterName::MOVE2POINT, MonsterType::BLUEMONSTER, {0, 0, 0});
    m->pointMoves = {PathAlongX("P", 2, 0, 8)};  // standing on its first point
    // Without this switch the position would trigger everything at once: the monster stands on its
    // patrol point, and the player is 3 units away, inside both the chase and the kill distance.
    m->movePlayer = true;
    StepFrames(1);
    Transform* first = TargetOf(m);
    m->ChangeTarget();
    EXPECT_EQ(m->indexMove, 0);
    EXPECT_EQ(TargetOf(m), first);
    EXPECT_FALSE(m->isEndGame);
    m->movePlayer = false;
    m->ChangeTarget();
    EXPECT_EQ(m->indexMove, 1) << "without the switch the same step patrols";
}

TEST_F(EnemyControllerTest, RunFollowsOnlyTheXDistanceWhileTheAgentWalks) {
    BakeFloor();
    struct Case {
        float targetX;
        bool runs;
    };
    // Both goals are far off, at 15 and about 15.3 units, so the straight distance cannot account
    // for the difference. Only the x gap of 0 or 3 decides whether Run is set.
    for (Case c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE(c.targetX);
        EnemyController* m = Monster(MonsterName::NONE, MonsterType::BLUEMONSTER, {0, 0, 0}, "Walker");
        GameObject* goal = Point("Goal", {c.targetX, 0, 15});
        // With mode NONE the test supplies the target and the permission to move itself.
        m->destinationSetter->target = &goal->transform;
        m->canMove = true;
        StepSeconds(1);
        EXPECT_EQ(m->anim->GetBool("Run"), c.runs);
        EXPECT_TRUE(m->pathAgent->canMove);
        EXPECT_GT(m->transform()->position().z, 1.0f) << "the agent walks either way";
        world->Destroy(m->gameObject());
        world->Destroy(goal);
        StepFrames(1);
    }
}

TEST_F(EnemyControllerTest, StandStillMonsterAttacksWhereItStandsAndNeverRuns) {
    BakeFloor();
    EnemyController* m = Monster(MonsterName::STANDSTILL, MonsterType::THUDRA, {5, 0, 5});
    StepSeconds(1);
    // Its destination is its own transform, so even on a baked floor there is nowhere to walk to.
    EXPECT_EQ(TargetOf(m), m->transform());
    EXPECT_TRUE(m->anim->IsInState("Attack"));
    EXPECT_FALSE(m->anim->GetBool("Run"));
    EXPECT_FALSE(m->canMove);
    EXPECT_NEAR(glm::distance(m->transform()->position(), glm::vec3(5, 0, 5)), 0.0f, 0.05f);
    EXPECT_FALSE(gc->loseGame) << "the player is far away";
}

TEST_F(EnemyControllerTest, KillFreezesThePlayerAndEndsInTheLoseStepAtTheKindsTime) {
    struct Case {
        MonsterType type;
        double loseAfter;
    };
    // These are seconds from the kill to the lose screen. NONE has no sequence: its lose step
    // happens inside the call itself, so the time is 0.
    const Case cases[] = {{MonsterType::BIRDS, 3.5},  {MonsterType::REDMONSTER, 4.0}, {MonsterType::BLUEMONSTER, 3.0},
                          {MonsterType::THUDRA, 3.0}, {MonsterType::GRISK, 2.0},      {MonsterType::NONE, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumInfoFor(c.type).NameOf(static_cast<int>(c.type))));
        Revive();
        // Rewards and speed are set here so that the kill has something to change; otherwise the
        // later checks could pass on values left by the previous case.
        rewards->gameObject()->SetActive(true);
        pm->speed = 10;
        EnemyController* m = Monster(MonsterName::CHASE, c.type, {30, 0, 30}, "Killer");
        StepFrames(1);
        const double t0 = world->time.time;
        // Called directly, so neither distance nor mode decides whether the kill happens.
        m->KillEndGame();
        // Kind NONE is left out because its lose step has already switched the map off by this
        // point.
        if (c.type != MonsterType::NONE) {
            EXPECT_TRUE(m->camEnemy->activeSelf());
            EXPECT_FALSE(m->pathAgent->enabled());
            EXPECT_FALSE(m->destinationSetter->enabled());
            // THUDRA is the exception: the kill does not put it into the Attack state.
            EXPECT_EQ(m->anim->IsInState("Attack"), c.type != MonsterType::THUDRA);
            EXPECT_TRUE(mapObject->activeSelf());
        }
        EXPECT_EQ(m->gameObject()->GetComponent<AudioSource>()->enabled(), c.type != MonsterType::GRISK);
        EXPECT_TRUE(gc->loseGame);
        EXPECT_FALSE(gc->inGame);
        EXPECT_EQ(pm->speed, 0);
        EXPECT_FALSE(rewards->gameObject()->activeSelf());
        while (!ui->loseUI->gameObject()->activeSelf() && world->time.time - t0 < 6) StepFrames(1);
        // The lose screen is noticed only at a frame boundary, so one and a half frames of error
        // are allowed. The 6 s cap on the wait ends the loop when the screen fails to appear.
        EXPECT_NEAR(world->time.time - t0, c.loseAfter, 1.5 / 60);
        EXPECT_FALSE(mapObject->activeSelf());
        EXPECT_FALSE(hidden->activeSelf());
        world->Destroy(m->gameObject());
        StepFrames(1);
    }
}

TEST_F(EnemyControllerTest, KillSoundsByModeAndKind) {
    using Timed = std::vector<std::pair<double, std::string>>;
    const Timed birds{{0.2, "BirdKill"}, {1.0, "BirdKill"}, {1.2, "BirdKill"}, {1.4, "BirdKill"}, {1.6, "BirdKill"}};
    const Timed red{{0, "BeforeKillMap3"}, {1.0, "BlueKill"}, {1.3, "BlueKill"}, {1.6, "BlueKill"}};
    const Timed blue{{0.2, "BlueKill"}, {1.0, "BlueKill"}, {1.4, "BlueKill"}};
    const Timed grisk{{0, "GriskKill"}};
    // A pair missing from this table must stay silent. That covers the STANDSTILL and NONE modes,
    // THUDRA and NONE kinds, and GRISK on patrol, which sounds only when chasing.
    const std::map<std::pair<MonsterName, MonsterType>, Timed> sounding{
        {{MonsterName::MOVE2POINT, MonsterType::BIRDS}, birds},  {{MonsterName::MOVE2POINT, MonsterType::REDMONSTER}, red},
        {{MonsterName::MOVE2POINT, MonsterType::BLUEMONSTER}, blue}, {{MonsterName::CHASE, MonsterType::BIRDS}, birds},
        {{MonsterName::CHASE, MonsterType::REDMONSTER}, red},    {{MonsterName::CHASE, MonsterType::BLUEMONSTER}, blue},
        {{MonsterName::CHASE, MonsterType::GRISK}, grisk},
    };
    // Other sounds may be played during the run, so only these names are collected.
    const std::vector<std::string> killSounds{"BirdKill", "BeforeKillMap3", "BlueKill", "GriskKill"};
    PatrolCount(2);
    for (MonsterName mode : {MonsterName::MOVE2POINT, MonsterName::CHASE, MonsterName::STANDSTILL, MonsterName::NONE})
        for (int t = 0; t <= static_cast<int>(MonsterType::NONE); ++t) {
            const auto type = static_cast<MonsterType>(t);
            SCOPED_TRACE(std::string(EnumInfoFor(mode).NameOf(static_cast<int>(mode))) + " " +
                         std::string(EnumInfoFor(type).NameOf(t)));
            Revive();
            EnemyController* m = Monster(mode, type, {30, 0, 30}, "Killer");
            m->pointMoves = {PathAlongX("P", 2, 40, 5)};
            StepFrames(1);
            const double t0 = world->time.time;
            Timed heard;
            size_t seen = 0;
            m->KillEndGame();
            // Sounds are collected before each step, so one played inside KillEndGame is recorded
            // at time 0. Listening stops after 1.8 s, past the last expected sound at 1.6 s and
            // before the earliest delayed lose step at 2.0 s.
            for (;;) {
                for (; seen < audio->played.size(); ++seen)
                    if (std::find(killSounds.begin(), killSounds.end(), audio->played[seen]) != killSounds.end())
                        heard.emplace_back(world->time.time - t0, audio->played[seen]);
                if (world->time.time - t0 > 1.8) break;
                StepFrames(1);
            }
            auto it = sounding.find({mode, type});
            const Timed expected = it == sounding.end() ? Timed{} : it->second;
            ASSERT_EQ(heard.size(), expected.size());
            // The longest chain, for birds, has five waits, which is where the 5.5 frames come
            // from. That is about 0.092 s, less than half the shortest gap of 0.2 s, so
            // neighbouring sounds cannot be confused.
            for (size_t i = 0; i < heard.size(); ++i) {
                EXPECT_EQ(heard[i].second, expected[i].second);
                // Each wait may end up to a frame late, and the lateness adds up.
                EXPECT_NEAR(heard[i].first, expected[i].first, 5.5 / 60) << heard[i].second << " #" << i;
            }
            world->Destroy(m->gameObject());
            StepFrames(1);
        }
}

TEST_F(EnemyControllerTest, LargeMonsterLogsItsLossOncePerInstallation) {
    for (int kill = 0; kill < 3; ++kill) {
        // Reopening the store before the third kill checks that the mark was saved and not merely
        // held in memory. The count therefore stays at 1 for all three kills.
        if (kill == 2) ReopenStore();
        Revive();
        EnemyController* m = Monster(MonsterName::STANDSTILL, MonsterType::THUDRA, {30, 0, 30}, "Thudra");
        StepFrames(1);
        m->KillEndGame();
        EXPECT_EQ(analytics->Count("LOSE_THUDRA_MAP1"), 1) << "kill " << kill;
        EXPECT_EQ(Prefs::FB_LOSE_THUDRA_MAP1.get(), 1);
        world->Destroy(m->gameObject());
        StepFrames(1);
    }
}

TEST_F(EnemyControllerTest, RelocationNumberKStartsAtSetKMinusOneAndPatrolsSetK) {
    PatrolCount(2);
    PlacePlayer({0, 0, 60});
    EnemyController* m = Monster(MonsterName::CHASE, MonsterType::BLUEMONSTER, {0, 0, 0});
    // Three sets are needed for two relocations, because the second starts at set 1 and goes on to
    // patrol set 2. The player is 60 units away, so the chasing monster does not kill during the
    // test.
    m->pointMoves = {PathAlongX("A", 2, 10, 5), PathAlongX("B", 2, 30, 5, 10), PathAlongX("C", 2, -30, -5, 20)};
    StepFrames(1);
    ASSERT_EQ(TargetOf(m), &player->transform);

    struct Step {
        int set;  // the set the relocation starts at
    };
    Transform* previous = &player->transform;
    for (Step s : {Step{0}, Step{1}}) {
        SCOPED_TRACE("relocation " + std::to_string(s.set + 1));
        // The move, the new set index and the switching off of both path components take effect
        // within the call, so they are checked before a frame runs. Mode and target change only
        // later.
        m->SetPosEnemy();
        Transform* start = m->pointMoves[s.set].point[0].get();
        EXPECT_EQ(m->indexCountMove, s.set + 1);
        EXPECT_LT(glm::distance(m->transform()->position(), start->position()), 1e-4f);
        EXPECT_FALSE(m->pathAgent->enabled());
        EXPECT_FALSE(m->destinationSetter->enabled());
        // Recording each change of target shows the order as well as the end state. In the first
        // relocation that is the player, then A0 at x = 10, then B1 at x = 35.
        std::vector<Transform*> targets{TargetOf(m)};
        for (int frame = 0; frame < 45; ++frame) {
            StepFrames(1);
            if (TargetOf(m) != targets.back()) targets.push_back(TargetOf(m));
        }
        // The old target holds through the wait; then the start point, and at once the next
        // point of the following set, because the monster already stands at the start.
        EXPECT_EQ(targets, (std::vector<Transform*>{previous, start, m->pointMoves[s.set + 1].point[1].get()}));
        EXPECT_EQ(m->monsterName, MonsterName::MOVE2POINT);
        EXPECT_TRUE(m->pathAgent->enabled());
        EXPECT_TRUE(m->destinationSetter->enabled());
        // The second relocation starts with the target left by the first, since the call itself
        // does not clear it.
        previous = targets.back();
    }
}

TEST_F(EnemyControllerTest, ReactivationResetsTheIndicesAndLatchButKeepsTheTarget) {
    PatrolCount(4);
    // The monster starts far from its path points, so no arrival can move the index on after the
    // reset.
    EnemyController* m = Monster(MonsterName::MOVE2POINT, MonsterType::BLUEMONSTER, {-40, 0, 0});
    m->pointMoves = {PathAlongX("P", 4, 0, 5), PathAlongX("Q", 4, 0, 5, 10)};
    StepFrames(1);
    GameObject* elsewhere = Point("Elsewhere", {20, 0, 20});
    m->destinationSetter->target = &elsewhere->transform;
    // Each field is given a value other than the one a reset would leave, so a field that was not
    // reset can be told from one that was.
    m->indexMove = 2;
    m->indexCountMove = 1;
    m->reverseMove = true;
    m->isEndGame = true;
    m->canMove = true;
    m->movePlayer = true;
    m->camEnemy->SetActive(true);
    m->pathAgent->SetEnabled(false);
    m->destinationSetter->SetEnabled(false);

    m->gameObject()->SetActive(false);
    m->gameObject()->SetActive(true);
    // Frames run after the activation so that a first destination set for a second time would
    // replace the target and be caught.
    StepFrames(2);
    EXPECT_EQ(m->indexMove, 0);
    EXPECT_EQ(m->indexCountMove, 0);
    EXPECT_FALSE(m->reverseMove);
    EXPECT_FALSE(m->isEndGame);
    EXPECT_FALSE(m->camEnemy->activeSelf());
    EXPECT_TRUE(m->pathAgent->enabled());
    EXPECT_TRUE(m->destinationSetter->enabled());
    EXPECT_EQ(TargetOf(m), &elsewhere->transform) << "the first destination is set only once";
    EXPECT_TRUE(m->canMove);
    EXPECT_TRUE(m->movePlayer);
}

TEST_F(EnemyControllerTest, ContentCheckFindsPathSetsShorterThanThePatrol) {
    auto source = testsupport::MapCheckSource();
    // The first set matches the map's three points. The second breaks two rules at once, with an
    // unset entry and only two points, and both must be reported. The chaser has no path sets and
    // must not be reported, since it does not patrol.
    source->Put("templates/maps/Patrol.json", R"({"objects": [{"name": "Map",
      "components": [{"type": "MapController", "pointMoveAI": ["@Map/A", "@Map/B", "@Map/C"]}],
      "children": [{"name": "A"}, {"name": "B"}, {"name": "C"},
        {"name": "Monster", "components": [{"type": "EnemyController", "monsterName": "MOVE2POINT",
          "pointMoves": [{"point": ["@Map/A", "@Map/B", "@Map/C"]}, {"point": ["@Map/A", null]}]}]},
        {"name": "Chaser", "components": [{"type": "EnemyController", "monsterName": "CHASE"}]}]}]})");
    const std::vector<std::string> lines = testsupport::RunMapChecks(*world, source, {"monster path sets"});
    // The whole list is compared, so an extra line, a missing one or a different order fails.
    // Child 3 is the monster, after A, B and C.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "templates/maps/Patrol.json: /objects/0/children/3/components/0: pointMoves[1].point[1] is not set",
                  "templates/maps/Patrol.json: /objects/0/children/3/components/0: pointMoves[1] holds fewer points "
                  "than the map's 3 pointMoveAI entries"}));
}

}  // namespace
