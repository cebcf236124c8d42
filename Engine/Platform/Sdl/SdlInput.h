// SDL input to engine pointers. Pure mapping, no window needed (tests feed it events).
//
//   mouse (left button)   pointer id -1; moves are sent only while the button is held
//   touch                 pointer ids 0, 1, 2, ... by finger order: a new finger takes the
//                         lowest id that is free
//   synthetic mouse       SDL's mouse events made from touches (which == SDL_TOUCH_MOUSEID)
//                         are dropped, so one finger is never two pointers
//   focus lost            every pressed pointer is cancelled
// Positions become drawable pixels with the origin at the bottom-left (y up), once, here.
#pragma once

#include "Engine/Events/EventSystem.h"

#include <SDL.h>

#include <map>
#include <vector>

namespace KidGameTavlo::Engine
{
class SdlPointerMapper
{
public:
    // Window size in SDL's window coordinates and in drawable pixels (they differ on
    // high-density screens).
    void SetWindowSize(int windowW, int windowH, int drawableW, int drawableH);
    // The pointer inputs one event makes (often none).
    std::vector<PointerInput> Map(const SDL_Event& e);
    int ActiveTouches() const { return static_cast<int>(_fingers.size()); }

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalized(float x, float y) const;
    int _windowW = 1, _windowH = 1, _drawableW = 1, _drawableH = 1;
    bool _mouseDown = false;
    Vec2 _mousePos{};
    std::map<SDL_FingerID, int> _fingers;
    std::map<int, Vec2> _fingerPos;
};
} // namespace KidGameTavlo::Engine
