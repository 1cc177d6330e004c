// Pictures of every monster in its chapter: monster_gallery <output folder>
// Boots the real game in a hidden window with the GL renderer at 1280 x 720, plays each chapter
// and, for each of its monsters, shows it (if the map keeps it hidden until its scene) and cuts
// to a camera a few metres in front of it with a torch-like lamp, then writes
// <folder>/monster-<name>.png after a second and a half of its motion.
// Exit 0 when every monster was found and written with no error logged, 1 otherwise, 77 when
// there is no display or GL context. Not a test: the eye judges the pictures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/common/AppOptions.h"
#include "app/common/GameStartup.h"
#include "engine/base/Debug.h"
#include "engine/nav/PathAgent.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/GameController.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/UIManager.h"
#include "tests/support/GallerySession.h"
#include "tests/support/GlCapture.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;

struct Shot {
    int chapter;
    const char* name;
    const char* path;
    glm::vec3 eye;   // from the monster, in its own axes
    float lookUp;    // height above its origin to aim at
};

// In front of each monster (+Z is its face), a little above its eyes.
const Shot kShots[] = {
    {0, "thudra", "Chapter1/Thudra", {1.2f, 2.4f, 4.2f}, 1.7f},
    {0, "blue", "Chapter1/BlueMonster", {0.8f, 1.7f, 3.0f}, 1.3f},
    {0, "grisk-peek", "Chapter1/GriskHolder/Grisk", {0.8f, 1.6f, 2.6f}, 1.2f},
    {1, "grisk-glider", "Chapter2/Below/Grisk", {0.6f, 0.5f, 2.2f}, 0.0f},
    {1, "grisk-drop", "Chapter2/ChaseCorridor/Trap/Rig/Drop", {0.6f, 0.4f, 2.2f}, 0.0f},
    {1, "snail", "Chapter2/SnailHall/Corridor/Snail/Monster", {1.8f, 2.2f, 4.5f}, 0.9f},
    {2, "red", "Chapter3/Wing/RedMonster", {0.8f, 1.7f, 3.0f}, 1.3f},
    {2, "bird", "Chapter3/Wing/BirdMonsterA", {0.8f, 1.6f, 2.8f}, 1.3f},
    {2, "sleeper", "Chapter3/Ward/Sleeper0", {1.2f, 1.8f, 2.2f}, 0.8f},
    {2, "chick", "Chapter3/Birds/Bird1/Bird", {0.4f, 0.8f, 1.2f}, 0.25f},
    {2, "captain", "Chapter3/Ward/Captain/Body", {0.3f, 2.3f, 1.4f}, 2.2f},
};

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

void Steps(World& world, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
}

void Take(World& world, GlRenderBackend& gl, const Shot& shot, const std::filesystem::path& out) {
    GameObject* monster = world.Find(shot.path);
    if (!monster) {
        Check(false, std::string(shot.name) + ": no object " + shot.path);
        return;
    }
    for (GameObject* o = monster; o; o = o->transform.parent() ? o->transform.parent()->gameObject() : nullptr)
        if (!o->activeSelf()) o->SetActive(true);
    // Held where it stands for the picture.
    if (auto* agent = monster->GetComponent<PathAgent>()) agent->SetEnabled(false);
    const Transform& t = monster->transform;
    const glm::vec3 target = t.position() + glm::vec3(0, shot.lookUp, 0);
    const glm::vec3 eye = t.position() + t.rotation() * shot.eye;
    GameObject* cam = world.CreateObject(std::string("GalleryCam-") + shot.name);
    cam->transform.SetPosition(eye);
    cam->transform.LookAt(target);
    cam->AddComponent<VirtualCamera>()->priority = 1000;
    // A lamp at the eye, as the player's torch would be.
    Light* lamp = cam->AddComponent<Light>();
    lamp->type = Light::LightType::Point;
    lamp->color = Color{1.0f, 0.92f, 0.8f, 1.0f};
    lamp->intensity = 1.4f;
    lamp->range = 9;
    Steps(world, 1.5);
    std::string error;
    const std::filesystem::path file = out / (std::string("monster-") + shot.name + ".png");
    Check(testsupport::SaveFrame(gl, file, error), std::string(shot.name) + " -> " + file.string() + " " + error);
    world.Destroy(cam);
    world.Step(kFrame);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: monster_gallery <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    testsupport::PrintLogErrorsOnly();
    testsupport::HiddenGlWindow window;
    if (std::string error; !window.Open("monster_gallery", kWidth, kHeight, error)) {
        std::printf("skipped: %s\n", error.c_str());
        return 77;
    }
    try {
        testsupport::GallerySession session("monster_gallery", kWidth, kHeight, kFrame);
        Check(session.started(), "the game started");
        if (session.started()) {
            World& world = session.world();
            // The loading scene hands over to the game scene, where the controller lives.
            for (int i = 0; i < 900 && !game::GameController::ins.get(); ++i) world.Step(kFrame);
            Steps(world, 1.0);
            int chapter = -1;
            for (const Shot& shot : kShots) {
                if (shot.chapter != chapter) {
                    chapter = shot.chapter;
                    game::GameController* gc = game::GameController::ins.get();
                    Check(gc != nullptr, "the game controller is there");
                    if (!gc) break;
                    // The first through the home screen's button (which leaves the home screen),
                    // the others straight from play.
                    game::HomeUI* home = game::UIManager::ins ? game::UIManager::ins->homeUI.get() : nullptr;
                    game::ChooseChapter* button =
                        chapter == 0 && home && !home->chooseChapter.empty() ? home->chooseChapter[0].get() : nullptr;
                    if (button)
                        button->PlayChapter();
                    else
                        gc->PlayChapter(chapter);
                    Steps(world, 2.5);
                }
                Take(world, session.gl(), shot, out);
            }
        }
    } catch (const std::exception& e) {
        Check(false, std::string("the gallery stopped: ") + e.what());
    }
    Check(Debug::ErrorCount() == 0, std::to_string(Debug::ErrorCount()) + " errors logged");
    Debug::SetSink(nullptr);
    return failures ? 1 : 0;
}
