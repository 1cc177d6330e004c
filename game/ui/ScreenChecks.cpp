// Content rules of the screens and popups: the switches name every panel, each screen has its
// light and seven presets, buttons are bound, and the arrays the screens index are long enough.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/ContentCheckRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/core/CheckLookups.h"
#include "game/core/GameManager.h"
#include "game/items/SelectionManager.h"
#include "game/ui/AnimRewards.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/HomeUI.h"
#include "game/ui/ItemRewardsPopup.h"
#include "game/ui/LoadingManager.h"
#include "game/ui/LoseUI.h"
#include "game/ui/PausePopup.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/TutorialsUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFullChapterUI.h"
#include "game/ui/WinUI.h"

namespace game {
namespace {

constexpr size_t kLightPresets = 7;  // one per LightScreen value
// Pictures needed for mission indices 0 to 3, the highest being
// ItemRewardsPopup::kColourCardMission. The popup check treats it as a minimum, so longer lists
// pass.
constexpr size_t kMissionPictures = 4;

using checks::First;
using checks::Index;

// Gathers every T from the content root down, so a rule covers each instance, where First supplies
// a single one. A base type works as T: the light check asks for UIControl and sorts out the
// derived screens by dynamic_cast. With no instance, the loops over the result do nothing and the
// rule passes.
template <class T>
std::vector<T*> All(engine::ContentCheckContext& ctx) {
    return ctx.root()->GetComponentsInChildren<T>(true);
}

// Gives one report per unset entry, so a list of three with entries 0 and 2 missing yields two. An
// empty list passes, which is why callers that need a certain length test the size separately.
template <class R>
void EveryEntrySet(engine::ContentCheckContext& ctx, const engine::Component& c, const char* field,
                   const std::vector<R>& refs) {
    for (size_t i = 0; i < refs.size(); ++i)
        if (!refs[i]) ctx.Report(c, Index(field, i) + " is not set");
}

// Takes anything that tests false when unset. It reports and returns without stopping the caller,
// so code that goes on to dereference the same reference still needs its own null test.
template <class R>
void Required(engine::ContentCheckContext& ctx, const engine::Component& c, const char* field, const R& ref) {
    if (!ref) ctx.Report(c, std::string(field) + " is not set");
}

// A screen that applies a lighting preset: its light and a colour and an angle for every preset.
void CheckLitScreen(engine::ContentCheckContext& ctx, const UIControl& s) {
    Required(ctx, s, "light", s.light);
    // The match is exact: six or eight entries are both reported. The two arrays are tested
    // independently, so a screen with both wrong gets both reports in one run.
    if (s.colors.size() != kLightPresets)
        ctx.Report(s, "colors needs " + std::to_string(kLightPresets) + " entries (one per lighting preset), has " +
                          std::to_string(s.colors.size()));
    if (s.rotationLight.size() != kLightPresets)
        ctx.Report(s, "rotationLight needs " + std::to_string(kLightPresets) +
                          " entries (one per lighting preset), has " + std::to_string(s.rotationLight.size()));
}

}  // namespace

// Each slot is reported on its own, so one run lists all the missing panels. Add a line here when
// a switch gains a panel, or an unset slot goes unreported.
SH_REGISTER_CONTENT_CHECK("screen switches", [](engine::ContentCheckContext& ctx) {
    for (UIManager* m : All<UIManager>(ctx)) {
        Required(ctx, *m, "gamePlay", m->gamePlay);
        Required(ctx, *m, "tutorialsUI", m->tutorialsUI);
        Required(ctx, *m, "homeUI", m->homeUI);
        Required(ctx, *m, "loseUI", m->loseUI);
        Required(ctx, *m, "winUI", m->winUI);
        Required(ctx, *m, "winFullChapterUI", m->winFullChapterUI);
    }
    for (PopupManager* m : All<PopupManager>(ctx)) {
        Required(ctx, *m, "pausePopup", m->pausePopup);
        Required(ctx, *m, "itemRewardsPopup", m->itemRewardsPopup);
        Required(ctx, *m, "settingsPopup", m->settingsPopup);
    }
});

SH_REGISTER_CONTENT_CHECK("screen lights", [](engine::ContentCheckContext& ctx) {
    for (UIControl* s : All<UIControl>(ctx)) {
        // Only these six screen types carry a lighting preset. Popups are UIControls too, but fall
        // through with lit false and need just their canvas. A new lit screen must be added to
        // this list, or its light, colours and angles go unchecked.
        bool lit = dynamic_cast<GamePlayUI*>(s) || dynamic_cast<HomeUI*>(s) || dynamic_cast<LoseUI*>(s) ||
                   dynamic_cast<WinUI*>(s) || dynamic_cast<WinFullChapterUI*>(s) || dynamic_cast<TutorialsUI*>(s);
        if (lit) CheckLitScreen(ctx, *s);
        // A UIManager that turns up in the UIControl search is excused from having a canvas; every
        // other control must have one.
        if (!dynamic_cast<UIManager*>(s)) Required(ctx, *s, "canvas", s->canvas);
    }
});

// Bindings are resolved by name through the component registry, so the compiler can't catch a
// stale one. If a button calls "NextScene2" on TutorialsUI and that name is dropped from the
// .Method list in its SH_REGISTER_COMPONENT, this check reports it.
SH_REGISTER_CONTENT_CHECK("button bindings", [](engine::ContentCheckContext& ctx) {
    for (engine::Button* b : All<engine::Button>(ctx)) {
        if (b->onClick.empty()) ctx.Report(*b, "onClick is empty: the button does nothing");
        for (size_t i = 0; i < b->onClick.size(); ++i) {
            const engine::MethodBinding& call = b->onClick[i];
            engine::Component* target = call.target.get();
            // The target is tested first because the method lookup below dereferences it.
            if (!target || call.method.empty())
                ctx.Report(*b, Index("onClick", i) + " names no target or no method");
            else if (!engine::ComponentRegistry::Get().FindMethod(*target, call.method))
                ctx.Report(*b, Index("onClick", i) + ": " + std::string(target->typeName()) + " has no method '" +
                                   call.method + "'");
        }
    }
});

// Compares the chapter buttons with the game manager's maps: five maps and four buttons is an
// error, and so is a sixth button. Content without a game manager has no count to compare with, so
// there only an empty list is reported.
SH_REGISTER_CONTENT_CHECK("home screen chapters", [](engine::ContentCheckContext& ctx) {
    GameManager* gm = First<GameManager>(ctx);
    for (HomeUI* home : All<HomeUI>(ctx)) {
        EveryEntrySet(ctx, *home, "chooseChapter", home->chooseChapter);
        if (gm && home->chooseChapter.size() != gm->map.size())
            ctx.Report(*home, "chooseChapter needs one button per chapter (" + std::to_string(gm->map.size()) +
                                  "), has " + std::to_string(home->chooseChapter.size()));
        if (!gm && home->chooseChapter.empty()) ctx.Report(*home, "chooseChapter is empty");
    }
});

SH_REGISTER_CONTENT_CHECK("gameplay HUD", [](engine::ContentCheckContext& ctx) {
    GameManager* gm = First<GameManager>(ctx);
    for (GamePlayUI* hud : All<GamePlayUI>(ctx)) {
        // Without a game manager the toy count is 0, so the length tests below pass for any size.
        const size_t toys = gm ? gm->dataItemFutile.size() : 0;
        // These arrays run parallel to dataItemFutile, so each needs at least as many entries as
        // there are toy records. Extra entries are accepted.
        auto longEnough = [&](const char* field, size_t n) {
            if (n < toys)
                ctx.Report(*hud, std::string(field) + " needs an entry per toy record (" + std::to_string(toys) +
                                     "), has " + std::to_string(n));
        };
        longEnough("itemFutile", hud->itemFutile.size());
        longEnough("txtItemFutile", hud->txtItemFutile.size());
        longEnough("posItemFutile", hud->posItemFutile.size());
        longEnough("imgItemFutile", hud->imgItemFutile.size());
        EveryEntrySet(ctx, *hud, "itemFutile", hud->itemFutile);
        EveryEntrySet(ctx, *hud, "txtItemFutile", hud->txtItemFutile);
        EveryEntrySet(ctx, *hud, "posItemFutile", hud->posItemFutile);
        // UIGame has no length rule here; only its unset entries are reported.
        EveryEntrySet(ctx, *hud, "UIGame", hud->UIGame);
        // The key card counter shows entry 0; the mission counter the goal kinds of each chapter.
        int needed = 0;
        // The highest item kind is used as an index into imgItems. Starting from 0 keeps the key
        // card's picture required even with no maps, and keeps the value from being negative when
        // it is cast to size_t below.
        if (gm)
            for (const Map& m : gm->map) needed = std::max({needed, m.locationItem, m.locationItem2});
        // An index needs one more entry than its value: if the chapters count kinds up to 5,
        // imgItems needs 6 pictures, and a size of 5 is reported.
        if (hud->imgItems.size() <= static_cast<size_t>(needed))
            ctx.Report(*hud, "imgItems needs a picture for every item kind the chapters count (up to " +
                                 std::to_string(needed) + "), has " + std::to_string(hud->imgItems.size()));
        Required(ctx, *hud, "floatingJoystick", hud->floatingJoystick);
        Required(ctx, *hud, "fixedTouchField", hud->fixedTouchField);
        Required(ctx, *hud, "btnRewardSpeed", hud->btnRewardSpeed);
        Required(ctx, *hud, "itemFly", hud->itemFly);
        // Looked up on the HUD's own object, so a SelectionManager elsewhere in the scene does not
        // satisfy the rule. Its fields are tested only once it is found.
        SelectionManager* sel = hud->GetComponent<SelectionManager>();
        if (!sel) {
            ctx.Report(*hud, "the HUD root needs the SelectionManager (its use and syringe buttons are HUD buttons)");
        } else {
            Required(ctx, *sel, "useButton", sel->useButton);
            Required(ctx, *sel, "needles", sel->needles);
        }
    }
});

SH_REGISTER_CONTENT_CHECK("result screens", [](engine::ContentCheckContext& ctx) {
    for (WinUI* win : All<WinUI>(ctx)) {
        // The bar's segments and the reward objects must agree in number, so a surplus is reported
        // as well as a shortage.
        if (win->rewardsPre.size() != static_cast<size_t>(AnimRewards::kSegments))
            ctx.Report(*win, "rewardsPre needs " + std::to_string(AnimRewards::kSegments) +
                                 " reward segments, has " + std::to_string(win->rewardsPre.size()));
        EveryEntrySet(ctx, *win, "rewardsPre", win->rewardsPre);
        AnimRewards* bar = win->animRewards.get();
        if (!bar) {
            ctx.Report(*win, "animRewards is not set");
            // Ends the checks for this win screen only, since the rest read through the bar; other
            // win screens are still examined.
            continue;
        }
        engine::Animator* animator = bar->animator.get();
        if (!animator || !animator->controller) {
            ctx.Report(*bar, "animator needs an Animator with the pointer's controller");
            continue;
        }
        // Every segment must be reachable, and every reported value must name one.
        std::set<int> reached;
        // Reads the events from the clips themselves, so moving or deleting one in the animation
        // data is noticed without playing it. Only events calling "Rewards" count, and states
        // without a clip are skipped.
        for (const auto& state : animator->controller->states) {
            if (!state.clip) continue;
            for (const auto& e : state.clip->events) {
                if (e.function != "Rewards") continue;
                // A negative result means the value lies in no segment. It is reported and left
                // out of the set, so one bad event can also cause the missing-segment report
                // below.
                int segment = AnimRewards::SegmentOf(e.floatParameter);
                if (segment < 0)
                    ctx.Report(*bar, "clip '" + state.clip->name + "' reports " + std::to_string(e.floatParameter) +
                                         ", which names no reward segment");
                else reached.insert(segment);
            }
        }
        // The set holds distinct segments, so a pointer that passes one twice gains nothing:
        // events for segments 0, 1, 1 and 2 count as 3.
        if (reached.size() != static_cast<size_t>(AnimRewards::kSegments))
            ctx.Report(*bar, "the pointer's clips reach " + std::to_string(reached.size()) + " of the " +
                                 std::to_string(AnimRewards::kSegments) + " reward segments");
    }
});

SH_REGISTER_CONTENT_CHECK("popups", [](engine::ContentCheckContext& ctx) {
    for (PausePopup* p : All<PausePopup>(ctx)) {
        // PausePopup picks picture 0 while it is shown and 1 otherwise, and quietly keeps the old
        // picture when an entry is missing, so a gap would be easy to overlook in play.
        if (p->imgButtonPause.size() != 2)
            ctx.Report(*p, "imgButtonPause needs 2 pictures (while paused, while playing), has " +
                               std::to_string(p->imgButtonPause.size()));
        EveryEntrySet(ctx, *p, "imgButtonPause", p->imgButtonPause);
        engine::GameObject* button = p->pauseButton.get();
        // PausePopup locks the Button and swaps the Image's sprite, skipping whichever is absent;
        // without the Button, the pause button would not be locked while paused.
        if (!button) ctx.Report(*p, "pauseButton is not set");
        else if (!button->GetComponent<engine::Button>() || !button->GetComponent<engine::Image>())
            ctx.Report(*p, "pauseButton needs a Button and an Image");
    }
    for (SettingsPopup* s : All<SettingsPopup>(ctx)) {
        Required(ctx, *s, "objMusic", s->objMusic);
        Required(ctx, *s, "objSound", s->objSound);
        engine::Slider* slider = s->sliderSensitivity.get();
        if (!slider) ctx.Report(*s, "sliderSensitivity is not set");
        else if (slider->minValue != 0.1f || slider->maxValue != 1.0f)
            ctx.Report(*slider, "the sensitivity slider runs 0.1 to 1.0");
    }
    for (ItemRewardsPopup* p : All<ItemRewardsPopup>(ctx)) {
        if (p->imgMissions.size() < kMissionPictures)
            ctx.Report(*p, "imgMissions needs a picture for missions 0 to 3, has " + std::to_string(p->imgMissions.size()));
        EveryEntrySet(ctx, *p, "imgMissions", p->imgMissions);
    }
    for (TutorialsUI* t : All<TutorialsUI>(ctx)) {
        Required(ctx, *t, "tuto1", t->tuto1);
        Required(ctx, *t, "tuto2", t->tuto2);
        Required(ctx, *t, "txtTuto", t->txtTuto);
        // A null scene is skipped because Required has already reported it. Without an Image,
        // TutorialsUI returns before its fades, and the sounds, the lamp flicker or the closing
        // text that hang on them never start.
        for (const auto* scene : {&t->tuto1, &t->tuto2})
            if (engine::GameObject* go = scene->get(); go && !go->GetComponent<engine::Image>())
                ctx.Report(*t, "the cut-scene '" + go->name + "' needs an Image: it is the cover that fades");
    }
    // Loading runs to its end without a bar, so an unset slider would show only as missing
    // progress.
    for (LoadingManager* l : All<LoadingManager>(ctx)) Required(ctx, *l, "slider", l->slider);
});

}  // namespace game
