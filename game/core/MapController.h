#pragma once
// The map's data hub: spawn and revive points, mini-game records, hint items and per-map
// counters; the ordered-button mini-game of map 1, mini-game object moves, the map-1 lift and
// the revive resets.
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"

namespace game {

class Items;
class EnemyController;
class ChangeTextMap2;

SH_ENUM(Rotation, MOVEX, MOVEY, MOVEZ, NONE)

struct MiniGame {
    std::vector<engine::Ref<Items>> items;
    Rotation rotations = Rotation::MOVEX;
    engine::Ref<engine::Transform> moveObj;
    float rotation = 0;
    engine::Ref<engine::GameObject> camConditions;
    std::vector<int> numberCode;
    void Reflect(engine::Reflector& r);
};

struct SpawnAgain {
    std::vector<engine::Ref<engine::Transform>> pointSpawn;
    void Reflect(engine::Reflector& r) { r("pointSpawn", pointSpawn); }
};

struct ItemCondition {
    std::vector<engine::Ref<engine::GameObject>> itemObjects;
    void Reflect(engine::Reflector& r) { r("itemObjects", itemObjects); }
};

class MapController : public engine::Component {
    SH_COMPONENT(MapController)
public:
    static inline engine::Ref<MapController> ins;
    /// Where the map-1 lift stands when open, in its parent's local units.
    static constexpr glm::vec3 kElevatorOpen{0.0f, -0.005f, -0.01380548f};

    int toysMax = 0;
    engine::Ref<EnemyController> enemyController;
    std::vector<MiniGame> miniGames;
    std::vector<ItemCondition> itemCondition;
    std::vector<engine::Ref<engine::Transform>> pointMoveAI;
    std::vector<engine::Ref<engine::Transform>> spawnAgainEnemy;
    std::vector<SpawnAgain> spawnAgains;
    engine::Ref<engine::Transform> spawnPlayer;
    engine::Ref<engine::Transform> endPlayer;
    engine::Ref<engine::Transform> elevatorMap1;
    bool checkRotationCamMoveRoad = false;
    std::vector<engine::Ref<engine::GameObject>> imgChangeColorPre;
    engine::Ref<ChangeTextMap2> changeTextMap2;
    int countMiniGame = 0;
    bool miniGameTrue = false;
    engine::Ref<engine::TextMesh> textElectronicBoard;
    bool checkFirstHit = false;
    bool checkFirstTrue = false;
    float mlBottleBlood = 0;
    int rocketCurrent = 0;
    int needlesCurrent = 0;
    std::vector<engine::Ref<EnemyController>> enemyRevive;
    std::vector<engine::Ref<engine::GameObject>> setActiveTrueObj;
    engine::Ref<engine::GameObject> objEndGame;
    std::vector<engine::Ref<engine::GameObject>> removeObj;
    engine::Ref<engine::GameObject> toys;

    void Reflect(engine::Reflector& r) override;
    void Awake() override { ins = this; }
    void OnDisable() override;

    /// A button of the ordered mini-game was pressed.
    void MiniGame1Map1(int sttMiniGame, Items* item);
    /// Turns the object of miniGames[sttMi] to its target local angle over 1.5 s.
    void MoveRotation(int sttMi);
    /// Moves the object of miniGames[sttMi] along its axis over 2 s.
    void MovePosition(int sttMi);
    /// Opens the map-1 lift: animated when the tutorial hint is dismissed, at once after chapter 1.
    void MoveElevatorMap1(bool checkClick);
    void ResetMap1();
    void ResetMap2();
    void ResetMap3();
    /// Sets the toy counter's 3D text, if the map has one.
    void SetToysText(const std::string& text);
    /// The routine MiniGame1Map1 starts; selection starts it directly.
    engine::Routine MiniGame1Map1Routine(int sttMiniGame, engine::Ref<Items> item);

private:
    void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects);
    void SwitchOffLiftAnimation();
    void HideSceneCameras();

    // The ordered mini-game's solution still to move (its record index, else -1), and the look
    // it holds frozen; settled when a loss hides the map mid-way.
    int pendingMove_ = -1;
    bool lookFrozen_ = false;
};

}  // namespace game
