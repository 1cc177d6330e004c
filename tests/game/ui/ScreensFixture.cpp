/*
 * Builds the game's screens and popups from a small JSON scene and gives tests the means to look
 * at them, press them and play advertisements. The constructor sets the screen size, builds the
 * scene, looks up the components by root name and runs one frame so that the home screen opens.
 * Press calls a button directly, while Tap sends touches through the world's input over two
 * frames. The advertising helpers step the world until the local network reports the state they
 * wait for, within a frame limit.
 */
#include "game/ui/ScreensFixture.h"

#include "engine/data/ContentLibrary.h"
#include "engine/render/Screen.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/ui/RectTransform.h"

#include <stdexcept>

using namespace engine;
using namespace game;

namespace testsupport {
namespace {

// References read "@Object:Component", or "@Parent/Child" for an object. The managers name screens
// that appear further down, so the root names here must agree with both those references and the
// lookups in the constructor.
const char* kScene = R"({"objects": [
  {"name": "Light", "components": [{"type": "Light"}]},
  {"name": "Screens", "components": [
    {"type": "UIManager", "homeUI": "@Home:HomeUI", "loseUI": "@Lose:LoseUI", "winUI": "@Win:WinUI",
     "winFullChapterUI": "@WinFullChapter:WinFullChapterUI"},
    {"type": "PopupManager", "pausePopup": "@Pause:PausePopup", "itemRewardsPopup": "@ItemRewards:ItemRewardsPopup",
     "settingsPopup": "@Settings:SettingsPopup"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "PauseButton", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -60]},
      {"type": "Image"}, {"type": "Button"}]}]},
  {"include": "pieces/HomeScreen", "name": "Home", "overrides": {":HomeUI.light": "@Light:Light"}},
  {"include": "pieces/LoseScreen", "name": "Lose", "overrides": {":LoseUI.light": "@Light:Light"}},
  {"include": "pieces/WinScreen", "name": "Win", "overrides": {":WinUI.light": "@Light:Light"}},
  {"include": "pieces/WinFullChapterScreen", "name": "WinFullChapter",
   "overrides": {":WinFullChapterUI.light": "@Light:Light"}},
  {"include": "pieces/PausePopup", "name": "Pause", "overrides": {":PausePopup.pauseButton": "@Hud/PauseButton"}},
  {"include": "pieces/ItemRewardsPopup", "name": "ItemRewards"},
  {"include": "pieces/SettingsPopup", "name": "Settings"}
]})";

// Gives null when the root or its component is missing, so a failed build leaves null members
// instead of stopping the constructor.
template <class T>
T* Find(World& world, const char* root) {
    GameObject* go = world.Find(root);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

ScreensTest::ScreensTest() {
    ScreenSize::Of(*world).Set(1280, 720);
    ContentErrors errors;
    bool built = world->Service<ContentLibrary>().BuildSceneFromBytes(kScene, "scenes/ScreensTest.json", errors);
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed build is recorded
    // and the code runs on; that is why pause is tested before use below.
    EXPECT_TRUE(built && errors.empty()) << errors.ToString();
    ui = Find<UIManager>(*world, "Screens");
    popups = Find<PopupManager>(*world, "Screens");
    home = Find<HomeUI>(*world, "Home");
    win = Find<WinUI>(*world, "Win");
    winFull = Find<WinFullChapterUI>(*world, "WinFullChapter");
    lose = Find<LoseUI>(*world, "Lose");
    pause = Find<PausePopup>(*world, "Pause");
    settings = Find<SettingsPopup>(*world, "Settings");
    itemRewards = Find<ItemRewardsPopup>(*world, "ItemRewards");
    pauseButton = world->Find("Hud/PauseButton");
    // Two separate Sprite objects, so a test can tell by identity which picture the button shows.
    // Index 0 is the paused one.
    pausedPicture = AssetRef<Sprite>(std::make_shared<Sprite>());
    playingPicture = AssetRef<Sprite>(std::make_shared<Sprite>());
    if (pause) pause->imgButtonPause = {pausedPicture, playingPicture};
    StepFrames(1);  // the screen manager opens on the home screen before its first frame
}

std::vector<std::string> ScreensTest::Visible() const {
    std::vector<std::string> out;
    for (GameObject* r : world->roots())
        if (r->activeSelf() && r->GetComponent<UIControl>() && !r->GetComponent<UIManager>()) out.push_back(r->name);
    return out;
}

GameObject* ScreensTest::Obj(const std::string& path) const {
    GameObject* go = world->Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
}

void ScreensTest::Press(const std::string& path) {
    if (GameObject* go = Obj(path))
        if (auto* button = go->GetComponent<Button>()) button->Press();
}

SimulatedAdNetwork& ScreensTest::Network() const {
    auto* network = dynamic_cast<SimulatedAdNetwork*>(&AdMediationService::Of(*world).mediation());
    // A reference cannot stand for "none", so another network type ends the test with an
    // exception.
    if (!network) throw std::runtime_error("the ad manager is not on the local ad network");
    return *network;
}

void ScreensTest::LoadAds() {
    // Gives up after 600 frames. The ASSERT then leaves just this helper, and the calling test
    // carries on unless it checks for the fatal failure itself.
    for (int frame = 0; frame < 60 * 10 && !Network().IsRewardedVideoAvailable(); ++frame) StepFrames(1);
    ASSERT_TRUE(Network().IsRewardedVideoAvailable());
}

void ScreensTest::WatchToTheEnd() {
    for (int frame = 0; frame < 60 * 30 && Network().showing(); ++frame) StepFrames(1);
    StepFrames(1);  // the network's events are raised in the next input phase
}

// The object must carry a RectTransform. Press and release share touch id 0 and the same point but
// fall in separate frames, so the input sees a touch begin before it ends.
void ScreensTest::Tap(const std::string& path) {
    GameObject* go = Obj(path);
    if (!go) return;
    UiRect r = go->GetComponent<RectTransform>()->screenRect();
    glm::vec2 centre = r.centre();
    world->input.PushTouch(0, centre, TouchPhase::Began);
    StepFrames(1);
    world->input.PushTouch(0, centre, TouchPhase::Ended);
    StepFrames(1);
}

}  // namespace testsupport
