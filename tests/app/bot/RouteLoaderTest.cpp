// Route files: a good one reads with its defaults; every broken step is refused with the file,
// the step index, the action and what is wrong; all problems of a file are reported together.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/common/bot/RouteLoader.h"
#include "engine/data/ContentSource.h"
#include "support/TempDir.h"

using namespace app::bot;

// The thirteen steps cover each action once, with "face" in both its forms, so the numbers below
// are positions in this list: 0 is the go, 7 the waitSeconds, 12 the watchAd. The top-level "//"
// key has to pass as a comment, although other unknown top-level keys are refused.
TEST(RouteLoader, ReadsEveryKindWithItsDefaults) {
    RouteLoadResult r = ParseRoute(R"({
        "//": "a comment",
        "chapter": 2,
        "steps": [
            {"go": [1, 0, 4.5], "within": 0.3, "timeout": 12, "note": "to the door"},
            {"goTo": "Map/Door"},
            {"face": "Map/Door"},
            {"face": [0, 1.5, 3]},
            {"tap": "use"},
            {"key": "Space"},
            {"waitScreen": "WinUI"},
            {"waitSeconds": 2},
            {"waitActive": "Map/Lift"},
            {"waitInactive": "Map/Lift"},
            {"waitControls": true},
            {"expectSpeech": "Where am I"},
            {"watchAd": false}
        ]})",
                                   "r.json");
    // Stops here on a failed parse, because the next line dereferences the optional route.
    ASSERT_TRUE(r.ok()) << r.ErrorText();
    const Route& route = *r.route;
    EXPECT_EQ(route.chapter, 2);
    // An assert, since the fixed indices up to 12 below would run past a shorter list.
    ASSERT_EQ(route.steps.size(), 13u);
    EXPECT_EQ(route.steps[0].kind, StepKind::Go);
    EXPECT_EQ(route.steps[0].point, glm::vec3(1, 0, 4.5f));
    EXPECT_FLOAT_EQ(route.steps[0].within, 0.3f);
    EXPECT_DOUBLE_EQ(route.steps[0].timeout, 12);
    EXPECT_EQ(route.steps[0].note, "to the door");
    // Step 1 gives no "within", so 1.5 is the default for goTo, while step 0 keeps its own 0.3.
    EXPECT_FLOAT_EQ(route.steps[1].within, 1.5f) << "goTo stops in front of the object";
    // Both forms of "face" load; hasPoint tells a step aimed at an object path from one aimed at
    // coordinates.
    EXPECT_FALSE(route.steps[2].hasPoint);
    EXPECT_TRUE(route.steps[3].hasPoint);
    EXPECT_EQ(route.steps[4].target, "use");
    EXPECT_DOUBLE_EQ(route.steps[7].seconds, 2);
    // Step 7 sets no "timeout", so this checks the value the loader supplies: it must exceed the 2
    // seconds being waited.
    EXPECT_GT(route.steps[7].timeout, 2) << "a wait never times out before it is over";
    EXPECT_FALSE(route.steps[12].watch);
    // The index is the zero-based place in the list, the same number the error messages give as
    // "step N".
    for (size_t i = 0; i < route.steps.size(); ++i) EXPECT_EQ(route.steps[i].index, static_cast<int>(i));
    EXPECT_EQ(route.steps[6].Describe(), "waitScreen \"WinUI\"");
    // The description prints whole coordinates without decimals and leaves out the step's
    // "within", "timeout" and note.
    EXPECT_EQ(route.steps[0].Describe(), "go [1, 0, 4.5]");
}

// Each case breaks one rule of a single step. The 1e39 cases are valid JSON numbers that fit a
// double but exceed the largest float, about 3.4e38, so they must be refused as not finite or not
// a usable distance.
TEST(RouteLoader, RefusesBrokenStepsWithTheIndexAndTheReason) {
    struct Case {
        const char* step;
        const char* message;
    } cases[] = {
        {R"({"go": [1, 2]})", "r.json: step 1 (go): needs a point [x, y, z] of three finite numbers"},
        {R"({"go": [1, "a", 2]})", "r.json: step 1 (go): needs a point [x, y, z]"},
        {R"({"goTo": ""})", "r.json: step 1 (goTo): needs an object path"},
        {R"({"face": 3})", "r.json: step 1 (face): needs an object path"},
        {R"({"face": [1, 2]})", "r.json: step 1 (face): needs an object path or a point [x, y, z]"},
        {R"({"tap": 7})", "r.json: step 1 (tap): needs an object path"},
        {R"({"key": "Shift"})", "r.json: step 1 (key): unknown key name \"Shift\""},
        {R"({"waitScreen": "Win"})", "r.json: step 1 (waitScreen): unknown screen \"Win\" (known: Loading, HomeUI"},
        {R"({"waitSeconds": -1})", "r.json: step 1 (waitSeconds): needs a number of seconds, 0 or more"},
        {R"({"waitControls": false})", "r.json: step 1 (waitControls): must be true"},
        {R"({"expectSpeech": ""})", "r.json: step 1 (expectSpeech): needs the text"},
        {R"({"watchAd": "yes"})", "r.json: step 1 (watchAd): needs true (watch to the end) or false (close it)"},
        {R"({"go": [0, 0, 0], "timeout": 0})", "r.json: step 1 (go): \"timeout\" must be a positive number"},
        {R"({"tap": "use", "within": 1})", "r.json: step 1 (tap): \"within\" only applies to go and goTo"},
        {R"({"go": [0, 0, 0], "within": -1})", "r.json: step 1 (go): \"within\" must be a positive distance"},
        {R"({"go": [0, 1e39, 0]})", "r.json: step 1 (go): needs a point [x, y, z] of three finite numbers"},
        {R"({"face": [-1e39, 0, 0]})", "r.json: step 1 (face): needs an object path or a point [x, y, z]"},
        {R"({"go": [0, 0, 0], "within": 1e39})", "r.json: step 1 (go): \"within\" must be a positive distance"},
        {R"({"tap": "use", "note": 5})", "r.json: step 1 (tap): \"note\" must be text"},
        {R"({"go": [0, 0, 0], "tap": "use"})", "r.json: step 1: two actions in one step (\"go\" and \"tap\")"},
        {R"({"Go": [0, 0, 0]})", "r.json: step 1: unknown key \"Go\" (did you mean \"go\"?)"},
        {R"({"timeout": 3})", "r.json: step 1: no action (one of go, goTo"},
        {R"([1, 2])", "r.json: step 1: a step must be an object"},
    };
    for (const Case& c : cases) {
        // A good step goes first, so the broken one sits at index 1 and a loader that always said
        // "step 0" would fail. The first case becomes {"steps": [{"waitSeconds": 1}, {"go": [1,
        // 2]}]}.
        std::string text = std::string(R"({"steps": [{"waitSeconds": 1}, )") + c.step + "]}";
        RouteLoadResult r = ParseRoute(text, "r.json");
        EXPECT_FALSE(r.ok()) << c.step;
        // One broken step must give exactly one message, with no follow-up errors; the assert also
        // guards errors[0] below.
        ASSERT_EQ(r.errors.size(), 1u) << c.step << "\n" << r.ErrorText();
        // rfind with position 0 can match only at the start, so this is a prefix test: a case may
        // leave off the end of a long message, such as the list of known screens.
        EXPECT_EQ(r.errors[0].rfind(c.message, 0), 0u) << "step: " << c.step << "\nwanted: " << c.message
                                                      << "\ngot:    " << r.errors[0];
    }
}

// These cases concern the file as a whole, so their messages carry no step index.
TEST(RouteLoader, RefusesBrokenFilesAndReportsEveryBadStep) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"steps\": [", "r.json: not valid JSON: "},
        {"[]", "r.json: a route file must be an object with a \"steps\" list"},
        {R"({"steps": {}})", "r.json: \"steps\" must be a list of steps"},
        {R"({"steps": [], "chapter": 4})", "r.json: \"chapter\" must be 1, 2 or 3"},
        {R"({"steps": [], "route": 1})", "r.json: unknown top-level key \"route\""},
        {R"({"steps": [[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]})", "r.json: nested deeper than 16 levels"},
    };
    for (const Case& c : cases) {
        RouteLoadResult r = ParseRoute(c.text, "r.json");
        EXPECT_FALSE(r.ok()) << c.text;
        // Only the first message is compared, and further ones are allowed, unlike the single-step
        // cases above.
        ASSERT_FALSE(r.errors.empty()) << c.text;
        EXPECT_EQ(r.errors[0].rfind(c.message, 0), 0u) << "wanted: " << c.message << "\ngot:    " << r.errors[0];
    }
    // Steps 0 and 2 are broken and step 1 is good: the loader must carry on after the first error,
    // and the good step still counts towards the index.
    RouteLoadResult two = ParseRoute(R"({"steps": [{"go": 1}, {"tap": "use"}, {"wait": 2}]})", "r.json");
    ASSERT_EQ(two.errors.size(), 2u) << two.ErrorText();
    EXPECT_NE(two.errors[0].find("step 0"), std::string::npos);
    EXPECT_NE(two.errors[1].find("step 2"), std::string::npos);
}

TEST(RouteLoader, AMissingFileIsNoRouteAndAFileOnDiskReads) {
    testsupport::TempDir dir;
    // With neither spelling on disk, the path falls back to the capitalised name, which the error
    // text then shows.
    RouteLoadResult none = LoadRouteFile(ChapterRoutePath(dir.path(), 2));
    // The missing flag separates an absent route from a broken one; both fail ok().
    EXPECT_TRUE(none.missing);
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.ErrorText().find("Chapter2.json: no such route file"), std::string::npos) << none.ErrorText();

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(ChapterRoutePath(dir.path(), 1)) << R"({"chapter": 1, "steps": [{"waitSeconds": 1}]})";
    RouteLoadResult one = LoadRouteFile(ChapterRoutePath(dir.path(), 1));
    ASSERT_TRUE(one.ok()) << one.ErrorText();
    EXPECT_FALSE(one.missing);
    EXPECT_EQ(one.route->steps.size(), 1u);

    // The order matters: the lower-case file is checked while alone, then the capitalised one is
    // added and must win. The two are separate files only where the file system distinguishes
    // case.
    std::ofstream(dir.path() / "chapter3.json") << R"({"steps": []})";
    EXPECT_EQ(ChapterRoutePath(dir.path(), 3).filename(), "chapter3.json") << "the lower-case name when alone";
    std::ofstream(dir.path() / "Chapter3.json") << R"({"steps": []})";
    EXPECT_EQ(ChapterRoutePath(dir.path(), 3).filename(), "Chapter3.json");
}

// A route path may name anything: each of these is refused at once, without reading it whole
// (a link to /dev/zero once grew the process without end, a FIFO hung the start).
TEST(RouteLoader, OnlyRegularFilesUnderTheContentLimitAreRead) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    // The link leads to a device that never reaches end of file, so a size limit applied after
    // reading would not help.
    fs::create_symlink("/dev/zero", dir.path() / "zero.json");
    // Nothing writes to this FIFO, so an ordinary blocking open for reading would wait forever;
    // the refusal has to come before that.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder.json");
    // Sparse: one byte past the limit costs no disk.
    std::ofstream(dir.path() / "huge.json") << R"({"steps": []})";
    fs::resize_file(dir.path() / "huge.json", engine::kMaxContentFileBytes + 1);
    std::ofstream(dir.path() / "limit.json") << R"({"steps": []})";
    // Growing the file fills it with zero bytes after the JSON, so the last check also needs the
    // loader to accept that padding.
    fs::resize_file(dir.path() / "limit.json", engine::kMaxContentFileBytes);
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"zero.json", "zero.json: not a regular file"},
        {"fifo.json", "fifo.json: not a regular file"},
        {"folder.json", "folder.json: is a directory"},
        {"huge.json", "huge.json: larger than 8 MiB"},
    };
    for (const auto& c : cases) {
        RouteLoadResult r = LoadRouteFile(dir.path() / c.file);
        EXPECT_FALSE(r.ok()) << c.file;
        // These paths exist, so they must not pass for a chapter without a route.
        EXPECT_FALSE(r.missing) << c.file;
        EXPECT_NE(r.ErrorText().find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot:    " << r.ErrorText();
    }
    // Together with huge.json, one byte longer, this pins the limit as inclusive.
    EXPECT_TRUE(LoadRouteFile(dir.path() / "limit.json").ok()) << "a file of exactly the limit is read";
}
