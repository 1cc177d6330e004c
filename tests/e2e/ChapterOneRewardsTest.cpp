// Chapter 1's item rewards and lift-call volume on the real game scene: a reward offer that
// comes due during a loss comes after the revive, a key card granted by the offer opens its door,
// and the lift-call volume turns the shipped blue monster back to the start of its path.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameSceneFixture.h"
#include "app/common/PauseKey.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/monsters/EnemyController.h"
#include "game/player/PlayerMovement.h"

namespace {

// Drives chapter 1 by script steps and direct calls on the game controller instead of a whole
// route. InPlay must succeed first, because gc is null until then.
class ChapterOneRewardsTest : public e2e::GameSceneTest {
protected:
    bool InPlay() {
        // Waits until the player has the controls, so that offers are armed in free play, and
        // takes gc only after that. The result is false if the chapter does not start, the wait
        // fails or there is no controller.
        if (!StartChapter(1)) return false;
        const app::bot::BotResult r = Play(R"({"waitControls": true, "timeout": 60})");
        if (!r.passed()) ADD_FAILURE() << r.message;
        gc = game::GameController::ins.get();
        return r.passed() && gc;
    }
    bool Steps(const std::string& steps, double seconds = 60) {
        // A failed step is reported here with the bot's message; the returned value lets the
        // caller stop the test with ASSERT_TRUE.
        const app::bot::BotResult r = Play(steps, seconds);
        EXPECT_TRUE(r.passed()) << r.message;
        return r.passed();
    }
    /// The blue monster, woken where it stands and at once on the player: a kill under way.
    void CaughtByTheBlueMonster() {
        engine::GameObject* blue = world->Find("Chapter1/BlueMonster");
        ASSERT_NE(blue, nullptr);
        // Activated before the kill is started, so the loss needs neither the monster's own
        // release nor a chase.
        blue->SetActive(true);
        blue->GetComponent<game::EnemyController>()->KillEndGame();
    }

    game::GameController* gc = nullptr;
};

TEST_F(ChapterOneRewardsTest, AnOfferThatComesDueDuringALossComesAfterTheReviveNeverOverTheLoseScreen) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    bool overTheLoseScreen = false;
    // Checked during play and not just at the end, so an offer that shows only briefly over the
    // lose screen is caught too.
    Watch([&](double) {
        if (Active("ItemRewards") && Active("Lose")) overTheLoseScreen = true;
    });
    struct Case {
        const char* offer;
        std::function<void()> arm;  // comes due 10 s later
    };
    const Case cases[] = {
        {"the desk hint armed by its volume", [this] { gc->TimeShowPoupRewardsBox(3, 0); }},
        {"the repeated key-card offer",
         [this] {
             // A wait of 10 s matches the other case, so both offers fall due at the same point of
             // the loss. The flag cleared next is set again when the case ends.
             gc->timeShowRewards = 10;
             gc->showRewards = false;
             gc->TimeShowPoupRewards(0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        c.arm();
        // The kill comes 6 s into the 10 s wait, leaving 4 s. The 5 s spent on the lose screen
        // then carry the time past the moment the offer is due.
        StepSeconds(6);
        CaughtByTheBlueMonster();
        ASSERT_TRUE(Steps(R"({"waitScreen": "LoseUI", "timeout": 10}, {"waitSeconds": 5})"));
        EXPECT_GT(world->time.time, 0);
        EXPECT_FALSE(Active("ItemRewards")) << "the offer came due on the lose screen";
        // The 5 s limit is shorter than the offer's 10 s wait, so an offer that began its whole
        // wait again at the revive would fail here.
        ASSERT_TRUE(Steps(R"({"tap": "Lose/Revive"}, {"watchAd": true}, {"waitScreen": "GamePlay", "timeout": 10},
                             {"waitScreen": "ItemRewards", "timeout": 5})"))
            << "the offer was lost with the loss";
        EXPECT_TRUE(gc->inGame);
        ASSERT_TRUE(Steps(R"({"tap": "ItemRewards/Panel/NoThanks"}, {"waitControls": true})"));
        gc->showRewards = true;  // the refusal re-arms the repeated offer; this case is done
    }
    EXPECT_FALSE(overTheLoseScreen);
    EXPECT_EQ(Errors(), "");
}

TEST_F(ChapterOneRewardsTest, AnOfferPutAwayUnansweredComesBackOncePlayIsFree) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    // The first case presses Escape to bring up the pause popup, so the key's handling is
    // installed in this world first.
    app::PauseKey::Install(*world);
    bool overTheLoseScreen = false;
    Watch([&](double) {
        if (Active("ItemRewards") && (Active("Lose") || Active("Pause"))) overTheLoseScreen = true;
    });
    struct Case {
        const char* away;
        std::string steps;  // from the open offer back to play
        // Runs once the offer is open and before the steps. It is empty for the pause case, whose
        // first step is itself the interruption.
        std::function<void()> before;
    };
    const Case cases[] = {
        {"the pause popup over it", R"({"key": "Escape"}, {"waitScreen": "Pause", "timeout": 2}, {"waitSeconds": 2},
                                       {"tap": "Pause/Resume"})",
         [] {}},
        {"a kill", R"({"waitScreen": "LoseUI", "timeout": 10}, {"waitSeconds": 2}, {"tap": "Lose/Revive"},
                      {"watchAd": true}, {"waitScreen": "GamePlay", "timeout": 10})",
         [this] { CaughtByTheBlueMonster(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        gc->TimeShowPoupRewardsBox(3, 0);
        ASSERT_TRUE(Steps(R"({"waitScreen": "ItemRewards", "timeout": 15})"));
        c.before();
        ASSERT_TRUE(Steps(c.steps));
        // 2 s is far less than the 10 s wait of a newly armed offer, so what appears must be the
        // one that was put away.
        ASSERT_TRUE(Steps(R"({"waitScreen": "ItemRewards", "timeout": 2})")) << "the offer was lost";
        ASSERT_TRUE(Steps(R"({"tap": "ItemRewards/Panel/NoThanks"}, {"waitSeconds": 1})"));
        EXPECT_FALSE(Active("ItemRewards")) << "an answered offer stays away";
    }
    EXPECT_FALSE(overTheLoseScreen);
    EXPECT_EQ(Errors(), "");
}

TEST_F(ChapterOneRewardsTest, AKeyCardGrantedByTheOfferOpensItsDoor) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    // The offer the corridor's volume arms: mission 0, the key cards of itemCondition[0].
    gc->TimeShowPoupRewardsBox(0, 0);
    ASSERT_TRUE(Steps(R"({"waitScreen": "ItemRewards", "timeout": 15}, {"tap": "ItemRewards/Panel/Watch"},
                         {"watchAd": true})"));
    EXPECT_FALSE(Active("Chapter1/GreenCard")) << "the first card left in the map is the one granted";
    // Entry 2 counts the green door's card: 1 after the grant, and 0 again once the door has taken
    // it.
    EXPECT_EQ(gc->numberKeys.at(2).number, 1);

    // At the green card's door, which no card picked by hand has opened.
    engine::GameObject* button = world->Find("Chapter1/GreenDoor/Button");
    ASSERT_NE(button, nullptr);
    game::PlayerMovement* player = gc->playerMovement.get();
    ASSERT_NE(player, nullptr);
    const glm::vec3 at = button->transform.position();
    // Puts the player 2.5 units from the button along x, at 0.05 high instead of the button's own
    // height. The goTo step then has only a short walk to come within 2.0.
    player->transform()->SetPosition({at.x + 2.5f, 0.05f, at.z});
    ASSERT_TRUE(Steps(R"({"goTo": "Chapter1/GreenDoor/Button", "within": 2.0}, {"face": "Chapter1/GreenDoor/Button"},
                         {"tap": "use"}, {"waitSeconds": 3})"));
    EXPECT_EQ(analytics->Count("CLICK_DOOR_CARD2_MAP1"), 1) << "the granted card did not open its door";
    EXPECT_EQ(gc->numberKeys.at(2).number, 0) << "the door takes the card";
    EXPECT_EQ(Errors(), "");
}

TEST_F(ChapterOneRewardsTest, TheLiftCallVolumeSendsTheShippedBlueMonsterToItsFirstPointAndStaysArmed) {
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    ASSERT_TRUE(InPlay());
    engine::GameObject* blue = world->Find("Chapter1/BlueMonster");
    engine::GameObject* volume = world->Find("Chapter1/Volumes/BlueRelease");
    ASSERT_TRUE(blue && volume);
    auto* monster = blue->GetComponent<game::EnemyController>();
    ASSERT_NE(monster, nullptr);
    engine::DestinationSetter* setter = monster->destinationSetter.get();
    ASSERT_NE(setter, nullptr);
    ASSERT_GE(monster->pointMoves.size(), 1u);
    // Points 0 and 2 of the first path are used below, so it needs at least three.
    ASSERT_GE(monster->pointMoves[0].point.size(), 3u);
    engine::Transform* first = monster->pointMoves[0].point[0].get();
    engine::Transform* elsewhere = monster->pointMoves[0].point[2].get();
    blue->SetActive(true);
    const glm::vec3 away = blue->transform.position();
    // The second visit shows that the volume still works after the first.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit + 1));
        // Aimed away from the first point before each visit; otherwise a target left over from
        // before would pass the check with the volume doing nothing.
        setter->target = elsewhere;
        blue->transform.SetPosition(volume->transform.position());
        StepSeconds(0.1);
        EXPECT_EQ(setter->target.get(), first);
        // Taken back to where it stood, so that the next visit enters the volume anew.
        blue->transform.SetPosition(away);
        StepSeconds(0.1);
    }
    EXPECT_TRUE(volume->activeSelf()) << "a monster does not disarm it";
    EXPECT_EQ(Errors(), "");
}

}  // namespace
