// The game: a desktop window when a display exists, headless otherwise (or when asked). A
// headless run without a frame count is the bot playing the chapters from the home screen.
#include <csignal>
#include <cstdio>
#include <string>

#include "app/common/AppOptions.h"
#include "app/common/HeadlessRun.h"
#include "app/common/bot/AutoplayRun.h"
#include "app/common/SdlWindow.h"
#include "app/common/WindowRun.h"

int main(int argc, char** argv) {
    // Past a file size limit a write must fail like a full disk, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto options = app::AppOptions::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "shiverhall: %s\n%s\n", error.c_str(), app::AppOptions::Usage());
        return 2;
    }
    for (const std::string& arg : options->rest) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", app::AppOptions::Usage());
            return 0;
        }
        std::fprintf(stderr, "shiverhall: unknown argument '%s'\n%s\n", arg.c_str(), app::AppOptions::Usage());
        return 2;
    }
    auto headless = [&options] {
        return options->autoplay || options->frames < 0 ? app::bot::RunAutoplay(*options) : app::RunHeadless(*options);
    };
    if (options->headless || options->autoplay) return headless();
    const bool mustWindow = options->window || options->screenshot;
    if (!app::SdlWindow::DisplayAvailable()) {
        if (mustWindow) {
            std::fprintf(stderr, "shiverhall: %s needs a display (none found; try xvfb-run -a)\n",
                         options->screenshot ? "--screenshot" : "--window");
            return 1;
        }
        return headless();
    }
    return app::RunWindow(*options);
}
