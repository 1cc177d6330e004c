/*
 * Takes pictures of the game by putting a GL renderer into the world for a few frames, saving the
 * last one and removing the renderer again. Shoot does this at once, while PlayRouteTakingShots
 * lets a render hook advance each shot through its phases as the route plays. OpenScreenshots must
 * have returned an empty string first, since both need the window's context.
 */
#include "support/ScreenshotSceneFixture.h"

#include <cstdio>
#include <cstdlib>

#include "app/common/SdlWindow.h"

namespace testsupport {

// The world is inherited, so it is destroyed after window_; the renderer has to be taken out here,
// while the context still exists.
ScreenshotSceneTest::~ScreenshotSceneTest() {
    // A test stopped mid-picture must not leave GL objects to outlive the window's context.
    if (gl_ && world) RemoveGl();
}

std::string ScreenshotSceneTest::OpenScreenshots(const std::string& label) {
    label_ = label;
    const char* dir = std::getenv("SHIVERHALL_SCREENSHOTS");
    if (!dir || !*dir) return "set SHIVERHALL_SCREENSHOTS to a folder to take the pictures";
    if (!app::SdlWindow::DisplayAvailable()) return "no display to render on";
    if (SceneMissing()) return "the game scene does not load: " + loadError;
    std::filesystem::create_directories(dir);
    out = dir;
    const engine::ScreenSize& screen = engine::ScreenSize::Of(*world);
    std::string error;
    if (!window_.Open(label + " screenshots", screen.width(), screen.height(), error)) return "no GL window: " + error;
    return "";
}

void ScreenshotSceneTest::Shoot(const std::string& file) {
    gl_ = &InstallGlBackend(*world);
    for (int i = 0; i < 3; ++i) world->Step(frameTime);
    std::string error;
    EXPECT_TRUE(SaveFrame(*gl_, file, error)) << file << ": " << error;
    RemoveGl();
    std::printf("[ %s ] screenshot %s\n", label_.c_str(), file.c_str());
}

void ScreenshotSceneTest::PlayRouteTakingShots(const std::string& route, std::vector<Shot> shots) {
    std::vector<std::string> written;
    // The hook holds references to the local shots and written, so it must be removed before this
    // method returns.
    const int hook = world->AddPhaseHook(engine::FramePhase::Render, [&](float) {
        for (Shot& s : shots) Step(s, world->time.time, written);
    }, 1000);
    const app::bot::BotResult r = PlayRoute(route, 600);
    world->RemovePhaseHook(hook);
    // Clears a renderer left by a shot the route's end cut short. It precedes ASSERT_TRUE, which
    // leaves the method on failure.
    RemoveGl();
    ASSERT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(written.size(), shots.size());
    for (const std::string& f : written) std::printf("[ %s ] screenshot %s\n", label_.c_str(), f.c_str());
}

void ScreenshotSceneTest::Step(Shot& s, double t, std::vector<std::string>& written) {
    if (s.phase < 0) return;
    if (s.phase == 0) {
        if (!s.when()) {
            // Any break in the condition restarts the hold: with hold 2, true from t = 5 without a
            // gap installs the renderer at t = 7.
            s.since = -1;
            return;
        }
        if (s.since < 0) s.since = t;
        if (t - s.since < s.hold) return;
        gl_ = &InstallGlBackend(*world);
        s.phase = 1;
        return;
    }
    ++s.phase;
    // Timing starts at the third frame after the install. With frames = 10 the picture comes at
    // phase 11, seven frames later, which is the frames - 3 used as divisor.
    if (s.phase == 4) s.timedFrom = std::chrono::steady_clock::now();
    if (s.phase < s.frames + 1) return;
    if (s.frames > 3) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.timedFrom).count();
        std::printf("[ %s ] %s: %.1f ms a frame with the GL renderer over %d frames (game and render)\n", label_.c_str(),
                    s.file.c_str(), ms / (s.frames - 3), s.frames - 3);
    }
    std::string error;
    if (SaveFrame(*gl_, s.file, error)) written.push_back(s.file);
    else ADD_FAILURE() << "cannot write " << s.file << ": " << error;
    RemoveGl();
    s.phase = -1;
}

void ScreenshotSceneTest::RemoveGl() {
    engine::RenderWorld::Of(*world).SetBackend(nullptr);
    gl_ = nullptr;
}

}  // namespace testsupport
