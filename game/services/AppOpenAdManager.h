#pragma once
// The app-open advertisement. (The service itself comes with the services step.)
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class AppOpenAdManager : public engine::Component {
    SH_COMPONENT(AppOpenAdManager)
public:
    static inline engine::Ref<AppOpenAdManager> ins;
    int showRequests = 0;

    void Awake() override { ins = this; }
    /// Shows the app-open advertisement when one is loaded.
    void ShowAdIfAvailable() { ++showRequests; }
};

}  // namespace game
