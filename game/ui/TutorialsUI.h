#pragma once
// The tutorial cut-scene screen.
#include "game/ui/UIControl.h"

namespace game {

class TutorialsUI : public UIControl {
    SH_COMPONENT(TutorialsUI)
public:
    void Start() override;
};

}  // namespace game
