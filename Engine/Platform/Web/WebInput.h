// Browser input to engine pointers. Pure mapping, no page needed: WebPage feeds it the
// html5.h touch and mouse events of the canvas.
//
//   mouse (left button)   pointer id -1; moves are sent only while the button is held
//   touch                 pointer ids 0, 1, 2, ... by finger order: a new finger takes the
//                         lowest id that is free (the browser's touch identifiers can be any
//                         number and are reused)
//   pen                   the browser delivers a pen as touches (on touch screens) or as the
//                         mouse (on tablets with a digitiser), so it takes one of the paths above
//   touch cancel, blur    every pressed pointer is cancelled
// Positions arrive in CSS pixels relative to the canvas (y down) and become drawable pixels
// with the origin at the bottom-left (y up), once, here.
#pragma once

#include "Engine/Events/EventSystem.h"

#include <map>
#include <vector>

namespace KidGameTavlo::Engine
{
class WebPointerMapper
{
public:
    // The canvas size in CSS pixels and in drawable pixels (they differ by the device-pixel
    // ratio).
    void SetCanvasSize(float cssW, float cssH, int drawableW, int drawableH);

    // One changed touch of a touch event (identifier as the browser gives it).
    std::vector<PointerInput> Touch(long identifier, PointerPhase phase, float cssX, float cssY);
    // A mouse event: button 0 is the left button; moves carry any button.
    std::vector<PointerInput> Mouse(PointerPhase phase, int button, float cssX, float cssY);
    // Cancels every pressed pointer (the page lost focus or was hidden).
    std::vector<PointerInput> CancelAll();

    int ActiveTouches() const { return static_cast<int>(_touches.size()); }

private:
    Vec2 ToDrawable(float cssX, float cssY) const;
    float _cssW = 1, _cssH = 1;
    int _drawableW = 1, _drawableH = 1;
    bool _mouseDown = false;
    Vec2 _mousePos{};
    std::map<long, int> _touches; // browser identifier -> pointer id
    std::map<int, Vec2> _touchPos;
};
} // namespace KidGameTavlo::Engine
