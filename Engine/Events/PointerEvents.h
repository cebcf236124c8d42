// Pointer event data and the handler interfaces a component implements to receive them.
// Pointer ids: the mouse is -1, touches are 0, 1, 2, ...; positions are screen pixels,
// origin bottom-left, y up.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"

namespace KidGameTavlo::Engine
{
class Node;
class Graphic;

struct PointerEventData
{
    int pointerId = -1;
    Vec2 position;      // now
    Vec2 pressPosition; // where the press began
    Vec2 delta;         // since the previous event of this pointer
    // Cleared by an IInitializePotentialDragHandler to begin dragging on the first move.
    bool useDragThreshold = true;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<Node> pointerPress;  // the node that got PointerDown / will get Click
    Ref<Node> pointerDrag;   // the drag candidate / the dragged node
    Ref<Node> pointerEnter;  // the hit target under the pointer now
    Ref<Node> pressTarget;   // the raw hit target at press
    Ref<Node> pointerClick;  // the click handler at press (Click needs the same one at release)
    Ref<Graphic> hitGraphic; // the graphic under the pointer now
    double clickTime = 0;
    int clickCount = 0;
    // Set by a handler to tell later handlers in the same dispatch it was handled.
    bool used = false;
};

struct IPointerDownHandler
{
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler
{
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler
{
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler
{
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler
{
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler
{
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler
{
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler
{
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
} // namespace KidGameTavlo::Engine
