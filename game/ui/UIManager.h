#pragma once
// Switches screens: exactly the requested screen is left visible.
#include "game/ui/UIControl.h"

namespace game {

class GamePlayUI;
class TutorialsUI;
class HomeUI;
class LoseUI;
class WinUI;
class WinFullChapterUI;

class UIManager : public UIControl {
    SH_COMPONENT(UIManager)
public:
    static inline engine::Ref<UIManager> ins;

    engine::Ref<GamePlayUI> gamePlay;
    engine::Ref<TutorialsUI> tutorialsUI;
    engine::Ref<HomeUI> homeUI;
    engine::Ref<LoseUI> loseUI;
    engine::Ref<WinUI> winUI;
    engine::Ref<WinFullChapterUI> winFullChapterUI;

    void Reflect(engine::Reflector& r) override;
    void Awake() override { ins = this; }
    void Start() override;
    /// Makes menu's screen the only visible one (None hides them all).
    void ShowUI(MenuUI menu);
};

}  // namespace game
