// The map's trigger volumes, walked into through the physics world: who fires each member, how
// it disarms, and what each one does.
#include <functional>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/DestinationSetter.h"
#include "game/core/PreConsts.h"
#include "game/core/Prefs.h"
#include "game/monsters/BoxAudio.h"
#include "game/monsters/BoxCamMap3.h"
#include "game/monsters/BoxCheckGrisk2.h"
#include "game/monsters/BoxCheckGriskLookAndDie.h"
#include "game/monsters/BoxCheckRewards.h"
#include "game/monsters/BoxCheckSnail.h"
#include "game/monsters/BoxDisplaySpeech.h"
#include "game/monsters/BoxEndGame.h"
#include "game/monsters/BoxEnemyMap1.h"
#include "game/monsters/BoxLoseGameGrisk.h"
#include "game/monsters/BoxMoveEnemy.h"
#include "game/monsters/BoxSpeedPlayer.h"
#include "game/monsters/BoxTutorialsThudra.h"
#include "game/monsters/DeadZone.h"
#include "game/monsters/EnemyController.h"
#include "game/monsters/GriskLook.h"
#include "game/monsters/GriskMoveMap2.h"
#include "game/monsters/Sensor.h"
#include "game/monsters/SpawnAgainPlayer.h"
#include "game/monsters/SwitchMoveCorridor1.h"
#include "game/monsters/TriggerVolumeFixture.h"
#include "support/MapChecks.h"

using namespace engine;
using namespace game;

namespace {

using triggers::TriggerVolumeTest;

// Walks tagged bodies into small trigger boxes that carry one component at a time, and checks what
// an entry does to sounds, speech, speed, monsters, cameras and the game's end. A table test first
// covers who sets off which component and the state its volume is left in, which Disarm names; the
// later tests look at the effects. Timed scenes take t0 when their camera comes on, then step in
// game time to just before and just after a change. Table tests run their cases in one world, so a
// case has to clear away what would disturb the next.
enum class Disarm { Armed, ObjectOff, VolumeOff, ObjectAndVolumeOff, Destroyed };

// Turns a state into text so that a failed EXPECT_STREQ prints words instead of enum numbers.
const char* NameOf(Disarm d) {
    switch (d) {
    case Disarm::Armed: return "armed";
    case Disarm::ObjectOff: return "object off";
    case Disarm::VolumeOff: return "volume off";
    case Disarm::ObjectAndVolumeOff: return "object and volume off";
    case Disarm::Destroyed: return "destroyed";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // that checks enum switches can point out an enumerator added without a name here.
    return "?";
}

// ------------------------------------------------------------------------ who fires, how it disarms

TEST_F(TriggerVolumeTest, EachMemberFiresOnItsEntrantsAndDisarmsItsOwnWay) {
    // One component as `add` sets it up, with the state its volume must be left in by a visit of
    // the player and of an enemy. There is no field for the untagged body, because it must leave
    // the volume armed in every case.
    struct Case {
        const char* member;
        std::function<void(GameObject*)> add;
        Disarm onPlayer;
        Disarm onEnemy;
    };
    const std::vector<Case> cases = {
        {"BoxAudio LOUDSPEAKERS", [](GameObject* v) { v->AddComponent<BoxAudio>()->nameSound = NameSound::AUDIO_LOUDSPEAKERS; },
         Disarm::ObjectOff, Disarm::VolumeOff},
        {"BoxAudio IMPACTDOORTHUDRA",
         [](GameObject* v) { v->AddComponent<BoxAudio>()->nameSound = NameSound::AUDIO_IMPACTDOORTHUDRA; }, Disarm::Armed,
         Disarm::ObjectAndVolumeOff},
        {"BoxCheckRewards", [](GameObject* v) { v->AddComponent<BoxCheckRewards>(); }, Disarm::ObjectOff, Disarm::ObjectOff},
        {"BoxCheckRewards checkNoColli", [](GameObject* v) { v->AddComponent<BoxCheckRewards>()->checkNoColli = true; },
         Disarm::Armed, Disarm::ObjectOff},
        {"BoxDisplaySpeech", [](GameObject* v) { v->AddComponent<BoxDisplaySpeech>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"BoxMoveEnemy", [](GameObject* v) { v->AddComponent<BoxMoveEnemy>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"BoxEnemyMap1", [](GameObject* v) { v->AddComponent<BoxEnemyMap1>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"BoxTutorialsThudra",
         [](GameObject* v) { v->AddComponent<BoxTutorialsThudra>()->boxCollider = v->GetComponent<BoxCollider>(); },
         Disarm::VolumeOff, Disarm::Armed},
        {"BoxCheckGrisk2", [](GameObject* v) { v->AddComponent<BoxCheckGrisk2>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"BoxCheckGrisk2 hide", [](GameObject* v) { v->AddComponent<BoxCheckGrisk2>()->checkHideGrisk = true; },
         Disarm::Armed, Disarm::Armed},
        {"BoxCheckGriskLookAndDie",
         [this](GameObject* v) { v->AddComponent<BoxCheckGriskLookAndDie>()->box = Make("Next", mapObject, false); },
         Disarm::ObjectOff, Disarm::Armed},
        {"BoxCheckGriskLookAndDie without box", [](GameObject* v) { v->AddComponent<BoxCheckGriskLookAndDie>(); },
         Disarm::Armed, Disarm::Armed},
        {"BoxLoseGameGrisk", [](GameObject* v) { v->AddComponent<BoxLoseGameGrisk>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"BoxCheckSnail entry", [](GameObject* v) { v->AddComponent<BoxCheckSnail>()->checkMoveSnail = true; },
         Disarm::VolumeOff, Disarm::Armed},
        {"BoxCheckSnail exit", [](GameObject* v) { v->AddComponent<BoxCheckSnail>(); }, Disarm::VolumeOff, Disarm::Armed},
        {"BoxCamMap3", [](GameObject* v) { v->AddComponent<BoxCamMap3>(); }, Disarm::VolumeOff, Disarm::Armed},
        {"BoxEndGame", [](GameObject* v) { v->AddComponent<BoxEndGame>(); }, Disarm::VolumeOff, Disarm::Armed},
        {"BoxSpeedPlayer", [](GameObject* v) { v->AddComponent<BoxSpeedPlayer>(); }, Disarm::ObjectOff, Disarm::Armed},
        {"SpawnAgainPlayer", [](GameObject* v) { v->AddComponent<SpawnAgainPlayer>(); }, Disarm::Destroyed, Disarm::Armed},
        // The fixture's player is tagged "Player" but named "Player", not "player".
        {"SwitchMoveCorridor1", [](GameObject* v) { v->AddComponent<SwitchMoveCorridor1>(); }, Disarm::Armed,
         Disarm::Armed},
    };
    // Body() parks what it makes at (5, 0, 100), so neither body touches the volumes at the origin
    // before its own visit.
    GameObject* monster = Body("Monster", PreConsts::TAG_ENEMY);
    GameObject* crate = Body("Crate", PreConsts::TAG_UNTAGGED);
    const std::vector<std::pair<const char*, GameObject*>> entrants = {
        {"Player", player}, {"Enemy", monster}, {"Untagged", crate}};
    for (const Case& c : cases) {
        for (auto [who, body] : entrants) {
            SCOPED_TRACE(std::string(c.member) + " entered by " + who);
            // Each pairing gets a new volume, since the entry before may have switched the old one
            // off or destroyed it.
            GameObject* v = Volume("Volume");
            c.add(v);
            // The references are taken before the visit because an entry can destroy the object,
            // as SpawnAgainPlayer does for the player. The raw pointer `v` must not be used after
            // that, while the reference then tests false.
            Ref<GameObject> volume(v);
            Ref<BoxCollider> box(v->GetComponent<BoxCollider>());
            Visit(body, v);
            // The order of the tests matters. Destroyed comes first because the others read the
            // object, and the double state comes before the single ones, or ObjectOff would hide
            // it. For example, an enemy in the IMPACTDOORTHUDRA volume leaves the object inactive
            // and the box disabled, which must read as ObjectAndVolumeOff.
            Disarm got = !volume                                    ? Disarm::Destroyed
                         : !volume->activeSelf() && !box->enabled() ? Disarm::ObjectAndVolumeOff
                         : !volume->activeSelf()                    ? Disarm::ObjectOff
                         : !box->enabled()                          ? Disarm::VolumeOff
                                                                    : Disarm::Armed;
            const Disarm want = body == player ? c.onPlayer : body == monster ? c.onEnemy : Disarm::Armed;
            EXPECT_STREQ(NameOf(got), NameOf(want));
            // Routines the volume started (camera tours, the exit) end with it.
            if (volume) world->Destroy(volume.get());
            StepFrames(1);
            // A scripted camera freezes the player by switching this object off. Its routine has
            // just ended with the volume, before it could give the controls back, so they are
            // restored by hand for the next pairing.
            camTarget->SetActive(true);
        }
    }
}

// ------------------------------------------------------------------------ sounds

TEST_F(TriggerVolumeTest, BoxAudioReactsToThePlayerByItsSound) {
    // The sounds that a player's visit must ask for, in full; an empty list means that the volume
    // stays silent for the player.
    struct Case {
        NameSound nameSound;
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {NameSound::WINSCREEN, {"WinScreen"}},
        {NameSound::AUDIO_LOUDSPEAKERS, {"LoudSpeakers"}},
        {NameSound::AUDIO_THUDRABREAKDOOR, {"ThudraBreakDoor"}},
        {NameSound::AUDIO_IMPACTDOORTHUDRA, {}},
        {NameSound::AUDIO_RANDOMNOISETHUDRA, {}},
        {NameSound::AUDIO_NOTRANDOMNOISETHUDRA, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumInfoFor(c.nameSound).NameOf(static_cast<int>(c.nameSound))));
        // The list grows over the whole test, so it is emptied to let each case be compared with
        // exactly its own sounds.
        audio->played.clear();
        auto* box = Volume("Sound")->AddComponent<BoxAudio>();
        box->nameSound = c.nameSound;
        Visit(player, box->gameObject());
        EXPECT_EQ(audio->played, c.sounds);
        // All these volumes stand at the origin, and the IMPACTDOORTHUDRA one stays armed after a
        // player's visit. Left in place, it would be entered again together with the volumes of
        // later cases.
        world->Destroy(box->gameObject());
    }
}

TEST_F(TriggerVolumeTest, BoxAudioDoorBreakSwapsItsObjectsAndNoiseVolumesStartAndStopTheNoiseLoop) {
    // Both doors start in the state opposite to the one expected, so each check below sees a real
    // change.
    GameObject* broken = Make("BrokenDoor", mapObject, false);
    GameObject* whole = Make("WholeDoor", mapObject);
    auto* door = Volume("Break")->AddComponent<BoxAudio>();
    door->nameSound = NameSound::AUDIO_THUDRABREAKDOOR;
    door->objActiveTrue = {broken, nullptr};  // an absent entry is skipped
    door->objActivefalse = {whole};
    Visit(player, door->gameObject());
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_FALSE(whole->activeSelf());

    auto* start = Volume("NoiseOn", {10, 0, 0})->AddComponent<BoxAudio>();
    start->nameSound = NameSound::AUDIO_RANDOMNOISETHUDRA;
    auto* stop = Volume("NoiseOff", {20, 0, 0})->AddComponent<BoxAudio>();
    stop->nameSound = NameSound::AUDIO_NOTRANDOMNOISETHUDRA;
    Visit(player, start->gameObject());
    EXPECT_TRUE(audio->IsRoutineRunning("IeRandomNoiseThudra"));
    // The flag works as a stop request: it is false while the loop may go on and true once the
    // second volume has been entered.
    EXPECT_FALSE(audio->checkRandomNnoiseThudra);
    Visit(player, stop->gameObject());
    EXPECT_TRUE(audio->checkRandomNnoiseThudra);
    // Gives the running routine time to see the stop request and end by itself.
    StepSeconds(15);
    EXPECT_FALSE(audio->IsRoutineRunning("IeRandomNoiseThudra"));
}

TEST_F(TriggerVolumeTest, OnlyTheDoorImpactVolumeSoundsForAMonster) {
    GameObject* monster = Body("Thudra", PreConsts::TAG_ENEMY);
    auto* impact = Volume("Impact")->AddComponent<BoxAudio>();
    impact->nameSound = NameSound::AUDIO_IMPACTDOORTHUDRA;
    auto* speaker = Volume("Speaker", {10, 0, 0})->AddComponent<BoxAudio>();
    speaker->nameSound = NameSound::AUDIO_LOUDSPEAKERS;
    Visit(player, impact->gameObject());
    EXPECT_TRUE(Sounds().empty());
    Visit(monster, impact->gameObject());
    Visit(monster, speaker->gameObject());
    // The comparison is with the whole list, so it also shows that the speaker asked for no sound
    // when the monster walked into it.
    EXPECT_EQ(audio->played, std::vector<std::string>{"ImpactDoorThudra"});
    // The monster has disarmed the speaker for the player as well.
    Visit(player, speaker->gameObject());
    EXPECT_EQ(Played("LoudSpeakers"), 0);
}

// ------------------------------------------------------------------------ rewards, speech, speed, revive

TEST_F(TriggerVolumeTest, RewardVolumeStartsTheTenSecondOffer) {
    // Starts as true so that the check below can tell that the visit cleared it.
    gc->showRewards = true;
    auto* rewardsBox = Volume("Rewards")->AddComponent<BoxCheckRewards>();
    rewardsBox->numMissions = 2;
    rewardsBox->numberConditions = 3;
    Visit(player, rewardsBox->gameObject());
    EXPECT_FALSE(gc->showRewards);
    EXPECT_EQ(gc->numberMissions, 2);
    EXPECT_EQ(gc->numberConditions, 3);
    // The test ends with the offer's routine started; it does not wait for the offer to run out.
    EXPECT_TRUE(gc->IsRoutineRunning("TimeShowPoupRewardsBox"));
}

TEST_F(TriggerVolumeTest, SpeechVolumeShowsItsLine) {
    const std::vector<std::pair<Speech, std::string>> cases = {
        {Speech::NONE, ""},
        {Speech::SPEECH_3Buttonand3hmm3buildingsFrontLeftorRIGHT,
         "Three buttons... and three buildings? Front, left... or right?"},
        {Speech::SPEECH_Thesearrowsarefordirections, "These arrows... are they showing the way?"},
        {Speech::SPEECH_Lightbluedoorthisseemstobetheplacetheloudspeakermentioned,
         "A light blue door. This must be the place the loudspeaker mentioned."},
        {Speech::SPEECH_Thisislittleonesinthepaper, "Are these the little ones from the paper?"},
        {Speech::SPEECH_lookslikethatcyanliquidneedstobeputinthisjar,
         "Looks like that cyan liquid goes into this jar."},
        {Speech::SPEECH_Whyisthereanumberhere, "Why is there a number here?"},
    };
    for (const auto& [which, line] : cases) {
        SCOPED_TRACE(line);
        // Cleared so that the line of the case before cannot pass for this one's, and so that NONE
        // is seen to write nothing.
        speech->SetText("");
        auto* v = Volume("Speech")->AddComponent<BoxDisplaySpeech>();
        v->speech = which;
        Visit(player, v->gameObject());
        EXPECT_EQ(SpeechLine(), line);
        EXPECT_FALSE(v->gameObject()->activeSelf());
    }
}

TEST_F(TriggerVolumeTest, SpeedVolumeBoostsTo120PercentOrRestoresExactly) {
    gc->speedPlayer = 10.3f;
    // A speedFlash of 0 boosts, and the other values tried, a negative one among them, restore.
    // The boost gives 10.3 * 1.2 = 12.36. The fixture left the player at 15, so the first row also
    // shows that the base is the controller's speed: boosting the current speed would give 18.
    for (auto [flash, want] : {std::pair{0, 10.3f * 1.2f}, std::pair{1, 10.3f}, std::pair{0, 10.3f * 1.2f},
                               std::pair{-4, 10.3f}}) {
        SCOPED_TRACE(flash);
        GameObject* shown = Make("SpeedLines", mapObject, false);
        auto* v = Volume("Speed")->AddComponent<BoxSpeedPlayer>();
        v->speedFlash = flash;
        v->objSpeed = shown;
        Visit(player, v->gameObject());
        EXPECT_FLOAT_EQ(pm->speed, want);
        if (flash != 0) {
            // Exact equality on purpose: a restore has to take over the stored speed itself.
            // Dividing the boosted speed by 1.2 could leave a rounding error that EXPECT_FLOAT_EQ
            // would let through.
            EXPECT_EQ(pm->speed, gc->speedPlayer);
        }
        EXPECT_TRUE(shown->activeSelf());
    }
}

TEST_F(TriggerVolumeTest, ReviveVolumeMovesTheRevivePointOnAndIsGone) {
    auto* v = Volume("Checkpoint")->AddComponent<SpawnAgainPlayer>();
    v->vtSpawn = 2;
    Ref<GameObject> volume(v->gameObject());
    Enter(player, v->gameObject());
    EXPECT_EQ(gc->vtSpawnAgain, 2);
    EXPECT_FALSE(volume);
    // Set back to 0 so that a second firing would show up as 2 again.
    gc->vtSpawnAgain = 0;
    mapObject->SetActive(false);  // a revive's map reset does not bring it back
    mapObject->SetActive(true);
    // The player is still standing where the volume was. Leaving first makes the return a fresh
    // entry, which a volume that had come back would notice.
    MoveTo(player, kAway);
    MoveTo(player, glm::vec3(0));
    EXPECT_EQ(gc->vtSpawnAgain, 0);
}

TEST_F(TriggerVolumeTest, ContentCheckFindsReviveVolumesPastTheMapsPointSets) {
    auto source = testsupport::MapCheckSource();
    // The map has two point sets, so vtSpawn may be 0 or 1. "Fine" passes with 1, while 2 is one
    // past the end and -1 lies below the start. The paths in the reports count children from 0,
    // which makes "Past" number 2 and "Negative" number 3.
    source->Put("templates/maps/Revive.json", R"({"objects": [{"name": "Map",
      "components": [{"type": "MapController", "spawnAgains": [{"pointSpawn": ["@Map/P"]}, {"pointSpawn": ["@Map/P"]}]}],
      "children": [{"name": "P"},
        {"name": "Fine", "components": [{"type": "SpawnAgainPlayer", "vtSpawn": 1}]},
        {"name": "Past", "components": [{"type": "SpawnAgainPlayer", "vtSpawn": 2}]},
        {"name": "Negative", "components": [{"type": "SpawnAgainPlayer", "vtSpawn": -1}]}]}]})");
    const std::vector<std::string> lines = testsupport::RunMapChecks(*world, source, {"revive point volumes"});
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "templates/maps/Revive.json: /objects/0/children/2/components/0: vtSpawn 2 names no point set of "
                  "the map (it has 2)",
                  "templates/maps/Revive.json: /objects/0/children/3/components/0: vtSpawn -1 names no point set of "
                  "the map (it has 2)"}));
}

// ------------------------------------------------------------------------ losing

TEST_F(TriggerVolumeTest, DeadZoneLosesOnEveryEntryAndOnlyCriesForMonsters) {
    // The loss goes by the tag, so a plain body tagged as the player is enough to set it off.
    GameObject* walker = Body("Walker", PreConsts::TAG_PLAYER);
    GameObject* monster = Body("Monster", PreConsts::TAG_ENEMY);
    // The pit hangs under an object of its own and not under the map, because losing hides the map
    // and would take a pit inside it out of play.
    GameObject* pit = Volume("Pit", {0, -20, 0}, Make("Level"));
    pit->AddComponent<DeadZone>();
    for (int i = 0; i < 2; ++i) {
        Visit(monster, pit);
        // One more cry per visit shows that a monster's entry does not disarm the pit; the next
        // check shows that it does not end the game either.
        EXPECT_EQ(Played("EnemyDieMap2"), i + 1);
        EXPECT_TRUE(mapObject->activeSelf() && gc->inGame);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Visit(walker, pit);
        EXPECT_TRUE(ui->loseUI->gameObject()->activeSelf());
        EXPECT_FALSE(gc->inGame);
        EXPECT_FALSE(mapObject->activeSelf());
        // Undoes the loss by hand. Without this the second pass would find the map hidden and the
        // lose screen up already, and could not tell whether the second entry did anything.
        mapObject->SetActive(true);
        gc->inGame = true;
        ui->ShowUI(MenuUI::GamePlay);
    }
    EXPECT_TRUE(pit->activeSelf() && pit->GetComponent<BoxCollider>()->enabled());
}

TEST_F(TriggerVolumeTest, GriskKillVolumeShowsTheWatchedCamera) {
    GameObject* cam = Make("CamCheckLose", mapObject, false);
    auto* v = Volume("Lose")->AddComponent<BoxLoseGameGrisk>();
    v->camGrisk = cam;
    Visit(player, v->gameObject());
    EXPECT_TRUE(cam->activeSelf());
}

// ------------------------------------------------------------------------ monsters

// What it does to a monster walking in is played on the shipped map and monster piece
// (e2e/ChapterOneRewardsTest).
TEST_F(TriggerVolumeTest, LiftCallVolumeWakesTheGriskForThePlayer) {
    GameObject* griskObj = Make("Grisk", mapObject, false);
    auto* grisk = griskObj->AddComponent<EnemyController>();
    // The controller is disabled before the volume shows its object, so the monster appears
    // without acting on the many fields this test leaves unset.
    grisk->SetEnabled(false);
    auto* v = Volume("CallLift")->AddComponent<BoxMoveEnemy>();
    v->grisk = grisk;
    Visit(player, v->gameObject());
    EXPECT_TRUE(griskObj->activeSelf());
    EXPECT_EQ(SpeechLine(), "Something is coming. Is it that blue monster? Start the elevator NOW!");
    EXPECT_EQ(Played("CatHello"), 1);
}

TEST_F(TriggerVolumeTest, LiftCallVolumeContainsAMonsterWithoutAPath) {
    GameObject* monsterRoot = Make("Pathless");
    auto* controller = monsterRoot->AddComponent<EnemyController>();
    controller->SetEnabled(false);
    controller->destinationSetter = monsterRoot->AddComponent<DestinationSetter>();
    GameObject* body = Body("Body", PreConsts::TAG_ENEMY, monsterRoot);
    auto* v = Volume("CallLift")->AddComponent<BoxMoveEnemy>();
    Visit(body, v->gameObject());
    // The steps of the visit ran to their end in spite of the error, and the volume is still
    // active below: the failure neither stops the world nor disarms the volume.
    EXPECT_FALSE(log.errors.empty());  // a content error, logged and contained
    EXPECT_TRUE(v->gameObject()->activeSelf());
}

TEST_F(TriggerVolumeTest, MonsterVolumeHidesItselfThenCheepsAndShowsTheMonster) {
    GameObject* monsterObj = Make("Red", mapObject, false);
    auto* monster = monsterObj->AddComponent<EnemyController>();
    monster->SetEnabled(false);
    auto* v = Volume("Wake")->AddComponent<BoxEnemyMap1>();
    v->enemyController = monster;
    // That the volume switches itself off is covered by the table test at the top; here only the
    // monster and the sound are looked at.
    Visit(player, v->gameObject());
    EXPECT_TRUE(monsterObj->activeSelf());
    EXPECT_EQ(audio->played, std::vector<std::string>{"Cheep"});
}

// Adds what the chase volumes act on: a gliding monster with its sound source, a part to show or
// hide, and an inactive box that plays the next link. All volumes built by Link() share these
// objects, so a test that uses two links has to reset them in between.
class TriggerVolumeGriskTest : public TriggerVolumeTest {
protected:
    TriggerVolumeGriskTest() {
        griskObj = Make("GliderGrisk", mapObject);
        source = griskObj->AddComponent<AudioSource>();
        glide = griskObj->AddComponent<GriskMoveMap2>();
        part = Make("GriskPart", mapObject);
        next = Make("NextBox", mapObject, false);
    }
    // Builds one link of the chase at `at`. `move` chooses between starting and stopping the
    // glide. `hide` makes the link a hiding place and outweighs `move`: with both true, the glide
    // is not started and the next box is not armed.
    BoxCheckGrisk2* Link(bool move, bool hide, const glm::vec3& at) {
        auto* v = Volume("GriskBox", at)->AddComponent<BoxCheckGrisk2>();
        v->checkMoveGrisk = move;
        v->checkHideGrisk = hide;
        v->objInGrisk = {part};
        v->griskMoveMap2 = glide;
        v->boxCheckGrisk = next;
        return v;
    }
    GameObject* griskObj = nullptr;
    AudioSource* source = nullptr;
    GriskMoveMap2* glide = nullptr;
    GameObject* part = nullptr;
    GameObject* next = nullptr;
};

TEST_F(TriggerVolumeGriskTest, ChaseLinksStartAndStopTheGlideAndArmTheNextLink) {
    // The part and the sound start in the state opposite to the one the start link must leave, so
    // the checks cannot pass on a link that does nothing.
    part->SetActive(false);
    source->SetEnabled(false);
    BoxCheckGrisk2* start = Link(true, false, {0, 0, 0});
    Visit(player, start->gameObject());
    EXPECT_TRUE(part->activeSelf());
    EXPECT_TRUE(glide->checkMove);
    EXPECT_TRUE(source->enabled());
    EXPECT_EQ(SpeechLine(), "Run in the direction of the blue arrow.");
    EXPECT_TRUE(next->activeSelf());

    // The first link left the box on and its line in the text. Both are reset so that the stop
    // link is seen to arm the box itself and to say nothing.
    next->SetActive(false);
    speech->SetText("");
    BoxCheckGrisk2* stop = Link(false, false, {10, 0, 0});
    Visit(player, stop->gameObject());
    EXPECT_FALSE(part->activeSelf());
    EXPECT_FALSE(glide->checkMove);
    EXPECT_FALSE(source->enabled());
    EXPECT_EQ(SpeechLine(), "");
    EXPECT_TRUE(next->activeSelf());
}

TEST_F(TriggerVolumeGriskTest, HideLinkStaysArmedAndLogsTheMissionOnce) {
    BoxCheckGrisk2* hide = Link(true, true, {0, 0, 0});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Shown again before each visit, so the second pass proves that the volume still acts and
        // has not just kept the result of the first.
        part->SetActive(true);
        Visit(player, hide->gameObject());
        EXPECT_FALSE(part->activeSelf());
        EXPECT_TRUE(hide->gameObject()->activeSelf());
    }
    // Two visits hid the part twice but sent the event once, so a repeated hiding does not count
    // as another completed mission.
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS2_MAP2"), 1);
    EXPECT_EQ(Prefs::FB_COMPLETED_MISSIONS2_MAP2, 1);
    EXPECT_FALSE(glide->checkMove);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(SpeechLine(), "");
}

TEST_F(TriggerVolumeTest, PeekVolumeScaresOncePerLifetimeThenShowsTheGrisk) {
    GameObject* griskObj = Make("Peeker", mapObject, false);
    GameObject* nextBox = Make("NextBox", mapObject, false);
    auto* v = Volume("Peek")->AddComponent<BoxCheckGriskLookAndDie>();
    v->grisk = griskObj;
    v->box = nextBox;
    for (int i = 0; i < 2; ++i) {  // a map reset re-arms it; the scare does not repeat
        SCOPED_TRACE(i);
        griskObj->SetActive(false);
        nextBox->SetActive(false);
        // On the first pass the volume is active already. On the second this is the reset that
        // arms it again, as the first visit switched it off.
        v->gameObject()->SetActive(true);
        Visit(player, v->gameObject());
        EXPECT_TRUE(griskObj->activeSelf());
        EXPECT_TRUE(nextBox->activeSelf());
        EXPECT_FALSE(v->gameObject()->activeSelf());
    }
    // Counted after both passes: the monster and the next box were shown twice, the scare was
    // heard once. The volume's memory of it therefore outlives being switched off and on.
    EXPECT_EQ(Played("ScareGrisk"), 1);
    EXPECT_EQ(SpeechLine(), "Is there something down there?");
}

TEST_F(TriggerVolumeTest, PeekVolumeOfAnActiveGriskPlaysItsLook) {
    GameObject* peek = Piece("pieces/GriskPeek", "Peek", mapObject);
    ASSERT_TRUE(peek);
    auto* looker = peek->GetComponent<GriskLook>();
    looker->stageAnim = StageAnim::LOOKANDDIE;
    GameObject* nextBox = Make("NextBox", mapObject, false);
    auto* v = Volume("Peek", {10, 0, 0})->AddComponent<BoxCheckGriskLookAndDie>();
    // Tells the volume that the monster is on show already: it plays the look set in stageAnim
    // instead of revealing the monster, and the scare sound stays out.
    v->checkActiveGrisk = true;
    v->grisk = peek;
    v->box = nextBox;
    Visit(player, v->gameObject());
    StepFrames(1);
    EXPECT_EQ(looker->animator->currentStateName(), "GriskLookAndDie");
    EXPECT_TRUE(nextBox->activeSelf());
    EXPECT_EQ(Played("ScareGrisk"), 0);
}

// ------------------------------------------------------------------------ camera scenes

TEST_F(TriggerVolumeTest, ThudraScenesHoldTheirCameraForTheirStage) {
    // What a scene of one stage must show. With `viaCall` it is started through SetCamDirEnemy and
    // nobody stands in the volume; `camSeconds` is how long the camera and the freeze last, and
    // `speaks` whether a line comes up one second in.
    struct Case {
        Stage stage;
        bool viaCall;
        bool thudraShown;
        double camSeconds;
        bool speaks;
    };
    // CAM2MAP1 differs from CAM1MAP1 in all three results: no monster, a shorter camera and no
    // line. NONE keeps the long camera and the line but shows no monster. The last row repeats the
    // first through the call and must give the same result.
    const std::vector<Case> cases = {
        {Stage::CAM1MAP1, false, true, 12.9, true},
        {Stage::CAM2MAP1, false, false, 4.0, false},
        {Stage::NONE, false, false, 12.9, true},
        {Stage::CAM1MAP1, true, true, 12.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumInfoFor(c.stage).NameOf(static_cast<int>(c.stage))) + (c.viaCall ? " by call" : ""));
        speech->SetText("");
        GameObject* thudra = Make("Thudra", mapObject, false);
        GameObject* cam = Make("Cam", mapObject, false);
        GameObject* lamp = Make("Lamp", mapObject, false);
        GameObject* v = Volume("Scene");
        auto* scene = v->AddComponent<BoxTutorialsThudra>();
        scene->thudraObj = thudra;
        scene->camActive = cam;
        scene->lampObj = lamp;
        scene->boxCollider = v->GetComponent<BoxCollider>();
        scene->stage = c.stage;
        if (c.viaCall) {
            // The scene has begun by the time the call returns, so t0 can be taken at once. The
            // walk-in has to step until the physics has noticed the player and the camera is on.
            scene->SetCamDirEnemy();
        } else {
            player->transform.SetPosition(v->transform.position());
            while (!cam->activeSelf()) StepFrames(1);
        }
        const double t0 = world->time.time;
        EXPECT_EQ(thudra->activeSelf(), c.thudraShown);
        EXPECT_TRUE(lamp->activeSelf());
        EXPECT_TRUE(Frozen());
        // Holds for the call as well, so a player who walks in during or after a called scene does
        // not start it a second time.
        EXPECT_FALSE(scene->boxCollider->enabled());
        StepTo(t0, 0.95);
        EXPECT_EQ(SpeechLine(), "");
        StepTo(t0, 1.05);
        EXPECT_EQ(SpeechLine(), c.speaks ? "Huh? What's that sound?" : "");
        // Changes are checked 0.05 s to either side. A 12.9 s camera, for example, must still be
        // on at 12.85 s and be off at 12.95 s, with the controls coming back together with it.
        StepTo(t0, c.camSeconds - 0.05);
        EXPECT_TRUE(cam->activeSelf());
        EXPECT_TRUE(Frozen());
        StepTo(t0, c.camSeconds + 0.05);
        EXPECT_FALSE(cam->activeSelf());
        EXPECT_FALSE(Frozen());
        // The next case puts its volume at the same spot. A player left standing there would enter
        // it at once and could start the scene before the test does, above all in the case that is
        // meant to start by call.
        MoveTo(player, kAway);
        world->Destroy(v);
    }
}

TEST_F(TriggerVolumeTest, BirdsTourShowsFourCamerasInTurn) {
    std::vector<GameObject*> cams;
    for (int i = 1; i <= 4; ++i) cams.push_back(Make("Cam" + std::to_string(i), mapObject, false));
    GameObject* v = Volume("Tour");
    auto* tour = v->AddComponent<BoxCamMap3>();
    tour->cam1 = cams[0];
    tour->cam2 = cams[1];
    tour->cam3 = cams[2];
    tour->cam4 = cams[3];
    player->transform.SetPosition(v->transform.position());
    while (!cams[0]->activeSelf()) StepFrames(1);
    const double t0 = world->time.time;
    EXPECT_FALSE(v->GetComponent<BoxCollider>()->enabled());

    // What must hold `t` seconds after the first camera came on. Rows must be in rising order of
    // `t`, because StepTo only moves forward and would check an earlier time late.
    struct Row {
        double t;
        int cam;  // the only active camera (0: none)
        float blend;
        bool frozen;
        const char* line;
    };
    const char* jump = "Looks like I'll have to jump a lot.";
    const char* birds = "Three baby birds, and I can only carry one at a time. Great...";
    // The rows sit on either side of the changes at about 2.0, 3.8, 7.8 and 11.8 s, so the cameras
    // last about 2, 1.8, 4 and 4 s. Lines come with the second and fourth camera only; the third
    // keeps the one before. At the end the blend time drops to 0.5 and the controls return, while
    // the last line stays in the text.
    const std::vector<Row> rows = {
        {0.0, 1, 1.0f, true, ""},      {1.95, 1, 1.0f, true, ""},     {2.05, 2, 2.0f, true, jump},
        {3.75, 2, 2.0f, true, jump},   {3.85, 3, 2.0f, true, jump},   {7.75, 3, 2.0f, true, jump},
        {7.85, 4, 2.0f, true, birds},  {11.75, 4, 2.0f, true, birds}, {11.85, 0, 0.5f, false, birds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        StepTo(t0, row.t);
        // Cameras count from 1 and the vector from 0. A row with cam 0 matches no index, so it
        // demands that all four are off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(cams[static_cast<size_t>(i)]->activeSelf(), row.cam == i + 1) << "cam" << i + 1;
        EXPECT_FLOAT_EQ(brain->defaultBlendTime, row.blend);
        EXPECT_EQ(Frozen(), row.frozen);
        EXPECT_EQ(SpeechLine(), row.line);
    }
}

// ------------------------------------------------------------------------ the map's exit

TEST_F(TriggerVolumeTest, ExitVolumeWinsAfterFourSecondsWithTheScreenOfTheChapter) {
    // `numLevel` is the level being played and `level` the stored progress before the exit; the
    // two "After" fields are the stored values once the win is through. `fullChapter` chooses
    // which of the two win screens must be up.
    struct Case {
        int numLevel;
        int level;
        bool fullChapter;
        int levelAfter;
        int levelEndAfter;
    };
    // Winning level 0 with 0 stored raises LEVEL to 1. Winning level 1 with 2 stored leaves it at
    // 2. The third row brings the full-chapter screen instead: LEVEL stays at 2 and LEVEL_END goes
    // from 0 to 2.
    const std::vector<Case> cases = {
        {0, 0, false, 1, 0},
        {1, 2, false, 2, 0},  // replaying from chapter selection raises nothing
        {2, 2, true, 2, 2},
    };
    GameObject* walker = Body("Walker", PreConsts::TAG_PLAYER);
    GameObject* endOverlay = Make("EndOverlay", hud->gameObject(), false);
    hud->uIEndGame = endOverlay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numLevel);
        // The stored progress is shared by all cases, so both values are set anew; otherwise a
        // case would start from what the last win wrote.
        Prefs::LEVEL = c.level;
        Prefs::LEVEL_END = 0;
        gc->numLevel = c.numLevel;
        gc->inGame = true;
        ui->ShowUI(MenuUI::GamePlay);
        // Winning destroys the map, so each case builds its own and hands it to the game
        // controller. The reference taken from it below shows later that it is gone.
        GameObject* m = Make("Map");
        map = m->AddComponent<MapController>();
        gc->mapController = map;
        Ref<GameObject> mapRef(m);
        GameObject* cam = Make("ExitCam", m, false);
        GameObject* v = Volume("Exit", {0, 0, 0}, m);
        v->AddComponent<BoxEndGame>()->cam = cam;

        walker->transform.SetPosition(v->transform.position());
        while (!cam->activeSelf()) StepFrames(1);
        const double t0 = world->time.time;
        EXPECT_FALSE(v->GetComponent<BoxCollider>()->enabled());
        EXPECT_TRUE(endOverlay->activeSelf());
        // The blend is as long as the wait for the win, so the move to the exit camera can fill
        // the whole wait; it is back at 0.5 once the win screen is up.
        EXPECT_FLOAT_EQ(brain->defaultBlendTime, 4.0f);
        // Just before the four seconds are over the HUD must still be up and the game still
        // running: the camera and the overlay come at once, the win itself only at the end.
        StepTo(t0, 3.95);
        EXPECT_TRUE(hud->gameObject()->activeSelf());
        EXPECT_TRUE(gc->inGame);
        StepTo(t0, 4.05);
        EXPECT_EQ(ui->winFullChapterUI->gameObject()->activeSelf(), c.fullChapter);
        EXPECT_EQ(ui->winUI->gameObject()->activeSelf(), !c.fullChapter);
        EXPECT_FALSE(gc->inGame);
        EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.5f);
        EXPECT_FALSE(mapRef);
        EXPECT_EQ(Prefs::LEVEL, c.levelAfter);
        EXPECT_EQ(Prefs::LEVEL_END, c.levelEndAfter);
        // Takes the walker off the origin, where the next case builds its exit. Otherwise that
        // volume would already have someone inside before the walker is placed there on purpose.
        MoveTo(walker, kAway + glm::vec3(5, 0, 0));
    }
}

// ------------------------------------------------------------------------ glass

TEST_F(TriggerVolumeTest, SensorBreaksGlassItFallsOn) {
    // Makes a flat solid slab, 4 by 4 and 0.2 thick, with its animator disabled. An enabled
    // animator and a disabled collider later mean that the slab was broken.
    auto pane = [&](const std::string& name, const char* tag, const glm::vec3& at) {
        GameObject* go = Make(name, mapObject);
        go->tag = tag;
        go->transform.SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {4, 0.2f, 4};
        go->AddComponent<Animator>()->SetEnabled(false);
        return go;
    };
    // Unlike the bodies made by Body(), this one is not made kinematic, so gravity carries it down
    // onto the slab below.
    auto dropSensor = [&](const glm::vec3& above) {
        GameObject* go = Make("Sensor");
        go->transform.SetPosition(above);
        go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        go->AddComponent<Rigidbody>();
        go->AddComponent<Sensor>();
    };
    GameObject* glass = pane("Glass", PreConsts::TAG_GLASSES, {0, -10, 0});
    GameObject* floor = pane("Floor", PreConsts::TAG_UNTAGGED, {20, -10, 0});
    dropSensor({0, -8, 0});
    dropSensor({20, -8, 0});
    // The centres start 2 units apart; less the half heights 0.25 and 0.1, the fall is 1.65 units.
    // Under ordinary gravity of 9.81 that takes about 0.6 s, so 1.5 s leaves time to spare.
    StepSeconds(1.5);
    // Two sensors land but only one sound is asked for. The floor slab is the control: the same
    // shape and the same drop without the glass tag, and it must stay whole.
    EXPECT_EQ(Played("BrokenGlass"), 1);
    EXPECT_FALSE(glass->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(glass->GetComponent<Animator>()->enabled());
    EXPECT_TRUE(floor->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(floor->GetComponent<Animator>()->enabled());
}

}  // namespace
