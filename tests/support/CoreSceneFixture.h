#pragma once
// A small game scene built in code: the managers, three one-room maps and a player template.
#include <memory>
#include <vector>

#include "engine/render/CameraBrain.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/player/PlayerMovement.h"
#include "game/services/ManagerAds.h"
#include "support/GameFixture.h"

namespace testsupport {

class CoreSceneTest : public GameTest {
protected:
    CoreSceneTest();

    /// A map template whose root holds a MapController, a spawn point and `spawnSets` revive sets.
    std::shared_ptr<engine::Template> MakeMap(const std::string& name, int spawnSets);
    engine::GameObject* Player() const;

    game::GameController* gc = nullptr;
    game::GameManager* gm = nullptr;
    game::ManagerAds* ads = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::GameObject* remote = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* birds = nullptr;
    std::vector<std::shared_ptr<engine::Template>> maps;
    std::shared_ptr<engine::Template> player;
};

}  // namespace testsupport
