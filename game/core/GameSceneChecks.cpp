// Content rules of the game scene's core: the chapter table, the item and key counters, the
// managers' order, and what the chapter maps it names must give the game controller.
#include <string>
#include <vector>

#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "game/audio/AudioManager.h"
#include "game/core/CheckLookups.h"
#include "game/core/GameController.h"
#include "game/core/GameManager.h"
#include "game/core/MapController.h"
#include "game/items/Items.h"
#include "game/items/SelectionManager.h"
#include "game/services/ManagerAds.h"
#include "game/ui/PopupManager.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

using checks::First;
using checks::Index;

// Components in activation order: depth first, parent before children, components in order.
void Walk(engine::GameObject* go, std::vector<engine::Component*>& out) {
    // An object's own components go in before those of its children, which is what lets the
    // manager check compare positions in the list. The pointers are borrowed; the objects keep
    // ownership.
    for (const auto& c : go->components()) out.push_back(c.get());
    for (engine::GameObject* child : go->children()) Walk(child, out);
}

template <class T>
void AtMostOne(engine::ContentCheckContext& ctx, const char* what) {
    // The first instance found is accepted and each further one is reported on its own, so three
    // instances give two reports.
    auto all = ctx.root()->GetComponentsInChildren<T>(true);
    for (size_t i = 1; i < all.size(); ++i)
        ctx.Report(*all[i], std::string("a second ") + what + ": its slot holds one instance");
}

// Whether a tap on this object reads or writes the key-card counter of its id.
bool UsesKeyCounter(const Items& item) {
    if (item.typeItem == TypeItem::KEY && item.statusItem == StatusItem::PICK) return true;
    // A door of these two kinds counts only in the ANIM or SETACTIVE state; in another state its
    // id is not held against numberKeys.
    bool door = item.typeButton == TypeButton::ButtonKeyDoor || item.typeButton == TypeButton::ButtonACTIVEMINIGAME1;
    return door && (item.statusItem == StatusItem::ANIM || item.statusItem == StatusItem::SETACTIVE);
}

// Taken from the enum's own name table, so a new TypeItem kind raises the required number of
// counters without a change here.
const size_t kItemKinds = EnumInfoFor(TypeItem{}).names.size();

// Checks one chapter's map on its template, without creating it. It stops early when there is no
// template, root or MapController, since the later rules need them. gc and selection may be null:
// without gc the key card rule is skipped, and without selection the tag falls back to "Items".
void CheckChapterMap(engine::ContentCheckContext& ctx, const GameManager& gm, size_t chapter,
                     const GameController* gc, const SelectionManager* selection) {
    const Map& m = gm.map[chapter];
    const std::string at = Index("map", chapter);
    if (!m.mapTemplate) {
        ctx.Report(gm, at + ".mapTemplate is not set: the chapter has no map");
        return;
    }
    engine::GameObject* root = m.mapTemplate->root.get();
    if (!root) return;
    // Looks at the root object only, as StartChapter does after creating the map; a MapController
    // on a child would not be found there.
    MapController* mc = root->GetComponent<MapController>();
    if (!mc) {
        ctx.Report(gm, at + ".mapTemplate '" + m.mapTemplate->name + "' has no MapController on its root object");
        return;
    }
    // At run time a missing spawn point means the player starts at the origin.
    if (!mc->spawnPlayer) ctx.Report(*mc, "spawnPlayer is not set: the player has nowhere to start");
    // vtSpawnAgain is 0 after every chapter start, so set 0 is the one a revive uses until another
    // value is written.
    if (mc->spawnAgains.empty()) ctx.Report(*mc, "spawnAgains is empty: a revive needs spawn set 0");
    for (size_t s = 0; s < mc->spawnAgains.size(); ++s) {
        const auto& points = mc->spawnAgains[s].pointSpawn;
        // An empty set makes PlayAgain create no player, and an unset point in a set puts the
        // player at the origin, so both are reported.
        if (points.empty()) ctx.Report(*mc, Index("spawnAgains", s) + ".pointSpawn is empty");
        for (size_t p = 0; p < points.size(); ++p)
            if (!points[p]) ctx.Report(*mc, Index("spawnAgains", s) + "." + Index("pointSpawn", p) + " is not set");
    }
    const std::string itemsTag = selection ? selection->itemsTag : std::string("Items");
    // Visits the root and each descendant once. The visiting order differs from Walk's, which does
    // not matter here because each object is judged alone.
    std::vector<engine::GameObject*> stack{root};
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        for (engine::GameObject* child : go->children()) stack.push_back(child);
        if (go->tag == itemsTag && !go->GetComponent<Items>())
            ctx.Report(*go, "tagged '" + itemsTag + "' but has no Items component: a tap on it does nothing");
    }
    for (Items* item : root->GetComponentsInChildren<Items>(true)) {
        // The id is an index into numberKeys: with three entries, 0 to 2 pass, and -1 or 3 is
        // reported.
        if (gc && UsesKeyCounter(*item) && (item->id < 0 || item->id >= static_cast<int>(gc->numberKeys.size())))
            ctx.Report(*item, "key card id " + std::to_string(item->id) +
                                  " has no entry in the game controller's numberKeys (" +
                                  std::to_string(gc->numberKeys.size()) + " entries)");
        // The offer itself (ButtonDoorAds) names the toy sign it clears, and needs no offer of its own.
        if (item->objToys && !item->adsObjToys && item->typeButton != TypeButton::ButtonDoorAds) ctx.Report(*item, "a toy door (objToys) needs its offer in adsObjToys");
    }
}

}  // namespace

// Checks that each manager appears once and that the GameManager precedes the GameController. The
// order matters because GameController::OnEnable asks for GameManager::ins and skips its copy when
// the slot is still empty.
SH_REGISTER_CONTENT_CHECK("game scene managers", [](engine::ContentCheckContext& ctx) {
    AtMostOne<GameController>(ctx, "GameController");
    AtMostOne<GameManager>(ctx, "GameManager");
    AtMostOne<UIManager>(ctx, "UIManager");
    AtMostOne<PopupManager>(ctx, "PopupManager");
    AtMostOne<AudioManager>(ctx, "AudioManager");
    AtMostOne<ManagerAds>(ctx, "ManagerAds");
    AtMostOne<SelectionManager>(ctx, "SelectionManager");
    // The game controller reads the game manager's slot when it first becomes active.
    std::vector<engine::Component*> order;
    Walk(ctx.root(), order);
    // Holds the first GameManager met so far; while it is null, a controller found in the list has
    // come too early.
    const engine::Component* manager = nullptr;
    for (engine::Component* c : order) {
        if (dynamic_cast<GameManager*>(c) && !manager) manager = c;
        if (auto* gc = dynamic_cast<GameController*>(c); gc && !manager) {
            bool later = false;
            // Searches the whole list again to tell a wrong order from a missing manager. The
            // order controller, manager gives the first message; a controller alone gives the
            // second.
            for (engine::Component* d : order) later = later || dynamic_cast<GameManager*>(d);
            if (later) ctx.Report(*gc, "the GameManager must come before the GameController (in object and component order)");
            else ctx.Report(*gc, "a GameController needs a GameManager in the scene");
            // One report is enough, as further controllers are covered by the duplicate rule
            // above.
            break;
        }
    }
});

// Checks the tables that code indexes directly, so a bad index shows up here and not in the middle
// of play. Controller rules run without a manager, and manager rules run without a controller,
// minus the range tests that need both.
SH_REGISTER_CONTENT_CHECK("chapter table and counters", [](engine::ContentCheckContext& ctx) {
    GameManager* gm = First<GameManager>(ctx);
    GameController* gc = First<GameController>(ctx);
    SelectionManager* selection = First<SelectionManager>(ctx);
    if (gc) {
        // CreatePlayer returns without doing anything when this template is missing.
        if (!gc->playerTemplate) ctx.Report(*gc, "playerTemplate is not set: no player can be created");
        // Only too few entries are reported; extra ones beyond the item kinds are allowed.
        if (gc->theNumberOfItems.size() < kItemKinds)
            ctx.Report(*gc, "theNumberOfItems needs one entry per item kind (" + std::to_string(kItemKinds) +
                                ", in TypeItem order), has " +
                                std::to_string(gc->theNumberOfItems.size()));
        if (gc->numberKeys.empty()) ctx.Report(*gc, "numberKeys is empty: key card 0 needs a counter");
    }
    if (!gm) return;
    if (gm->map.empty()) ctx.Report(*gm, "map is empty: the game needs at least one chapter");
    for (size_t i = 0; i < gm->map.size(); ++i) {
        const Map& m = gm->map[i];
        const std::string at = Index("map", i);
        if (m.condition1 < 0 || m.condition2 < 0) ctx.Report(*gm, at + ": goal counts cannot be negative");
        // Written as a negated comparison so that NaN is reported too; a test for zero or less
        // would let it pass.
        if (!(m.showInter > 0)) ctx.Report(*gm, at + ".showInter must be a positive number of seconds");
        // UpdateLevelChapter indexes both locations even when a goal count is 0, so both must be
        // in range for every chapter. With six counters, 0 to 5 pass and 6 is reported.
        if (gc) {
            const int kinds = static_cast<int>(gc->theNumberOfItems.size());
            if (m.locationItem < 0 || m.locationItem >= kinds)
                ctx.Report(*gm, at + ".locationItem " + std::to_string(m.locationItem) + " names no entry of theNumberOfItems");
            if (m.locationItem2 < 0 || m.locationItem2 >= kinds)
                ctx.Report(*gm, at + ".locationItem2 " + std::to_string(m.locationItem2) +
                                    " names no entry of theNumberOfItems");
        }
        CheckChapterMap(ctx, *gm, i, gc, selection);
    }
    for (size_t i = 0; i < gm->dataItemFutile.size(); ++i) {
        // GameManager::ItemFutile uses the toy kind as an index into this list, so a record at
        // index 2 with id 3 would count toys for the wrong kind.
        const auto& toy = gm->dataItemFutile[i];
        if (!toy) ctx.Report(*gm, Index("dataItemFutile", i) + " is not set");
        else if (toy->id != static_cast<int>(i))
            ctx.Report(*gm, Index("dataItemFutile", i) + " ('" + toy->name + "') has id " + std::to_string(toy->id) +
                                "; a toy record's id is its index");
    }
});

SH_REGISTER_CONTENT_CHECK("tutorial markers", [](engine::ContentCheckContext& ctx) {
    for (TutorialController* tc : ctx.root()->GetComponentsInChildren<TutorialController>(true)) {
        // The advertisement hint always shows marker 3.
        if (tc->footBloodPre.size() < 4)
            ctx.Report(*tc, "footBloodPre needs at least 4 markers, has " + std::to_string(tc->footBloodPre.size()));
        // Runs even when the list is too short, so one pass reports the missing length and each
        // unset marker together.
        for (size_t i = 0; i < tc->footBloodPre.size(); ++i)
            if (!tc->footBloodPre[i]) ctx.Report(*tc, Index("footBloodPre", i) + " is not set");
    }
});

}  // namespace game
