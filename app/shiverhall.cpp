// The game. Headless for now: runs the loading scene for a number of fixed frames and prints
// a one-line summary.
#include <cstdio>
#include <string>

#include "app/common/AppOptions.h"
#include "app/common/HeadlessRun.h"

int main(int argc, char** argv) {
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
    return app::RunHeadless(*options);
}
