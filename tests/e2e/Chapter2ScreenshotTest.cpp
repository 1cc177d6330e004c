// Four pictures of chapter 2 taken while the bot plays its winning route, through the GL
// renderer in a hidden window: the button chain with the dark rooms lit, the solved wire board, the
// look-at-snail camera and the paper ending's reveal. Runs only when SHIVERHALL_SCREENSHOTS names
// a folder and a display is there (for example under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "app/common/SdlWindow.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"

namespace {

class Chapter2Screenshots : public e2e::GameSceneTest {
protected:
    /// One picture: taken once `when` has held for `hold` seconds of game time.
    struct Shot {
        std::string file;
        std::function<bool()> when;
        double hold = 0;
        double since = -1;
        int phase = 0;  // 0 waiting, 1 backend in, 2.. frames rendered, -1 done
        /// Frames rendered before the picture; the ones after the first few are timed.
        int frames = 3;
        std::chrono::steady_clock::time_point timedFrom{};
    };

    bool Active(const char* path) const {
        engine::GameObject* go = world->Find(path);
        return go && go->activeInHierarchy();
    }

    // The GL backend goes in for the picture's frames only, so the rest of the route runs at
    // headless speed.
    void Step(Shot& s, double t, std::vector<std::string>& written) {
        if (s.phase < 0) return;
        if (s.phase == 0) {
            if (!s.when()) {
                s.since = -1;
                return;
            }
            if (s.since < 0) s.since = t;
            if (t - s.since < s.hold) return;
            auto& screen = engine::ScreenSize::Of(*world);
            auto backend = std::make_unique<engine::GlRenderBackend>(*world);
            backend->SetViewport(screen.width(), screen.height());
            gl = backend.get();
            engine::RenderWorld::Of(*world).SetBackend(std::move(backend));
            s.phase = 1;
            return;
        }
        ++s.phase;
        if (s.phase == 4) s.timedFrom = std::chrono::steady_clock::now();
        if (s.phase < s.frames + 1) return;
        if (s.frames > 3) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.timedFrom).count();
            std::printf("[ chapter2 ] %s: %.1f ms a frame with the GL renderer over %d frames (game and render)\n",
                        s.file.c_str(), ms / (s.frames - 3), s.frames - 3);
        }
        int w = 0, h = 0;
        std::vector<uint8_t> rgba = gl->ReadPixels(w, h);
        std::string error;
        if (engine::WritePng(s.file, w, h, rgba, error)) written.push_back(s.file);
        else ADD_FAILURE() << "cannot write " << s.file << ": " << error;
        engine::RenderWorld::Of(*world).SetBackend(nullptr);
        gl = nullptr;
        s.phase = -1;
    }

    engine::GlRenderBackend* gl = nullptr;
};

TEST_F(Chapter2Screenshots, KeyMomentsOfTheWinningRoute) {
    const char* dir = std::getenv("SHIVERHALL_SCREENSHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set SHIVERHALL_SCREENSHOTS to a folder to take the pictures";
    if (!app::SdlWindow::DisplayAvailable()) GTEST_SKIP() << "no display to render on";
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    std::filesystem::create_directories(dir);
    app::SdlWindow window;
    std::string error;
    auto& screen = engine::ScreenSize::Of(*world);
    if (!window.Open("chapter2 screenshots", screen.width(), screen.height(), false, error))
        GTEST_SKIP() << "no GL window: " << error;

    game::Prefs::LEVEL = 1;
    ASSERT_TRUE(StartChapter(2));

    const std::filesystem::path out(dir);
    std::vector<Shot> shots;
    shots.push_back({(out / "chapter2-dark-rooms-lit.png").string(),
                     [this] { return Active("Chapter2/DarkRooms/CargoLift"); }, 0.0});
    shots.push_back({(out / "chapter2-wire-board-pass.png").string(), [this] {
                         engine::GameObject* text = world->Find("Chapter2/WireRoom/Board/Text");
                         auto* mesh = text ? text->GetComponent<engine::TextMesh>() : nullptr;
                         return mesh && mesh->text == "PASS";
                     }, 0.2});
    shots.push_back({(out / "chapter2-snail-look.png").string(),
                     [this] { return Active("Chapter2/SnailHall/Corridor/LookCam"); }, 0.5});
    shots.back().frames = 63;  // the corridor's look-back over most of the map: timed
    shots.push_back({(out / "chapter2-paper-reveal.png").string(),
                     [this] { return Active("Chapter2/PaperRoom/Ending/View1"); }, 2.5});
    std::vector<std::string> written;
    world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        for (Shot& s : shots) Step(s, world->time.time, written);
    }, 1000);

    const auto file = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / "chapter2.json";
    app::bot::RouteLoadResult route = app::bot::LoadRouteFile(file);
    ASSERT_TRUE(route.ok()) << route.ErrorText();
    bot->Start(*route.route);
    app::bot::BotResult r = bot->Run(frameTime, 600);
    engine::RenderWorld::Of(*world).SetBackend(nullptr);
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(written.size(), shots.size());
    for (const std::string& f : written) std::printf("[ chapter2 ] screenshot %s\n", f.c_str());
}

}  // namespace
