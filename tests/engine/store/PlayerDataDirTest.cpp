/*
 * Checks which folder PlayerDataDir picks for the player's data, and what it creates or leaves
 * alone there. The tests work inside a fresh temporary folder, and the table test points HOME and
 * XDG_DATA_HOME into it. The fixture gathers Debug's error lines in a list, which tells a quiet
 * success from a reported failure.
 */
#include "engine/base/DataDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

using testsupport::ScopedEnv;

class PlayerDataDirTest : public ::testing::Test {
protected:
    PlayerDataDirTest() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string, and root
        // can be set only after the call.
        std::string pattern = (fs::temp_directory_path() / "shiverhall-datadir-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        Debug::SetEchoToStderr(false);
        Debug::SetSink([this](LogKind kind, std::string_view line) {
            if (kind == LogKind::Error) errors.emplace_back(line);
        });
    }
    ~PlayerDataDirTest() override {
        // The sink captures this, so it must go before the errors list it appends to is destroyed.
        Debug::SetSink(nullptr);
        Debug::SetEchoToStderr(true);
        // The error_code overload does not throw, which matters in a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    ScopedEnv env;
    std::vector<std::string> errors;
};

TEST_F(PlayerDataDirTest, PicksOverrideThenXdgThenHomeAndCreatesIt) {
    const std::string home = (root / "home").string(), xdg = (root / "xdg").string();
    const struct {
        const char* name;
        std::optional<fs::path> override;
        const char* xdg;
        fs::path expected;
    } cases[] = {
        {"override wins", root / "custom" / "nested", xdg.c_str(), root / "custom" / "nested"},
        {"xdg", std::nullopt, xdg.c_str(), root / "xdg" / "shiverhall"},
        {"empty override is no override", fs::path(), xdg.c_str(), root / "xdg" / "shiverhall"},
        {"no xdg", std::nullopt, nullptr, root / "home" / ".local" / "share" / "shiverhall"},
        {"empty xdg is ignored", std::nullopt, "", root / "home" / ".local" / "share" / "shiverhall"},
        {"relative xdg is ignored", std::nullopt, "relative/data", root / "home" / ".local" / "share" / "shiverhall"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv scoped;
        scoped.Set("HOME", home.c_str());
        scoped.Set("XDG_DATA_HOME", c.xdg);
        const fs::path dir = PlayerDataDir(c.override);
        EXPECT_EQ(dir, c.expected);
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_EQ(dir / kStoreFileName, c.expected / "progress.db");
        // Several rows expect the same folder, so it is removed to make the next row create it
        // again.
        fs::remove_all(c.expected);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(PlayerDataDirTest, ExistingDirectoryIsKeptAsItIs) {
    const fs::path dir = root / "saves";
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the 4 bytes are on disk before
    // the size is read.
    std::ofstream(dir / "progress.db") << "data";
    EXPECT_EQ(PlayerDataDir(dir), dir);
    EXPECT_EQ(fs::file_size(dir / "progress.db"), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerDataDirTest, DirectoryThatCannotBeCreatedIsReported) {
    // A regular file stands where a parent folder is needed, so creating the folder below it must
    // fail. The wanted path is still returned, with one error naming it.
    std::ofstream(root / "a file") << "x";
    const fs::path wanted = root / "a file" / "saves";
    EXPECT_EQ(PlayerDataDir(wanted), wanted);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(wanted.string()), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace engine
