#include "game/items/Items.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/monsters/EnemyController.h"

namespace game {

void Items::Reflect(engine::Reflector& r) {
    r("typeItem", typeItem)("typeButton", typeButton)("statusItem", statusItem)("movePosition", movePosition)(
        "gameItem", gameItem)("checkAnalytics", checkAnalytics)("speechItem", speechItem)("setAciveObj", setAciveObj)(
        "setActiveCondition", setActiveCondition)("controlEnemy", controlEnemy)(
        "changeColorElevator", changeColorElevator)("textureWhite", textureWhite)("textureGreen", textureGreen)(
        "textureRed", textureRed)("defaultMaterial", defaultMaterial)("material", material)(
        "greenMaterial", greenMaterial)("animMove", animMove)("animMoveObjClose", animMoveObjClose)(
        "boxCollider", boxCollider)("arrowTutorials", arrowTutorials)("arrowTutorialsKey", arrowTutorialsKey)(
        "objToys", objToys)("adsObjToys", adsObjToys)("animatorDoor", animatorDoor)("distanceMove", distanceMove)(
        "timeMove", timeMove)("delayOpenDoor", delayOpenDoor)("delaySoundOpenDoor", delaySoundOpenDoor)(
        "canPickUp", canPickUp)("map", map)("posInsert", posInsert)("id", id)("sttMiniGame", sttMiniGame)(
        "tutorialMap1", tutorialMap1)("setTextCondition", setTextCondition)("haveKey", haveKey);
}

}  // namespace game

SH_REGISTER_COMPONENT(game::Items);
