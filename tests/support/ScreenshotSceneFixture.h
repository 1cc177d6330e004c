#pragma once
// The game's real scenes (e2e::GameSceneTest) with a hidden GL window, for the tests that write
// pictures of the game into the folder SHIVERHALL_SCREENSHOTS names. The GL renderer goes in
// only for a picture's frames, so the rest of a route runs at headless speed.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/GameSceneFixture.h"
#include "support/GlCapture.h"

namespace testsupport {

class ScreenshotSceneTest : public e2e::GameSceneTest {
protected:
    ~ScreenshotSceneTest() override;

    /// One picture: taken once `when` has held for `hold` seconds of game time.
    struct Shot {
        std::string file;
        std::function<bool()> when;
        double hold = 0;
        double since = -1;
        int phase = 0;  // 0 waiting, 1 backend in, 2.. frames rendered, -1 done
        /// Frames rendered before the picture; the ones after the first three are timed.
        int frames = 3;
        std::chrono::steady_clock::time_point timedFrom{};
    };

    /// Why no pictures can be taken, for the test to skip with: SHIVERHALL_SCREENSHOTS unset, no
    /// display, the scene not loading or no GL window. Empty once `out` exists and the window is
    /// open; `label` names the window and starts the lines printed.
    std::string OpenScreenshots(const std::string& label);

    /// Renders three frames with the GL renderer and writes the last one to `file`.
    void Shoot(const std::string& file);

    /// Plays the route content/routes/<route>.json (600 s at most), taking each of `shots` on the
    /// way; fails unless the route is won and every picture written.
    void PlayRouteTakingShots(const std::string& route, std::vector<Shot> shots);

    /// The folder the pictures go to.
    std::filesystem::path out;

private:
    void Step(Shot& s, double t, std::vector<std::string>& written);
    void RemoveGl();

    std::string label_;
    HiddenGlWindow window_;
    engine::GlRenderBackend* gl_ = nullptr;
};

}  // namespace testsupport
