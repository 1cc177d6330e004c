// The screenshot gallery: screen_gallery <output folder>
// Boots the real game (content/, a fresh progress store in a temporary folder) in a hidden SDL
// window with the GL renderer at 1280 x 720 and walks it through every screen and popup the way
// the game gets there: the managers' screen and popup switches, the home screen's chapter
// button, the game controller's reward timer, the pause popup's resume asking for an
// interstitial, the app-open manager's show. Frames are stepped at a fixed 1/60 s until each
// screen's tweens are done; each screen is written as <folder>/screen-<name>.png.
// Exit 0 when every screen was reached and written with no error logged, 1 otherwise, 77 when
// there is no display or GL context to render with (CTest reads that as a skip).
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A private copy of the PNG encoder with zlib's deflate: the built-in one has fixed codes only,
// which leaves the noise backgrounds nearly twice as large.
namespace {
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int quality) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out && compress2(out, &size, data, static_cast<uLong>(length), quality) == Z_OK) {
        *outLength = static_cast<int>(size);
        return out;
    }
    std::free(out);
    return nullptr;
}
}  // namespace
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS ZlibCompress
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "app/common/AppOptions.h"
#include "app/common/GameStartup.h"
#include "engine/base/Debug.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AdCover.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/ui/UiRenderer.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Image.h"
#include "game/core/GameController.h"
#include "game/core/MapController.h"
#include "game/services/AppOpenAdManager.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GallerySession.h"
#include "tests/support/GlCapture.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkip = 77;
constexpr double kFrame = 1.0 / 60.0;

int failures = 0;

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// The pictures go into the repository: RGB, each row's filter chosen by the encoder, deflated
// at zlib's strongest level; about half the size of the renderer's own captures.
bool WriteRgbPng(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba,
                 std::string& error) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        error = "no frame to write";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    stbi_write_png_compression_level = 9;
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 3, rgb.data(), w * 3)) {
        error = "PNG encoding failed";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

/// Steps the world and writes the frames the walk asks for.
class Gallery {
public:
    Gallery(World& world, GlRenderBackend& gl, std::filesystem::path out) : world_(world), gl_(gl), out_(std::move(out)) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_.Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    /// Steps until `done` holds, at most `seconds` of frames; false when it never did.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) world_.Step(kFrame);
        return done();
    }
    /// True when the object at `path` is shown.
    bool Shown(const char* path) const {
        GameObject* go = world_.Find(path);
        return go && go->activeInHierarchy();
    }
    /// Whether the last frame drew the renderer's own app-open overlay.
    bool AppOpenOverlayDrawn() const { return AdCover::Of(world_).showing(); }

    /// Writes the last frame drawn as screen-<name>.png when `reached` says the screen is up.
    void Shot(const std::string& name, bool reached, const std::string& what) {
        Check(reached, name + ": " + what);
        if (!reached) return;
        const std::filesystem::path file = out_ / ("screen-" + name + ".png");
        testsupport::GlFrame f;
        std::string error;
        const bool written = testsupport::SaveFrame(gl_, file, error, &f, WriteRgbPng);
        Check(written && f.w == kWidth && f.h == kHeight, "wrote " + file.string() + " (" + std::to_string(f.w) + "x" +
                                                              std::to_string(f.h) + ")" + (error.empty() ? "" : ": " + error));
        const int skipped = UiRenderer::Of(world_).drawList().skippedTexts();
        if (skipped != 0) Check(false, name + ": " + std::to_string(skipped) + " texts skipped");
    }

private:
    World& world_;
    GlRenderBackend& gl_;
    std::filesystem::path out_;
};

game::UIManager* Ui() { return game::UIManager::ins.get(); }
game::PopupManager* Popups() { return game::PopupManager::ins.get(); }
game::GameController* Controller() { return game::GameController::ins.get(); }

SimulatedAdNetwork* Network(World& world) {
    return dynamic_cast<SimulatedAdNetwork*>(&AdMediationService::Of(world).mediation());
}

// Closes a full-screen advertisement a screen's step may have asked for, as its close button.
void CloseAnyAd(World& world, Gallery& g) {
    if (SimulatedAdNetwork* n = Network(world); n && n->showing()) n->PressClose();
    g.Until([&] { SimulatedAdNetwork* n = Network(world); return !n || !n->showing(); }, 2);
    g.Frames(2);
}

void Walk(World& world, Gallery& g) {
    // The loading scene fills its bar over three seconds: half of them.
    g.Seconds(1.5);
    float fill = -1;
    if (GameObject* bar = world.Find("Canvas/LoadingBar/Fill"))
        if (auto* image = bar->GetComponent<Image>()) fill = image->fillAmount();
    g.Shot("loading", world.activeSceneIndex() == 0 && fill > 0.4f && fill < 0.6f,
           "the loading bar is half full (" + std::to_string(fill) + ")");

    // The game scene opens on the home screen; the services start and the ads load meanwhile.
    const bool gameScene = g.Until([&] { return world.activeSceneIndex() == 1 && Ui() && Popups(); }, 10);
    g.Seconds(2);
    g.Shot("home", gameScene && g.Shown("Home"), "the home screen after the loading scene");
    if (!gameScene) return;

    if (game::HomeUI* home = Ui()->homeUI.get()) home->ShowSettings();
    g.Seconds(1);
    g.Shot("settings", g.Shown("Settings"), "the settings popup over the home screen");
    Popups()->ShowPopup(game::PopupUI::None);
    g.Frames(2);

    // The app-open advertisement, shown by its manager as when the game comes to the front.
    game::AppOpenAdManager* appOpen = game::AppOpenAdManager::ins.get();
    const bool adLoaded = g.Until([&] { return appOpen && appOpen->appOpenAd; }, 10);
    if (adLoaded) appOpen->ShowAppOpenAds();
    g.Frames(3);
    g.Shot("app-open-ad", adLoaded && AppOpenAds::Of(world).showing() && g.AppOpenOverlayDrawn(),
           "the app-open advertisement over the home screen");
    AppOpenAds::Of(world).Close();
    g.Until([&] { return !AppOpenAds::Of(world).showing(); }, 2);
    g.Frames(2);

    // Chapter 1 through the home screen's first chapter button.
    game::HomeUI* home = Ui()->homeUI.get();
    game::ChooseChapter* first = home && !home->chooseChapter.empty() ? home->chooseChapter[0].get() : nullptr;
    if (first) first->PlayChapter();
    const bool playing = first && g.Until([] { return Controller() && Controller()->mapController; }, 2);
    g.Seconds(2.5);  // the camera blend, the HUD's delayed counters and icons
    g.Shot("hud", playing && g.Shown("Gameplay"), "the chapter 1 HUD in play");
    if (!playing) return;

    game::GamePlayUI* hud = Ui()->gamePlay.get();
    if (hud) hud->PauseGame();
    g.Seconds(1);
    g.Shot("pause", g.Shown("Pause"), "the pause popup over the HUD");

    // Resuming asks for an interstitial; the first one of a run is never cooling down.
    game::PausePopup* pause = Popups()->pausePopup.get();
    if (pause) pause->Hide();
    SimulatedAdNetwork* network = Network(world);
    const bool interstitial = network && g.Until([&] { return network->showing(); }, 2);
    g.Frames(3);
    g.Shot("interstitial-ad", interstitial && network->overlay(), "the interstitial over the HUD after the pause");
    CloseAnyAd(world, g);

    // The controller's one-off reward timer opens the item-reward popup ten seconds on.
    if (game::GameController* gc = Controller()) gc->TimeShowPoupRewardsBox(0, 0);
    const bool rewards = g.Until([&] { return g.Shown("ItemRewards"); }, 12);
    g.Seconds(1);
    g.Shot("item-rewards", rewards && g.Shown("ItemRewards"), "the item-reward popup from the reward timer");
    Popups()->ShowPopup(game::PopupUI::None);
    g.Frames(2);

    // Half a swing: the pointer stands over the middle segment (x5), which is lit.
    Ui()->ShowUI(game::MenuUI::WinUI);
    g.Seconds(0.7);
    g.Shot("win", g.Shown("Win") && g.Shown("Win/Bar"), "the win screen with its multiplier bar");

    Ui()->ShowUI(game::MenuUI::WinFullChapterUI);
    g.Seconds(1.5);
    g.Shot("win-full-chapter", g.Shown("WinFullChapter"), "the win screen after the last chapter");

    Ui()->ShowUI(game::MenuUI::LoseUI);
    g.Seconds(1.5);
    g.Shot("lose", g.Shown("Lose"), "the lose screen");

    // No thanks: the map goes, an interstitial may be asked for, and the home screen is back.
    if (game::LoseUI* lose = Ui()->loseUI.get()) lose->NoThanks();
    g.Frames(2);
    CloseAnyAd(world, g);
    g.Seconds(1);

    // A player who never saw the cut-scenes gets them from the home screen's play button.
    if (home && g.Shown("Home")) home->PlayGame();
    g.Seconds(3.5);  // the first scene's cover has faded out
    g.Shot("tutorial", g.Shown("Tutorials"), "the tutorial cut-scene from the play button");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out)) {
        std::printf("FAIL cannot make the output folder %s\n", out.string().c_str());
        return 1;
    }
    testsupport::PrintLogErrorsOnly();

    testsupport::HiddenGlWindow window;
    if (std::string error; !window.Open("screen_gallery", kWidth, kHeight, error)) {
        std::printf("skipped: %s\n", error.c_str());
        return kSkip;
    }

    try {
        // A fresh player: the store and the service files live in a folder removed at the end.
        testsupport::GallerySession session("screen_gallery", kWidth, kHeight, kFrame);
        Check(session.started(), "the game started");
        if (session.started()) {
            Gallery gallery(session.world(), session.gl(), out);
            Walk(session.world(), gallery);
        }
    } catch (const std::exception& e) {
        Check(false, std::string("the gallery stopped: ") + e.what());
    }
    Check(Debug::ErrorCount() == 0, std::to_string(Debug::ErrorCount()) + " errors logged");
    Debug::SetSink(nullptr);
    std::printf("%s; images in %s\n", failures ? "FAILED" : "passed", out.string().c_str());
    return failures ? 1 : 0;
}
