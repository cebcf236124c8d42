// The parental gate: what stands between a small child and quitting the game or leaving full
// screen. Three pieces:
//
//   KidGateHold        the gesture, pure logic on a clock (no nodes): fed presses, moves and
//                      releases on the parents' button and the number of pointers on screen
//   KidParentsButton   the small, quiet button in the bottom-left corner of the main menu
//                      (a faint padlock in the meadow's green) with the ring that fills while
//                      the gesture holds; it runs a KidGateHold
//   KidParentalGate    its own overlay canvas above everything: the panel with Quit and Leave
//                      full screen that the gesture opens, and a copy of the parents' button
//                      that a window close asked while a game runs shows for a few seconds
//
// The gesture: two fingers held still on the button for three seconds (or the mouse button,
// where there is no touch screen), while a white ring fills around it. No text to read, no
// sound, nothing that moves before an adult's fingers are on it. In full (t = seconds):
//
//   state     what happens                                           next state
//   --------  -----------------------------------------------------  -----------------------
//   Idle      a finger lands on the button, no other pointer down    Armed (first at t)
//   Idle      the mouse presses the button, no touch down            Holding (mouse)
//   Armed     a second finger lands on it within 1 s of the first    Holding (two fingers)
//   Armed     1 s passes with one finger only                        Blocked
//   Holding   3 s pass, nothing else changed                         Passed (once), Blocked
//   Armed,    a finger (or the mouse) lifts before the end            Blocked (Idle: mouse)
//   Holding   a pointer on the button moves 40 canvas units          Blocked
//             a third finger, or any pointer off the button, is down  Blocked
//   Blocked   every pointer on the screen has lifted                 Idle
//
// What a toddler does never passes: a tap or a swipe is one finger and short; a long press
// is one finger (Armed, then Blocked after 1 s); mashing and a palm are many contacts at
// once, most off the button (Blocked until the whole hand lifts); a resting finger and a
// second one a while later miss the 1 s window; a second finger that lifts early starts the
// whole gesture over, from both fingers up.
//
// Where the window host can show the third-party notices, one line under the buttons opens
// them ("GateNoticesBtn", a panel line). The panel closes itself after PanelSeconds, at a touch anywhere
// outside it, or after one of its buttons did its work. Quit and full screen go through the window host the
// app installs (SetWindowHost); without one the buttons do nothing but close the panel.
//
// The panel is a row of big buttons over a column of short text lines, both lists of entries
// that the panel lays out each time it opens (an entry whose `shown` says no leaves no gap):
//
//   gate->AddPanelButton({.name = "GateSettingsBtn", .shape = KidGateGlyph::Shape::Gear,
//                         .label = [] { return KidBilingual{"Cài đặt", "Settings"}; },
//                         .onClick = [] { ... }});
//   gate->AddPanelLine({.name = "GateNotice", .text = [](KidLanguage) { return ...; }});
//
// Built in: Settings (the parents' settings page, Core/KidSettingsPage.h), "15 more minutes"
// (only while the rest screen shows, Core/KidRestScreen.h), Quit, Leave full screen.
#pragma once

#include "Core/KidLanguage.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Engine/UI/Graphic.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Canvas;
class Text;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidAssetLibrary;
class KidGameApp;

// What the gate's buttons do to the window (App/main.cpp fills it in from the SDL window,
// App/WebMain.cpp from the page). In a page (inPage) the panel has no Quit button (a page
// cannot close itself) and tells the parent in one line where the device's own lock is
// (screen pinning, Guided Access): the lock a page cannot hold.
struct KidWindowHost
{
    std::function<void()> quit;
    bool inPage = false;
    std::function<bool()> isFullscreen;
    std::function<void(bool fullscreen)> setFullscreen;
    // Shows the third-party notices (the browser build: its notices page). When set before the
    // gate is built, one line under the panel's buttons opens them.
    std::function<void()> openNotices;
};

class KidGateHold
{
public:
    static constexpr double HoldSeconds = 3.0;
    static constexpr double SecondFingerSeconds = 1.0;
    static constexpr float MoveToleranceUnits = 40;
    static constexpr int MousePointer = -1;

    enum class State
    {
        Idle,
        Armed,
        Holding,
        Blocked
    };

    // A pointer pressed the button at time now.
    void Press(int pointerId, double now);
    // A pointer on the button moved `units` canvas units from where it pressed.
    void Move(int pointerId, float units);
    // A pointer that pressed the button lifted (or was cancelled).
    void Release(int pointerId);
    // Once a frame, after the frame's input: the pointers down on the whole screen. True on
    // the one frame the gesture passes.
    bool Update(double now, int pointersOnScreen);

    State GetState() const { return _state; }
    // How full the ring is, 0..1 (0 unless Holding).
    float Progress(double now) const;
    int PointersOnButton() const { return static_cast<int>(_pointers.size()); }

private:
    void Block();
    State _state = State::Idle;
    std::set<int> _pointers; // pointers that pressed the button and are still down
    double _armedAt = 0;
    double _holdStart = 0;
};

// The ring around the parents' button: an annulus filled clockwise from the top to `fill`.
class KidGateRing final : public Engine::Graphic
{
public:
    void SetFill(float fill);
    float Fill() const { return _fill; }
    void OnPopulateMesh(Engine::VertexHelper& vh) const override;

private:
    float _fill = 0;
};

// A glyph drawn from quads in the node's rectangle: the padlock of the parents' button, the
// power sign of Quit and the four inward corners of Leave full screen (outward: Full screen).
class KidGateGlyph final : public Engine::Graphic
{
public:
    enum class Shape
    {
        Padlock,
        Power,
        LeaveFullscreen,
        EnterFullscreen,
        Gear,
        Clock
    };
    KidGateGlyph() { _raycastTarget = false; }
    void SetShape(Shape shape);
    Shape GetShape() const { return _shape; }
    void OnPopulateMesh(Engine::VertexHelper& vh) const override;

private:
    Shape _shape = Shape::Padlock;
};

class KidParentsButton final : public Engine::Behaviour,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler,
                               public Engine::IInitializePotentialDragHandler,
                               public Engine::IDragHandler
{
public:
    // The whole corner takes the gesture, so that two adult fingertips fit on it.
    static constexpr Engine::Vec2 ZoneSize{140, 170};
    static constexpr Engine::Vec2 ZoneOffset{4, 4}; // from the parent's bottom-left corner
    static constexpr float DiscSize = 54;
    static constexpr float RingSize = 86;
    static constexpr Engine::Color DiscColor{0.69f, 0.88f, 0.63f, 1};
    static constexpr Engine::Color GlyphColor{0.6f, 0.79f, 0.55f, 1};
    static constexpr Engine::Color RingColor{1, 1, 1, 0.92f};

    // Builds the button on a new node `name` at the bottom-left corner of parent; onPassed
    // runs on the frame the gesture passes.
    static KidParentsButton* Create(std::string name, Engine::Node* parent, KidAssetLibrary* assets,
                                    std::function<void()> onPassed);

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;

    const KidGateHold& Hold() const { return _hold; }
    KidGateRing* Ring() const { return _ring.Get(); }

private:
    double Now() const;
    KidGateHold _hold;
    std::function<void()> _onPassed;
    Engine::Ref<KidGateRing> _ring;
};

// One button of the parents' panel. The label is asked for each time the panel opens.
struct KidPanelButton
{
    std::string name;
    KidGateGlyph::Shape shape = KidGateGlyph::Shape::Gear;
    std::function<KidBilingual()> label;
    // Runs after the panel has closed.
    std::function<void()> onClick;
    // Empty: always shown.
    std::function<bool()> shown;
    // The glyph to draw now (empty: shape).
    std::function<KidGateGlyph::Shape()> currentShape;
};

// One line of text under the panel's buttons (empty text: the line is left out).
struct KidPanelLine
{
    std::string name;
    std::function<std::string(KidLanguage)> text;
    // Set: the line is a button that runs this after the panel has closed.
    std::function<void()> onClick;
};

class KidParentalGate final : public Engine::Behaviour, public Engine::IPointerDownHandler
{
public:
    static constexpr Engine::Vec2 PanelButtonSize{250, 150};
    static constexpr float PanelGap = 20;
    static constexpr float PanelLineHeight = 46;
    static constexpr int SortingOrder = 50;
    static constexpr double PanelSeconds = 8;
    static constexpr double PromptSeconds = 8;

    // The window the buttons act on; empty functions leave their button without effect.
    static void SetWindowHost(KidWindowHost host);
    static const KidWindowHost& WindowHost();

    // Builds the overlay canvas's content on this node (a child of the shell's node).
    void Build(KidGameApp* app);

    // The panel with Quit and Leave (or enter) full screen, texts in the current language.
    void OpenPanel();
    void ClosePanel();
    bool PanelOpen() const;
    // The window asked to close or to leave full screen while the child lock holds: the
    // parents' button is where the gesture starts. The main menu has its own; elsewhere the
    // gate shows its copy in the same corner for PromptSeconds.
    void AskFromWindow();
    bool PromptShown() const;

    // A touch on the dimmer outside the panel closes it.
    void OnPointerDown(Engine::PointerEventData& e) override;

    // Entries after Build; buttons are added before Quit and Leave full screen, in the
    // order of the calls, lines in the order of the calls.
    void AddPanelButton(KidPanelButton entry);
    void AddPanelLine(KidPanelLine line);
    // What runs when the parents' gesture passes: opens the panel (the main menu's button
    // and every other parents' button go through here).
    void GesturePassed() { OpenPanel(); }

private:
    struct ButtonView
    {
        KidPanelButton entry;
        Engine::Ref<Engine::Node> node;
        Engine::Ref<Engine::Text> label;
        Engine::Ref<KidGateGlyph> glyph;
    };
    struct LineView
    {
        KidPanelLine entry;
        Engine::Ref<Engine::Text> text;
    };
    void MakePanelButton(ButtonView& view);
    void MakePanelLine(LineView& view);
    void RefreshPanel();
    void Quit();
    void ToggleFullscreen();
    void OpenNotices();
    Engine::Routine CloseAfter(double seconds);
    Engine::Routine HidePromptAfter(double seconds);

    KidGameApp* _app = nullptr;
    Engine::Ref<Engine::Node> _panelRoot;  // dimmer and panel
    Engine::Ref<Engine::Node> _promptNode; // the copy of the parents' button
    Engine::Ref<Engine::RectTransform> _panelRect;
    std::vector<ButtonView> _buttons; // Quit and full screen last
    std::vector<LineView> _lines;
    size_t _builtIn = 0; // buttons at the end that AddPanelButton inserts before
    Engine::RoutineHandle _closeCo, _promptCo;
};
} // namespace KidGameTavlo::Core
