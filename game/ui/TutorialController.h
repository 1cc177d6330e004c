#pragma once
// The row of footprint markers that guides the player through the first chapter, one shown at
// a time; also decides whether the tutorial cut-scenes open before the first play.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class TutorialController : public engine::Component {
    SH_COMPONENT(TutorialController)
public:
    /// The instance created last.
    static inline engine::Ref<TutorialController> ins;

    /// The footprint markers, in order.
    std::vector<engine::Ref<engine::GameObject>> footBloodPre;
    /// Index of the current marker; only moves forward.
    int vtTutorial = 0;

    void Reflect(engine::Reflector& r) override { r("footBloodPre", footBloodPre)("vtTutorial", vtTutorial); }
    void Awake() override { ins = this; }

    /// Hides the current marker, moves to the next one and shows it.
    void SetTutorials();
    /// Hides the current marker.
    void SetTutorialsEgg();
    /// Hides the current marker.
    void HideTutorials();
    /// Hides every marker, then shows marker 3.
    void SetTutorialsAds();

    /// True until the cut-scenes have once led into play on this installation (and only while
    /// chapter 1 is not yet finished): the home screen's play button opens them instead of play.
    static bool ShouldShowTutorials();
    /// Records that the cut-scenes were shown, so ShouldShowTutorials turns false for good.
    static void MarkTutorialsShown();

private:
    void ShowMarker(int index, bool show);
};

}  // namespace game
