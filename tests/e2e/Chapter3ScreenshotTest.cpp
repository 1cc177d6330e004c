// Four pictures of chapter 3 taken while the bot plays its winning route, through the GL
// renderer in a hidden window: the camera tour over the bird pens, the full nest before the
// open gate, the rocket leaving the cannon and the full blood bottle's view over the ward.
// Runs only when SHIVERHALL_SCREENSHOTS names a folder and a display is there (for example
// under xvfb-run); otherwise it is skipped.
#include <gtest/gtest.h>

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
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"

namespace {

class Chapter3Screenshots : public e2e::GameSceneTest {
protected:
    /// One picture: taken once `when` has held for `hold` seconds of game time.
    struct Shot {
        std::string file;
        std::function<bool()> when;
        double hold = 0;
        double since = -1;
        int phase = 0;  // 0 waiting, 1 backend in, 2.. frames rendered, -1 done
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
        if (++s.phase < 4) return;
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

TEST_F(Chapter3Screenshots, KeyMomentsOfTheWinningRoute) {
    const char* dir = std::getenv("SHIVERHALL_SCREENSHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set SHIVERHALL_SCREENSHOTS to a folder to take the pictures";
    if (!app::SdlWindow::DisplayAvailable()) GTEST_SKIP() << "no display to render on";
    if (SceneMissing()) GTEST_SKIP() << "the game scene does not load: " << loadError;
    std::filesystem::create_directories(dir);
    app::SdlWindow window;
    std::string error;
    auto& screen = engine::ScreenSize::Of(*world);
    if (!window.Open("chapter3 screenshots", screen.width(), screen.height(), false, error))
        GTEST_SKIP() << "no GL window: " << error;

    game::Prefs::LEVEL = 2;
    ASSERT_TRUE(StartChapter(3));

    const std::filesystem::path out(dir);
    std::vector<Shot> shots;
    shots.push_back({(out / "chapter3-bird-tour.png").string(), [this] { return Active("Chapter3/Birds/Tour/Cam3"); }, 3.0});
    shots.push_back({(out / "chapter3-nest-gate-open.png").string(), [this] { return Active("Chapter3/Lamps/GateOpen"); }, 2.8});
    shots.push_back({(out / "chapter3-cannon-fires.png").string(),
                     [this] { return Active("Chapter3/RocketRoom/Cannon/Shot/Bullet"); }, 0.5});
    shots.push_back({(out / "chapter3-blood-bottle-full.png").string(),
                     [this] { return Active("Chapter3/Ward/BloodBottle/View2"); }, 1.2});
    std::vector<std::string> written;
    world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        for (Shot& s : shots) Step(s, world->time.time, written);
    }, 1000);

    const auto file = std::filesystem::path(SHIVERHALL_CONTENT_DIR) / "routes" / "chapter3.json";
    app::bot::RouteLoadResult route = app::bot::LoadRouteFile(file);
    ASSERT_TRUE(route.ok()) << route.ErrorText();
    bot->Start(*route.route);
    app::bot::BotResult r = bot->Run(frameTime, 600);
    engine::RenderWorld::Of(*world).SetBackend(nullptr);
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(written.size(), shots.size());
    for (const std::string& f : written) std::printf("[ chapter3 ] screenshot %s\n", f.c_str());
}

}  // namespace
