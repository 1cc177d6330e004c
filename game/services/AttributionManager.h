#pragma once
// Starts the attribution service, which later receives the advertisement revenue.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace game {

class AttributionManager : public engine::Component {
    SH_COMPONENT(AttributionManager)
public:
    /// The application token (12 lower-case letters and digits); never logged. Empty: the token
    /// of the service settings (config/Services.json, overridden by the data directory's file).
    std::string appToken;

    void Reflect(engine::Reflector& r) override { r("appToken", appToken); }
    /// Configures production, verbose logging and the six callbacks, then starts the service.
    void Start() override;
};

}  // namespace game
