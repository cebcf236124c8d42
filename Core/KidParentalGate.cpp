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
#include <numbers>

namespace KidGameTavlo::Core
{
using namespace Engine;

namespace
{
constexpr const char* kTag = "ParentalGate";
constexpr float kPi = std::numbers::pi_v<float>;

KidWindowHost& Host()
{
    static KidWindowHost host;
    return host;
}

const KidBilingual kQuitLabel{"Thoát", "Quit"};
const KidBilingual kLeaveFullscreenLabel{"Thoát toàn màn hình", "Leave full screen"};
const KidBilingual kEnterFullscreenLabel{"Toàn màn hình", "Full screen"};
const KidBilingual kNoticesLabel{"Giấy phép và ghi công", "Licences and notices"};
// The height of the notices line at the bottom of the panel.
constexpr float kNoticesLineHeight = 46;

// --- Shapes from triangles (local space, centre c) ---
void AddQuad(VertexHelper& vh, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color)
{
    vh.AddQuad({{a.x, a.y, 0}, color, {}}, {{b.x, b.y, 0}, color, {}}, {{c.x, c.y, 0}, color, {}},
               {{d.x, d.y, 0}, color, {}});
}
void AddBox(VertexHelper& vh, Vec2 min, Vec2 max, Color color)
{
    AddQuad(vh, min, {min.x, max.y}, max, {max.x, min.y}, color);
}
// An annulus segment from angle a0 to a1 (radians, counter-clockwise from +x).
void AddArc(VertexHelper& vh, Vec2 c, float inner, float outer, float a0, float a1, Color color)
{
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (2 * kPi) * 72)));
    for (int i = 0; i < steps; ++i)
    {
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
    _state = State::Blocked;
}

void KidGateHold::Press(int pointerId, double now)
{
    const bool mouse = pointerId == MousePointer;
    const bool known = !_pointers.insert(pointerId).second;
    if (known) return Block();
    switch (_state)
    {
    case State::Idle:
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
        if (!mouse && now - _armedAt <= SecondFingerSeconds)
        {
            _state = State::Holding;
            _holdStart = now;
        }
        else
            Block();
        break;
    case State::Holding:
    case State::Blocked:
        Block();
        break;
    }
}

void KidGateHold::Move(int pointerId, float units)
{
    if (_pointers.count(pointerId) && units > MoveToleranceUnits) Block();
}

void KidGateHold::Release(int pointerId)
{
    if (_pointers.erase(pointerId) && _state != State::Idle) Block();
}

bool KidGateHold::Update(double now, int pointersOnScreen)
{
    if (_state == State::Blocked)
    {
        if (pointersOnScreen <= 0)
        {
            _pointers.clear();
            _state = State::Idle;
        }
        return false;
    }
    if (_state == State::Idle) return false;
    if (pointersOnScreen > PointersOnButton()) return Block(), false;
    if (_state == State::Armed)
    {
        if (now - _armedAt > SecondFingerSeconds) Block();
        return false;
    }
    const bool twoFingers = PointersOnButton() == 2 && !_pointers.count(MousePointer);
    const bool mouse = PointersOnButton() == 1 && _pointers.count(MousePointer);
    if (!twoFingers && !mouse) return Block(), false;
    if (now - _holdStart < HoldSeconds) return false;
    Block(); // passes once; the fingers still down start nothing new
    return true;
}

float KidGateHold::Progress(double now) const
{
    if (_state != State::Holding) return 0;
    return static_cast<float>(std::clamp((now - _holdStart) / HoldSeconds, 0.0, 1.0));
}

// --- KidGateRing ---
void KidGateRing::SetFill(float fill)
{
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill == _fill) return;
    _fill = fill;
    SetVerticesDirty();
}

void KidGateRing::OnPopulateMesh(VertexHelper& vh) const
{
    vh.Clear();
    if (_fill <= 0) return;
    const Rect r = GetRect()->GetLocalRect();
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
    const float s = std::min(r.width, r.height);
    const Vec2 c = r.Center();
    const Color color = DrawColor();
    const float w = s * 0.12f; // stroke width
    switch (_shape)
    {
    case Shape::Padlock:
        AddBox(vh, c + Vec2{-0.32f * s, -0.42f * s}, c + Vec2{0.32f * s, 0.06f * s}, color);
        AddArc(vh, c + Vec2{0, 0.06f * s}, 0.2f * s - w, 0.2f * s, 0, kPi, color);
        break;
    case Shape::Power:
        AddArc(vh, c + Vec2{0, -0.04f * s}, 0.38f * s - w, 0.38f * s, kPi / 2 + 0.6f,
               kPi / 2 + 2 * kPi - 0.6f, color);
        AddBox(vh, c + Vec2{-w / 2, 0.0f}, c + Vec2{w / 2, 0.46f * s}, color);
        break;
    case Shape::LeaveFullscreen:
    case Shape::EnterFullscreen:
    {
        // Four corner brackets; their elbows point out (enter) or in (leave).
        const bool leave = _shape == Shape::LeaveFullscreen;
        const float arm = 0.26f * s;
        for (int qx = -1; qx <= 1; qx += 2)
            for (int qy = -1; qy <= 1; qy += 2)
            {
                const Vec2 dir{static_cast<float>(qx), static_cast<float>(qy)};
                const Vec2 elbow = leave ? c + dir * (0.12f * s) : c + dir * (0.44f * s);
                const float toward = leave ? 1.0f : -1.0f; // arms run away from the elbow
                const Vec2 hArm = elbow + Vec2{dir.x * arm * toward, 0};
                const Vec2 vArm = elbow + Vec2{0, dir.y * arm * toward};
                AddBox(vh, {std::min(elbow.x, hArm.x), elbow.y - w / 2},
                       {std::max(elbow.x, hArm.x), elbow.y + w / 2}, color);
                AddBox(vh, {elbow.x - w / 2, std::min(elbow.y, vArm.y)},
                       {elbow.x + w / 2, std::max(elbow.y, vArm.y)}, color);
            }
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
    ring->SetRaycastTarget(false);

    KidParentsButton* button = node->AddComponent<KidParentsButton>();
    button->_onPassed = std::move(onPassed);
    button->_ring = ring;
    return button;
}

double KidParentsButton::Now() const
{
    World* world = GetNode()->GetWorld();
    return world ? world->RealtimeSinceStartup() : 0;
}

void KidParentsButton::Update()
{
    World* world = GetNode()->GetWorld();
    if (!world) return;
    const double now = Now();
    const bool passed = _hold.Update(now, world->Events().ActivePointerCount());
    if (KidGateRing* ring = _ring.Get()) ring->SetFill(_hold.Progress(now));
    if (passed)
    {
        LogInfo(kTag, "the parents' gesture passed");
        if (_onPassed) _onPassed();
    }
}

void KidParentsButton::OnDisable()
{
    // Hidden with fingers on it: they start nothing once it shows again.
    _hold = KidGateHold{};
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
    float scale = 1;
    if (Graphic* g = GetNode()->GetComponent<Image>())
        if (Canvas* canvas = g->GetCanvas()) scale = canvas->ScaleFactor();
    _hold.Move(e.pointerId, (e.position - e.pressPosition).Length() / scale);
}

// --- KidParentalGate ---
void KidParentalGate::SetWindowHost(KidWindowHost host)
{
    Host() = std::move(host);
}

const KidWindowHost& KidParentalGate::WindowHost()
{
    return Host();
}

Node* KidParentalGate::MakePanelButton(const char* name, KidGateGlyph::Shape shape, Vec2 position,
                                       std::function<void()> onClick, Ref<Text>& label,
                                       Ref<KidGateGlyph>& glyph)
{
    KidSprite rounded = KidUiFactory::GetSprite(_app ? _app->Assets() : nullptr, "ui_rounded_rect");
    Image* background = KidUiFactory::CreatePanel(name, _panelRoot->Find("GatePanel"), rounded,
                                                  {0.36f, 0.42f, 0.56f, 1}, true);
    background->GetRect()->SetAnchoredAt(RectPoint::Left, position, {250, 150});
    Node* node = background->GetNode();
    Button* button = node->AddComponent<Button>();
    button->targetGraphic = background;
    button->onClick.AddListener(std::move(onClick));

    RectTransform* glyphRect = KidUiFactory::CreateRect("Icon", node);
    glyphRect->SetCentered({0, 26}, {64, 64});
    KidGateGlyph* g = glyphRect->GetNode()->AddComponent<KidGateGlyph>();
    g->SetShape(shape);
    g->SetColor(Color::White());
    glyph = g;

    Text* text = KidUiFactory::CreateText("Label", node, "", 24, Color::White());
    text->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.42f}, {8, 6}, {-8, 0});
    label = text;
    return node;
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
    _panelRoot = dim;

    KidSprite rounded = KidUiFactory::GetSprite(app ? app->Assets() : nullptr, "ui_rounded_rect");
    Image* panel = KidUiFactory::CreatePanel("GatePanel", dim, rounded, {0.97f, 0.97f, 0.95f, 1}, true);
    // The notices line, where there is one, adds its height under the buttons.
    const float notices = Host().openNotices ? kNoticesLineHeight : 0;
    panel->GetRect()->SetAnchoredAt(RectPoint::BottomLeft, {170, 24}, {560, 190 + notices},
                                    RectPoint::BottomLeft);
    // The panel itself swallows touches that miss its buttons.
    panel->SetRaycastTarget(true);

    Ref<KidParentalGate> self(this);
    MakePanelButton(
        "GateQuitBtn", KidGateGlyph::Shape::Power, {145, notices / 2},
        [self]
        {
            if (self) self->Quit();
        },
        _quitLabel, _quitGlyph);
    MakePanelButton(
        "GateFullscreenBtn", KidGateGlyph::Shape::LeaveFullscreen, {415, notices / 2},
        [self]
        {
            if (self) self->ToggleFullscreen();
        },
        _fullscreenLabel, _fullscreenGlyph);
    if (notices > 0)
    {
        Text* line =
            KidUiFactory::CreateText("GateNoticesBtn", panel->GetNode(), "", 22, {0.3f, 0.36f, 0.5f, 1});
        line->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0}, {16, 4}, {-16, notices});
        line->SetRaycastTarget(true);
        Button* button = line->GetNode()->AddComponent<Button>();
        button->targetGraphic = line;
        button->onClick.AddListener(
            [self]
            {
                if (self) self->OpenNotices();
            });
        _noticesLabel = line;
    }
    dim->SetActive(false);

    KidParentsButton* prompt = KidParentsButton::Create("GatePromptBtn", root, app ? app->Assets() : nullptr,
                                                        [self]
                                                        {
                                                            if (self) self->OpenPanel();
                                                        });
    _promptNode = prompt->GetNode();
    _promptNode->SetActive(false);
}

void KidParentalGate::RefreshPanel()
{
    const KidLanguage lang = _app ? _app->Language() : KidLanguage::Vietnamese;
    const KidWindowHost& host = Host();
    const bool fullscreen = host.isFullscreen ? host.isFullscreen() : false;
    if (Text* t = _quitLabel.Get()) t->SetText(kQuitLabel.Get(lang));
    if (Text* t = _noticesLabel.Get()) t->SetText(kNoticesLabel.Get(lang));
    if (Text* t = _fullscreenLabel.Get())
        t->SetText((fullscreen ? kLeaveFullscreenLabel : kEnterFullscreenLabel).Get(lang));
    if (KidGateGlyph* g = _fullscreenGlyph.Get())
        g->SetShape(fullscreen ? KidGateGlyph::Shape::LeaveFullscreen : KidGateGlyph::Shape::EnterFullscreen);
}

void KidParentalGate::OpenPanel()
{
    if (!_panelRoot) return;
    RefreshPanel();
    if (_promptNode) _promptNode->SetActive(false);
    StopRoutine(_promptCo);
    _panelRoot->SetActive(true);
    StopRoutine(_closeCo);
    _closeCo = StartRoutine(CloseAfter(PanelSeconds));
}

void KidParentalGate::ClosePanel()
{
    StopRoutine(_closeCo);
    if (_panelRoot) _panelRoot->SetActive(false);
}

bool KidParentalGate::PanelOpen() const
{
    return _panelRoot && _panelRoot->ActiveSelf();
}

void KidParentalGate::AskFromWindow()
{
    if (PanelOpen()) return;
    // On the main menu the parents' button is already in its corner.
    if (_app && _app->MenuView() && _app->MenuView()->GetNode()->ActiveInHierarchy()) return;
    if (!_promptNode) return;
    _promptNode->SetActive(true);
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
    ClosePanel();
    LogInfo(kTag, "quit through the parents' panel");
    if (Host().quit)
        Host().quit();
    else
        LogWarning(kTag, "no window to quit");
}

void KidParentalGate::ToggleFullscreen()
{
    ClosePanel();
    const KidWindowHost& host = Host();
    if (!host.setFullscreen)
    {
        LogWarning(kTag, "no window to change");
        return;
    }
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
    _closeCo = {};
    if (_panelRoot) _panelRoot->SetActive(false);
}

Routine KidParentalGate::HidePromptAfter(double seconds)
{
    co_await WaitSeconds{static_cast<float>(seconds)};
    _promptCo = {};
    if (_promptNode) _promptNode->SetActive(false);
}
} // namespace KidGameTavlo::Core
