#pragma once
// The chapter table, the per-kind toy counts, the toy pick-up and the frame rate.
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/GameRecords.h"

namespace game {

class GameManager : public engine::Component {
    SH_COMPONENT(GameManager)
public:
    static inline engine::Ref<GameManager> ins;

    std::vector<Map> map;
    std::vector<engine::AssetRef<SaveItemFutile>> dataItemFutile;

    void Reflect(engine::Reflector& r) override { r("map", map)("dataItemFutile", dataItemFutile); }
    void Awake() override { ins = this; }
    void Start() override;
    void Update() override;

    /// A toy of kind `number` was picked up.
    void ItemFutile(int number);
    /// Copies every toy count into the game controller's itemFutiles.
    void UpdateItemFutile();
    /// The chapter table entry for a chapter index, clamped into the table (nullptr when empty).
    const Map* MapAt(int chapter) const;
    /// The chapter index clamped into the table.
    int ClampChapter(int chapter) const;
    int mapCount() const { return static_cast<int>(map.size()); }
};

}  // namespace game
