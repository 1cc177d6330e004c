// The desktop program's command line: window, screenshot and size choices.
#include <gtest/gtest.h>

#include <vector>

#include "app/common/AppOptions.h"

namespace {

// Takes the list by value so that it can be altered here while the caller's table row stays as it
// was.
std::optional<app::AppOptions> Parse(std::vector<const char*> args, std::string& error) {
    // Slot 0 is the program name, as in a real argv, so the cases list only options: {"--size",
    // "800"} reaches the parser with a count of 3.
    args.insert(args.begin(), "shiverhall");
    // The array ends at the last argument with no null pointer after it, so the count is the
    // parser's only bound. A trailing "--seed" with no value relies on that.
    return app::AppOptions::Parse(static_cast<int>(args.size()), const_cast<char**>(args.data()), error);
}

}  // namespace

TEST(AppOptionsWindow, WindowScreenshotSizeAndRenderScaleChoicesParseOrAreRefusedWithAReason) {
    const struct {
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{}, ""},
        {{"--window", "--size", "800x600"}, ""},
        {{"--screenshot", "shot.png", "--frames", "5"}, ""},
        {{"--headless", "--frames", "10"}, ""},
        {{"--window", "--headless"}, "exclude each other"},
        {{"--autoplay", "--window"}, "plays headless"},
        {{"--screenshot", "shot.png", "--headless"}, "needs a window"},
        {{"--screenshot"}, "needs a value"},
        {{"--screenshot", ""}, "needs a file name"},
        {{"--size", "800"}, "WIDTHxHEIGHT"},
        {{"--size", "8x600"}, "WIDTHxHEIGHT"},
        {{"--size", "800x-600"}, "WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "WIDTHxHEIGHT"},
        {{"--render-scale", "0.5"}, ""},
        {{"--render-scale", "0.25"}, ""},
        {{"--render-scale", "1"}, ""},
        {{"--render-scale", "0.2"}, "0.25..1"},
        {{"--render-scale", "1.5"}, "0.25..1"},
        {{"--render-scale", "half"}, "0.25..1"},
        {{"--render-scale", "nan"}, "0.25..1"},
        {{"--render-scale"}, "needs a value"},
        {{"--data-dir", "/tmp/x", "--content", "/tmp/c"}, ""},
        {{"--data-dir", ""}, "--data-dir needs a folder name"},
        {{"--content", ""}, "--content needs a folder name"},
        {{"--frames", "-1"}, "whole number >= 0"},
        {{"--frames", "3.5"}, "whole number >= 0"},
        {{"--frame-time", "0"}, "(0, 1]"},
        {{"--frame-time", "2"}, "(0, 1]"},
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed"}, "--seed needs a value"},
    };
    for (const auto& c : cases) {
        // A fresh string per row, so a message left by one refused row can't satisfy the next.
        std::string error;
        const auto o = Parse(c.args, error);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        // Tests the first character, not the pointer: "" starts with the terminator and marks a
        // row that must be accepted.
        if (!*c.error) {
            EXPECT_TRUE(o.has_value()) << line << ": " << error;
        } else {
            EXPECT_FALSE(o.has_value()) << line;
            // Matches a fragment, so the wording around it may change; "0.25..1" serves four
            // different bad scales.
            EXPECT_NE(error.find(c.error), std::string::npos) << line << ": " << error;
        }
    }
    std::string error;
    const auto o = Parse({"--size", "800x600", "--screenshot", "a.png"}, error);
    // Stops the test here on a refusal, since the lines below dereference the result.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_EQ(o->screenshot, std::filesystem::path("a.png"));
    // Asking for a screenshot sets neither mode flag, although the table shows it being refused
    // together with --headless.
    EXPECT_FALSE(o->headless || o->window);
    EXPECT_FALSE(o->renderScale);  // unset: the window follows the frame time
    // 0.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(Parse({"--render-scale", "0.5"}, error)->renderScale, 0.5f);
    EXPECT_TRUE(Parse({"--retro", "--window"}, error)->retro);
    // Numbers land in their fields; what the parser does not know is handed on in order.
    const auto run = Parse({"--frames", "12", "--bogus", "--seed", "9", "--frame-time", "0.5", "--autoplay", "x"}, error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->frames, 12);
    EXPECT_EQ(run->seed, 9u);
    EXPECT_EQ(run->frameTime, 0.5);
    EXPECT_TRUE(run->autoplay);
    // The unknown "--bogus" doesn't swallow "--seed", and "x" is left over because --autoplay
    // takes no value.
    EXPECT_EQ(run->rest, (std::vector<std::string>{"--bogus", "x"}));
    const auto defaults = Parse({}, error);
    EXPECT_EQ(defaults->width, 1280);  // landscape by default
    EXPECT_EQ(defaults->height, 720);
    EXPECT_FALSE(defaults->retro);
}
