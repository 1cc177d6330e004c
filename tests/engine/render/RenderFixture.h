/*
 * Lets a test build a small scene, step frames and read back what the null backend recorded. The
 * makers put components on named objects of the fixture's world, and the comparison helpers allow
 * for float rounding. Objects can be made inactive from the start, so a test decides what is live
 * before the first frame.
 */
#pragma once
// A world with the render world's null backend at hand, and small makers for cameras,
// materials and mesh renderers.
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/VirtualCamera.h"
#include "support/WorldFixture.h"

namespace rendertest {

inline void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/// Rotations equal up to sign (q and -q are one rotation).
inline void ExpectRotNear(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    // The absolute dot product is the cosine of half the angle between the two. With eps 1e-4 it
    // must exceed 0.9999, which allows about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f - eps);
}

inline glm::quat Euler(float pitch, float yaw, float roll = 0) { return engine::Transform::EulerToQuat({pitch, yaw, roll}); }

class RenderTest : public testsupport::WorldTest {
protected:
    engine::RenderWorld& rw() { return engine::RenderWorld::Of(*world); }
    // Dereferenced without a check, so the null backend must be the installed one.
    engine::NullRenderBackend& backend() { return *rw().nullBackend(); }

    // The default rotation is the identity, since glm takes w first. Pass false for mainTag on
    // extra cameras.
    engine::Camera* MakeCamera(const std::string& name, glm::vec3 position = {}, glm::quat rotation = {1, 0, 0, 0},
                               bool mainTag = true) {
        engine::GameObject* go = Make(name);
        if (mainTag) go->tag = engine::Camera::kMainCameraTag;
        go->transform.SetPositionAndRotation(position, rotation);
        return go->AddComponent<engine::Camera>();
    }

    std::shared_ptr<engine::Material> MakeMaterial(const std::string& name, engine::Color emission = engine::Color::white()) {
        auto m = std::make_shared<engine::Material>();
        m->name = name;
        m->SetColor(engine::Material::kEmissionColor, emission);
        return m;
    }

    engine::MeshRenderer* MakeMesh(const std::string& name, std::vector<std::shared_ptr<engine::Material>> materials = {},
                                   engine::GameObject* parent = nullptr, bool active = true) {
        engine::GameObject* go = Make(name, parent, active);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        // Each material takes the next slot, in list order; an empty list adds none.
        for (auto& m : materials) r->sharedMaterials.emplace_back(m);
        return r;
    }
};

}  // namespace rendertest
