// The sounds that build tension, on the shipped chapters: footsteps by the floor under the player,
// a drone per chapter, breathing muffled by walls, the scares' stingers, and the two switches
// holding over all of them through a loss, a revive, going home and playing again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>
#include <string>

#include "e2e/GameSceneFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/WavFile.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ListenerPose.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundOcclusion.h"
#include "game/core/GameLinks.h"
#include "game/core/MapController.h"
#include "game/core/Prefs.h"
#include "game/monsters/EnemyController.h"
#include "game/player/FloorSteps.h"
#include "game/player/PlayerMovement.h"

using engine::AudioSource;
using game::AudioManager;

namespace {

// Shared helpers for checking chapter audio at three levels: what the AudioManager was asked to
// play (Heard), what a source in the scene holds (SourceAt, Named), and which voices the recording
// backend started and stopped (Live). Several helpers use the manager, the map or the listener
// without a null check, so a test first brings the game up with StartChapter or Route and then
// calls them.
class ChapterSound : public e2e::GameSceneTest {
protected:
    // Null when there is no current player or the player has no FloorSteps, so callers assert on
    // the result before using it.
    static game::FloorSteps* Steps() {
        game::PlayerMovement* pm = game::CurrentPlayer();
        return pm ? pm->GetComponent<game::FloorSteps>() : nullptr;
    }
    // A wrong path and an object without an AudioSource both give null. The lookup is by path at
    // the time of the call, so calling again after a map has been replaced finds the new source.
    AudioSource* SourceAt(const std::string& path) const {
        engine::GameObject* go = world->Find(path);
        return go ? go->GetComponent<AudioSource>() : nullptr;
    }
    AudioSource* Named(const std::string& sound) const { return SourceAt("Audio/Sounds/" + sound); }
    engine::NullAudioBackend& rec() {
        // The cast is to a reference, so a mixer running on some other backend throws
        // std::bad_cast here instead of giving counts that mean nothing.
        return dynamic_cast<engine::NullAudioBackend&>(world->Service<engine::AudioMixer>().backend());
    }
    /// Voices of the clip sounding now.
    int Live(const char* clip) { return rec().StartsOf(clip) - rec().StopsOf(clip); }
    // Counts requests by sound name in the manager's list, not voices: a sound asked for twice
    // counts twice, even if it has stopped since.
    int Heard(const char* sound) const {
        const auto& p = AudioManager::ins->played;
        return static_cast<int>(std::count(p.begin(), p.end(), sound));
    }
    glm::vec3 Ear() const { return engine::ListenerPose::Of(*world).Current().position; }
    /// A level direction from the ear with no wall for `clear` metres, or with a wall between
    /// `wallFrom` and `wallTo` metres (found by ray, so the test follows the shipped map).
    bool Direction(bool wall, float clear, glm::vec3& dir, float& distance) {
        // These are the same layers the occlusion probes use as blockers further down, so a wall
        // found by this ray is one that can muffle them. Change both together.
        const int32_t mask = engine::LayerMask::GetMask({"Default", "Ground", "Interactive"});
        // Sixteen steps of 22.5 degrees make a full circle; i = 4 is 90 degrees, which gives the
        // direction (1, 0, 0). The first direction that fits wins.
        for (int i = 0; i < 16; ++i) {
            const float a = glm::radians(22.5f * static_cast<float>(i));
            dir = {std::sin(a), 0, std::cos(a)};
            engine::RaycastHit hit;
            const bool met = engine::Physics::Raycast(Ear(), dir, 40, mask, hit);
            // A ray that meets nothing counts as 40 m, its full length, so an open direction
            // passes for a `clear` below 40.
            distance = met ? hit.distance : 40;
            // When a wall is wanted, `clear` plays no part and the hit must lie strictly between
            // 1.5 and 15 m. That leaves room for a source on the near side and keeps one just
            // behind the wall close to the ear.
            if (wall ? (met && hit.distance > 1.5f && hit.distance < 15) : distance > clear) return true;
        }
        return false;
    }
    // Loses the chapter through the game's own functions, with no monster involved. The map is
    // passed on unchecked, so a chapter must be running.
    void LoseNow() {
        game::MapController* map = game::CurrentMapController();
        game::HideMapSceneObjects(map);
        game::LoseChapter(map);
    }
    // The steps are JSON objects separated by commas, without enclosing brackets. A failure is
    // reported here with the bot's message, and the returned bool lets the caller stop the test
    // with ASSERT_TRUE.
    bool Route(const std::string& steps) {
        app::bot::BotResult r = Play(steps);
        EXPECT_TRUE(r.passed()) << r.message;
        return r.passed();
    }
};

// A class of its own because TEST_P needs the parameter interface, while the TEST_F cases run once
// on the plain fixture.
class ChapterSoundEach : public ChapterSound, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(ChapterSoundEach, TheSpawnsFloorPicksTheStepLoopAndTheChaptersDronePlays) {
    const int chapter = GetParam();
    // LEVEL takes one less than the chapter number, so chapter 3 runs with 2.
    game::Prefs::LEVEL = chapter - 1;
    ASSERT_TRUE(StartChapter(chapter));
    StepFrames(10);
    game::FloorSteps* steps = Steps();
    ASSERT_NE(steps, nullptr);
    const std::string material = steps->FloorMaterial();
    EXPECT_FALSE(material.empty()) << "the spawn stands on a drawn floor";
    EXPECT_EQ(steps->kind(), steps->KindOf(material)) << material;
    // Finds the row for the floor's kind, with the default row as a fallback. The default is taken
    // while nothing has been found, and an exact match replaces it: with rows Default, Wood and
    // the kind Wood, row is first Default, then Wood. With the rows the other way round, Wood
    // stays.
    const game::KindStep* row = nullptr;
    for (const game::KindStep& k : steps->kindSteps)
        if (k.kind == steps->kind() || (!row && k.kind == game::FloorSteps::kDefaultKind)) row = &k;
    ASSERT_NE(row, nullptr);
    // A single manager sound named Step serves all floors and has its clip exchanged, so the test
    // compares that entry's clip with the row's.
    const game::Sound* step = nullptr;
    for (const game::Sound& s : AudioManager::ins->sounds)
        if (s.name == "Step") step = &s;
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->clip, row->clip) << "the kind " << steps->kind() << " steps with " << row->clip->name;

    AudioSource* drone = SourceAt("Chapter" + std::to_string(chapter) + "/Drone");
    ASSERT_NE(drone, nullptr);
    EXPECT_TRUE(drone->isPlaying());
    EXPECT_EQ(drone->clip->name, "Drone" + std::to_string(chapter));

    // Two seconds of what the player hears at the start, kept as sound_mix/chapterN_start.wav:
    // heard, and never driven into the output's limit.
    rec().capture = true;
    rec().ResetOutput();
    StepSeconds(2);
    const std::vector<float>& mix = rec().captured();
    double sum = 0;
    std::vector<float> left;
    // Samples of the two channels alternate, so indexes 0, 2, 4 are the left one. If nothing was
    // captured, the mean below is 0/0, a NaN, and the comparison fails as it should.
    for (size_t i = 0; i < mix.size(); i += 2) {
        sum += std::abs(mix[i]);
        left.push_back(mix[i]);
    }
    EXPECT_GT(sum / static_cast<double>(left.size()), 0.005) << "the drone and the music are heard";
    EXPECT_LT(rec().peak(), 0.99f) << "nothing clips";
    std::string why;
    // The chapter number is part of the file name, so the runs for the different chapters do not
    // overwrite each other.
    std::filesystem::create_directories("sound_mix");
    engine::WriteWav(std::filesystem::path("sound_mix") / ("chapter" + std::to_string(chapter) + "_start.wav"), left,
                     48000, why);
}

// The number also builds the object path and the clip name, such as Chapter2/Drone and Drone2, so
// a chapter added here needs both.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterSoundEach, ::testing::Values(1, 2, 3));

TEST_F(ChapterSound, TheFloorKindsAreTheNamedMaterialsAndAnyOtherStepsAsDefault) {
    ASSERT_TRUE(StartChapter(1));
    game::FloorSteps* steps = Steps();
    ASSERT_NE(steps, nullptr);
    // The last two rows are a material without a kind of its own and an empty name; both must fall
    // back to Default.
    const struct {
        const char* material;
        const char* kind;
    } cases[] = {{"LinoFloor", "Lino"},         {"TilesGreen", "Tiles"}, {"ConcreteFloor", "Concrete"},
                 {"GratingFloor", "Grating"},   {"WardFloor", "Ward"},   {"WoodTrim", "Wood"},
                 {"GreyboxWall", "Default"},     {"", "Default"}};
    for (const auto& c : cases) EXPECT_EQ(steps->KindOf(c.material), c.kind) << c.material;
    for (const game::KindStep& k : steps->kindSteps) {
        ASSERT_TRUE(k.clip) << k.kind;
        EXPECT_GT(k.clip->sampleCount(), 0) << k.kind;
    }
}

TEST_F(ChapterSound, AWalkingPlayerOnANewFloorHearsItsStepsAtOnce) {
    ASSERT_TRUE(StartChapter(1));
    game::FloorSteps* steps = Steps();
    ASSERT_NE(steps, nullptr);
    engine::RaycastHit hit;
    // The ray starts 0.3 m above the feet so that it does not begin on the floor's surface, and
    // reaches 1.7 m below them. It uses the component's own ground layers, so the renderer changed
    // below belongs to a floor the component can see.
    ASSERT_TRUE(engine::Physics::Raycast(steps->feet->position() + glm::vec3(0, 0.3f, 0), {0, -1, 0}, 2,
                                         steps->groundLayer, hit));
    engine::Renderer* floor = hit.gameObject()->GetComponent<engine::Renderer>();
    ASSERT_NE(floor, nullptr);
    const auto before = floor->sharedMaterial();

    AudioManager::ins->PlayOther("Step");
    StepFrames(2);
    AudioSource* loop = Named("Step");
    ASSERT_TRUE(loop->isPlaying());
    const std::string own = loop->clip->name;
    // The kind is chosen by material name, so an otherwise blank material called TilesGreen is
    // enough.
    auto tiles = std::make_shared<engine::Material>();
    tiles->name = "TilesGreen";
    floor->SetMaterial(tiles);
    // One frame more than the check interval, so that a floor check falls within the wait wherever
    // the interval stood.
    StepFrames(steps->checkEvery + 1);
    EXPECT_EQ(steps->kind(), "Tiles");
    EXPECT_TRUE(loop->isPlaying()) << "the loop goes on";
    EXPECT_EQ(loop->clip->name, "StepTiles");
    EXPECT_EQ(Live("StepTiles"), 1);

    // A jump: no floor within reach for a moment changes nothing, and restarts nothing.
    engine::Transform* feet = steps->feet.get();
    const glm::vec3 ground = feet->localPosition();
    feet->SetLocalPosition(ground + glm::vec3(0, steps->reach + 0.5f, 0));  // under the ceiling
    StepFrames(steps->checkEvery + 1);
    EXPECT_EQ(steps->kind(), "Tiles");
    // Starts are counted here because Live would miss a restart: two starts less one stop is still
    // 1.
    EXPECT_EQ(rec().StartsOf("StepTiles"), 1) << "the loop was not started again";
    feet->SetLocalPosition(ground);

    // Standing still (the loop stopped), a change of floor starts nothing; the next walk has it.
    AudioManager::ins->StopOther("Step");
    floor->SetMaterial(before);
    StepFrames(steps->checkEvery + 1);
    EXPECT_FALSE(loop->isPlaying());
    AudioManager::ins->PlayOther("Step");
    StepFrames(1);
    EXPECT_EQ(loop->clip->name, own);
}

TEST_F(ChapterSound, AWallBetweenTheEarAndASoundMufflesItAndAClearLineDoesNot) {
    ASSERT_TRUE(StartChapter(1));
    StepFrames(5);
    glm::vec3 dir;
    float d = 0;
    ASSERT_TRUE(Direction(true, 0, dir, d)) << "a wall near the spawn";
    // White noise, full within 20 m, so only the wall tells the two apart; everything else is
    // switched off, so the mix is the probe alone.
    auto noise = std::make_shared<engine::AudioClip>();
    noise->name = "ProbeNoise";
    noise->duration = 2;
    engine::AudioClip::Layer layer;
    layer.wave = engine::AudioClip::Wave::WhiteNoise;
    layer.gain = 0.3f;
    noise->layers = {layer};
    // The clip is made in code, not loaded from content, so the test calls OnLoaded itself; an
    // empty string means it found no fault.
    ASSERT_EQ(noise->OnLoaded(), "");
    // Both probes get identical settings, so position is their one difference. Nothing plays yet:
    // `heard` starts and stops the source.
    auto place = [&](const char* name, glm::vec3 at) {
        engine::GameObject* go = Make(name);
        go->transform.SetPosition(at);
        auto* src = go->AddComponent<AudioSource>();
        src->clip = noise;
        src->loop = true;
        src->spatialBlend = 1;
        src->minDistance = 20;
        auto* wall = go->AddComponent<game::SoundOcclusion>();
        wall->blockers = engine::LayerMask::GetMask({"Default", "Ground", "Interactive"});
        return wall;
    };
    // True switches the group off, as the mute checks in the switches test show.
    AudioManager::ins->SettingsMusic(true);
    AudioManager::ins->SettingsSound(true);
    // With the wall at 10 m the probes stand at 11 m and 5 m. Direction accepts walls nearer than
    // 15 m, so the far probe is under 16 m away, inside the 20 m minDistance, and distance does
    // not make it quieter.
    game::SoundOcclusion* behind = place("Behind", Ear() + dir * (d + 1.0f));
    game::SoundOcclusion* before = place("Before", Ear() + dir * (d * 0.5f));
    // Brightness (mean step over mean level) of the left channel while only `probe` plays.
    auto heard = [&](game::SoundOcclusion* probe) {
        probe->GetComponent<AudioSource>()->Play();
        // Lets the occlusion settle before anything is measured; capturing from the first frame
        // would mix the fade into the result.
        StepSeconds(0.6);
        rec().capture = true;
        rec().ResetOutput();
        StepSeconds(0.3);
        rec().capture = false;
        probe->GetComponent<AudioSource>()->Stop();
        const std::vector<float>& s = rec().captured();
        double level = 0, steps = 0;
        // Starts at 2 because each step is taken from the previous left sample, at i - 2. Left
        // samples 0.2, -0.2, 0.2 give steps 0.8 over level 0.4, so 2; a slow 0.20, 0.21, 0.22
        // gives 0.02 over 0.43, about 0.05. Dividing by the level keeps loudness out of the
        // comparison.
        for (size_t i = 2; i < s.size(); i += 2) {
            level += std::abs(s[i]);
            steps += std::abs(s[i] - s[i - 2]);
        }
        // Silence gives 0 instead of a division by zero.
        return level > 0 ? steps / level : 0.0;
    };
    const double muffled = heard(behind);
    EXPECT_TRUE(behind->blocked());
    EXPECT_EQ(behind->GetComponent<AudioSource>()->occlusion, 1.0f);
    const double open = heard(before);
    EXPECT_FALSE(before->blocked());
    EXPECT_EQ(before->GetComponent<AudioSource>()->occlusion, 0.0f);
    EXPECT_LT(muffled, 0.4 * open) << "the wall takes the top off";

    // The wall's muffle follows the source: brought into the room, it clears within fadeTime.
    behind->transform()->SetPosition(Ear() + dir * (d * 0.4f));
    EXPECT_GT(heard(behind), 0.8 * open);
    EXPECT_EQ(behind->GetComponent<AudioSource>()->occlusion, 0.0f);
}

TEST_F(ChapterSound, AWalkingMonsterStingsWhenItGivesChaseInTheOpenAndItsKillStings) {
    ASSERT_TRUE(StartChapter(1));
    StepFrames(5);
    // The player stands at one corner of the blue monster's patrol in the lift hall, 7 m from
    // the corner it is woken at: near enough to be chased across the open hall.
    engine::GameObject* blue = world->Find("Chapter1/BlueMonster");
    engine::GameObject* corner = world->Find("Chapter1/Patrol/P2");
    engine::GameObject* start = world->Find("Chapter1/Patrol/P0");
    ASSERT_TRUE(blue && corner && start);
    // Player and monster are both placed, and two frames run, before the monster is activated, so
    // it wakes at its corner with the player already in position.
    game::CurrentPlayer()->transform()->SetPosition(corner->transform.position());
    blue->transform.SetPosition(start->transform.position());
    StepFrames(2);
    blue->SetActive(true);
    // The limit is 15 seconds of game time, counted in frames, so a slow machine does not shorten
    // the chase. The loop ends early at the first kill sound.
    for (double t = 0; t < 15 && Heard("BlueKill") == 0; t += frameTime) StepFrames(1);
    EXPECT_EQ(Heard("StingerChase"), 1) << "once, when it turned on the player";
    EXPECT_GE(Heard("BlueKill"), 1) << "it reached the player";
    EXPECT_TRUE(Named("StingerKill")->isPlaying()) << "the kill's stinger rides on its sound";
}

TEST_F(ChapterSound, TheSwitchesHoldOverTheNewSoundsThroughALossAReviveGoingHomeAndAReplay) {
    ASSERT_TRUE(StartChapter(1));
    AudioManager* audio = AudioManager::ins.get();
    AudioSource* drone = SourceAt("Chapter1/Drone");
    AudioSource* breath = SourceAt("Chapter1/Thudra/Presence");
    ASSERT_TRUE(drone && breath);
    EXPECT_TRUE(drone->isPlaying());
    EXPECT_FALSE(drone->mute);

    audio->SettingsMusic(true);
    audio->SettingsSound(true);
    StepFrames(1);
    EXPECT_TRUE(drone->mute) << "the drone is music";
    // The large monster sleeps out of play until its scene: its breathing takes the switch as it wakes.
    EXPECT_FALSE(breath->gameObject()->activeInHierarchy());
    engine::GameObject* monster = world->Find("Chapter1/Thudra");
    engine::Transform* was = monster->transform.parent();
    // At the root no inactive parent can keep the monster asleep, so SetActive alone wakes it. It
    // is switched off again before going back under its old parent, which leaves the chapter as it
    // was.
    monster->transform.SetParent(nullptr);
    monster->SetActive(true);
    EXPECT_TRUE(breath->mute) << "the breathing is a sound";
    monster->SetActive(false);
    monster->transform.SetParent(was);
    EXPECT_TRUE(Named("StingerKill")->mute);

    LoseNow();
    ASSERT_TRUE(Route(R"({"waitScreen": "LoseUI", "timeout": 10}, {"tap": "Lose/Revive"},
                        {"waitScreen": "GamePlay", "timeout": 10}, {"waitControls": true, "timeout": 15})"));
    drone = SourceAt("Chapter1/Drone");  // the revive lays the map again
    ASSERT_NE(drone, nullptr);
    EXPECT_TRUE(drone->isPlaying()) << "back with the map";
    EXPECT_TRUE(drone->mute);

    LoseNow();
    ASSERT_TRUE(Route(R"({"waitScreen": "LoseUI", "timeout": 10}, {"tap": "Lose/NoThanks"},
                        {"waitScreen": "HomeUI", "timeout": 10})"));
    StepFrames(2);
    // The sources went with the map, so there is no pointer left to ask; the backend's counts by
    // clip name show whether a voice was left running.
    EXPECT_EQ(Live("Drone1"), 0) << "home: the chapter's drone went with its map";
    EXPECT_EQ(Live("PresenceGrowl"), 0);

    ASSERT_TRUE(StartChapter(1));
    StepFrames(1);
    drone = SourceAt("Chapter1/Drone");
    ASSERT_NE(drone, nullptr);
    // Muted is not stopped: the drone's voice keeps running silently, which is why clearing the
    // switch below is enough to hear it without a new start.
    EXPECT_TRUE(drone->isPlaying());
    EXPECT_TRUE(drone->mute) << "a new map starts the way the switch says";
    EXPECT_EQ(Live("Drone1"), 1);
    audio->SettingsMusic(false);
    StepFrames(1);
    EXPECT_FALSE(drone->mute);
}

TEST_F(ChapterSound, AStingerRidesOnlyOnItsSoundAndStartsNoneOfItsOwn) {
    // The home screen is enough here, since the sources that Named finds hang under Audio/Sounds
    // and not under a chapter.
    ASSERT_TRUE(Route(R"({"waitScreen": "HomeUI", "timeout": 20})"));
    AudioManager* audio = AudioManager::ins.get();
    ASSERT_NE(audio, nullptr);
    // The counter-example: a sound that carries no stinger must leave both silent.
    audio->PlayOther("DoorOpen");
    StepFrames(1);
    EXPECT_FALSE(Named("StingerKill")->isPlaying());
    EXPECT_FALSE(Named("StingerSeen")->isPlaying());
    audio->PlayOther("ScareGrisk");
    StepFrames(1);
    EXPECT_TRUE(Named("StingerSeen")->isPlaying());
    EXPECT_FALSE(Named("StingerKill")->isPlaying());
    // Taken just before the request, so the growth of exactly one is StingerKill's own entry; a
    // stinger that asked for another sound would add more.
    const size_t asked = audio->played.size();
    audio->PlayOther("StingerKill");
    EXPECT_EQ(audio->played.size(), asked + 1);
}
