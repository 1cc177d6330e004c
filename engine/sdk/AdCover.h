#pragma once
// The cover over the game while an advertisement shows that draws nothing of its own: the
// app-open advertisement, and a network advertisement whose overlay objects are gone. Built
// from interface objects (a dimmed screen, "Advertisement", the kind and a countdown) under a
// canvas above every other, refreshed just before the frame is drawn, so it shows in any
// backend that draws the interface and can be checked headless. It takes no taps: what it
// covers routes them as before.
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class GameObject;
class Text;

class AdCover final : public WorldService {
public:
    /// Sort order of its canvas: above the simulated network's overlay.
    static constexpr int kSortOrder = 30001;
    /// Order of its render-phase hook: before the render world draws the frame.
    static constexpr int kHookOrder = -100;

    explicit AdCover(World& world);
    ~AdCover() override;
    AdCover(const AdCover&) = delete;
    AdCover& operator=(const AdCover&) = delete;

    /// The service of a world (created on first use).
    static AdCover& Of(World& world) { return world.Service<AdCover>(); }

    /// Shows, updates or hides the cover for what is on screen now (the render phase calls it).
    void Refresh();
    /// True while the cover shows.
    bool showing() const;
    /// Its root object once first shown, else nullptr.
    GameObject* root() const { return root_.get(); }

private:
    void Build();

    World& world_;
    int hook_ = 0;
    Ref<GameObject> root_;
    Ref<Text> title_, kind_, hint_;
    int shownSeconds_ = -1;
    float shownUnit_ = 0;
    int shownHeight_ = 0;
};

}  // namespace engine
