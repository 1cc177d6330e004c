// SDL input into the world: the key table, window points to engine pixels, and the mouse and
// fingers driving a HUD laid out as the game's (stick on the left, look pad on the right,
// buttons on top).
#include <set>

#include "app/common/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/UiFixture.h"
#include "game/player/FixedTouchField.h"

using namespace engine;
using app::SdlInput;

namespace {

SDL_Event Key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(SdlKeyTable, EveryGameKeyHasOneSdlKeyAndNoSdlKeyIsListedTwice) {
    std::set<KeyCode> reached;
    std::set<SDL_Keycode> seen;
    for (const app::SdlKeyRow& row : app::SdlKeyTable()) {
        EXPECT_TRUE(seen.insert(row.sdl).second) << "SDL key listed twice: " << SDL_GetKeyName(row.sdl);
        EXPECT_NE(row.key, KeyCode::None);
        reached.insert(row.key);
    }
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_TRUE(reached.count(static_cast<KeyCode>(k))) << "engine key " << k << " has no SDL key";
}

TEST(SdlKeyTable, TheGameKeysMapByLabel) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {
        {SDLK_z, KeyCode::Z},           {SDLK_a, KeyCode::A},          {SDLK_w, KeyCode::W},
        {SDLK_s, KeyCode::S},           {SDLK_d, KeyCode::D},          {SDLK_h, KeyCode::H},
        {SDLK_SPACE, KeyCode::Space},   {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_0, KeyCode::Alpha0},    {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},      {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_CAPSLOCK, KeyCode::None}, {SDLK_KP_5, KeyCode::None},
    };
    for (const auto& c : cases) EXPECT_EQ(app::KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(SdlInputMapping, WindowPointsBecomeDrawablePixelsFromTheBottomLeft) {
    SdlInput in;
    in.SetSizes(640, 360, 1280, 720);  // a HiDPI window: two pixels per point
    const struct {
        int x, y;
        glm::vec2 expected;
    } mouse[] = {{0, 0, {0, 719}}, {320, 180, {640, 359}}, {639, 359, {1278, 1}}};
    for (const auto& c : mouse) EXPECT_EQ(in.MouseToScreen(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(in.TouchToScreen(0.5f, 0.25f), glm::vec2(640, 540));
    EXPECT_EQ(in.TouchToScreen(1.2f, -0.1f), glm::vec2(1280, 720));  // off the window: held to its edge
}

class SdlInputWorld : public uitest::UiTest {
protected:
    SdlInputWorld() {
        ScreenSize::Of(*world).Set(1280, 720);
        sdl.SetSizes(1280, 720, 1280, 720);
        // The gameplay HUD's layout: stick 0..45% wide and 70% high, look pad on the rest, pause top-left.
        Canvas* canvas = MakeCanvas("Hud");
        canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1280, 720};
        RectTransform* look = MakeRect("LookPad", canvas->gameObject(), {0, 0}, {0, 0}, {0.45f, 0}, {1, 1});
        look->gameObject()->AddComponent<Image>()->color = Color::clear();
        pad = look->gameObject()->AddComponent<game::FixedTouchField>();
        RectTransform* area = MakeRect("Joystick", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0.45f, 0.7f});
        area->gameObject()->AddComponent<Image>()->color = Color::clear();
        RectTransform* base = MakeRect("Base", area->gameObject(), {0, 0}, {200, 200});
        RectTransform* knob = MakeRect("Knob", base->gameObject(), {0, 0}, {80, 80});
        world->SuspendActivation();
        stick = area->gameObject()->AddComponent<OnScreenStick>();
        stick->background = Ref<RectTransform>(base);
        stick->handle = Ref<RectTransform>(knob);
        world->ResumeActivation();
        RectTransform* pause = MakeRect("Pause", canvas->gameObject(), {70, -60}, {90, 90}, {0, 1}, {0, 1});
        pause->gameObject()->AddComponent<Image>();
        button = pause->gameObject()->AddComponent<Button>();
        button->clicked.AddListener([this] { ++clicks; });
        StepFrames(1);
    }
    /// Feeds SDL events, then runs one frame.
    void Feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) sdl.Handle(e, *world);
        StepFrames(1);
    }

    SdlInput sdl;
    OnScreenStick* stick = nullptr;
    game::FixedTouchField* pad = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(SdlInputWorld, TheMouseOnTheLeftDrivesTheStickOnTheRightTheLookPadAndClicksPressButtons) {
    // Left half, low: the stick. SDL's y grows downwards, so moving up the screen is a smaller y.
    Feed({MouseMotion(200, 500), MouseButton(true, 200, 500)});
    EXPECT_TRUE(stick->held());
    Feed({MouseMotion(260, 440)});
    EXPECT_GT(stick->Horizontal(), 0.2f);
    EXPECT_GT(stick->Vertical(), 0.2f);
    EXPECT_EQ(pad->TouchDist, glm::vec2(0));
    Feed({MouseButton(false, 260, 440)});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->input(), glm::vec2(0));

    // Right half: the look pad measures the drag, y turned upwards.
    Feed({MouseMotion(900, 300), MouseButton(true, 900, 300)});
    Feed({MouseMotion(930, 290)});
    EXPECT_EQ(pad->TouchDist, glm::vec2(30, 10));
    EXPECT_FALSE(stick->held());
    Feed({MouseButton(false, 930, 290)});
    StepFrames(1);
    EXPECT_EQ(pad->TouchDist, glm::vec2(0));

    // A click on the pause button (engine (70, 660) is SDL (70, 59)).
    Feed({MouseMotion(70, 59), MouseButton(true, 70, 59)});
    Feed({MouseButton(false, 70, 59)});
    EXPECT_EQ(clicks, 1);
    // Only the left button is the pointer.
    Feed({MouseButton(true, 70, 59, 0, SDL_BUTTON_RIGHT)});
    Feed({MouseButton(false, 70, 59, 0, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(world->input.mouseUp(1));
}

TEST_F(SdlInputWorld, FingersAreTouchesAndTheMouseSdlMakesFromThemIsDropped) {
    // A tap on the pause button, reported by SDL both as a finger and as a made-up mouse click.
    const float bx = 70.0f / 1280, by = 59.5f / 720;
    Feed({Finger(SDL_FINGERDOWN, 7001, bx, by), MouseButton(true, 70, 59, SDL_TOUCH_MOUSEID)});
    Feed({Finger(SDL_FINGERUP, 7001, bx, by), MouseButton(false, 70, 59, SDL_TOUCH_MOUSEID)});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(world->input.hasMouse());

    // Two thumbs at once: the left one on the stick, the right one on the look pad.
    Feed({Finger(SDL_FINGERDOWN, 9001, 0.15f, 0.7f), Finger(SDL_FINGERDOWN, 9002, 0.75f, 0.5f)});
    ASSERT_EQ(world->input.touchList().size(), 2u);
    EXPECT_EQ(world->input.touchList()[0].fingerId, 0);
    EXPECT_EQ(world->input.touchList()[1].fingerId, 1);
    Feed({Finger(SDL_FINGERMOTION, 9001, 0.2f, 0.6f), Finger(SDL_FINGERMOTION, 9002, 0.76f, 0.5f)});
    EXPECT_GT(stick->Horizontal(), 0.2f);
    EXPECT_NEAR(pad->TouchDist.x, 0.01f * 1280, 1e-3);
    // The first thumb lifts; a new finger takes the lowest free id, as a phone numbers them.
    Feed({Finger(SDL_FINGERUP, 9001, 0.2f, 0.6f)});
    EXPECT_FALSE(stick->held());
    Feed({Finger(SDL_FINGERDOWN, 9003, 0.1f, 0.9f)});
    std::set<int> ids;
    for (const Touch& t : world->input.touchList()) ids.insert(t.fingerId);
    EXPECT_EQ(ids, (std::set<int>{0, 1}));
}

TEST_F(SdlInputWorld, KeysReachTheGameExceptTheWindowsOwn) {
    Feed({Key(true, SDLK_z)});
    EXPECT_TRUE(world->input.KeyDown(KeyCode::Z));
    Feed({Key(false, SDLK_z), Key(true, SDLK_SPACE)});
    EXPECT_TRUE(world->input.KeyUp(KeyCode::Z));
    EXPECT_TRUE(world->input.KeyDown(KeyCode::Space));

    // F11 and Alt+Enter toggle fullscreen and never reach the game; Enter alone does.
    Feed({Key(true, SDLK_F11), Key(true, SDLK_RETURN, KMOD_LALT)});
    EXPECT_FALSE(world->input.Key(KeyCode::F11));
    EXPECT_FALSE(world->input.Key(KeyCode::Return));
    EXPECT_TRUE(SdlInput::IsFullscreenToggle(Key(true, SDLK_KP_ENTER, KMOD_RALT).key));
    EXPECT_FALSE(SdlInput::IsFullscreenToggle(Key(true, SDLK_RETURN, KMOD_LCTRL).key));
    Feed({Key(true, SDLK_RETURN)});
    EXPECT_TRUE(world->input.KeyDown(KeyCode::Return));
}

TEST_F(SdlInputWorld, ReleasingEverythingLetsGoOfKeysTheStickAndFingersWithEdges) {
    Feed({Key(true, SDLK_w), MouseMotion(200, 500), MouseButton(true, 200, 500),
          Finger(SDL_FINGERDOWN, 5, 0.75f, 0.5f)});
    Feed({MouseMotion(260, 500), Finger(SDL_FINGERMOTION, 5, 0.8f, 0.5f)});
    ASSERT_TRUE(stick->held());
    ASSERT_TRUE(pad->Pressed);

    sdl.ReleaseAll(*world);
    StepFrames(1);
    EXPECT_TRUE(world->input.KeyUp(KeyCode::W));
    EXPECT_FALSE(world->input.Key(KeyCode::W));
    EXPECT_TRUE(world->input.mouseUp(0));
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->input(), glm::vec2(0));
    EXPECT_FALSE(pad->Pressed);
    StepFrames(1);
    EXPECT_TRUE(world->input.touchList().empty());
    // A key still held when the focus comes back is held again by its next repeat.
    Feed({Key(true, SDLK_w, KMOD_NONE, true)});
    EXPECT_TRUE(world->input.Key(KeyCode::W));
    // A finger SDL still reports moving after the release is not the game's any more.
    Feed({Finger(SDL_FINGERMOTION, 5, 0.9f, 0.5f)});
    EXPECT_TRUE(world->input.touchList().empty());
}
