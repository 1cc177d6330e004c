#pragma once
// Plain records of the chapter table and the item counters, filled from scene data.
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"

namespace game {

/// One chapter of the chapter table.
struct Map {
    std::string name;
    std::string nameCondition1;
    int condition1 = 0;      // items of the first goal kind to collect; 0: no first goal
    int locationItem = 0;    // item kind of the first goal
    std::string nameCondition2;
    int condition2 = 0;
    int locationItem2 = 0;
    engine::AssetRef<engine::Template> mapTemplate;
    float showInter = 0;     // interstitial interval handed to the ad manager at chapter start

    void Reflect(engine::Reflector& r) {
        r("name", name)("nameCondition1", nameCondition1)("condition1", condition1)("locationItem", locationItem)(
            "nameCondition2", nameCondition2)("condition2", condition2)("locationItem2", locationItem2)(
            "mapTemplate", mapTemplate)("showInter", showInter);
    }
};

/// Items of one collectable kind gathered in the current chapter, and the goal for it.
struct TheNumberOfItems {
    std::string name;
    int number = 0;
    int quantityToReach = 0;
    bool conditionCompleted = false;
    engine::AssetRef<engine::Template> itemTemplate;
    std::vector<int> conditionOrdered;

    void Reflect(engine::Reflector& r) {
        r("name", name)("number", number)("quantityToReach", quantityToReach)("conditionCompleted", conditionCompleted)(
            "itemTemplate", itemTemplate)("conditionOrdered", conditionOrdered);
    }
};

/// Key cards of one identity held.
struct NumberKey {
    std::string name;
    int number = 0;
    void Reflect(engine::Reflector& r) { r("name", name)("number", number); }
};

/// A copy of one toy kind's count.
struct ItemFutile {
    std::string name;
    int number = 0;
    void Reflect(engine::Reflector& r) { r("name", name)("number", number); }
};

/// Toys of one kind collected in this run of the application (a shared data asset; not stored).
class SaveItemFutile : public engine::Asset {
public:
    static constexpr const char* Kind = "SaveItemFutile";
    const char* kind() const override { return Kind; }
    int id = 0;
    int number = 0;
    void Reflect(engine::Reflector& r) override { r("id", id)("number", number); }
};

}  // namespace game
