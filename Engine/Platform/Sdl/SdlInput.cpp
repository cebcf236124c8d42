/*
 * Turns SDL events into pointer inputs while remembering which presses are open. Map looks up or
 * updates that state, converts the position with the sizes last given to SetWindowSize, and
 * returns the resulting inputs. Those sizes must therefore be set before the events they apply to
 * are mapped. A move or release without a recorded press yields nothing.
 */
#include "Engine/Platform/Sdl/SdlInput.h"

namespace KidGameTavlo::Engine
{
void SdlPointerMapper::SetWindowSize(int windowW, int windowH, int drawableW, int drawableH)
{
    // Sizes of zero or less become 1, as FromWindow divides by these two.
    _windowW = windowW > 0 ? windowW : 1;
    _windowH = windowH > 0 ? windowH : 1;
    // Falls back to the window size just clamped above, which gives a scale of 1.
    _drawableW = drawableW > 0 ? drawableW : _windowW;
    _drawableH = drawableH > 0 ? drawableH : _windowH;
}

Vec2 SdlPointerMapper::FromWindow(float x, float y) const
{
    float sx = static_cast<float>(_drawableW) / static_cast<float>(_windowW);
    float sy = static_cast<float>(_drawableH) / static_cast<float>(_windowH);
    // With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200,
    // 1100).
    return {x * sx, static_cast<float>(_drawableH) - y * sy};
}

Vec2 SdlPointerMapper::FromNormalized(float x, float y) const
{
    return {x * static_cast<float>(_drawableW), (1.0f - y) * static_cast<float>(_drawableH)};
}

std::vector<PointerInput> SdlPointerMapper::Map(const SDL_Event& e)
{
    std::vector<PointerInput> out;
    switch (e.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || _mouseDown) break;
        _mouseDown = true;
        _mousePos = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        out.push_back({-1, PointerPhase::Down, _mousePos});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
        _mousePos = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        out.push_back({-1, PointerPhase::Move, _mousePos});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
        _mouseDown = false;
        _mousePos = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        out.push_back({-1, PointerPhase::Up, _mousePos});
        break;
    case SDL_FINGERDOWN:
    {
        if (_fingers.count(e.tfinger.fingerId)) break;
        int id = 0;
        // _fingerPos is keyed by the ids in use: with 0 and 1 down, lifting 0 gives the next
        // finger 0 while the other keeps 1.
        while (_fingerPos.count(id))
            ++id;
        _fingers[e.tfinger.fingerId] = id;
        Vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
        _fingerPos[id] = p;
        out.push_back({id, PointerPhase::Down, p});
        break;
    }
    case SDL_FINGERMOTION:
    {
        auto it = _fingers.find(e.tfinger.fingerId);
        if (it == _fingers.end()) break;
        Vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
        _fingerPos[it->second] = p;
        out.push_back({it->second, PointerPhase::Move, p});
        break;
    }
    case SDL_FINGERUP:
    {
        auto it = _fingers.find(e.tfinger.fingerId);
        if (it == _fingers.end()) break;
        int id = it->second;
        Vec2 p = FromNormalized(e.tfinger.x, e.tfinger.y);
        // The id was copied out first because this erase invalidates the iterator. Both maps must
        // drop the finger together, or its id would stay taken.
        _fingers.erase(it);
        _fingerPos.erase(id);
        out.push_back({id, PointerPhase::Up, p});
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            // A focus event carries no position, so each cancel uses the last one stored.
            if (_mouseDown) out.push_back({-1, PointerPhase::Cancel, _mousePos});
            _mouseDown = false;
            for (auto& [id, pos] : _fingerPos)
                out.push_back({id, PointerPhase::Cancel, pos});
            _fingers.clear();
            _fingerPos.clear();
        }
        break;
    default:
        break;
    }
    return out;
}
} // namespace KidGameTavlo::Engine
