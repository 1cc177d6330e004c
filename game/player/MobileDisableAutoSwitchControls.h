#pragma once
// Keeps the input on the touch controls: the scheme never switches by itself. Our input system
// has no control schemes to switch between (keys, touches and the mouse are always all read),
// so the promise holds by construction; the component stays so scenes can say they rely on it.
#include "engine/scene/Component.h"

namespace game {

class MobileDisableAutoSwitchControls : public engine::Component {
    SH_COMPONENT(MobileDisableAutoSwitchControls)
public:
    /// Nothing to turn off: the input never switches schemes automatically.
    void Start() override {}
};

}  // namespace game
