// The four-digit code lock of map 3: the display as digits come in, the verdict and its timing.
#include "engine/render/TextMesh.h"
#include "game/items/MiniGameChangeColor.h"
#include "PuzzleFixture.h"

using namespace engine;
using namespace game;

namespace {

// The count picks that many digits from the front of the list, and dashes fill the places left of
// them: with 2 entered of 2, 7, 4, 9 the result is "- - 2 7". A count of zero, below zero or above
// the list's size gives an empty string, so the all-dash display comes from EmptyDisplay instead.
TEST(CodeDisplay, FillsFromTheRightOneDashPerDigit) {
    const std::vector<int> digits = {2, 7, 4, 9};
    const std::pair<int, const char*> cases[] = {
        {1, "- - - 2"}, {2, "- - 2 7"}, {3, "- 2 7 4"}, {4, "2 7 4 9"}, {0, ""}, {5, ""}, {-1, ""}};
    for (const auto& [entered, shown] : cases)
        EXPECT_EQ(MiniGameChangeColor::CodeDisplay(digits, entered), shown) << entered;
    EXPECT_EQ(MiniGameChangeColor::CodeDisplay({10, 0, 0, 3}, 4), "10 0 0 3");  // plain decimal
    EXPECT_EQ(MiniGameChangeColor::EmptyDisplay(4), "- - - -");
}

class CodeLockTest : public puzzles::PuzzleTest {
protected:
    // The base constructor has already sized miniGames to one entry, so slot 0 can be filled here.
    // No key gets a textCode, so tests that set none rely on the component's default, 2 7 4 9.
    CodeLockTest() {
        display = Make("Display", mc->gameObject())->AddComponent<TextMesh>();
        display->SetText("- - - -");
        // Keys overwrite these slots in place, from the first one on.
        mc->miniGames[0].numberCode = {0, 0, 0, 0};
        gate = Make("Gate", mc->gameObject());
        mc->miniGames[0].moveObj = &gate->transform;
        mc->miniGames[0].rotations = Rotation::MOVEZ;
        mc->miniGames[0].rotation = 4;
        rocket = Make("Rocket", mc->gameObject(), false);
        // The digit is both the key's id and its index in keys, which Enter relies on.
        for (int digit = 0; digit <= 9; ++digit) {
            keys.push_back(Piece<MiniGameChangeColor>("Key" + std::to_string(digit), GameItem::MINIGAME1MAP3, digit));
            keys.back()->textMeshCode = display;
            keys.back()->setAciveObj = rocket;
        }
        // A second pass, because each key lists all ten, itself included, and they must exist
        // first.
        for (auto* k : keys)
            for (auto* other : keys) k->setActiveCondition.push_back(other->gameObject());
    }
    // Digits must be 0 to 9, as they index keys. No time passes between taps.
    void Enter(const std::vector<int>& digits) {
        for (int d : digits) Tap(keys[static_cast<size_t>(d)]);
    }
    // AllKeys(false) means that all ten are off, which is stricter than !AllKeys(true).
    bool AllKeys(bool on) const {
        for (auto* k : keys)
            if (k->boxCollider->enabled() != on) return false;
        return true;
    }

    TextMesh* display = nullptr;
    GameObject* gate = nullptr;
    GameObject* rocket = nullptr;
    std::vector<MiniGameChangeColor*> keys;
};

TEST_F(CodeLockTest, KeysWriteTheDisplayAndCountDigits) {
    const char* shown[] = {"- - - 2", "- - 2 7", "- 2 7 4"};
    const int digits[] = {2, 7, 4};
    for (int i = 0; i < 3; ++i) {
        Tap(keys[static_cast<size_t>(digits[i])]);
        EXPECT_EQ(display->text, shown[i]);
        EXPECT_EQ(mc->countMiniGame, i + 1);
        EXPECT_TRUE(AllKeys(true));  // the lock waits for the next key
    }
    EXPECT_EQ(Count("PressPasswordCode"), 3);
    // Digits are stored in order of entry although the display fills from the right; the fourth
    // slot still holds its initial 0.
    EXPECT_EQ(mc->miniGames[0].numberCode, (std::vector<int>{2, 7, 4, 0}));
}

TEST_F(CodeLockTest, OpensExactlyWhenTheDisplayEqualsTheCode) {
    struct Case {
        const char* textCode;
        std::vector<int> digits;
        bool opens;
    };
    const Case cases[] = {{"2 7 4 9", {2, 7, 4, 9}, true},
                          {"2 7 4 9", {9, 4, 7, 2}, false},
                          {"2 7 4 9", {2, 7, 4, 8}, false},
                          {"0 0 0 1", {0, 0, 0, 1}, true},
                          {"2749", {2, 7, 4, 9}, false}};  // not in the display's form: never opens
    for (const auto& c : cases) {
        // One lock serves every case, and an opening leaves its keys off, so the code, the tap
        // boxes and the count are set afresh.
        for (auto* k : keys) {
            k->textCode = c.textCode;
            k->boxCollider->SetEnabled(true);
        }
        mc->countMiniGame = 0;
        Enter(c.digits);
        StepSeconds(0.6);
        // Checking both words also fails a display that still shows the digits.
        EXPECT_EQ(display->text == "PASS", c.opens) << c.textCode;
        EXPECT_EQ(display->text == "WRONG", !c.opens) << c.textCode;
        // This reaches 3.1 s after the last key: a wrong code clears at about 2.5 s, and the
        // gate's move ends at about 3 s.
        StepSeconds(2.5);  // past any verdict
    }
}

TEST_F(CodeLockTest, RightCodeShowsPassThenMovesTheGateAndTakesNoMoreKeys) {
    Enter({2, 7, 4, 9});
    EXPECT_EQ(display->text, "2 7 4 9");
    // The fourth tap itself turns the keys off, half a second before the verdict shows.
    EXPECT_TRUE(AllKeys(false));
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS2_MAP3"), 1);
    EXPECT_EQ(Speech(), "This rocket... is it for the cannon out there?");
    StepSeconds(0.45);
    EXPECT_EQ(display->text, "2 7 4 9");
    EXPECT_FALSE(rocket->activeSelf());

    StepSeconds(0.1);  // 0.55 s
    EXPECT_EQ(display->text, "PASS");
    EXPECT_EQ(display->color, Color(0, 1, 0, 1));
    EXPECT_EQ(Count("CorrectPasswordCode"), 1);
    EXPECT_EQ(Count("OpenDoor"), 1);
    EXPECT_TRUE(rocket->activeSelf());
    EXPECT_EQ(mc->countMiniGame, 4);

    StepSeconds(0.5);  // 1.05 s: the gate starts its 2-second move
    EXPECT_EQ(mc->countMiniGame, 0);
    // Now 3.15 s, just past the end of a move that began at 1 s and lasts 2 s.
    StepSeconds(2.1);
    EXPECT_NEAR(gate->transform.localPosition().z, 4, 1e-4);
    EXPECT_TRUE(AllKeys(false));

    // A key still selected does nothing: the lock is open for good.
    Tap(keys[1]);
    // Long enough for a repeated opening, with its 1 s wait and 2 s move, to show in the gate's
    // position.
    StepSeconds(3);
    EXPECT_EQ(display->text, "PASS");
    EXPECT_EQ(mc->countMiniGame, 0);
    EXPECT_NEAR(gate->transform.localPosition().z, 4, 1e-4);  // moved once only
}

TEST_F(CodeLockTest, WrongCodeShowsWrongThenClearsAndTakesKeysAgain) {
    Enter({2, 7, 4, 8});
    EXPECT_EQ(display->text, "2 7 4 8");
    EXPECT_TRUE(AllKeys(false));
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS2_MAP3"), 0);

    // During the verdict no key is taken.
    Tap(keys[5]);
    EXPECT_EQ(display->text, "2 7 4 8");
    // Four accepted keys, four sounds: the refused fifth adds none.
    EXPECT_EQ(Count("PressPasswordCode"), 4);

    StepSeconds(0.45);
    EXPECT_EQ(display->text, "2 7 4 8");
    StepSeconds(0.1);  // 0.55 s
    EXPECT_EQ(display->text, "WRONG");
    EXPECT_EQ(display->color, Color(1, 0, 0, 1));
    EXPECT_EQ(Count("WrongPasswordCode"), 1);
    // The wrong verdict stays for two seconds, from about 0.5 s to 2.5 s, so this is just before
    // it clears.
    StepSeconds(1.9);  // 2.45 s
    EXPECT_EQ(display->text, "WRONG");
    EXPECT_TRUE(AllKeys(false));
    Tap(keys[5]);
    EXPECT_EQ(display->text, "WRONG");

    StepSeconds(0.1);  // 2.55 s
    EXPECT_EQ(display->text, "- - - -");
    EXPECT_EQ(display->color, Color(1, 1, 1, 1));
    EXPECT_TRUE(AllKeys(true));
    EXPECT_EQ(mc->countMiniGame, 0);
    Tap(keys[5]);
    // The new digit stands alone, so nothing of the failed entry carries over.
    EXPECT_EQ(display->text, "- - - 5");
    EXPECT_FALSE(rocket->activeSelf());
}

// Separate from CodeLockTest so that the lock comes from content, without the hand-built keys.
class CodeLockPieceTest : public puzzles::PuzzleTest {};

TEST_F(CodeLockPieceTest, OpensWithItsDefaultCode) {
    // The digit slots belong to the map, not to the piece, so they are set here.
    mc->miniGames[0].numberCode = {0, 0, 0, 0};
    GameObject* lock = ContentPiece("pieces/CodeLock", "Lock");
    ASSERT_NE(lock, nullptr);
    auto* display = lock->FindChild("Display")->GetComponent<TextMesh>();
    for (int d : {2, 7, 4}) Tap(lock->FindChild("Key" + std::to_string(d))->GetComponent<Items>());
    EXPECT_EQ(display->text, "- 2 7 4");
    // The last digit is tapped apart from the others so that the three-digit display can be
    // checked first.
    Tap(lock->FindChild("Key9")->GetComponent<Items>());
    StepSeconds(0.6);
    EXPECT_EQ(display->text, "PASS");
    for (int d = 0; d <= 9; ++d)
        EXPECT_FALSE(lock->FindChild("Key" + std::to_string(d))->GetComponent<Items>()->boxCollider->enabled()) << d;
}

}  // namespace
