// The blood bottle of map 3: the pump in 50 equal steps, the full-bottle sequence, the refusals
// and the glow.
#include <cmath>

#include "engine/scene/World.h"
#include "game/items/BottleBlood.h"
#include "game/player/SetCamControl.h"
#include "PuzzleFixture.h"

using namespace engine;
using namespace game;

namespace {

// The fixture is built so that a refusal or a missed step shows up in the checks: the level starts
// flat, the views start switched off, and the cannon cannot be tapped.
class BottleTest : public puzzles::PuzzleTest {
protected:
    BottleTest() {
        bottle = Piece<BottleBlood>("Bottle", GameItem::MINIGAME2MAP3, 0);
        level = Make("Level", bottle->gameObject());
        // The level's y scale stands for the amount in the bottle, so it starts at 0 like
        // mlCurrent. A test that presets mlCurrent sets this scale to match.
        level->transform.SetLocalScale({1, 0, 1});
        bottle->bottleBlood = &level->transform;
        bottle->cam = Make("Cam", mc->gameObject(), false);
        bottle->cam1 = Make("Cam1", mc->gameObject(), false);
        bottle->cam2 = Make("Cam2", mc->gameObject(), false);
        cannon = Piece<Items>("Cannon", GameItem::NONE, 0, StatusItem::RELEASE);
        // Switched off here so that BoxOn(cannon) can turn true only once the full bottle has
        // enabled it.
        cannon->boxCollider->SetEnabled(false);
        bottle->setAciveObj = cannon->gameObject();
        // With no syringe the tap is refused, so every pumping test relies on this one.
        mc->needlesCurrent = 1;
    }
    /// Taps a monster for its blood sample (0.3 for ids above 6, else 0.1).
    void Sample(int id) {
        auto* monster = Piece<Items>("Monster" + std::to_string(id), GameItem::NONE, id, StatusItem::PICK);
        monster->typeItem = TypeItem::MONSTERS;
        Tap(monster);
    }
    /// Pumps and runs frames until the pump is over; returns how many steps changed mlCurrent.
    int Pump() {
        // A refused tap leaves filling() false, so the loop is skipped and 0 comes back. The limit
        // of 1000 frames makes a pump that never ends fail on its step count instead of hanging
        // the run. A frame that applied two steps would count as one, so the result is exact only
        // while frames are no longer than a step.
        Tap(bottle);
        int steps = 0;
        float last = bottle->mlCurrent;
        for (int frame = 0; frame < 1000 && bottle->filling(); ++frame) {
            StepFrames(1);
            if (bottle->mlCurrent != last) ++steps;
            last = bottle->mlCurrent;
        }
        return steps;
    }
    /// The player's look is frozen while its camera target is switched off.
    bool Frozen() const { return !gc->playerMovement->setCamControl->camTarget->gameObject()->activeSelf(); }

    BottleBlood* bottle = nullptr;
    GameObject* level = nullptr;
    Items* cannon = nullptr;
};

TEST_F(BottleTest, PumpMovesTheSyringeIntoTheBottleIn50EqualSteps) {
    bottle->mlCurrent = 0.2f;
    level->transform.SetLocalScale({1, 0.2f, 1});
    mc->mlBottleBlood = 0.3f;
    Tap(bottle);
    EXPECT_EQ(Count("FillBlood"), 1);
    EXPECT_EQ(analytics->Count("PUMP_BLOOD_BOTTLES_MAP3"), 1);
    EXPECT_FALSE(BoxOn(bottle));
    float last = bottle->mlCurrent;
    int steps = 0;
    // This loop is written out instead of calling Pump() because it also checks the size of each
    // step: 0.3 of blood over 50 steps is 0.006 a step.
    for (int frame = 0; frame < 200 && bottle->filling(); ++frame) {
        StepFrames(1);
        // Frames that fall between two steps change nothing and must not be measured as a step of
        // size 0.
        if (bottle->mlCurrent == last) continue;
        EXPECT_NEAR(bottle->mlCurrent - last, 0.006f, 1e-5) << "step " << steps;
        last = bottle->mlCurrent;
        ++steps;
    }
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(bottle->mlCurrent, 0.5f, 1e-6);
    EXPECT_NEAR(level->transform.localScale().y, 0.5f, 1e-6);
    // Compared exactly, unlike the bottle's level: the rounding left over from 50 subtractions
    // must not remain in the syringe.
    EXPECT_EQ(mc->mlBottleBlood, 0.0f);
    EXPECT_TRUE(BoxOn(bottle));  // more blood is needed
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS3_MAP3"), 0);
}

TEST_F(BottleTest, SevenSmallSamplesAndOneLargeFillTheBottleOverTwoPumps) {
    // Ids 0 to 6 give 0.1 each, 0.7 in all. Id 7 below is the first to give 0.3, which brings the
    // bottle to 1.0.
    for (int id = 0; id < 7; ++id) Sample(id);
    EXPECT_NEAR(mc->mlBottleBlood, 0.7f, 1e-5);
    EXPECT_EQ(Pump(), 50);
    EXPECT_FALSE(bottle->full());
    EXPECT_EQ(Count("ChooseCodeTrue"), 0);

    Sample(7);
    EXPECT_NEAR(mc->mlBottleBlood, 0.3f, 1e-6);
    EXPECT_EQ(Pump(), 50);
    EXPECT_NEAR(bottle->mlCurrent, 1.0f, 1e-5);
    EXPECT_TRUE(bottle->full());
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS3_MAP3"), 1);
    EXPECT_EQ(analytics->Count("PUMP_BLOOD_BOTTLES_MAP3"), 1);  // once per installation
    EXPECT_EQ(Count("ChooseCodeTrue"), 1);
    EXPECT_FALSE(BoxOn(bottle));
    EXPECT_TRUE(BoxOn(cannon));
    EXPECT_EQ(Light(cannon), Color::red());

    // Full is for good: a kept selection pumps nothing more.
    Sample(8);
    // The second pump emptied the syringe, so the 0.3 in it now is sample 8 alone. If it is still
    // there after the tap, nothing was taken.
    Tap(bottle);
    EXPECT_FALSE(bottle->filling());
    EXPECT_NEAR(mc->mlBottleBlood, 0.3f, 1e-6);
}

// With a capacity of 1 the bottle counts as full from about 0.98, so the rounding of many small
// steps cannot keep it from completing. The last case, 0.9 + 0.3, shows that more blood than fits
// also ends as full.
TEST_F(BottleTest, FullWithinTwoHundredthsOfTheCapacity) {
    struct Case {
        float before, sample;
        bool full;
    };
    // 0.885 + 0.1 = 0.985 is full; 0.87 + 0.1 = 0.97 is not.
    const Case cases[] = {{0.885f, 0.1f, true}, {0.87f, 0.1f, false}, {0.0f, 1.0f, true}, {0.9f, 0.3f, true}};
    for (const auto& c : cases) {
        // Each case needs a bottle of its own, because a full one stays full and would refuse the
        // next case.
        BottleBlood* b = Piece<BottleBlood>("Case", GameItem::MINIGAME2MAP3, 0);
        b->mlCurrent = c.before;
        mc->mlBottleBlood = c.sample;
        Tap(b);
        // The pump lasts 50 x 0.02 = 1 s, so it is over by now.
        StepSeconds(2);
        EXPECT_EQ(b->full(), c.full) << c.before << " + " << c.sample;
        EXPECT_EQ(BoxOn(b), !c.full) << c.before << " + " << c.sample;
        world->Destroy(b->gameObject());  // ends its view sequence
        StepFrames(1);
    }
    EXPECT_TRUE(BottleBlood::IsFull(0.985f, 1));
    EXPECT_FALSE(BottleBlood::IsFull(0.97f, 1));
}

// Times count from the frame in which the pump ends. The views change at about 0.5, 0.8, 2.3 and
// 4.8 s, and the checks sit some 0.05 s beside these moments so that the length of a frame cannot
// decide the result.
TEST_F(BottleTest, FullBottleShowsThreeViewsWithTheirBlendsAndGivesTheLookBack) {
    mc->mlBottleBlood = 1.0f;
    Pump();  // 50 steps of 0.02 s
    ASSERT_TRUE(bottle->full());
    EXPECT_FALSE(Frozen());
    StepSeconds(0.45);
    EXPECT_FALSE(bottle->cam->activeSelf());
    StepSeconds(0.1);  // 0.55 s
    EXPECT_TRUE(bottle->cam->activeSelf());
    EXPECT_TRUE(Frozen());
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.3f);
    StepSeconds(0.3);  // 0.85 s
    EXPECT_FALSE(bottle->cam->activeSelf());
    EXPECT_TRUE(bottle->cam1->activeSelf());
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 1.5f);
    StepSeconds(1.5);  // 2.35 s
    EXPECT_TRUE(bottle->cam2->activeSelf());
    EXPECT_FALSE(bottle->cam1->activeSelf());
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 1.0f);
    StepSeconds(2.4);  // 4.75 s
    EXPECT_TRUE(bottle->cam2->activeSelf());
    StepSeconds(0.1);  // 4.85 s
    EXPECT_FALSE(bottle->cam2->activeSelf());
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.5f);
    EXPECT_FALSE(Frozen());
}

TEST_F(BottleTest, LossDuringTheViewsSwitchesThemOffAndGivesTheLookBack) {
    mc->mlBottleBlood = 1.0f;
    Pump();
    StepSeconds(1);  // the second view
    ASSERT_TRUE(bottle->cam1->activeSelf());
    ASSERT_TRUE(Frozen());
    // The sequence is cut off here long before its own end at about 4.8 s. The checks follow
    // without a frame in between, so the camera, the look and the blend time must be restored
    // during the deactivation itself.
    bottle->gameObject()->SetActive(false);
    EXPECT_FALSE(bottle->cam1->activeSelf());
    EXPECT_FALSE(Frozen());
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.5f);
}

TEST_F(BottleTest, WithoutSyringeOrBloodOnlyTheRefusalSoundPlays) {
    struct Case {
        int needles;
        float blood;
    };
    // Each condition fails alone and then both together; a negative amount is refused just like an
    // empty syringe.
    const Case cases[] = {{0, 0.3f}, {1, 0.0f}, {1, -0.1f}, {0, 0.0f}};
    for (const auto& c : cases) {
        audio->played.clear();
        mc->needlesCurrent = c.needles;
        mc->mlBottleBlood = c.blood;
        Tap(bottle);
        StepSeconds(1);
        // The whole list is compared, so this also proves that the pump sound did not play.
        EXPECT_EQ(audio->played, std::vector<std::string>{"NotOpenDoorKey"}) << c.needles << " " << c.blood;
        EXPECT_EQ(bottle->mlCurrent, 0.0f);
        EXPECT_EQ(mc->mlBottleBlood, c.blood);
        EXPECT_TRUE(BoxOn(bottle));
    }
    EXPECT_EQ(analytics->events.size(), 0u);
}

TEST_F(BottleTest, InterruptedPumpLeavesTheRestInTheSyringe) {
    mc->mlBottleBlood = 0.3f;
    Tap(bottle);
    // Long enough to move part of the blood, yet short of the 1 s pump, so both the bottle and the
    // syringe hold some when it stops.
    StepFrames(20);
    bottle->gameObject()->SetActive(false);  // the map is hidden by a loss
    EXPECT_FALSE(bottle->filling());
    // The box was switched off when the pump began. Unless the interruption switches it on again,
    // the bottle could not be selected to finish the job.
    EXPECT_TRUE(BoxOn(bottle));
    // Whatever the frame of the interruption, bottle and syringe together still hold the 0.3 that
    // was there at the start.
    EXPECT_NEAR(bottle->mlCurrent + mc->mlBottleBlood, 0.3f, 1e-6);
    EXPECT_GT(mc->mlBottleBlood, 0.0f);

    bottle->gameObject()->SetActive(true);
    // The remainder is again split into 50 steps, smaller than before; the pump does not resume at
    // the step where it stopped.
    EXPECT_EQ(Pump(), 50);
    EXPECT_NEAR(bottle->mlCurrent, 0.3f, 1e-6);
    EXPECT_EQ(mc->mlBottleBlood, 0.0f);
}

TEST_F(BottleTest, GlowAlternatesItsTwoColoursEvery0Point8SecondsWhileActive) {
    const Color a(1, 0, 0, 1), b(0.3f, 0, 0, 1);
    bottle->colorBottleBlood = {a, b};
    bottle->gameObject()->SetActive(false);
    bottle->gameObject()->SetActive(true);  // the material is taken on activation
    ASSERT_TRUE(bottle->materBottleBlood);
    // The glow must use the very material in slot 1 of the renderer, not a copy, or the change
    // would not be seen on the bottle.
    EXPECT_EQ(bottle->materBottleBlood, bottle->changeColorElevator->GetSharedMaterial(1));
    auto glow = [&] { return bottle->materBottleBlood->GetColor(Material::kEmissionColor); };
    StepSeconds(0.85);
    EXPECT_EQ(glow(), a);
    StepSeconds(0.8);
    EXPECT_EQ(glow(), b);
    StepSeconds(0.8);
    EXPECT_EQ(glow(), a);

    // Inactive: no change; active again: the cycle starts over.
    bottle->gameObject()->SetActive(false);
    // Longer than the 0.8 s period, so a cycle that still ran would have switched to b.
    StepSeconds(1);
    EXPECT_EQ(glow(), a);
    bottle->gameObject()->SetActive(true);
    StepSeconds(0.85);
    // The glow had stopped on a, so a resumed cycle would show b at this point; seeing a again
    // proves the restart.
    EXPECT_EQ(glow(), a);
    StepSeconds(0.8);
    EXPECT_EQ(glow(), b);
}

class BloodBottlePieceTest : public puzzles::PuzzleTest {};

// Here the level, the materials and the colours come wired from the piece's content, not from a
// test constructor, so a broken reference in it fails here.
TEST_F(BloodBottlePieceTest, GlowsAndFillsItsLevel) {
    GameObject* piece = ContentPiece("pieces/BloodBottle", "Bottle");
    ASSERT_NE(piece, nullptr);
    auto* bottle = piece->FindChild("Bottle")->GetComponent<BottleBlood>();
    // Set without switching the object off and on, since creating the piece already activated it.
    ASSERT_TRUE(bottle->materBottleBlood);
    StepSeconds(0.85);
    EXPECT_EQ(bottle->materBottleBlood->GetColor(Material::kEmissionColor), bottle->colorBottleBlood[0]);
    mc->needlesCurrent = 1;
    mc->mlBottleBlood = 0.4f;
    Tap(bottle);
    StepSeconds(1);
    EXPECT_NEAR(piece->FindChild("Level")->transform.localScale().y, 0.4f, 1e-6);
}

}  // namespace
