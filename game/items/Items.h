#pragma once
// An object of a map that the player can look at and tap: what it is, what a tap does, and
// the mechanics the object kinds share.
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Enum.h"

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

class Items : public engine::Component {
    SH_COMPONENT(Items)
public:
    TypeItem typeItem = TypeItem::KEY;
    TypeButton typeButton = TypeButton::ButtonNotKeyDoor;
    StatusItem statusItem = StatusItem::PICK;
    MovePosition movePosition = MovePosition::MOVEX;
    GameItem gameItem = GameItem::NONE;
    CheckAnalytics checkAnalytics = CheckAnalytics::NONE;
    SpeechItem speechItem = SpeechItem::NONE;
    engine::Ref<engine::GameObject> setAciveObj;
    std::vector<engine::Ref<engine::GameObject>> setActiveCondition;
    std::vector<engine::Ref<EnemyController>> controlEnemy;
    engine::Ref<engine::MeshRenderer> changeColorElevator;
    engine::AssetRef<engine::Texture> textureWhite;
    engine::AssetRef<engine::Texture> textureGreen;
    engine::AssetRef<engine::Texture> textureRed;
    engine::AssetRef<engine::Material> defaultMaterial;
    engine::AssetRef<engine::Material> material;
    engine::AssetRef<engine::Material> greenMaterial;
    std::vector<engine::Ref<engine::Transform>> animMove;
    std::vector<engine::Ref<engine::Transform>> animMoveObjClose;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::GameObject> arrowTutorials;
    engine::Ref<engine::GameObject> arrowTutorialsKey;
    engine::Ref<engine::GameObject> objToys;
    engine::Ref<engine::GameObject> adsObjToys;
    engine::Ref<engine::Animator> animatorDoor;
    float distanceMove = 3.284f;
    float timeMove = 1.5f;
    float delayOpenDoor = 1;
    float delaySoundOpenDoor = 0.5f;
    bool canPickUp = false;
    int map = 0;
    std::vector<engine::Ref<engine::Transform>> posInsert;
    int id = 0;
    int sttMiniGame = 0;
    bool tutorialMap1 = false;
    bool setTextCondition = false;
    bool haveKey = false;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game
