// The ordered buttons of map 1 and the wire board of map 2, tapped through the selection.
#include "engine/render/TextMesh.h"
#include "game/items/MiniGameChangeColor.h"
#include "PuzzleFixture.h"

using namespace engine;
using namespace game;

namespace {

class BoardsTest : public puzzles::PuzzleTest {
protected:
    /// `n` pieces of one kind with ids 0..n-1, recorded as miniGames[0].items.
    std::vector<MiniGameChangeColor*> Pieces(GameItem kind, int n) {
        std::vector<MiniGameChangeColor*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Piece<MiniGameChangeColor>("Piece" + std::to_string(i), kind, i));
            mc->miniGames[0].items.push_back(out.back());
        }
        return out;
    }
};

// --- map 1 ---

TEST_F(BoardsTest, ButtonsInOrderSolveTheRoomOnce) {
    auto buttons = Pieces(GameItem::MINIGAME1MAP1, 3);
    GameObject* wall = Make("Wall", mc->gameObject());
    mc->miniGames[0].moveObj = &wall->transform;
    mc->miniGames[0].rotations = Rotation::MOVEY;
    mc->miniGames[0].rotation = 2;

    for (auto* b : buttons) {
        Tap(b);
        EXPECT_EQ(Light(b), Color::green()) << b->id;
        EXPECT_FALSE(BoxOn(b)) << b->id;
    }
    EXPECT_EQ(mc->countMiniGame, 3);
    EXPECT_EQ(Count("OpenDoorNotKey"), 3);
    EXPECT_EQ(Count("NotOpenDoorKey"), 0);
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP1"), 1);
    StepSeconds(3.1);  // 1 s to the move, which takes 2 s
    EXPECT_NEAR(wall->transform.localPosition().y, 2, 1e-4);
}

TEST_F(BoardsTest, WrongButtonTurnsEveryButtonWhiteAndStartsOverFromZero) {
    auto buttons = Pieces(GameItem::MINIGAME1MAP1, 3);
    Tap(buttons[0]);
    Tap(buttons[2]);
    EXPECT_EQ(Count("NotOpenDoorKey"), 1);
    EXPECT_EQ(mc->countMiniGame, 0);
    for (auto* b : buttons) {
        EXPECT_EQ(Light(b), Color::white()) << b->id;  // the wrong one's red is replaced at once
        EXPECT_TRUE(BoxOn(b)) << b->id;
    }
    // The next expected button is 0 again.
    Tap(buttons[1]);
    EXPECT_EQ(mc->countMiniGame, 0);
    Tap(buttons[0]);
    EXPECT_EQ(mc->countMiniGame, 1);
    EXPECT_EQ(Light(buttons[0]), Color::green());
}

TEST_F(BoardsTest, TappingASolvedButtonAgainKeepsTheRow) {
    auto buttons = Pieces(GameItem::MINIGAME1MAP1, 3);
    Tap(buttons[0]);
    Tap(buttons[0]);  // still under the centre of the view, its volume off
    EXPECT_EQ(mc->countMiniGame, 1);
    EXPECT_EQ(Count("NotOpenDoorKey"), 0);
    EXPECT_EQ(Light(buttons[0]), Color::green());
}

// --- map 2 ---

class WireBoardTest : public BoardsTest {
protected:
    WireBoardTest() {
        board = Make("Board", mc->gameObject())->AddComponent<TextMesh>();
        mc->textElectronicBoard = board;
        terminals = Pieces(GameItem::MINIGAME1MAP2, 3);
        for (auto* t : terminals) {
            t->setAciveObj = Make("Wire" + std::to_string(t->id), mc->gameObject(), false);
            for (auto* other : terminals) t->setActiveCondition.push_back(other->gameObject());
        }
        // The last terminal is also the door that opens.
        door = terminals.back();
        leaf = Make("Leaf", mc->gameObject());
        door->animMove = {&leaf->transform};
        door->movePosition = MovePosition::MOVEX;
        door->distanceMove = 3;
    }
    bool WireShown(MiniGameChangeColor* t) const { return t->setAciveObj->activeSelf(); }

    TextMesh* board = nullptr;
    std::vector<MiniGameChangeColor*> terminals;
    MiniGameChangeColor* door = nullptr;
    GameObject* leaf = nullptr;
};

TEST_F(WireBoardTest, WrongFirstTerminalShowsConnectedAndTheNextTapResetsTheBoard) {
    Tap(terminals[1]);
    EXPECT_EQ(board->text, "KEEP CONNECTING");
    EXPECT_EQ(Speech(), "These numbers... are they ordinal numbers, or not?");
    EXPECT_EQ(Light(terminals[1]), Color::green());
    EXPECT_TRUE(WireShown(terminals[1]));
    EXPECT_FALSE(BoxOn(terminals[1]));
    EXPECT_EQ(mc->countMiniGame, 0);
    EXPECT_TRUE(mc->checkFirstHit);
    EXPECT_FALSE(mc->checkFirstTrue);

    // Even the right first terminal is now a wrong connection.
    Tap(terminals[0]);
    EXPECT_EQ(board->text, "WRONG CONNECTION");
    EXPECT_EQ(Count("NotOpenDoorKey"), 1);
    EXPECT_EQ(mc->countMiniGame, 0);
    EXPECT_FALSE(mc->checkFirstHit);
    for (auto* t : terminals) {
        EXPECT_EQ(Light(t), Color::red()) << t->id;
        EXPECT_TRUE(BoxOn(t)) << t->id;
        EXPECT_FALSE(WireShown(t)) << t->id;
    }

    // A fresh attempt in order completes the board.
    for (auto* t : terminals) Tap(t);
    EXPECT_EQ(board->text, "PASS");
}

TEST_F(WireBoardTest, AllTerminalsInOrderLogOnceShowPassAndOpenTheLastDoor) {
    Tap(terminals[0]);
    Tap(terminals[1]);
    EXPECT_EQ(board->text, "KEEP CONNECTING");
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP2"), 0);
    Tap(terminals[2]);
    EXPECT_EQ(board->text, "PASS");
    EXPECT_EQ(mc->countMiniGame, 3);
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP2"), 1);
    EXPECT_EQ(Speech(), "That was a door opening. It seems to come from the room below.");
    for (auto* t : terminals) EXPECT_TRUE(WireShown(t)) << t->id;
    EXPECT_EQ(Count("OpenDoorNotKey"), 3);

    // The door of the last terminal: its sound after 0.5 s, the leaf moves 1 s later for 1.5 s.
    StepSeconds(0.55);
    EXPECT_EQ(Count("OpenDoor"), 1);
    StepSeconds(2.6);
    EXPECT_NEAR(leaf->transform.localPosition().x, -3, 1e-4);

    // A connected terminal still selected (the kept selection) is out of play.
    Tap(terminals[2]);
    EXPECT_EQ(board->text, "PASS");
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP2"), 1);
}

TEST_F(WireBoardTest, ABoardOfOneTerminalIsDoneWithItsFirstTap) {
    mc->miniGames[0].items = {terminals[0]};
    terminals[0]->animMove = {&leaf->transform};
    Tap(terminals[0]);
    EXPECT_EQ(board->text, "PASS");
    EXPECT_EQ(analytics->Count("COMPLETED_MISSIONS1_MAP2"), 1);
}

}  // namespace
