// The snail: the eyes and move phases of its two cycles, the kill test inside its watch
// volume, the kill sequence to the lose screen, the two destinations and the activation rules.
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PreConsts.h"
#include "game/monsters/MLSnailController.h"
#include "game/monsters/PlayfieldFixture.h"
#include "game/player/SetCamControl.h"
#include "support/MapChecks.h"

using namespace engine;
using namespace game;

namespace {

class SnailTest : public playfield::PlayfieldTest {
protected:
    SnailTest() {
        BakeFloor();
        corridor = Piece("pieces/Snail", "Snail", mapObject);
        snail = corridor ? corridor->FindChild("Monster")->GetComponent<MLSnailController>() : nullptr;
        // The piece leaves the animator to the map; a small one here shows the bools.
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->name = "SnailTest";
        ctrl->parameters = {{PreConsts::ANIM_RUN, AnimatorParameterType::Bool, 0},
                            {PreConsts::ANIM_ROTATIONEYES, AnimatorParameterType::Bool, 0}};
        AnimatorState idle, attack;
        idle.name = "Idle";
        attack.name = PreConsts::ANIM_ATTACK;
        attack.loop = false;
        ctrl->states = {idle, attack};
        ctrl->defaultState = "Idle";
        EXPECT_EQ(ctrl->OnLoaded(), "");
        animator = corridor->FindChild("Monster/Body")->AddComponent<Animator>();
        animator->controller = AssetRef<AnimatorController>(ctrl);
        snail->anim = animator;

        // The HUD parts the kill sequence touches.
        GameObject* panel = Make("PanelNotClick", nullptr, false);
        panelImage = panel->AddComponent<Image>();
        panelImage->color = Color(0, 0, 0, 0);
        hud->panelNotClick = panel;
        stickBase = Make("StickBase")->AddComponent<RectTransform>();
        stick->background = stickBase;

        // The player's fields are set by hand: its own Update would overwrite them.
        player->AddComponent<CharacterController>();
        look = player->AddComponent<SetCamControl>();
        pm->setCamControl = look;
        pm->SetEnabled(false);
        Stand();
        PlacePlayer(kInWatch);
        StepFrames(1);
    }

    /// Inside the watch volume of a snail at the origin.
    static constexpr glm::vec3 kInWatch{0, 0, 7};

    void Stand(glm::vec3 move = {0, 0.01f, 0}, bool grounded = true) {
        pm->move = move;
        pm->isGrounded = grounded;
    }
    bool Watching() const { return snail->boxColliderSnail->enabled(); }
    bool Crawling() const { return snail->pathAgent->canMove; }
    bool Eyes() const { return animator->GetBool(PreConsts::ANIM_ROTATIONEYES); }
    bool Run() const { return animator->GetBool(PreConsts::ANIM_RUN); }
    Transform* Target() const { return snail->destinationSetter->target.get(); }
    bool Lost() const { return ui->loseUI->gameObject()->activeSelf(); }

    /// The phase every half second from 0.25 s: M moving unwatched, W moving and watching, E eyes, I idle.
    std::string Timeline(double seconds) {
        std::string out;
        double at = 0;
        for (double sample = 0.25; sample < seconds; sample += 0.5) {
            StepSeconds(sample - at);
            at = sample;
            if (Crawling() && !Eyes()) out += Watching() ? 'W' : 'M';
            else if (Eyes() && !Crawling() && !Watching()) out += 'E';
            else if (!Crawling() && !Watching()) out += 'I';
            else out += '?';
        }
        return out;
    }

    GameObject* corridor = nullptr;
    MLSnailController* snail = nullptr;
    Animator* animator = nullptr;
    Image* panelImage = nullptr;
    RectTransform* stickBase = nullptr;
    SetCamControl* look = nullptr;
};

TEST_F(SnailTest, CyclesRunWholeStepsOfEachPhaseAndRepeat) {
    // Only the phases are looked at here: the player stands well away.
    PlacePlayer({0, 0, -30});
    struct Case {
        float timeMove, timeRotationEyes;
        bool eyesFirst;
        std::string expected;  // one letter per half second
    };
    const Case cases[] = {
        // The volume stays on from 0.7 s into a move phase to its end.
        {5, 3, false, "MWWWWWWWWW" "EEEEEE" "MWWW"},
        {5, 3, true, "EEEEEE" "MWWWWWWWWW" "EEEE"},
        {2.5f, 3, false, "MWWWWW" "EEEEEE" "MWWW"},  // 2.5 s is three steps
        {2, 0.5f, true, "EE" "MWWW" "EE" "MW"},
        // No eyes phase: the volume stays on into the next cycle's move phase.
        {2, 0, true, "MWWW" "WWWW" "WW"},
        {0, 2, false, "EEEE" "EEEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timeMove " + std::to_string(c.timeMove) + ", timeRotationEyes " +
                     std::to_string(c.timeRotationEyes) + (c.eyesFirst ? ", eyes first" : ", move first"));
        snail->timeMove = c.timeMove;
        snail->timeRotationEyes = c.timeRotationEyes;
        snail->transform()->SetPosition({0, 0, 0});  // far from targetFirst, which would end the watching
        if (c.eyesFirst) snail->IdleAndMoveSnail();
        else snail->MoveSnail();
        EXPECT_EQ(Timeline(c.expected.size() * 0.5), c.expected);
        // Run is on from the first move step, and through an eyes phase that opens a cycle.
        EXPECT_EQ(Run(), c.timeMove > 0 || c.eyesFirst);
        snail->IdleSnail();
        EXPECT_EQ(Timeline(1.5), "III");
        EXPECT_FALSE(Run());
        EXPECT_FALSE(Eyes());
    }
}

TEST_F(SnailTest, StepSoundStartsEachMovePhase) {
    PlacePlayer({0, 0, -30});
    snail->timeMove = 2;
    snail->timeRotationEyes = 1;
    snail->IdleAndMoveSnail();
    EXPECT_TRUE(Sounds({PreConsts::AUDIO_SNAILSTEP}).empty());
    StepSeconds(1.1);
    EXPECT_EQ(Sounds({PreConsts::AUDIO_SNAILSTEP}).size(), 1u);
    StepSeconds(3);  // eyes again, then the second move phase
    EXPECT_EQ(Sounds({PreConsts::AUDIO_SNAILSTEP}).size(), 2u);
}

TEST_F(SnailTest, TwoEmptyPhasesDoNotSpinWithinAFrame) {
    PlacePlayer({0, 0, -30});
    snail->timeMove = 0;
    snail->timeRotationEyes = 0;
    snail->MoveSnail();
    StepFrames(10);
    // One new cycle a frame, each asking for the step sound once.
    EXPECT_LE(Sounds({PreConsts::AUDIO_SNAILSTEP}).size(), 12u);
    EXPECT_FALSE(Watching());
}

TEST_F(SnailTest, KillTestCatchesSidewaysMovesAndJumpsOnly) {
    struct Case {
        const char* what;
        glm::vec3 move;
        bool grounded;
        bool caught;
    };
    const Case cases[] = {
        {"standing still", {0, 0.01f, 0}, true, false},
        {"walking straight along Z", {0, 0.01f, 0.8f}, true, false},
        {"walking sideways", {0.5f, 0.01f, 0}, true, true},
        {"a slight sideways drift", {-0.001f, 0.01f, 0.9f}, true, true},
        {"in the air, standing", {0, 0.01f, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stand(c.move, c.grounded);
        snail->MoveSnail();
        StepSeconds(1.0);  // the volume is on from 0.7 s
        EXPECT_EQ(snail->isKilling(), c.caught);
        EXPECT_EQ(hud->panelNotClick->activeSelf(), c.caught);
        if (!c.caught) {
            snail->IdleSnail();
            continue;
        }
        EXPECT_FALSE(Watching());
        EXPECT_FALSE(Crawling());
        EXPECT_TRUE(audio->checkRandomSoundSnail);  // the voice was silenced
        // A caught player is lost whatever the rest of the corridor does.
        StepSeconds(4);
        EXPECT_TRUE(Lost());
        // Revive: the map comes back, and with it a fresh snail.
        mapObject->SetActive(true);
        ui->loseUI->gameObject()->SetActive(false);
        hud->panelNotClick->SetActive(false);
        gc->inGame = true;
        audio->checkRandomSoundSnail = false;
        snail->transform()->SetPosition({0, 0, 0});
        StepFrames(1);
        EXPECT_FALSE(snail->isKilling());
    }
}

TEST_F(SnailTest, OnlyTheWatchedPartOfAMovePhaseIsDangerous) {
    Stand({0.5f, 0.01f, 0}, true);
    snail->MoveSnail();
    StepSeconds(0.65);
    EXPECT_FALSE(snail->isKilling());
    StepSeconds(0.15);
    EXPECT_TRUE(snail->isKilling());
}

TEST_F(SnailTest, EyesPhaseAndIdleSnailAreSafe) {
    Stand({0.5f, 0.01f, 0}, false);
    snail->IdleAndMoveSnail();
    StepSeconds(2.9);  // the whole eyes phase
    EXPECT_FALSE(snail->isKilling());
    snail->IdleSnail();
    StepSeconds(3);
    EXPECT_FALSE(snail->isKilling());
    // Outside the volume a moving player is never caught either.
    PlacePlayer({10, 0, 7});
    snail->MoveSnail();
    StepSeconds(5);
    EXPECT_FALSE(snail->isKilling());
}

TEST_F(SnailTest, KillSequenceLungesFadesAndShowsTheLoseScreenAfterThreeAndAHalfSeconds) {
    look->tempCamTarget = {10, 45, 0};
    stick->SetInput({0.7f, 0.7f});
    stickBase->gameObject()->SetActive(true);
    // Caught in the air, and still off the ground all through the sequence.
    Stand({0, 0.01f, 0}, false);
    snail->MoveSnail();
    const double start = world->time.time;
    StepSeconds(0.7);
    while (!snail->isKilling() && world->time.time - start < 1) StepFrames(1);
    ASSERT_TRUE(snail->isKilling());
    const double caught = world->time.time;
    const auto since = [&] { return world->time.time - caught; };
    const auto until = [&](double t) { StepSeconds(t - since()); };

    EXPECT_EQ(look->tempCamTarget, glm::vec3(0));
    EXPECT_TRUE(hud->panelNotClick->activeSelf());
    EXPECT_FALSE(stickBase->gameObject()->activeSelf());
    EXPECT_EQ(stick->input(), glm::vec2(0));
    EXPECT_TRUE(snail->capsuleCollider->isTrigger);
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Eyes());

    // Neither the corridor's volumes nor a second touch of the player call the kill off or
    // start it over.
    until(1.0);
    snail->IdleSnail();
    snail->MoveSnail();
    snail->OnTriggerStay(*player->GetComponent<CharacterController>());
    until(1.45);
    EXPECT_NE(Target(), &player->transform);
    until(1.55);
    EXPECT_EQ(Target(), &player->transform);
    EXPECT_TRUE(Sounds({PreConsts::AUDIO_SNAILKILL}).empty());
    until(2.1);
    EXPECT_EQ(Sounds({PreConsts::AUDIO_SNAILKILL}).size(), 1u);
    EXPECT_EQ(animator->currentStateName(), PreConsts::ANIM_ATTACK);
    until(2.6);
    const glm::vec3 lungeEnd = kInWatch - glm::vec3(0, 0, 2);
    EXPECT_LT(glm::distance(snail->transform()->position(), lungeEnd), 0.05f);
    until(3.0);
    EXPECT_GT(panelImage->color.a, 0.0f);
    EXPECT_LT(panelImage->color.a, 1.0f);
    until(3.45);
    EXPECT_FALSE(Lost());
    EXPECT_TRUE(mapObject->activeSelf());

    until(3.55);
    EXPECT_TRUE(Lost());
    EXPECT_FALSE(gc->inGame);
    EXPECT_FALSE(gc->loseGame);  // the snail leaves it alone
    EXPECT_FALSE(mapObject->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(panelImage->color, Color(0, 0, 0, 0));
    EXPECT_EQ(Sounds({PreConsts::AUDIO_SNAILKILL}).size(), 1u);
}

TEST_F(SnailTest, WithoutAnImageToFadeTheLoseScreenStillComes) {
    hud->panelNotClick = Make("BarePanel", nullptr, false);
    Stand({1, 0.01f, 0}, true);
    snail->MoveSnail();
    StepSeconds(1);
    ASSERT_TRUE(snail->isKilling());
    StepSeconds(2.6);
    EXPECT_TRUE(Lost());
    EXPECT_FALSE(mapObject->activeSelf());
}

TEST_F(SnailTest, CrawlsToTargetFirstThenTurnsHarmlessForGood) {
    GameObject* first = corridor->FindChild("TargetFirst");
    GameObject* final = corridor->FindChild("TargetFinal");
    first->transform.SetPosition({0, 0, 3});
    final->transform.SetPosition({0, 0, 12});
    PlacePlayer({0, 0, 30});  // ahead, out of reach of the volume for now
    snail->MoveSnail();
    StepSeconds(4.5);
    ASSERT_TRUE(snail->checkEndSnail) << "at z " << snail->transform()->position().z;
    EXPECT_TRUE(snail->checkTargetFinal);
    EXPECT_EQ(Target(), &final->transform);
    EXPECT_TRUE(audio->checkRandomSoundSnail);

    // A player who moves inside the volume through whole cycles, even restarted ones, lives.
    PlacePlayer(snail->transform()->position() + glm::vec3(0, 0, 4));
    Stand({1, 0.01f, 0}, false);
    std::string watched;
    for (int i = 0; i < 2; ++i) {
        snail->IdleSnail();
        snail->IdleAndMoveSnail();
        for (int f = 0; f < 60 * 8; ++f) {
            StepFrames(1);
            if (Watching()) watched = "watched at frame " + std::to_string(f);
        }
    }
    EXPECT_EQ(watched, "");
    EXPECT_FALSE(snail->isKilling());

    // On arrival at the last destination it stops and stays stopped.
    snail->transform()->SetPosition(final->transform.position() + glm::vec3(0, 0, -0.5f));
    snail->MoveSnail();
    StepFrames(2);
    EXPECT_FALSE(Crawling());
    StepSeconds(1);
    EXPECT_FALSE(Crawling());
    EXPECT_FALSE(Run());
}

TEST_F(SnailTest, ReactivationAimsAtTargetFirstAndKeepsTheFlags) {
    GameObject* first = corridor->FindChild("TargetFirst");
    // A snail caught mid-kill: its body is a trigger and its target the player.
    Stand({1, 0.01f, 0}, true);
    snail->MoveSnail();
    StepSeconds(1);
    ASSERT_TRUE(snail->isKilling());
    StepSeconds(3.5);
    ASSERT_FALSE(mapObject->activeSelf());

    mapObject->SetActive(true);
    EXPECT_EQ(Target(), &first->transform);
    EXPECT_FALSE(snail->capsuleCollider->isTrigger);
    EXPECT_FALSE(Crawling());
    EXPECT_FALSE(Watching());
    EXPECT_FALSE(snail->isKilling());

    // A snail that had passed targetFirst keeps its flags, and halts there once revived.
    mapObject->SetActive(false);
    snail->checkEndSnail = true;
    snail->checkTargetFinal = true;
    snail->transform()->SetPosition(first->transform.position());
    mapObject->SetActive(true);
    EXPECT_TRUE(snail->checkEndSnail);
    EXPECT_TRUE(snail->checkTargetFinal);
    snail->MoveSnail();
    StepFrames(2);
    EXPECT_FALSE(Crawling());
    EXPECT_FALSE(snail->isKilling());
}

TEST_F(SnailTest, ContentCheckWantsTheAgentTheWatchTriggerAndBothDestinations) {
    auto source = testsupport::MapCheckSource();
    source->Put("templates/maps/Snails.json", R"({"objects": [{"name": "Map", "children": [
      {"name": "A"},
      {"name": "Solid", "components": [{"type": "DestinationSetter"}, {"type": "PathAgent"},
        {"type": "BoxCollider"},
        {"type": "MLSnailController", "destinationSetter": "@Map/Solid:DestinationSetter",
         "pathAgent": "@Map/Solid:PathAgent", "boxColliderSnail": "@Map/Solid:BoxCollider", "targetFirst": "@Map/A"}]},
      {"name": "Bare", "components": [{"type": "MLSnailController"}]}]}]})");
    const std::vector<std::string> lines = testsupport::RunMapChecks(*world, source, {"snail"});
    const std::string solid = "templates/maps/Snails.json: /objects/0/children/1/components/3: ";
    const std::string bare = "templates/maps/Snails.json: /objects/0/children/2/components/0: ";
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  solid + "boxColliderSnail must be a trigger: the kill test runs on its stays",
                  solid + "targetFinal is required",
                  bare + "destinationSetter is required: it holds the destination",
                  bare + "pathAgent is required: the snail walks by it",
                  bare + "boxColliderSnail is required: it is the watch volume",
                  bare + "targetFirst is required",
                  bare + "targetFinal is required",
              }));
}

}  // namespace
