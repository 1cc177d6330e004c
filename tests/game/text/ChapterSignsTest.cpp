// The shipped chapters' wall signs read their words from the text table, an included piece takes
// its line from the map's override, and no sign shows a bare key.
#include <gtest/gtest.h>

#include <string>

#include "e2e/GameSceneFixture.h"
#include "engine/render/TextMesh.h"
#include "game/core/Prefs.h"
#include "game/text/TextTable.h"

namespace {

// Runs once for each chapter number, starting the real game scene at that chapter.
class ChapterSigns : public e2e::GameSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChapterSigns, EveryShownSignReadsItsLine) {
    // Without the scene there is nothing to check, so the test reports itself skipped, with the
    // load error as the reason.
    if (SceneMissing()) GTEST_SKIP() << loadError;
    const int chapter = GetParam();
    // One table serves all chapters; the loop below passes over rows that belong to another one. A
    // path is looked up from the chapter's root object, so its first part must match the chapter
    // number.
    struct Sign {
        int chapter;
        const char* path;
        const char* shown;
    } signs[] = {
        {1, "Chapter1/BlueSign", "LIGHT BLUE - WARD A"},
        {1, "Chapter1/LiftSign", "SHIVERHALL\nNURSERY WING"},
        {1, "Chapter1/ToysCounter", "0/5Toys"},
        {1, "Chapter1/Desks/D1/Rank", "II"},
        {1, "Chapter1/Desks/D2/Rank", "III"},
        {1, "Chapter1/Hints/Unsolved", "? - ? - ?"},
        {2, "Chapter2/WireRoom/DangerSign", "DANGER\nLIVE WIRES"},
        {2, "Chapter2/ChaseCorridor/TrapSign", "KEEP OUT"},
        {3, "Chapter3/Signs/Title", "CHAPTER 3\nTHE AVIARY"},
        {3, "Chapter3/Numbers/N4/Order", "IIII"},
        {3, "Chapter3/Numbers/N4/Digit", "9"},
    };
    game::Prefs::LEVEL = 2;  // every chapter open
    ASSERT_TRUE(StartChapter(chapter));
    for (const Sign& s : signs) {
        if (s.chapter != chapter) continue;
        engine::GameObject* go = world->Find(s.path);
        ASSERT_TRUE(go && go->activeInHierarchy()) << s.path;
        auto* mesh = go->GetComponent<engine::TextMesh>();
        ASSERT_TRUE(mesh) << s.path;
        EXPECT_EQ(mesh->text, s.shown) << s.path;
    }
    engine::GameObject* map = world->Find(("Chapter" + std::to_string(chapter)).c_str());
    ASSERT_TRUE(map);
    // Covers signs missing from the table above: a text that is itself a key was never replaced by
    // its line.
    for (engine::TextMesh* mesh : map->GetComponentsInChildren<engine::TextMesh>(false))
        EXPECT_FALSE(game::Texts::Has(mesh->text)) << mesh->gameObject()->path() << " shows the key " << mesh->text;
}

// A new chapter needs its number here; rows added to the table alone would never be reached.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterSigns, ::testing::Values(1, 2, 3));

}  // namespace
