#pragma once
// The render world's lists of enabled components. A component joins in OnEnable and leaves
// in OnDisable (the world always delivers OnDisable before freeing one), so the lists only
// ever hold live, active and enabled components. Removal swaps with the last entry: O(1),
// order not kept.
#include <vector>

namespace engine {

/// A component's place in a RenderList; copies (templates, Instantiate) start unlisted.
struct RenderSlot {
    int index = -1;
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) {}
    RenderSlot& operator=(const RenderSlot&) { return *this; }
};

template <class T>
class RenderList {
public:
    /// Adds the item once; a second Add does nothing.
    void Add(T* item) {
        RenderSlot& s = item->renderSlot_;
        if (s.index >= 0) return;
        s.index = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    /// Removes the item if listed.
    void Remove(T* item) {
        RenderSlot& s = item->renderSlot_;
        if (s.index < 0 || s.index >= static_cast<int>(items_.size()) || items_[s.index] != item) return;
        T* last = items_.back();
        items_[s.index] = last;
        last->renderSlot_.index = s.index;
        items_.pop_back();
        s.index = -1;
    }
    /// The listed items, in no particular order.
    const std::vector<T*>& items() const { return items_; }
    /// How many are listed.
    size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

}  // namespace engine
