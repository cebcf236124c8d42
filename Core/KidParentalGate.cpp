/*
 * Puts a panel of buttons and text lines for adults behind a deliberate press-and-hold.
 * KidParentsButton passes its pointer events to a KidGateHold and polls it each frame, drawing the
 * progress as a ring and calling its callback once when the hold succeeds. KidParentalGate uses
 * such a button as a temporary prompt whose callback opens the panel, and timers hide both prompt
 * and panel again. Panel entries may be added before or after Build; those added earlier get their
 * nodes during Build. Window actions go through one shared KidWindowHost, whose functions may be
 * unset and are tested before use.
 */
#include "Core/KidParentalGate.h"

#include "Core/KidGameApp.h"
#include "Core/KidMainMenuView.h"
#include "Core/KidUiFactory.h"
#include "Engine/Base/Log.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
constexpr const char* kTag = "ParentalGate";
constexpr float kPi = Engine::kPi;

// One host shared by every gate, created on first use, so SetWindowHost can run before any gate
// exists.
KidWindowHost& Host()
{
    static KidWindowHost host;
    return host;
}

const KidBilingual kQuitLabel{"Thoát", "Quit"};
const KidBilingual kLeaveFullscreenLabel{"Thoát toàn màn hình", "Leave full screen"};
const KidBilingual kEnterFullscreenLabel{"Toàn màn hình", "Full screen"};
// Two lines of the panel.
const KidBilingual kDeviceLockNote[2] = {
    {"Muốn khoá máy cho bé: bật Ghim màn hình (Android)", "To lock the device for your child: turn on"},
    {"hoặc Truy cập có hướng dẫn (iPad).", "screen pinning (Android) or Guided Access (iPad)."}};
const KidBilingual kNoticesLabel{"Giấy phép và ghi công", "Licences and notices"};

// Without a host function the window counts as not full screen, so the button offers to enter it.
bool IsFullscreenNow()
{
    return Host().isFullscreen ? Host().isFullscreen() : false;
}

// --- Shapes from triangles (local space, centre c) ---
void AddQuad(VertexHelper& vh, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color)
{
    vh.AddQuad({{a.x, a.y, 0}, color, {}}, {{b.x, b.y, 0}, color, {}}, {{c.x, c.y, 0}, color, {}},
               {{d.x, d.y, 0}, color, {}});
}
void AddBox(VertexHelper& vh, Vec2 min, Vec2 max, Color color)
{
    // The corners go round the outline from the bottom left; swapping two neighbours would make
    // the quad cross itself.
    AddQuad(vh, min, {min.x, max.y}, max, {max.x, min.y}, color);
}
// An annulus segment from angle a0 to a1 (radians, counter-clockwise from +x).
void AddArc(VertexHelper& vh, Vec2 c, float inner, float outer, float a0, float a1, Color color)
{
    // One step for each 5 degrees and at least two: a half circle takes 0.5 * 72 = 36 steps. The
    // absolute value lets a1 lie below a0, which the ring uses to run clockwise.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (2 * kPi) * 72)));
    for (int i = 0; i < steps; ++i)
    {
        // The end angle of one step is computed just like the start of the next, so neighbouring
        // quads share an edge without a gap.
        const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(steps);
        const Vec2 d0{std::cos(t0), std::sin(t0)}, d1{std::cos(t1), std::sin(t1)};
        AddQuad(vh, c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner, color);
    }
}
} // namespace

// --- KidGateHold ---
void KidGateHold::Block()
{
    // Within this class only Update leaves this state, once no pointer is left on the screen.
    _state = State::Blocked;
}

void KidGateHold::Press(int pointerId, double now)
{
    const bool mouse = pointerId == MousePointer;
    // insert reports whether the id was new. A second press of an id that was never released means
    // the record is out of step, so the attempt is dropped.
    const bool known = !_pointers.insert(pointerId).second;
    if (known) return Block();
    switch (_state)
    {
    case State::Idle:
        // A mouse has no second finger, so its press starts the hold by itself; a touch only arms
        // the gate.
        if (mouse)
        {
            _state = State::Holding;
            _holdStart = now;
        }
        else
        {
            _state = State::Armed;
            _armedAt = now;
        }
        break;
    case State::Armed:
        // The hold is timed from the second finger, not the first. A finger arriving exactly at
        // the limit still counts, matching the strict comparison in Update, and a mouse can't
        // stand in for the second touch.
        if (!mouse && now - _armedAt <= SecondFingerSeconds)
        {
            _state = State::Holding;
            _holdStart = now;
        }
        else
            Block();
        break;
    // A further press during a hold spoils it, so resting a whole hand on the button doesn't pass.
    case State::Holding:
    case State::Blocked:
        Block();
        break;
    }
}

void KidGateHold::Move(int pointerId, float units)
{
    // Pointers that did not go down on the button are ignored. Moving by exactly the tolerance is
    // still allowed.
    if (_pointers.count(pointerId) && units > MoveToleranceUnits) Block();
}

void KidGateHold::Release(int pointerId)
{
    // erase returns how many ids it removed, so a release of an unknown pointer changes nothing.
    // Lifting a known one ends the attempt; the remaining finger can't carry the hold on.
    if (_pointers.erase(pointerId) && _state != State::Idle) Block();
}

// Meant to be polled each frame, because time running out and the screen becoming empty come with
// no pointer event. Returns true in a single call for each completed hold.
bool KidGateHold::Update(double now, int pointersOnScreen)
{
    if (_state == State::Blocked)
    {
        // Waits for the whole screen to be empty, not just the button. Clearing the set drops ids
        // whose release never arrived here, which would otherwise count as known at their next
        // press.
        if (pointersOnScreen <= 0)
        {
            _pointers.clear();
            _state = State::Idle;
        }
        return false;
    }
    if (_state == State::Idle) return false;
    // A pointer down elsewhere also spoils the attempt: two fingers on the button and one beside
    // it give 3 against 2. The comma expression blocks first and then returns false.
    if (pointersOnScreen > PointersOnButton()) return Block(), false;
    if (_state == State::Armed)
    {
        // The second finger came too late, so the first must be lifted before another try.
        if (now - _armedAt > SecondFingerSeconds) Block();
        return false;
    }
    // Checks the pointers again at every poll: exactly two touches or the mouse alone may complete
    // a hold.
    const bool twoFingers = PointersOnButton() == 2 && !_pointers.count(MousePointer);
    const bool mouse = PointersOnButton() == 1 && _pointers.count(MousePointer);
    if (!twoFingers && !mouse) return Block(), false;
    // Reaching HoldSeconds exactly is enough to pass.
    if (now - _holdStart < HoldSeconds) return false;
    Block(); // passes once; the fingers still down start nothing new
    return true;
}

float KidGateHold::Progress(double now) const
{
    // An armed single finger shows no progress. On the poll that passes, Update has already
    // blocked the hold, so the ring reads 0 and empties at once.
    if (_state != State::Holding) return 0;
    return static_cast<float>(std::clamp((now - _holdStart) / HoldSeconds, 0.0, 1.0));
}

// --- KidGateRing ---
void KidGateRing::SetFill(float fill)
{
    fill = std::clamp(fill, 0.0f, 1.0f);
    // KidParentsButton sets this every frame, so an unchanged fill must not cause the mesh to be
    // rebuilt.
    if (fill == _fill) return;
    _fill = fill;
    SetVerticesDirty();
}

void KidGateRing::OnPopulateMesh(VertexHelper& vh) const
{
    vh.Clear();
    if (_fill <= 0) return;
    const Rect r = GetRect()->GetLocalRect();
    // Half the shorter side keeps the circle inside a rect that isn't square. The band is 8 units
    // thick, and a fill of 0.25 sweeps from kPi / 2 down to 0, from the top to the right-hand
    // side.
    const float outer = std::min(r.width, r.height) * 0.5f;
    // Clockwise from the top.
    AddArc(vh, r.Center(), outer - 8, outer, kPi / 2, kPi / 2 - 2 * kPi * _fill, DrawColor());
}

// --- KidGateGlyph ---
void KidGateGlyph::SetShape(Shape shape)
{
    if (shape == _shape) return;
    _shape = shape;
    SetVerticesDirty();
}

void KidGateGlyph::OnPopulateMesh(VertexHelper& vh) const
{
    vh.Clear();
    const Rect r = GetRect()->GetLocalRect();
    // Measures below are fractions of the shorter side, so the glyph scales with its rect: at 64
    // units the stroke is 7.68 wide.
    const float s = std::min(r.width, r.height);
    const Vec2 c = r.Center();
    const Color color = DrawColor();
    const float w = s * 0.12f; // stroke width
    switch (_shape)
    {
    case Shape::Padlock:
        // The body's top edge is at 0.06 s, which is also the centre of the half ring, so the
        // shackle stands on the body.
        AddBox(vh, c + Vec2{-0.32f * s, -0.42f * s}, c + Vec2{0.32f * s, 0.06f * s}, color);
        AddArc(vh, c + Vec2{0, 0.06f * s}, 0.2f * s - w, 0.2f * s, 0, kPi, color);
        break;
    case Shape::Power:
        // Starts 0.6 radians past the top and stops 0.6 before it, leaving an opening of 1.2
        // radians for the stem.
        AddArc(vh, c + Vec2{0, -0.04f * s}, 0.38f * s - w, 0.38f * s, kPi / 2 + 0.6f,
               kPi / 2 + 2 * kPi - 0.6f, color);
        // The stem ends at 0.46 s, above the ring's outer top at 0.34 s, so it sticks out through
        // the opening.
        AddBox(vh, c + Vec2{-w / 2, 0.0f}, c + Vec2{w / 2, 0.46f * s}, color);
        break;
    case Shape::LeaveFullscreen:
    case Shape::EnterFullscreen:
    {
        // Four corner brackets; their elbows point out (enter) or in (leave).
        const bool leave = _shape == Shape::LeaveFullscreen;
        const float arm = 0.26f * s;
        // Steps of 2 visit only -1 and 1, which gives the four diagonal directions.
        for (int qx = -1; qx <= 1; qx += 2)
            for (int qy = -1; qy <= 1; qy += 2)
            {
                const Vec2 dir{static_cast<float>(qx), static_cast<float>(qy)};
                // Leaving puts the elbow at 0.12 s with arms reaching out to 0.38 s on each axis;
                // entering puts it at 0.44 s with arms reaching back to 0.18 s.
                const Vec2 elbow = leave ? c + dir * (0.12f * s) : c + dir * (0.44f * s);
                const float toward = leave ? 1.0f : -1.0f; // arms run away from the elbow
                const Vec2 hArm = elbow + Vec2{dir.x * arm * toward, 0};
                const Vec2 vArm = elbow + Vec2{0, dir.y * arm * toward};
                // The arm may end on either side of its elbow, so min and max put the box corners
                // in order.
                AddBox(vh, {std::min(elbow.x, hArm.x), elbow.y - w / 2},
                       {std::max(elbow.x, hArm.x), elbow.y + w / 2}, color);
                AddBox(vh, {elbow.x - w / 2, std::min(elbow.y, vArm.y)},
                       {elbow.x + w / 2, std::max(elbow.y, vArm.y)}, color);
            }
        break;
    }
    case Shape::Gear:
    {
        // A ring with eight square teeth.
        AddArc(vh, c, 0.16f * s, 0.32f * s, 0, 2 * kPi, color);
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * kPi / 4;
            // d points outwards along the tooth, and n is d turned a quarter to the left, giving
            // its width.
            const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            // The base at 0.28 s lies inside the ring's outer edge at 0.32 s, so the tooth
            // overlaps the ring and no gap shows.
            const Vec2 base = c + d * (0.28f * s), tip = c + d * (0.46f * s);
            const float half = 0.08f * s;
            AddQuad(vh, base - n * half, tip - n * half, tip + n * half, base + n * half, color);
        }
        break;
    }
    case Shape::Clock:
    {
        // A clock face with its two hands and a small plus beside it: more time.
        const Vec2 face = c + Vec2{-0.06f * s, 0};
        AddArc(vh, face, 0.36f * s - w, 0.36f * s, 0, 2 * kPi, color);
        // Both hands start half a stroke before the centre, so they overlap in a full square
        // there. The longer one points up and the shorter one right.
        AddBox(vh, face + Vec2{-w / 2, -w / 2}, face + Vec2{w / 2, 0.24f * s}, color);
        AddBox(vh, face + Vec2{-w / 2, -w / 2}, face + Vec2{0.18f * s, w / 2}, color);
        const Vec2 plus = c + Vec2{0.4f * s, 0.32f * s};
        AddBox(vh, plus + Vec2{-0.13f * s, -w / 2}, plus + Vec2{0.13f * s, w / 2}, color);
        AddBox(vh, plus + Vec2{-w / 2, -0.13f * s}, plus + Vec2{w / 2, 0.13f * s}, color);
        break;
    }
    }
}

// --- KidParentsButton ---
KidParentsButton* KidParentsButton::Create(std::string name, Node* parent, KidAssetLibrary* assets,
                                           std::function<void()> onPassed)
{
    RectTransform* zone = KidUiFactory::CreateRect(std::move(name), parent);
    zone->SetAnchoredAt(RectPoint::BottomLeft, ZoneOffset, ZoneSize, RectPoint::BottomLeft);
    Node* node = zone->GetNode();
    // The zone takes the touches; it draws nothing.
    Image* catcher = node->AddComponent<Image>();
    catcher->SetColor({1, 1, 1, 0});
    catcher->SetRaycastTarget(true);

    // The disc sits in the corner of the zone, the room for a second finger above it.
    const Vec2 discCentre{DiscSize, DiscSize};
    Image* disc = KidUiFactory::CreateImage(
        "Disc", node,
        {.sprite = KidUiFactory::GetSprite(assets, "ui_circle"), .color = DiscColor, .stretch = true});
    disc->GetRect()->SetAnchoredAt(RectPoint::BottomLeft, discCentre, {DiscSize, DiscSize});
    RectTransform* glyphRect = KidUiFactory::CreateRect("Glyph", node);
    glyphRect->SetAnchoredAt(RectPoint::BottomLeft, discCentre, {DiscSize * 0.5f, DiscSize * 0.5f});
    KidGateGlyph* glyph = glyphRect->GetNode()->AddComponent<KidGateGlyph>();
    glyph->SetColor(GlyphColor);

    RectTransform* ringRect = KidUiFactory::CreateRect("Ring", node);
    ringRect->SetAnchoredAt(RectPoint::BottomLeft, discCentre, {RingSize, RingSize});
    KidGateRing* ring = ringRect->GetNode()->AddComponent<KidGateRing>();
    ring->SetColor(RingColor);
    // The ring lies over the zone, so it must leave the touches to the zone's image.
    ring->SetRaycastTarget(false);

    // Sits on the same node as the raycast image, where the zone's pointer events arrive.
    KidParentsButton* button = node->AddComponent<KidParentsButton>();
    button->_onPassed = std::move(onPassed);
    button->_ring = ring;
    return button;
}

double KidParentsButton::Now() const
{
    // Presses and polls must read the same clock, since KidGateHold subtracts one time from the
    // other.
    World* world = GetNode()->GetWorld();
    return world ? world->RealtimeSinceStartup() : 0;
}

void KidParentsButton::Update()
{
    World* world = GetNode()->GetWorld();
    if (!world) return;
    const double now = Now();
    // Polled even when nothing is held, because a blocked gesture clears only here. The count
    // covers the whole screen, not this button.
    const bool passed = _hold.Update(now, world->Events().ActivePointerCount());
    if (KidGateRing* ring = _ring.Get()) ring->SetFill(_hold.Progress(now));
    if (passed)
    {
        LogInfo(kTag, "the parents' gesture passed");
        // Called last because the callback may hide this button: the gate's OpenPanel deactivates
        // the prompt, and OnDisable then resets the hold.
        if (_onPassed) _onPassed();
    }
}

void KidParentsButton::OnDisable()
{
    // Hidden with fingers on it: they start nothing once it shows again.
    _hold = KidGateHold{};
    // Update doesn't run while the button is hidden, so a partly filled ring would otherwise still
    // show on its return.
    if (KidGateRing* ring = _ring.Get()) ring->SetFill(0);
}

void KidParentsButton::OnPointerDown(PointerEventData& e)
{
    _hold.Press(e.pointerId, Now());
}

void KidParentsButton::OnPointerUp(PointerEventData& e)
{
    _hold.Release(e.pointerId);
}

void KidParentsButton::OnInitializePotentialDrag(PointerEventData& e)
{
    // Every move reaches OnDrag, so that a finger that slides is seen at once.
    e.useDragThreshold = false;
}

void KidParentsButton::OnDrag(PointerEventData& e)
{
    // Without a canvas the distance stays in screen pixels.
    float scale = 1;
    if (Graphic* g = GetNode()->GetComponent<Image>())
        if (Canvas* canvas = g->GetCanvas()) scale = canvas->ScaleFactor();
    // Measures the straight distance from the press point, not the path travelled, and converts it
    // to canvas units: 30 pixels at a scale of 2 count as 15.
    _hold.Move(e.pointerId, (e.position - e.pressPosition).Length() / scale);
}

// --- KidParentalGate ---
void KidParentalGate::SetWindowHost(KidWindowHost host)
{
    // Set the host before Build: the notices line is added there only if openNotices exists by
    // then. The other host functions are read at each refresh or click.
    Host() = std::move(host);
}

const KidWindowHost& KidParentalGate::WindowHost()
{
    return Host();
}

// Needs _panelRect. Fills in the view's node, glyph and label, but the button gets its place and
// text only in RefreshPanel.
void KidParentalGate::MakePanelButton(ButtonView& view)
{
    KidSprite rounded = KidUiFactory::GetSprite(_app ? _app->Assets() : nullptr, "ui_rounded_rect");
    Image* background = KidUiFactory::CreatePanel(view.entry.name, _panelRect->GetNode(), rounded,
                                                  {0.36f, 0.42f, 0.56f, 1}, true);
    background->GetRect()->SetAnchoredAt(RectPoint::BottomLeft, {}, PanelButtonSize, RectPoint::BottomLeft);
    Node* node = background->GetNode();
    Button* button = node->AddComponent<Button>();
    button->targetGraphic = background;
    Ref<KidParentalGate> self(this);
    // The listener keeps the entry's name rather than a pointer, since adding entries moves the
    // views in the vector. The first entry with that name and an action runs, so names must be
    // unique.
    button->onClick.AddListener(
        [self, name = view.entry.name]
        {
            if (!self) return;
            self->ClosePanel();
            for (const ButtonView& b : self->_buttons)
                if (b.entry.name == name && b.entry.onClick)
                {
                    // The copy keeps the action alive if it makes the vector reallocate. Returning
                    // right afterwards matters too, as the loop's iterators may then be invalid.
                    std::function<void()> action = b.entry.onClick; // may add entries
                    action();
                    return;
                }
        });

    RectTransform* glyphRect = KidUiFactory::CreateRect("Icon", node);
    glyphRect->SetCentered({0, 26}, {64, 64});
    KidGateGlyph* g = glyphRect->GetNode()->AddComponent<KidGateGlyph>();
    g->SetShape(view.entry.shape);
    g->SetColor(Color::White());
    view.glyph = g;

    Text* text = KidUiFactory::CreateText("Label", node, "", 24, Color::White());
    // The label takes the bottom 42 percent of the button, leaving the room above for the icon.
    text->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.42f}, {8, 6}, {-8, 0});
    view.label = text;
    view.node = node;
}

void KidParentalGate::AddPanelButton(KidPanelButton entry)
{
    ButtonView view{std::move(entry), {}, {}, {}};
    // Before Build there is no panel to hold a node, so the entry is only stored and Build makes
    // its button.
    if (_panelRect) MakePanelButton(view);
    // Inserts ahead of the built-in buttons so that they stay last: with three entries of which
    // two are built in, the new one goes to index 1. The min keeps the position within the vector.
    _buttons.insert(_buttons.end() - static_cast<std::ptrdiff_t>(std::min(_builtIn, _buttons.size())),
                    std::move(view));
    // An open panel is laid out again at once; a closed one is refreshed when it opens.
    if (PanelOpen()) RefreshPanel();
}

void KidParentalGate::MakePanelLine(LineView& view)
{
    // An entry with an action becomes a bold, centred text that is its own button; without one it
    // stays plain text.
    const bool button = static_cast<bool>(view.entry.onClick);
    Text* text =
        KidUiFactory::CreateText(view.entry.name, _panelRect->GetNode(), "", button ? 22 : 24,
                                 button ? Color{0.3f, 0.36f, 0.5f, 1} : Color{0.26f, 0.28f, 0.34f, 1},
                                 button ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft,
                                 button ? FontStyle::Bold : FontStyle::Normal);
    view.text = text;
    if (!button) return;
    text->SetRaycastTarget(true);
    Button* b = text->GetNode()->AddComponent<Button>();
    b->targetGraphic = text;
    Ref<KidParentalGate> self(this);
    // Found by name at click time, for the same reason as the panel buttons.
    b->onClick.AddListener(
        [self, name = view.entry.name]
        {
            if (!self) return;
            self->ClosePanel();
            for (const LineView& l : self->_lines)
                if (l.entry.name == name && l.entry.onClick)
                {
                    std::function<void()> action = l.entry.onClick;
                    action();
                    return;
                }
        });
}

void KidParentalGate::AddPanelLine(KidPanelLine line)
{
    LineView view{std::move(line), {}};
    if (_panelRect) MakePanelLine(view);
    // Appended, so lines added before Build stand above the built-in ones and later lines go below
    // them.
    _lines.push_back(std::move(view));
    if (PanelOpen()) RefreshPanel();
}

void KidParentalGate::Build(KidGameApp* app)
{
    _app = app;
    Node* root = GetNode();
    KidUiFactory::Stretch(root->GetOrAddComponent<RectTransform>());

    // The panel: a faint dimmer over the whole screen (a touch on it closes the panel) and the
    // rounded panel beside the parents' corner.
    RectTransform* dimRect = KidUiFactory::Stretch(KidUiFactory::CreateRect("GateDimmer", root));
    Node* dim = dimRect->GetNode();
    Image* dimmer = dim->AddComponent<Image>();
    dimmer->SetColor({0.1f, 0.12f, 0.16f, 0.28f});
    dimmer->SetRaycastTarget(true);
    // The dimmer is the panel's parent, so switching this one node shows or hides both.
    _panelRoot = dim;

    KidSprite rounded = KidUiFactory::GetSprite(app ? app->Assets() : nullptr, "ui_rounded_rect");
    Image* panel = KidUiFactory::CreatePanel("GatePanel", dim, rounded, {0.97f, 0.97f, 0.95f, 1}, true);
    // The size is only a starting value; RefreshPanel fits it to the shown entries.
    panel->GetRect()->SetAnchoredAt(RectPoint::BottomLeft, {170, 24}, {560, 190}, RectPoint::BottomLeft);
    // The panel itself swallows touches that miss its buttons.
    panel->SetRaycastTarget(true);
    // From here on, AddPanelButton and AddPanelLine create their nodes straight away.
    _panelRect = panel->GetRect();

    Ref<KidParentalGate> self(this);
    // Buttons added before Build are set aside so that the built-in ones can go in first and be
    // counted.
    std::vector<ButtonView> earlier = std::move(_buttons);
    _buttons.clear();
    // No Quit where nothing can quit (a page): Full screen takes its place.
    _buttons.push_back({{.name = "GateQuitBtn",
                         .shape = KidGateGlyph::Shape::Power,
                         .label = [] { return kQuitLabel; },
                         .onClick =
                             [self]
                         {
                             if (self) self->Quit();
                         },
                         .shown = [] { return !Host().inPage; }},
                        {},
                        {},
                        {}});
    _buttons.push_back(
        {{.name = "GateFullscreenBtn",
          .shape = KidGateGlyph::Shape::LeaveFullscreen,
          .label = [] { return IsFullscreenNow() ? kLeaveFullscreenLabel : kEnterFullscreenLabel; },
          .onClick =
              [self]
          {
              if (self) self->ToggleFullscreen();
          },
          .currentShape =
              [] {
                  return IsFullscreenNow() ? KidGateGlyph::Shape::LeaveFullscreen
                                           : KidGateGlyph::Shape::EnterFullscreen;
              }},
         {},
         {},
         {}});
    for (ButtonView& view : _buttons)
        MakePanelButton(view);
    // Must be set before the earlier buttons return, because AddPanelButton inserts ahead of this
    // many entries. Earlier A and B thus end up as A, B, Quit, Full screen.
    _builtIn = _buttons.size();
    for (ButtonView& view : earlier)
        AddPanelButton(std::move(view.entry));
    // Lines stored before Build have no text node yet. This runs before the built-in lines are
    // added, which get theirs in AddPanelLine.
    for (LineView& view : _lines)
        MakePanelLine(view);
    // In a page: where the device's own lock is, the lock a page cannot hold.
    for (const KidBilingual* part : {&kDeviceLockNote[0], &kDeviceLockNote[1]})
        AddPanelLine(
            {.name = part == &kDeviceLockNote[0] ? "GateLockNote" : "GateLockNote2",
             .text = [part](KidLanguage lang) { return Host().inPage ? part->Get(lang) : std::string(); }});
    // The third-party notices, where the host can show them (the browser build).
    if (Host().openNotices)
        AddPanelLine({.name = "GateNoticesBtn",
                      .text = [](KidLanguage lang) { return kNoticesLabel.Get(lang); },
                      .onClick =
                          [self]
                      {
                          if (self) self->OpenNotices();
                      }});
    dim->SetActive(false);

    // The prompt hangs under the root, not the dimmer, so it can show while the panel is closed.
    KidParentsButton* prompt = KidParentsButton::Create("GatePromptBtn", root, app ? app->Assets() : nullptr,
                                                        [self]
                                                        {
                                                            if (self) self->OpenPanel();
                                                        });
    _promptNode = prompt->GetNode();
    _promptNode->SetActive(false);
}

// Lays the shown buttons out left to right and the lines under them, and sizes the panel.
void KidParentalGate::RefreshPanel()
{
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    // x is the left edge of the next shown button. The first pass settles visibility, labels and
    // x; the final height has to wait until the lines have been stacked.
    float x = PanelGap;
    for (ButtonView& view : _buttons)
    {
        // An entry without a shown function is always shown.
        const bool shown = !view.entry.shown || view.entry.shown();
        if (Node* node = view.node.Get())
        {
            node->SetActive(shown);
            if (!shown) continue;
            node->GetComponent<RectTransform>()->SetAnchoredPosition({x, PanelGap});
        }
        if (!shown) continue;
        // Hidden buttons never get here, so they leave no hole in the row. After the loop x
        // includes the gap to the right of the last button.
        x += PanelButtonSize.x + PanelGap;
        if (Text* t = view.label.Get()) t->SetText(view.entry.label ? view.entry.label().Get(lang) : "");
        if (KidGateGlyph* g = view.glyph.Get())
            g->SetShape(view.entry.currentShape ? view.entry.currentShape() : view.entry.shape);
    }
    // The lines stack upwards from the bottom, under the buttons.
    float y = PanelGap, widest = 0;
    // Goes backwards because y grows upwards: the last line lands at the bottom and the first
    // stays on top.
    for (auto it = _lines.rbegin(); it != _lines.rend(); ++it)
    {
        Text* text = it->text.Get();
        if (!text) continue;
        const std::string line = it->entry.text ? it->entry.text(lang) : "";
        // An empty text hides its line and takes no height, which is how the device lock note
        // disappears outside a page.
        text->GetNode()->SetActive(!line.empty());
        if (line.empty()) continue;
        text->SetText(line);
        RectTransform* rt = text->GetRect();
        // Anchored to both sides of the panel's bottom edge, so the line follows the panel's width
        // although that is set only later.
        rt->SetAnchors({0, 0}, {1, 0});
        rt->SetPivot({0.5f, 0});
        rt->SetOffsetMin({PanelGap + 6, y});
        rt->SetOffsetMax({-PanelGap, y + PanelLineHeight});
        y += PanelLineHeight;
        // Measured after SetText, so the width belongs to the current language.
        widest = std::max(widest, text->PreferredWidth());
    }
    // y is still exactly PanelGap if no line was shown, and the buttons then rest at the bottom;
    // otherwise 4 more units separate them from the top line.
    const float buttonsBottom = y == PanelGap ? PanelGap : y + 4;
    for (ButtonView& view : _buttons)
        if (Node* node = view.node.Get())
            if (node->ActiveSelf())
            {
                RectTransform* rt = node->GetComponent<RectTransform>();
                // Keeps the x of the first pass and changes only the height.
                rt->SetAnchoredPosition({rt->AnchoredPosition().x, buttonsBottom});
            }
    // The width fits the button row, a single button or the widest line, whichever is largest.
    // With no button shown x is just PanelGap, so the one-button width is the minimum; the extra 6
    // matches the lines' left indent.
    if (RectTransform* panel = _panelRect.Get())
        panel->SetSizeDelta({std::max({x, 2 * PanelGap + PanelButtonSize.x, widest + 2 * PanelGap + 6}),
                             buttonsBottom + PanelButtonSize.y + PanelGap});
}

void KidParentalGate::OpenPanel()
{
    if (!_panelRoot) return;
    // Runs before the panel shows, so labels, shapes and visibility match the current language and
    // window state.
    RefreshPanel();
    if (_promptNode) _promptNode->SetActive(false);
    StopRoutine(_promptCo);
    _panelRoot->SetActive(true);
    // Drops a countdown from an earlier opening, so the panel gets its full PanelSeconds again.
    StopRoutine(_closeCo);
    _closeCo = StartRoutine(CloseAfter(PanelSeconds));
}

void KidParentalGate::ClosePanel()
{
    // Stops the countdown too, or it could close a panel that is opened again shortly after.
    StopRoutine(_closeCo);
    if (_panelRoot) _panelRoot->SetActive(false);
}

bool KidParentalGate::PanelOpen() const
{
    return _panelRoot && _panelRoot->ActiveSelf();
}

void KidParentalGate::AskFromWindow()
{
    // The prompt is needed only while no other way in is showing, so an open panel or a visible
    // main menu ends the request.
    if (PanelOpen()) return;
    // On the main menu the parents' button is already in its corner.
    if (_app && _app->MenuView() && _app->MenuView()->GetNode()->ActiveInHierarchy()) return;
    if (!_promptNode) return;
    _promptNode->SetActive(true);
    // Asking again while the prompt shows restarts its time instead of leaving the older countdown
    // to hide it early.
    StopRoutine(_promptCo);
    _promptCo = StartRoutine(HidePromptAfter(PromptSeconds));
}

bool KidParentalGate::PromptShown() const
{
    return _promptNode && _promptNode->ActiveSelf();
}

void KidParentalGate::OnPointerDown(PointerEventData& e)
{
    // Only the dimmer routes here (the panel and its buttons take their own touches).
    if (e.pressTarget.Get() == _panelRoot.Get()) ClosePanel();
}

void KidParentalGate::Quit()
{
    LogInfo(kTag, "quit through the parents' panel");
    if (Host().quit)
        Host().quit();
    else
        LogWarning(kTag, "no window to quit");
}

void KidParentalGate::ToggleFullscreen()
{
    const KidWindowHost& host = Host();
    if (!host.setFullscreen)
    {
        LogWarning(kTag, "no window to change");
        return;
    }
    // Asks the host for the current state instead of remembering it, so a change made outside the
    // panel is respected. Without isFullscreen the request is to enter full screen.
    const bool fullscreen = host.isFullscreen ? host.isFullscreen() : false;
    host.setFullscreen(!fullscreen);
}

void KidParentalGate::OpenNotices()
{
    ClosePanel();
    LogInfo(kTag, "the third-party notices, through the parents' panel");
    if (Host().openNotices) Host().openNotices();
}

Routine KidParentalGate::CloseAfter(double seconds)
{
    co_await WaitSeconds{static_cast<float>(seconds)};
    // Hides the panel directly because ClosePanel would stop the very routine that is running
    // here. Clearing the handle first leaves no finished routine for a later StopRoutine.
    _closeCo = {};
    if (_panelRoot) _panelRoot->SetActive(false);
}

Routine KidParentalGate::HidePromptAfter(double seconds)
{
    co_await WaitSeconds{static_cast<float>(seconds)};
    // The handle is cleared as in CloseAfter, before the prompt is hidden.
    _promptCo = {};
    if (_promptNode) _promptNode->SetActive(false);
}
} // namespace KidGameTavlo::Core
