#pragma once
// An object of a map that the player can look at and tap: what it is, what a tap does, and
// the mechanics the object kinds share (doors, group movers, cabinets, linked objects, the
// indicator light, thought lines and the final lift ride).
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Color.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"
#include "engine/scene/Ref.h"

namespace game {

class EnemyController;

SH_ENUM(TypeItem, KEY, REMOTECONTROL, HANDCONTROL, TOYS, PAPER, ROCKET, NEEDLES, BIRDS, MONSTERS, NONE)
SH_ENUM(StatusItem, PICK, ANIM, SHOWCONDITION, RELEASE, GAMECONDITION, ITEMFUTILE, SETACTIVE, NONE)
SH_ENUM(TypeButton, ButtonNotKeyDoor, ButtonKeyDoor, ButtonMoveObj, ButtonElevator, ButtonRotation, ButtonDoorAds,
        ButtonACTIVEMINIGAME1, ButtonActiveButton1Map2, ButtonActiveButton2Map2, NONE)
SH_ENUM(MovePosition, MOVEX, MOVEY, MOVEZ, MOVEOBJ, ROTATIONY, NONE)
SH_ENUM(GameItem, NONE, MINIGAME1MAP1, MINIGAME1MAP2, MINIGAME1MAP3, MINIGAME2MAP3)
SH_ENUM(CheckAnalytics, NONE, KEYTUTORIALS, CLICKDOORCARD1MAP1, CLICKDOORCARD2MAP1, CLICKDOORCARD3MAP1,
        CLICKCOLORCARD1MAP1, CLICKDOORBUTTON1MAP1, CLICKHANDMAP1, CLICKREMOTECONTROLMAP1, CLICKARROW1MAP1,
        CLICKARROW2MAP1, CLICKARROW3MAP1, CLICKDOORCARD1MAP2, CLICKDOORCARD2MAP2, CLICKBUTTONOPENLIGHT1MAP2,
        CLICKBUTTONOPENLIGHT2MAP2, CLICKBUTTONOPENLIGHT3MAP2)
SH_ENUM(SpeechItem, NONE, SPEECH_herewrittenthattopayattentiontotheelectricwires, SPEECH_Hereitisnowbacktothosedoor,
        SPEECH_AKeycardbutitisntlightblue)

/// The tappable object's record and the mechanics its kinds share.
class Items : public engine::Component {
    SH_COMPONENT(Items)
public:
    /// What the object is when picked up or released.
    TypeItem typeItem = TypeItem::KEY;
    /// What kind of door or button it is.
    TypeButton typeButton = TypeButton::ButtonNotKeyDoor;
    /// Which family of action a tap performs.
    StatusItem statusItem = StatusItem::PICK;
    /// Axis of the move (MOVEX/Y/Z), ROTATIONY for a cabinet; others move nothing.
    MovePosition movePosition = MovePosition::MOVEX;
    /// Which puzzle a tap starts.
    GameItem gameItem = GameItem::NONE;
    /// Which once-only event the object logs when used.
    CheckAnalytics checkAnalytics = CheckAnalytics::NONE;
    /// Which thought line SpeechItemMap shows.
    SpeechItem speechItem = SpeechItem::NONE;
    /// Companion object: the view of a group move, a cabinet's contents, a marker.
    engine::Ref<engine::GameObject> setAciveObj;
    /// Objects that using this one activates.
    std::vector<engine::Ref<engine::GameObject>> setActiveCondition;
    /// Monsters the lift button stops.
    std::vector<engine::Ref<EnemyController>> controlEnemy;
    /// The indicator: material slot 1 is the light.
    engine::Ref<engine::MeshRenderer> changeColorElevator;
    /// Indicator texture of the neutral state.
    engine::AssetRef<engine::Texture> textureWhite;
    /// Indicator texture of the used / open state.
    engine::AssetRef<engine::Texture> textureGreen;
    /// Indicator texture of the locked state.
    engine::AssetRef<engine::Texture> textureRed;
    /// A group mover's indicator material at rest.
    engine::AssetRef<engine::Material> defaultMaterial;
    /// The object's own material, captured before its first frame.
    engine::AssetRef<engine::Material> material;
    /// Kept for scene data; nothing reads it.
    engine::AssetRef<engine::Material> greenMaterial;
    /// The moving parts: door leaves, the lift cabin, cabinet doors, a mover.
    std::vector<engine::Ref<engine::Transform>> animMove;
    /// The other members of this group mover's group (each an Items object).
    std::vector<engine::Ref<engine::Transform>> animMoveObjClose;
    /// The tap volume; off while and after the object moves.
    engine::Ref<engine::BoxCollider> boxCollider;
    /// Tutorial arrow shown after a use.
    engine::Ref<engine::GameObject> arrowTutorials;
    /// Tutorial arrow at a key card or key door.
    engine::Ref<engine::GameObject> arrowTutorialsKey;
    /// Present on a door paid for with toys.
    engine::Ref<engine::GameObject> objToys;
    /// The offer shown when toys or a key card are missing.
    engine::Ref<engine::GameObject> adsObjToys;
    /// Enabled once the door has finished opening.
    engine::Ref<engine::Animator> animatorDoor;
    /// Move distance in local units, angle in degrees, or the lift's drop.
    float distanceMove = 3.284f;
    /// Seconds a move or swing takes.
    float timeMove = 1.5f;
    /// Seconds from the opening sound to the move.
    float delayOpenDoor = 1;
    /// Seconds from the tap to the opening sound.
    float delaySoundOpenDoor = 0.5f;
    /// Used / open latch; a group mover's "stands moved".
    bool canPickUp = false;
    /// Kept for scene data; nothing reads it.
    int map = 0;
    /// Kept for scene data; nothing reads it.
    std::vector<engine::Ref<engine::Transform>> posInsert;
    /// Number of the object within its kind (key colour, toy record, puzzle place).
    int id = 0;
    /// Kept for scene data; nothing reads it.
    int sttMiniGame = 0;
    /// Belongs to the map-1 tutorial chain.
    bool tutorialMap1 = false;
    /// Shows a thought line when used.
    bool setTextCondition = false;
    /// A toy door that also needs a key card.
    bool haveKey = false;

    void Reflect(engine::Reflector& r) override;
    /// Before the first frame: `material` becomes the own mesh renderer's slot-0 material (the
    /// kinds with their own creation step override this).
    void Start() override;
    /// Finishes a door opening, group move or cabinet swing that a deactivation cut short in
    /// its waits (a loss hides the map mid-way): the moves start at once, on tweens that run on
    /// while the object is hidden, so a revive never finds the object used but unmoved.
    void OnDisable() override;

    // The operations a tap or an object kind calls, in slot order. Empty ones are filled by
    // the object kinds.
    /// Empty here; key-door buttons call it when created.
    virtual void FlickerButton() {}
    /// Opens the door after its sound: indicator green, then the leaves move.
    virtual void MoveDoor();
    /// Opens the door at once with its sound (after a rewarded video).
    virtual void MoveDoorADS();
    /// Moves a group mover out or back, closing the other members of its group.
    virtual void MoveObj();
    /// Swings the two cabinet doors open.
    virtual void RotationObj();
    /// Activates the linked objects and turns the indicator green.
    virtual void SetActiveObj();
    /// A step of the ordered-button puzzle (map 1); empty here.
    virtual void MiniGame1Map1() {}
    /// A step of the wire-board puzzle (map 2); empty here.
    virtual void MiniGame1Map2() {}
    /// A key of the code lock (map 3); empty here.
    virtual void MiniGame2Map3() {}
    /// What taking a key card starts; empty here.
    virtual void CheckSetActive() {}
    /// Empty here and in every kind.
    virtual void SetActiveMiniGame1Map1() {}
    /// A button of the map-2 chain; empty here.
    virtual void SetActiveButton1Map2() {}
    /// Declared button kind; empty everywhere.
    virtual void SetActiveButton2Map2() {}
    /// The map-2 paper ending; empty here.
    virtual void SetPaperMap2() {}
    /// The once-only event of a used door or button; empty here.
    virtual void CheckAnalyticsMoveAnim() {}
    /// The once-only event of a picked-up item; empty here.
    virtual void CheckAnalyticsPickUp() {}
    /// The rocket shot of map 3; empty here.
    virtual void HitRocketMap3() {}
    /// Filling the blood bottle; empty here.
    virtual void RefillBlood() {}
    /// Putting a carried bird in the nest; empty here.
    virtual void ReleaseBirds() {}
    /// Taking a blood sample from a monster; empty here.
    virtual void PickUpBloodMonsters() {}
    /// Shows the object's thought line, if it has one.
    virtual void SpeechItemMap();
    /// The lift ride that ends the map (nothing once the player has lost).
    virtual void MoveElevator();
    /// Whether a tap would act on the object now: false while it is hidden, used up (an open
    /// door, a pressed button, a started lift) or moving with its group. Not one of the tap
    /// operations above; the selection asks it every frame and again at the tap.
    virtual bool CanBeTapped() const;

    /// Starts the cabinet swing directly: no analytics hook, no axis test.
    void RotationDo();
    /// The move step of a door opening: leaf 0 by minus (x, y, z), leaf 1 by plus it.
    void MoveDo(float x, float y, float z);
    /// The move step of an opening at once (no completion action).
    void MoveDoADS(float x, float y, float z);
    /// Toggles a group mover: back by (x, y, z) when it stands moved, out by it otherwise.
    void MoveP(float x, float y, float z);

    /// The move of this object's axis: distanceMove along x, y or z; none for other values.
    bool AxisVector(glm::vec3& out) const;
    /// Indicator (slot 1 of changeColorElevator) to textureGreen with an opaque green emission.
    void IndicatorGreen();
    /// Indicator to textureRed with an opaque red emission.
    void IndicatorRed();
    /// Indicator emission to opaque white (the texture stays).
    void IndicatorEmissionWhite();
    /// The thought line of a SpeechItem ("" for NONE).
    static std::string SpeechLine(SpeechItem item);
    /// True when the tap volume is present and switched off: the piece is out of play (solved,
    /// connected or judging), though the selection may still name it.
    bool TapVolumeOff() const;

private:
    engine::Routine IeMoveDoor();
    engine::Routine IeMoveObj(glm::vec3 direction, engine::AssetRef<engine::Material> mat, bool finalState);
    engine::Routine IeRotation();
    void FinishMoveObj(glm::vec3 direction, bool finalState);
    void SwingCabinet();
    void MoveLeaves(const glm::vec3& v, bool withCompletion);
    void SetIndicator(const engine::AssetRef<engine::Texture>* texture, const engine::Color& emission);
    // Set by the first lift ride: a second tap during the ride would start it again.
    bool elevatorStarted_ = false;
    // True on every member of a group from the start of its move until the move ends.
    bool groupMoving_ = false;
    // Set while the routine of that name is in its waits, so OnDisable can finish it.
    bool doorPending_ = false;
    bool movePending_ = false;
    bool rotationPending_ = false;
    glm::vec3 pendingDirection_{0};
    bool pendingFinalState_ = false;
};

}  // namespace game
