#pragma once
// Interfaces a component implements to receive pointer events (see EventSystem.h for who
// receives what). A component may implement any of them; they carry no data.
#include "engine/ui/PointerEventData.h"

namespace engine {

/// A pointer went down on it (or on a raycast target below it).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

/// A pointer that went down on it moved, wherever it is now.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

/// A pointer that went down on it went up, wherever it is now.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

/// A pointer went down and up on it.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace engine
