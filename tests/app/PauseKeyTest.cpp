// Escape presses the HUD's pause operation while the gameplay HUD is up, and nothing else.
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/common/PauseKey.h"
#include "engine/ui/Button.h"
#include "game/ui/GamePlayUI.h"
#include "support/GameFixture.h"

using namespace engine;
using namespace testsupport;

// Builds a hidden gameplay HUD with two buttons and counts the clicks on each, so a test can tell
// a press on Pause from one on its neighbour.
class PauseKeyTest : public GameTest {
protected:
    PauseKeyTest() {
        hudObject = Make("Gameplay", nullptr, false);
        hud = hudObject->AddComponent<game::GamePlayUI>();
        // Jump is made before Pause, so taking simply the first button made would press the wrong
        // one.
        GameObject* other = Make("Jump", hudObject);
        other->AddComponent<Button>()->clicked.AddListener([this] { ++otherClicks; });
        GameObject* pauseObject = Make("Pause", hudObject);
        pause = pauseObject->AddComponent<Button>();
        // The binding ties the button to PauseGame on the HUD component; the listener below just
        // counts.
        MethodBinding b;
        b.target = Ref<Component>(hud);
        b.method = "PauseGame";
        pause->onClick.push_back(b);
        pause->clicked.AddListener([this] { ++pauseClicks; });
        app::PauseKey::Install(*world);
    }
    // Press and release get a frame each, so that the next call counts as a new press.
    void Escape() {
        world->input.PushKey(KeyCode::Escape, true);
        StepFrames(1);
        world->input.PushKey(KeyCode::Escape, false);
        StepFrames(1);
    }

    GameObject* hudObject = nullptr;
    game::GamePlayUI* hud = nullptr;
    Button* pause = nullptr;
    int pauseClicks = 0;
    int otherClicks = 0;
};

TEST_F(PauseKeyTest, EscapePressesThePauseButtonOnlyWhileTheHudIsUpAndTheButtonFree) {
    Escape();  // another screen is up: the HUD is hidden
    EXPECT_EQ(pauseClicks, 0);
    EXPECT_EQ(app::PauseKey::FindPauseButton(*world), nullptr);

    hudObject->SetActive(true);
    EXPECT_EQ(app::PauseKey::FindPauseButton(*world), pause);
    Escape();
    EXPECT_EQ(pauseClicks, 1);
    EXPECT_EQ(otherClicks, 0);

    pause->SetEnabled(false);  // the pause popup locks it while it is open
    Escape();
    EXPECT_EQ(pauseClicks, 1);
    pause->SetEnabled(true);

    world->SetApplicationPaused(true);  // an advertisement over the game
    Escape();
    EXPECT_EQ(pauseClicks, 1);
    world->SetApplicationPaused(false);

    // With the button enabled and the application resumed, the count moves from 1 to 2, so the
    // ignored presses were not saved up.
    Escape();
    EXPECT_EQ(pauseClicks, 2);
}

TEST(PauseKeyContent, TheGameplayHudHasAButtonBoundToThePauseOperation) {
    // The key finds the button by the method it is bound to; the shipped HUD must have one.
    std::ifstream in(std::string(SHIVERHALL_CONTENT_DIR) + "/pieces/GameplayScreen.json");
    ASSERT_TRUE(in) << "the gameplay HUD piece moved";
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // turns into a test failure.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    int bound = 0;
    // Held in a std::function because the lambda calls itself; it visits nested objects and arrays
    // at every depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "Button" && j.contains("onClick"))
                for (const auto& b : j["onClick"])
                    if (b.value("method", "") == app::PauseKey::kPauseMethod &&
                        b.value("target", "").find(":GamePlayUI") != std::string::npos)
                        ++bound;
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    walk(doc);
    // Exactly one is expected: with none bound, Escape would have nothing to press.
    EXPECT_EQ(bound, 1);
}
