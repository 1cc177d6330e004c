// The snail corridor's paired volumes: the first entry looks at the snail and starts it moving,
// the exit stops it, later entries start it with its eyes phase; the two volumes alternate.
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/AudioTestSupport.h"
#include "game/monsters/BoxCheckSnail.h"
#include "game/monsters/MLSnailController.h"
#include "game/monsters/TriggerVolumeFixture.h"

using namespace engine;
using namespace game;

namespace {

// Moves the player through two linked corridor volumes and reads the outcome from which collider
// is enabled and which routine runs on the snail or the audio controller. Each volume's
// boxColliderDT points at the other's collider, which is how a visit to one can arm the other. The
// entry alone has checkMoveSnail and the look camera. Activation leaves the exit disarmed, so the
// entry has to be visited before the exit can react.
class TriggerVolumeSnailTest : public triggers::TriggerVolumeTest {
protected:
    TriggerVolumeSnailTest() {
        world->Service<AudioMixer>();
        // Made under the audio object so that its events carry the source path "Audio/VoiceSnail",
        // which Voices() filters on.
        auto* voice = Make("VoiceSnail", audio->gameObject())->AddComponent<AudioSource>();
        voice->playOnAwake = false;
        audio->randomVoiceSnail = voice;
        audio->clipVoiceSnail = {audiotest::Tone("SnailVoice", 1.0f)};

        snail = Make("Snail", mapObject)->AddComponent<MLSnailController>();
        cam = Make("CamLookSnail", mapObject, false);
        world->SuspendActivation();  // as a map would: the fields are in place before activation
        entryObj = Volume("SnailEntry", {0, 0, 0});
        exitObj = Volume("SnailExit", {20, 0, 0});
        entry = entryObj->AddComponent<BoxCheckSnail>();
        exit = exitObj->AddComponent<BoxCheckSnail>();
        entry->checkMoveSnail = true;
        entry->camLookSnail = cam;
        entry->boxColliderDT = exitObj->GetComponent<BoxCollider>();
        exit->boxColliderDT = entryObj->GetComponent<BoxCollider>();
        entry->mLSnail = snail;
        exit->mLSnail = snail;
        world->ResumeActivation();
    }

    bool EntryArmed() const { return entryObj->GetComponent<BoxCollider>()->enabled(); }
    bool ExitArmed() const { return exitObj->GetComponent<BoxCollider>()->enabled(); }
    /// Snail voices started so far.
    int Voices() {
        // The reference cast throws if the mixer runs on another backend, so a wrong setup fails
        // the test instead of counting zero voices.
        auto& rec = dynamic_cast<NullAudioBackend&>(world->Service<AudioMixer>().backend());
        int n = 0;
        for (const VoiceEvent& e : rec.events())
            if (e.started && e.source == "Audio/VoiceSnail") ++n;
        return n;
    }

    MLSnailController* snail = nullptr;
    GameObject* cam = nullptr;
    GameObject* entryObj = nullptr;
    GameObject* exitObj = nullptr;
    BoxCheckSnail* entry = nullptr;
    BoxCheckSnail* exit = nullptr;
};

TEST_F(TriggerVolumeSnailTest, FirstEntryLooksAtTheSnailForTwoSecondsAndStartsItsMovePhase) {
    player->transform.SetPosition(entryObj->transform.position());
    while (!cam->activeSelf()) StepFrames(1);
    // Taken on the first frame that shows the camera, so the two seconds are measured from the
    // start of the look and not from the moment the player was placed.
    const double t0 = world->time.time;
    EXPECT_EQ(SpeechLine(),
              "So I can only move while its eyes turn to the sides, and must stop when they face forward?");
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(EntryArmed());
    EXPECT_TRUE(ExitArmed());
    EXPECT_TRUE(snail->IsRoutineRunning("IeMoveSnail"));
    EXPECT_TRUE(audio->IsRoutineRunning("IePlayVoiceSnail"));
    while (world->time.time < t0 + 1.95) StepFrames(1);
    EXPECT_TRUE(cam->activeSelf());
    while (world->time.time < t0 + 2.05) StepFrames(1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_FALSE(Frozen());
}

TEST_F(TriggerVolumeSnailTest, TheTwoVolumesAlternateAndLaterEntriesStartWithTheEyesPhase) {
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        Visit(player, entryObj);
        EXPECT_FALSE(EntryArmed());
        EXPECT_TRUE(ExitArmed());
        // Pass 0 is the first entry, with the move routine and the look camera; passes 1 and 2
        // must run the eyes routine and leave the camera off.
        EXPECT_EQ(snail->IsRoutineRunning("IeMoveSnail"), pass == 0);
        EXPECT_EQ(snail->IsRoutineRunning("IeIdleAndMoveSnail"), pass > 0);
        EXPECT_EQ(cam->activeSelf(), pass == 0);
        Visit(player, entryObj);  // disarmed: a second walk-in does nothing
        EXPECT_EQ(snail->IsRoutineRunning("IeIdleAndMoveSnail"), pass > 0);

        // Outlasts the two-second look, so the camera is off again before the next pass checks
        // that it is not shown.
        StepSeconds(2.5);
        Visit(player, exitObj);
        EXPECT_TRUE(EntryArmed());
        EXPECT_FALSE(ExitArmed());
        EXPECT_FALSE(snail->IsRoutineRunning("IeMoveSnail") || snail->IsRoutineRunning("IeIdleAndMoveSnail"));
        EXPECT_TRUE(audio->checkRandomSoundSnail);
    }
}

TEST_F(TriggerVolumeSnailTest, ReentriesKeepOneVoiceLoop) {
    const int before = Voices();
    const double t0 = world->time.time;
    Visit(player, entryObj);
    StepSeconds(2);
    Visit(player, exitObj);
    Visit(player, entryObj);
    Visit(player, exitObj);
    Visit(player, entryObj);
    while (world->time.time < t0 + 20) StepFrames(1);
    // Three starts 7 s apart fit into the 20 s. If each of the three entries kept a loop of its
    // own, more starts would be counted.
    EXPECT_EQ(Voices() - before, 3) << "one voice every 7 s, however often the corridor is entered";
}

TEST_F(TriggerVolumeSnailTest, ARevivedCorridorStartsAgainFromItsEntry) {
    // Activation arms the entry and disarms the exit, whatever the data said.
    EXPECT_TRUE(EntryArmed());
    EXPECT_FALSE(ExitArmed());
    Visit(player, entryObj);
    StepSeconds(2.5);
    mapObject->SetActive(false);  // caught inside the corridor: the lose step hides the map
    mapObject->SetActive(true);   // the revive shows it again
    EXPECT_TRUE(EntryArmed());
    EXPECT_FALSE(ExitArmed());
    // The exit is disarmed after the revive, so this walk-in must change nothing; the entry that
    // follows then behaves as a first one, with camera and move phase.
    Visit(player, exitObj);
    EXPECT_TRUE(EntryArmed());
    Visit(player, entryObj);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_TRUE(snail->IsRoutineRunning("IeMoveSnail"));
}

TEST_F(TriggerVolumeSnailTest, AReactivatedEntryLooksAtTheSnailAgain) {
    Visit(player, entryObj);
    StepSeconds(2.5);
    Visit(player, exitObj);
    // Only the entry is switched off and on here, not the whole map, so its own activation is
    // enough to bring the first-entry behaviour back.
    entryObj->SetActive(false);  // a revive's map reset
    entryObj->SetActive(true);
    Visit(player, entryObj);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_TRUE(snail->IsRoutineRunning("IeMoveSnail"));
}

}  // namespace
