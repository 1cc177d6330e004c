#pragma once
// A list of C++ listeners with removal by id, for interface events (clicks, value changes).
// Listeners may add or remove listeners while it is being raised: removed ones are skipped,
// added ones wait for the next raise.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    /// Listeners are run-time wiring, not data: a copied component starts with none.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    /// Adds a listener; returns its id for RemoveListener.
    int AddListener(Listener fn) {
        int id = nextId_++;
        entries_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    /// Removes one listener; an unknown id is ignored.
    void RemoveListener(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }

    /// Calls every listener present when the raise began, in the order they were added;
    /// `guard(fn)` wraps each call (the caller's containment boundary).
    template <class Guard>
    void Raise(Guard&& guard, Args... args) const {
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& live) { return live.id == e.id; }))
                continue;
            guard([&] { (*e.fn)(args...); });
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace engine
