#pragma once
// One listener told of each method call that scene data binds (buttons, UI events, scene events)
// just before it runs. None by default; the coverage test records with it what play reached.
#include <functional>
#include <string_view>

namespace engine {

class Component;

using BoundCallObserver = std::function<void(const Component& target, std::string_view method)>;

/// Sets the listener (an empty function removes it) and returns the one it replaces.
BoundCallObserver SetBoundCallObserver(BoundCallObserver observer);
/// Tells the listener, if there is one.
void NotifyBoundCall(const Component& target, std::string_view method);

}  // namespace engine
