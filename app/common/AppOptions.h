#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Command-line options shared by the game and the tools.
struct AppOptions {
    bool headless = false;           // --headless: no window even when a display exists
    bool autoplay = false;           // --autoplay: the bot plays the chapters headless
    bool window = false;             // --window: a window or a clear failure, never headless
    int frames = -1;                 // -1: run until the game quits (headless: a default)
    double frameTime = 1.0 / 60.0;   // the fixed frame time of headless runs
    uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;  // default: the content/ folder of the build
    std::optional<std::filesystem::path> screenshot;  // --screenshot: frames at frameTime, then a PNG
    int width = 1280;                // --size WxH: the window's size (landscape by default)
    int height = 720;
    std::optional<float> renderScale;  // --render-scale S (0.25..1); unset: follows the frame time
    bool retro = false;              // --retro: the 3D at a fixed 480 x 270, blown up in whole blocks
    bool plain = false;              // --plain: no finishing look (3D by frame time, no dither, grain, vignette)
    std::vector<std::string> rest;   // arguments the parser did not know

    /// Parses argv; on a malformed value returns nullopt and sets error.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};

}  // namespace app
