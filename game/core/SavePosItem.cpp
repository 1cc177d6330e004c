#include "game/core/SavePosItem.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"
#include "game/core/Prefs.h"
#include "game/items/Items.h"
#include "game/monsters/GriskMoveMap2.h"
#include "game/monsters/SetGrisk.h"

namespace game {

namespace {

// Does nothing when the object has no C, but go itself must not be null.
template <class C>
void SetOwnEnabled(engine::GameObject* go, bool on) {
    if (C* c = go->GetComponent<C>()) c->SetEnabled(on);
}

}  // namespace

void SavePosItem::Reflect(engine::Reflector& r) {
    r("localPos", localPos)("localRot", localRot)("transform", transform)("glasses", glasses)(
        "posGlasses", posGlasses)("name", name);
}

void SavePosItem::Pos() {
    if (engine::Transform* t = transform.get()) t->SetLocalPosition(localPos);
}

void SavePosItem::Rot() {
    // localRot holds Euler angles, so it is converted before use.
    if (engine::Transform* t = transform.get()) t->SetLocalRotation(engine::Transform::EulerToQuat(localRot));
}

void SavePosItem::OnEnable() {
    engine::GameObject* own = gameObject();
    switch (name) {
    case Item::BACMAP2:
    case Item::ENEMYMAP3:
    case Item::OBJMOVEMAP1:
    case Item::SNAILMAP2: Pos(); break;
    case Item::CONGTAC: Rot(); break;
    case Item::BANBLUEMAP2IN1:
        Pos();
        Rot();
        break;
    case Item::BANBLUEMAP2IN2: break;
    case Item::ITEMKINHMAP2: RestoreGlasses(); break;
    case Item::CONGTACMOVEOBJ1MAP1: RestoreSwitch(); break;
    case Item::REMOTECONTROLMAP1:
        if (engine::Transform* t = transform.get()) t->gameObject()->SetActive(Prefs::SAVE_REMOTECONTROL == 0);
        break;
    case Item::HANDCONTROLMAP1:
        if (engine::Transform* t = transform.get()) t->gameObject()->SetActive(Prefs::SAVE_HANDCONTROL == 0);
        break;
    case Item::GRISKMAP1:
        Pos();
        SetOwnEnabled<engine::AudioSource>(own, true);
        break;
    case Item::BOXAUDIO: SetOwnEnabled<engine::BoxCollider>(own, true); break;
    case Item::BUTTON1AND2MAP2:
        // Only as the map is made: a revive that disarmed the button the one before it armed would
        // leave the chain unfinishable, as that one is pressed and cannot arm it again.
        if (!check) SetOwnEnabled<engine::BoxCollider>(own, false);
        check = true;
        break;
    case Item::GRISKMAP2:
        Pos();
        if (GriskMoveMap2* grisk = own->GetComponent<GriskMoveMap2>()) grisk->checkMove = false;
        // The kill latch and its camera live on the Grisk's SetGrisk, which clears the latch on
        // its own activation; a camera left shown would start the kill again at once.
        if (SetGrisk* kill = own->GetComponent<SetGrisk>())
            if (engine::GameObject* cam = kill->camCheckLose.get()) cam->SetActive(false);
        SetOwnEnabled<engine::AudioSource>(own, false);
        break;
    case Item::SILENTMAP3: SetOwnEnabled<engine::AudioSource>(own, false); break;
    case Item::BOXSILENTMAP3:
        own->SetActive(true);
        SetOwnEnabled<engine::BoxCollider>(own, true);
        break;
    }
}

void SavePosItem::RestoreGlasses() {
    if (!check) {
        // Content may list fewer recorded slots than pieces; grow rather than index past the end.
        if (posGlasses.size() < glasses.size()) posGlasses.resize(glasses.size(), glm::vec3(0));
        // A null piece keeps its slot, so the indexes of both lists stay matched.
        for (size_t i = 0; i < glasses.size(); ++i)
            if (engine::Transform* g = glasses[i].get()) posGlasses[i] = g->localPosition();
        // Set once and not cleared here: a second recording would take the pieces' moved positions
        // as their starting ones.
        check = true;
    }
    // Comes before the pieces are placed, so an enabled animator is not left running over the
    // restored pose.
    SetOwnEnabled<engine::Animator>(gameObject(), false);
    for (size_t i = 0; i < glasses.size(); ++i) {
        engine::Transform* g = glasses[i].get();
        if (!g) continue;
        g->SetLocalPosition(posGlasses[i]);
        // Rotation is not recorded; each piece goes to zero angles.
        g->SetLocalRotation(engine::Transform::EulerToQuat(glm::vec3(0)));
    }
}

// A switch with changeColorElevator ends red and cannot be picked up, whereas other switches end
// with canPickUp true.
void SavePosItem::RestoreSwitch() {
    engine::Transform* t = transform.get();
    if (!t) return;
    Items* item = t->gameObject()->GetComponent<Items>();
    if (!item) return;
    item->canPickUp = true;
    if (item->changeColorElevator) {
        item->canPickUp = false;
        item->IndicatorRed();
    }
}

}  // namespace game

SH_REGISTER_COMPONENT(game::SavePosItem);
