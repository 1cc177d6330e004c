// The cover drawn over an advertisement that has no overlay of its own, checked headless:
// built from interface objects, laid over the whole screen above every canvas, counting down,
// gone when the advertisement closes, and never in the way of taps.
#include <memory>
#include <string>

#include "engine/render/FontAtlas.h"
#include "engine/sdk/AdCover.h"
#include "engine/sdk/AdMediationService.h"
#include "engine/sdk/AppOpenAds.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

class AdCoverTest : public UiTest {
protected:
    std::string TextOf(const char* path) const {
        GameObject* root = AdCover::Of(*world).root();
        GameObject* go = root ? root->FindChild(path) : nullptr;
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    UiDrawList Drawn() {
        UiDrawList list;
        list.Build(*world, nullptr);
        return list;
    }
};

TEST_F(AdCoverTest, AppOpenAdIsCoveredUntilItCloses) {
    Canvas* game = MakeCanvas("Game", 100);
    MakeTarget("Under", game->gameObject(), {0, 0}, {200, 200});
    AppOpenAds& app = AppOpenAds::Of(*world);
    StepFrames(1);
    EXPECT_FALSE(AdCover::Of(*world).showing());
    EXPECT_EQ(AdCover::Of(*world).root(), nullptr) << "nothing is built before an advertisement shows";

    app.Show(std::make_shared<AppOpenAd>());
    StepFrames(1);
    ASSERT_TRUE(AdCover::Of(*world).showing());
    EXPECT_EQ(TextOf("Title"), "Advertisement");
    EXPECT_EQ(TextOf("Kind"), "App-open ad");
    EXPECT_EQ(TextOf("Countdown"), "Closes in " + std::to_string(app.secondsLeft()));

    // Over the whole screen, drawn after the game's canvas.
    const UiDrawList list = Drawn();
    GameObject* shade = AdCover::Of(*world).root()->FindChild("Shade");
    const auto bounds = list.BoundsOf(shade->handle());
    ASSERT_TRUE(bounds.has_value());
    EXPECT_NEAR(bounds->min.x, 0, 0.01f);
    EXPECT_NEAR(bounds->min.y, 0, 0.01f);
    EXPECT_NEAR(bounds->max.x, 1000, 0.01f);
    EXPECT_NEAR(bounds->max.y, 500, 0.01f);
    ASSERT_FALSE(list.elements().empty());
    EXPECT_EQ(list.elements().back().object, shade->handle()) << "texts are skipped without a font; the shade is last";

    // Taps reach what is beneath, as they did before the cover was made of interface objects.
    Take();
    Tap(0, {500, 250});
    EXPECT_EQ(TakeFirst(), "Under:Down");

    app.Close();
    StepFrames(1);
    EXPECT_FALSE(AdCover::Of(*world).showing());
    const UiDrawList after = Drawn();
    EXPECT_FALSE(after.BoundsOf(shade->handle()).has_value());
}

TEST_F(AdCoverTest, NetworkAdvertisementWithoutItsOverlayIsCovered) {
    auto* network = dynamic_cast<SimulatedAdNetwork*>(&AdMediationService::Of(*world).mediation());
    ASSERT_NE(network, nullptr);
    network->Init("cover-test");
    network->LoadInterstitial();
    for (int i = 0; i < 60 * 20 && !network->IsInterstitialReady(); ++i) StepFrames(1);
    ASSERT_TRUE(network->IsInterstitialReady());
    network->ShowInterstitial("cover-test");
    StepFrames(1);
    ASSERT_TRUE(network->showing());
    ASSERT_NE(network->overlay(), nullptr);
    EXPECT_FALSE(AdCover::Of(*world).showing()) << "the network's own overlay needs no cover";

    world->Destroy(network->overlay());
    StepFrames(2);
    ASSERT_TRUE(network->showing());
    EXPECT_TRUE(AdCover::Of(*world).showing());
    EXPECT_EQ(TextOf("Kind"), "Advertisement");
    EXPECT_EQ(TextOf("Countdown"), "Closes in " + std::to_string(network->secondsLeft()));
}

}  // namespace
