/*
 * Checks how a camera turns screen and viewport points into world rays and back, and how the main
 * camera is picked. The expected values come from plain trigonometry on a 1280 x 720 screen, a 60
 * degree vertical field of view and a near plane at 0.3, so a change to those fixture or camera
 * defaults breaks the numbers here. Rays are compared with the point conversions and with the
 * matrices, which ties the three ways of projecting to each other. The last cases cover refused
 * screen sizes and refused camera fields.
 */
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Screen.h"

using namespace engine;
using namespace rendertest;

using CameraRayTest = RenderTest;

TEST_F(CameraRayTest, CentreRayOfACameraLookingAlongZ) {
    Camera* cam = MakeCamera("Cam", {1, 2, 3});
    const Ray ray = cam->CenterRay();
    ExpectVecNear(ray.origin, {1, 2, 3.3f});  // on the near plane
    ExpectVecNear(ray.direction, {0, 0, 1});
    // Half of 1280 x 720, so the pixel route has to give the very ray that CenterRay gives.
    const Ray viaPixels = cam->ScreenPointToRay({640, 360});
    ExpectVecNear(viaPixels.origin, ray.origin);
    ExpectVecNear(viaPixels.direction, ray.direction);
}

TEST_F(CameraRayTest, RotatedCameraLooksAlongItsForward) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    // Yaw 90 swings +z to +x. Pitch 30 gives y = -sin 30 = -0.5 and z = cos 30 = 0.866. The last
    // case fixes the order: pitch 11 first gives (0, -sin 11, cos 11), then yaw -90 carries the z
    // part over to -x.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch looks down
        {{11, -90, 0}, {-std::cos(glm::radians(11.0f)), -std::sin(glm::radians(11.0f)), 0}},
    };
    Camera* cam = MakeCamera("Cam", {0, 1.5f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y);
        cam->transform()->SetEulerAngles(c.euler);
        const Ray ray = cam->CenterRay();
        ExpectVecNear(ray.direction, c.forward);
        // Rays start on the near plane, not at the eye, so the origin moves along forward as the
        // camera turns.
        ExpectVecNear(ray.origin, glm::vec3(0, 1.5f, 0) + c.forward * cam->nearClipPlane);
    }
    // A camera under a turned parent looks where its world rotation says.
    GameObject* body = Make("Body");
    body->transform.SetEulerAngles({0, 90, 0});
    cam->transform()->SetParent(&body->transform, false);
    // With the local angles at zero the body's yaw of 90 is all that turns the camera; a ray built
    // from the local rotation would still point along +z.
    cam->transform()->SetLocalEulerAngles({0, 0, 0});
    ExpectVecNear(cam->CenterRay().direction, {1, 0, 0});
}

TEST_F(CameraRayTest, ScreenCornersLieOnTheFrustumEdges) {
    Camera* cam = MakeCamera("Cam");  // fov 60, 1280 x 720
    // Half the vertical field of view: at depth 1 the view reaches t = 0.577 up and down, and t *
    // a = 0.577 * 1.778 = 1.026 to each side.
    const float t = std::tan(glm::radians(30.0f));
    const float a = 1280.0f / 720.0f;
    struct Case {
        glm::vec2 pixel;
        glm::vec3 dir;
    };
    const Case cases[] = {
        {{0, 0}, {-t * a, -t, 1}},        // bottom-left
        {{1280, 720}, {t * a, t, 1}},     // top-right
        {{1280, 0}, {t * a, -t, 1}},      // bottom-right
        {{640, 720}, {0, t, 1}},          // top middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
        const Ray ray = cam->ScreenPointToRay(c.pixel);
        ExpectVecNear(ray.direction, glm::normalize(c.dir));
        // The direction is not normalised here on purpose: its z is 1, so times 0.3 it lands on
        // the flat near plane. A unit vector times 0.3 would fall short of the plane at the
        // corners.
        ExpectVecNear(ray.origin, c.dir * 0.3f);
        // And back: a point along the ray projects to the same pixel.
        const glm::vec3 screen = cam->WorldToScreenPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(screen.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.pixel.y, 1e-2f);
    }
    // Turned and moved, the round trip still holds.
    cam->transform()->SetPositionAndRotation({3, 1, -2}, Euler(20, 135, 10));
    // An off-centre pixel and a rolled camera, so that swapped or mirrored axes can't cancel out.
    const glm::vec3 p = cam->ScreenPointToRay({100, 600}).GetPoint(5.0f);
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.x, 100, 1e-2f);
    EXPECT_NEAR(s.y, 600, 1e-2f);
    // Viewport coordinates are pixels divided by the screen size. The depth must be s.z and not
    // the 5 travelled, because the ray starts on the near plane and runs at a slant to the view
    // axis.
    ExpectVecNear(cam->ViewportToWorldPoint({100 / 1280.0f, 600 / 720.0f, s.z}), p, 1e-3f);
}

TEST_F(CameraRayTest, MatricesProjectLikeTheRays) {
    Camera* cam = MakeCamera("Cam", {3, 1, -2}, Euler(20, 135, 10));
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        // Applied right to left: world to camera first, then the projection.
        const glm::mat4 pv = cam->projectionMatrix() * cam->worldToCameraMatrix();
        const glm::vec3 p = cam->ViewportPointToRay({0.2f, 0.9f}).GetPoint(6.0f);
        const glm::vec4 clip = pv * glm::vec4(p, 1.0f);
        // The divide by w gives normalised device coordinates; it matters for perspective, where w
        // varies with depth.
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const glm::vec3 vp = cam->WorldToViewportPoint(p);
        // Maps -1..1 to the viewport's 0..1: the point at viewport x 0.2 has ndc x -0.6, and y 0.9
        // has 0.8.
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vp.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vp.y, 1e-4f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        // The near plane maps to depth -1.
        const glm::vec4 n = pv * glm::vec4(cam->ViewportToWorldPoint({0.5f, 0.5f, cam->nearClipPlane}), 1.0f);
        EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
    }
}

TEST_F(CameraRayTest, DepthOfPointsInFrontAndBehind) {
    // Yaw 90 makes world +x the view axis, so a point's x is its depth, negative when it is behind
    // the camera.
    Camera* cam = MakeCamera("Cam", {0, 0, 0}, Euler(0, 90, 0));
    EXPECT_NEAR(cam->WorldToScreenPoint({4, 0, 0}).z, 4, 1e-5f);
    EXPECT_NEAR(cam->WorldToScreenPoint({-2, 0, 0}).z, -2, 1e-5f);
    // This point has depth 0, where a plain perspective divide would give infinity. No particular
    // place is expected, just finite numbers.
    const glm::vec3 inPlane = cam->WorldToViewportPoint({0, 1, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
    const glm::vec3 centre = cam->WorldToViewportPoint({10, 0, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
}

TEST_F(CameraRayTest, OrthographicRaysAreParallel) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    cam->orthographic = true;
    cam->orthographicSize = 2;
    const Ray corner = cam->ViewportPointToRay({1, 1});
    ExpectVecNear(corner.direction, {0, 0, 1});
    // orthographicSize is half the view height: the top is at 2, the right edge at 2 * 1.778 =
    // 3.556, and the near plane at -10 + 0.3 = -9.7.
    ExpectVecNear(corner.origin, {2 * 1280.0f / 720.0f, 2, -9.7f});
    // Three units further on the point is still on the right edge, since the view does not widen
    // with depth.
    EXPECT_NEAR(cam->WorldToViewportPoint(corner.GetPoint(3)).x, 1, 1e-5f);
}

TEST_F(CameraRayTest, ScreenSizeSetsTheAspectAndRefusesNonsense) {
    Camera* cam = MakeCamera("Cam");
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    Screen::SetResolution(720, 1280);  // portrait
    EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
    // The right edge at mid height. The field of view stays vertical, so the narrower screen
    // shrinks the sideways reach to 0.577 * 0.5625 = 0.325.
    ExpectVecNear(cam->ScreenPointToRay({720, 640}).direction,
                  glm::normalize(glm::vec3(std::tan(glm::radians(30.0f)) * 720.0f / 1280.0f, 0, 1)));
    Screen::SetResolution(0, 100);
    // A refused size leaves the previous one in force.
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_TRUE(log.Contains("screen size 0 x 100 refused"));
}

TEST_F(CameraRayTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // The quaternion is written w first, so this is no rotation; the last argument leaves the
    // camera untagged.
    Camera* other = MakeCamera("Other", {}, {1, 0, 0, 0}, false);
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras never are main";
    Camera* main = MakeCamera("Main");
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    main->SetEnabled(true);
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The inactive camera still carries the tag and must be passed over in favour of this one. A
    // tag set after creation counts too.
    other->gameObject()->tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::main(), other);
    world->Destroy(other->gameObject());
    // Destruction takes effect with the frame, so one has to pass before the lookup is asked
    // again.
    StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraRayTest, BadCameraFieldsAreRefused) {
    // Lambdas without captures convert to plain function pointers, which lets one table hold them.
    // The far plane of 0.1 is wrong because it lies in front of the near plane at 0.3; both ends
    // of the 0 to 180 range are refused.
    const std::pair<void (*)(Camera&), const char*> cases[] = {
        {[](Camera& c) { c.fieldOfView = 0; }, "fieldOfView"},
        {[](Camera& c) { c.fieldOfView = 180; }, "fieldOfView"},
        {[](Camera& c) { c.nearClipPlane = 0; }, "nearClipPlane"},
        {[](Camera& c) { c.farClipPlane = 0.1f; }, "farClipPlane"},
        {[](Camera& c) { c.orthographicSize = -1; }, "orthographicSize"},
    };
    for (const auto& [spoil, field] : cases) {
        // A new camera for each case, shown to pass first, so the message can come from nothing
        // but the spoiled field.
        Camera c;
        EXPECT_EQ(c.CheckFields(), "");
        spoil(c);
        EXPECT_NE(c.CheckFields().find(field), std::string::npos) << c.CheckFields();
    }
}
