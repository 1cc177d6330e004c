/*
 * Puts a dimmed screen with three lines of text over the game while an advertisement shows without
 * objects of its own. A render-phase hook calls Refresh, which decides whether anything needs
 * covering, has Build make the objects on first need, and later hides them rather than destroying
 * them. The shown fields remember the last countdown and screen measures written, so unchanged
 * frames skip that work.
 */
#include "engine/sdk/AdCover.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The layout is drawn for a 720-unit short side and scaled to the screen.
constexpr float kDesignShortSide = 720.0f;

// Where the bands of text lie, in units from the screen's middle.
struct BandSpan {
    float bottom, top;
};
constexpr BandSpan kTitle{20, 100}, kKind{-40, 10}, kHint{-120, -60};

// Places a band across a canvas `height` units high. Its pivot sits at the canvas's origin, so
// the text is laid out in canvas units as they are (no shift after layout to round off).
void PlaceBand(RectTransform& r, BandSpan span, float height) {
    const float h = span.top - span.bottom;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = {0, h};
    // The pivot is a fraction of the band's height, so a negative one lifts the band above the
    // canvas's bottom edge. For the title at height 1280, h is 80 and the pivot is -(640 + 20) /
    // 80 = -8.25, which puts its lower edge at 660, 20 above the middle.
    r.pivot = {0, -(height * 0.5f + span.bottom) / h};
}

Text* Band(World& world, GameObject* parent, const char* name, int size, const Color& color) {
    GameObject* go = world.CreateObject(name, parent);
    go->AddComponent<RectTransform>();
    auto* t = go->AddComponent<Text>();
    t->fontSize = size;
    t->alignment = Text::Alignment::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

}  // namespace

AdCover::AdCover(World& world) : world_(world) {
    hook_ = world_.AddPhaseHook(FramePhase::Render, [this](float) { Refresh(); }, kHookOrder);
}

// The hook's lambda holds this, so it must not outlive the object.
AdCover::~AdCover() { world_.RemovePhaseHook(hook_); }

bool AdCover::showing() const {
    const GameObject* root = root_.get();
    return root && root->activeSelf();
}

void AdCover::Build() {
    GameObject* root = world_.CreateObject("AdCover");
    world_.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = kSortOrder;
    GameObject* shade = world_.CreateObject("Shade", root);
    auto* r = shade->AddComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    auto* image = shade->AddComponent<Image>();
    image->color = Color(0.05f, 0.05f, 0.08f, 0.96f);
    image->raycastTarget = false;
    title_ = Band(world_, root, "Title", 56, Color(0.85f, 0.85f, 0.9f, 1));
    title_->SetText("Advertisement");
    kind_ = Band(world_, root, "Kind", 32, Color(0.6f, 0.6f, 0.65f, 1));
    hint_ = Band(world_, root, "Countdown", 30, Color(0.6f, 0.6f, 0.65f, 1));
    root_ = root;
    // These values match no real countdown or usable screen, so the Refresh that called Build goes
    // on to fill in the countdown and place the bands on the new objects.
    shownSeconds_ = -1;
    shownUnit_ = 0;
    shownHeight_ = 0;
}

void AdCover::Refresh() {
    const char* kind = nullptr;
    int seconds = 0;
    if (AppOpenAds* app = world_.FindService<AppOpenAds>(); app && app->showing()) {
        kind = "App-open ad";
        seconds = app->secondsLeft();
    } else if (AdMediationService* service = world_.FindService<AdMediationService>()) {
        auto* network = dynamic_cast<SimulatedAdNetwork*>(&service->mediation());
        if (network && network->showing() && !network->overlay()) {
            kind = "Advertisement";
            seconds = network->secondsLeft();
        }
    }
    if (!kind) {
        if (GameObject* root = root_.get(); root && root->activeSelf()) root->SetActive(false);
        return;
    }
    // One lost object is enough to rebuild the whole cover; what remains of the old root goes
    // first, so two covers never stack.
    if (!root_.get() || !title_.get() || !kind_.get() || !hint_.get()) {
        if (GameObject* stale = root_.get()) world_.Destroy(stale);
        Build();
    }
    GameObject* root = root_.get();
    if (!root->activeSelf()) root->SetActive(true);
    if (kind_->text() != kind) kind_->SetText(kind);
    if (seconds != shownSeconds_) {
        hint_->SetText("Closes in " + std::to_string(seconds));
        shownSeconds_ = seconds;
    }
    const ScreenSize& screen = ScreenSize::Of(world_);
    const float unit = static_cast<float>(std::min(screen.width(), screen.height())) / kDesignShortSide;
    // A zero-sized screen is skipped, as height is divided by unit below. Height is compared too
    // because unit can stay the same: from 1080 x 1920 to 1080 x 2340 it remains 1.5, yet the
    // middle moves from 640 to 780 units.
    if (unit > 0 && (unit != shownUnit_ || screen.height() != shownHeight_)) {
        root->GetComponent<Canvas>()->scaleFactor = unit;
        const float height = static_cast<float>(screen.height()) / unit;
        PlaceBand(*title_->gameObject()->GetComponent<RectTransform>(), kTitle, height);
        PlaceBand(*kind_->gameObject()->GetComponent<RectTransform>(), kKind, height);
        PlaceBand(*hint_->gameObject()->GetComponent<RectTransform>(), kHint, height);
        shownUnit_ = unit;
        shownHeight_ = screen.height();
    }
}

}  // namespace engine
