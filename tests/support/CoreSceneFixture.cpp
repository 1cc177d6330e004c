/*
 * Builds a small scene in code: three map templates, a player template and one managers object
 * wired to them. The constructor makes the templates first, because the game controller and the
 * chapter entries take shared pointers to them. Player() reads the controller's player movement on
 * each call, so its result follows whatever the controller holds at that moment.
 */
#include "support/CoreSceneFixture.h"

#include "engine/scene/World.h"

using namespace engine;
using namespace game;

namespace testsupport {

std::shared_ptr<Template> CoreSceneTest::MakeMap(const std::string& name, int spawnSets) {
    auto t = world->CreateTemplate(name);
    GameObject* root = t->root.get();
    auto* mc = root->AddComponent<MapController>();
    GameObject* spawn = world->CreateObject("Spawn", root);
    spawn->transform.SetLocalPosition({1, 0, 2});
    mc->spawnPlayer = &spawn->transform;
    for (int s = 0; s < spawnSets; ++s) {
        SpawnAgain set;
        for (int p = 0; p < 2; ++p) {
            GameObject* point = world->CreateObject("Revive" + std::to_string(s) + "_" + std::to_string(p), root);
            // Both points of set s share x = 10 * (s + 1) and differ in z, so set 1 stands at (20,
            // 0, 0) and (20, 0, 1).
            point->transform.SetLocalPosition({10.0f * (s + 1), 0, static_cast<float>(p)});
            set.pointSpawn.push_back(&point->transform);
        }
        mc->spawnAgains.push_back(set);
    }
    GameObject* hidden = world->CreateObject("Hidden", root, false);
    mc->setActiveTrueObj.push_back(hidden);
    return t;
}

CoreSceneTest::CoreSceneTest() {
    player = world->CreateTemplate("Player");
    auto* pm = player->root->AddComponent<PlayerMovement>();
    GameObject* camTarget = world->CreateObject("CamTarget", player->root.get());
    auto* look = camTarget->AddComponent<SetCamControl>();
    look->camTarget = &camTarget->transform;
    pm->setCamControl = look;

    for (int i = 0; i < 3; ++i) maps.push_back(MakeMap("Map" + std::to_string(i), 3));

    // Activation stays suspended until the controller's template, list sizes, camera and control
    // objects are assigned, so ResumeActivation has to come last.
    world->SuspendActivation();
    GameObject* managers = Make("Managers");
    gm = managers->AddComponent<GameManager>();
    for (int i = 0; i < 3; ++i) {
        // For i = 2 this gives "Chapter 3" with condition1 5, condition2 12 and showInter 62.
        Map m;
        m.name = "Chapter " + std::to_string(i + 1);
        m.condition1 = 3 + i;
        m.locationItem = i;
        m.condition2 = 10 + i;
        m.locationItem2 = 3;
        m.mapTemplate = maps[static_cast<size_t>(i)];
        m.showInter = 60.0f + static_cast<float>(i);
        gm->map.push_back(m);
    }
    gc = managers->AddComponent<GameController>();
    gc->playerTemplate = player;
    gc->speedPlayer = 10;
    gc->theNumberOfItems.resize(5);
    gc->numberKeys.resize(4);
    ads = managers->AddComponent<ManagerAds>();
    managers->AddComponent<AudioManager>();
    GameObject* cam = Make("MainCamera");
    brain = cam->AddComponent<CameraBrain>();
    gc->cameraDirector = brain;
    remote = Make("Remote", cam, false);
    hand = Make("Hand", cam, false);
    birds = Make("Birds", cam, true);
    gc->remoteControl = remote;
    gc->handControl = hand;
    gc->birdsControl = birds;
    world->ResumeActivation();
}

GameObject* CoreSceneTest::Player() const {
    // Null while the controller has no player movement, so callers must check the result.
    PlayerMovement* pm = gc->playerMovement.get();
    return pm ? pm->gameObject() : nullptr;
}

}  // namespace testsupport
