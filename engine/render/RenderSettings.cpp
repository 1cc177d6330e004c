/*
 * Lists the lighting fields for scene data, checks their ranges and finds the current world's
 * settings. Reflect tests nothing itself, so the ranges hold only where Check has been called.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/base/EngineError.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Reflect.h"

namespace engine {

void RenderSettings::Reflect(Reflector& r) {
    r("ambientLight", ambientLight)("ambientIntensity", ambientIntensity)("fog", fog)("fogColor", fogColor)(
        "fogMode", fogMode)("fogDensity", fogDensity)("fogStartDistance", fogStartDistance)("fogEndDistance",
                                                                                           fogEndDistance);
    r("headTorch", headTorch)("headTorchColor", headTorchColor)("headTorchRange", headTorchRange)(
        "headTorchAngle", headTorchAngle);
}

std::string RenderSettings::Check() const {
    // The first failing test decides the message. isfinite is needed because NaN compares false
    // with everything and would pass `< 0`.
    if (!std::isfinite(ambientIntensity) || ambientIntensity < 0) return "ambientIntensity must be 0 or more";
    if (!std::isfinite(fogDensity) || fogDensity < 0) return "fogDensity must be 0 or more";
    // Tested even when fog is off. Equal distances pass: 50 to 50 is accepted, 50 to 40 is not.
    if (!std::isfinite(fogStartDistance) || !std::isfinite(fogEndDistance) || fogEndDistance < fogStartDistance)
        return "fogEndDistance must not come before fogStartDistance";
    if (!std::isfinite(headTorch) || headTorch < 0) return "headTorch must be 0 or more";
    if (!std::isfinite(headTorchRange) || headTorchRange <= 0) return "headTorchRange must be more than 0";
    if (!std::isfinite(headTorchAngle) || headTorchAngle < 1 || headTorchAngle > 170)
        return "headTorchAngle must be 1..170 degrees";
    return {};
}

RenderSettings& RenderSettings::current() {
    World* w = World::Current();
    if (!w) throw EngineError("render settings asked for without a world");
    // A reference to the live settings: writing through it changes what the world's next rendered
    // frame uses.
    return RenderWorld::Of(*w).settings;
}

}  // namespace engine
