#pragma once
// Key doors coloured from a table, wall buttons, the buttons of the map-2 chain and group
// buttons that recolour their neighbours.
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Color.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"

namespace game {

/// A door or button whose own steps colour it and its neighbours.
class ButtonDoor : public Items {
    SH_COMPONENT(ButtonDoor)
public:
    /// Colour table of key doors, indexed by id.
    std::vector<engine::Color> colorButtonDoorKey;
    /// The door's coloured material (slot 0), written when the object is created.
    engine::AssetRef<engine::Material> materialButtonDoorKey;
    /// Buttons whose indicators turn red when this one moves its group.
    std::vector<engine::Ref<ButtonDoor>> changeColorObjs;
    /// Button whose indicator turns green when this one moves its group.
    engine::Ref<ButtonDoor> changColorObj;
    /// This is a key door coloured from the table.
    bool doorKey = false;
    /// A button of the map-2 chain; its material is its slot 1.
    bool buttonMap2 = false;
    /// The chain button that starts the lift sound.
    bool elevator = false;
    /// Kept for scene data; nothing reads it.
    bool notCard = false;

    void Reflect(engine::Reflector& r) override;
    /// Colours a key door from its table entry and takes a chain button's slot-1 material.
    void Start() override;
    /// Opens the chain: this button goes green, the next one is armed and turns red.
    void SetActiveButton1Map2() override;
    /// The group toggle, then the neighbours' indicators green / red.
    void MoveObj() override;
    /// The once-only event of checkAnalytics 2..6 and 9..16.
    void CheckAnalyticsMoveAnim() override;

    /// The once-only flag of a door or button analytics value (nullptr when it has none).
    static const PrefKey<int>* DoorEventFlag(CheckAnalytics value);
};

}  // namespace game
