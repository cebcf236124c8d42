/*
 * Turns browser touches and mouse events into engine pointers. Each event returns the pointers to
 * send on, and an empty list means it was ignored. The mapper remembers which pointers are pressed
 * and where, so a move or release without its press yields nothing and CancelAll can end whatever
 * is still held.
 */
#include "Engine/Platform/Web/WebInput.h"

namespace KidGameTavlo::Engine
{
void WebPointerMapper::SetCanvasSize(float cssW, float cssH, int drawableW, int drawableH)
{
    // ToDrawable divides by the CSS size, so a size of zero or less becomes 1.
    _cssW = cssW > 0 ? cssW : 1;
    _cssH = cssH > 0 ? cssH : 1;
    _drawableW = drawableW > 0 ? drawableW : 1;
    _drawableH = drawableH > 0 ? drawableH : 1;
}

Vec2 WebPointerMapper::ToDrawable(float cssX, float cssY) const
{
    const float sx = static_cast<float>(_drawableW) / _cssW;
    const float sy = static_cast<float>(_drawableH) / _cssH;
    // On a 400x300 CSS canvas with 800x600 drawable pixels, (100, 50) becomes (200, 600 - 100) =
    // (200, 500).
    return {cssX * sx, static_cast<float>(_drawableH) - cssY * sy};
}

std::vector<PointerInput> WebPointerMapper::Touch(long identifier, PointerPhase phase, float cssX, float cssY)
{
    std::vector<PointerInput> out;
    const Vec2 p = ToDrawable(cssX, cssY);
    auto it = _touches.find(identifier);
    switch (phase)
    {
    case PointerPhase::Down:
    {
        // A second press of a finger already down is dropped, so it keeps its id.
        if (it != _touches.end()) break;
        int id = 0;
        // With fingers 0 and 1 down, lifting 0 frees that id and the next finger takes 0, not 2.
        while (_touchPos.count(id))
            ++id;
        _touches[identifier] = id;
        _touchPos[id] = p;
        out.push_back({id, PointerPhase::Down, p});
        break;
    }
    case PointerPhase::Move:
        if (it == _touches.end()) break;
        _touchPos[it->second] = p;
        out.push_back({it->second, PointerPhase::Move, p});
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
    {
        if (it == _touches.end()) break;
        const int id = it->second;
        _touches.erase(it);
        _touchPos.erase(id);
        out.push_back({id, phase, p});
        break;
    }
    }
    return out;
}

std::vector<PointerInput> WebPointerMapper::Mouse(PointerPhase phase, int button, float cssX, float cssY)
{
    std::vector<PointerInput> out;
    switch (phase)
    {
    case PointerPhase::Down:
        if (button != 0 || _mouseDown) break;
        _mouseDown = true;
        _mousePos = ToDrawable(cssX, cssY);
        out.push_back({-1, PointerPhase::Down, _mousePos});
        break;
    case PointerPhase::Move:
        if (!_mouseDown) break;
        _mousePos = ToDrawable(cssX, cssY);
        out.push_back({-1, PointerPhase::Move, _mousePos});
        break;
    case PointerPhase::Up:
        if (button != 0 || !_mouseDown) break;
        _mouseDown = false;
        _mousePos = ToDrawable(cssX, cssY);
        out.push_back({-1, PointerPhase::Up, _mousePos});
        break;
    case PointerPhase::Cancel:
        if (!_mouseDown) break;
        _mouseDown = false;
        // A cancel reports the last known position and ignores the coordinates passed in.
        out.push_back({-1, PointerPhase::Cancel, _mousePos});
        break;
    }
    return out;
}

std::vector<PointerInput> WebPointerMapper::CancelAll()
{
    std::vector<PointerInput> out;
    if (_mouseDown) out.push_back({-1, PointerPhase::Cancel, _mousePos});
    _mouseDown = false;
    for (auto& [id, pos] : _touchPos)
        out.push_back({id, PointerPhase::Cancel, pos});
    _touches.clear();
    _touchPos.clear();
    return out;
}
} // namespace KidGameTavlo::Engine
