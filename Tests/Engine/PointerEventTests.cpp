// Hit testing and the per-pointer gesture: a truth table of scripted pointer sequences
// against handler layouts, plus masks, alpha, sorting, buttons and destruction mid-gesture.
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Recording.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Engine::Testing::Runtime;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Plays scripted presses, moves and releases through the engine's test runtime and compares what
// the handlers received with an expected string. The handler components append "Node:Event"
// entries to this one shared list, and Events() joins the entries and empties it, so each
// comparison covers only what happened since the last one. Scene builds a canvas whose units are
// screen pixels, so layouts and touches use the same numbers. Other tests ask the event system
// directly what lies under a point, or destroy nodes and switch input off in the middle of a
// gesture.
std::vector<std::string> g_events;

// Only neighbouring entries are merged, so A:Drag shows up again once another entry has come
// between. The component must be attached to a node, whose name tells the entries apart.
void Record(const Component* c, const char* what)
{
    std::string e = c->GetNode()->Name() + ":" + what;
    if (g_events.empty() || g_events.back() != e) // runs of Drag read as one
        g_events.push_back(e);
}

// Taking the events also empties the list, so a second call with no input in between gives "".
std::string Events()
{
    return KidGameTavlo::Testing::TakeJoined(g_events);
}

class PressHandler : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler
{
public:
    // Optional hook that lets a test change the scene from inside the Down event.
    std::function<void(PressHandler&)> onDown;
    void OnPointerDown(PointerEventData&) override
    {
        Record(this, "Down");
        // The hook runs last, after the event is recorded, because it may destroy the node this
        // handler sits on.
        if (onDown) onDown(*this);
    }
    void OnPointerUp(PointerEventData&) override { Record(this, "Up"); }
    void OnPointerClick(PointerEventData&) override { Record(this, "Click"); }
};

class DragHandler : public Component,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler
{
public:
    // Copied into the event when the press arrives, before any movement, so the first move of even
    // one pixel can start the drag.
    bool noThreshold = false;
    bool follow = false; // moves with the pointer, as draggable items do
    void OnInitializePotentialDrag(PointerEventData& e) override
    {
        Record(this, "InitDrag");
        if (noThreshold) e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData&) override
    {
        // With follow set, the node must also carry a Graphic, as the lookup is used without a
        // null check. Scene::Box provides an Image.
        Record(this, "BeginDrag");
        if (follow) // let the release find what lies under the dragged item
            GetNode()->GetComponent<Graphic>()->SetRaycastTarget(false);
    }
    void OnDrag(PointerEventData& e) override
    {
        Record(this, "Drag");
        // The pointer's movement is added to the position unchanged, which keeps the item under
        // the finger because one canvas unit is one pixel here.
        if (follow) GetNode()->SetPosition(GetNode()->Position() + Vec3(e.delta, 0));
    }
    void OnEndDrag(PointerEventData&) override
    {
        Record(this, "EndDrag");
        // Undoes the switch made in OnBeginDrag, so the item can be picked up again.
        if (follow) GetNode()->GetComponent<Graphic>()->SetRaycastTarget(true);
    }
};

class DropHandler : public Component, public IDropHandler
{
public:
    void OnDrop(PointerEventData&) override { Record(this, "Drop"); }
};

struct Scene
{
    // Declared first, so the runtime exists before the constructor body creates nodes.
    Runtime rt;
    Node* canvas;
    Scene()
    {
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        // Drops entries an earlier test may have left behind, for example after a failed ASSERT.
        g_events.clear();
    }
    // A box with an image, centred at a screen point (the canvas is 1920 x 1080 at scale 1).
    Node* Box(const char* name, Vec2 centre, Vec2 size, Node* parent = nullptr)
    {
        Node* n = Node::Create(name, parent ? parent : canvas);
        auto* r = n->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        n->AddComponent<Image>();
        // Set after the node has its parent, and in world terms, so the centre is a screen point
        // for nested boxes too.
        n->SetPosition({centre, 0});
        return n;
    }
};
} // namespace

TEST(PointerEvents, GestureTruthTable)
{
    struct Case
    {
        const char* name;
        // Builds the layout in a fresh scene; the script then supplies the input, and expected
        // lists the events in order.
        std::function<void(Scene&)> build;
        std::function<void(Runtime&)> script;
        const char* expected;
    };
    // A covers x 300 to 500 and y 440 to 640, which decides which releases below count as over it.
    auto pressBox = [](Scene& s) { s.Box("A", {400, 540}, {200, 200})->AddComponent<PressHandler>(); };
    auto pressDragBox = [](Scene& s)
    {
        Node* a = s.Box("A", {400, 540}, {200, 200});
        a->AddComponent<PressHandler>();
        a->AddComponent<DragHandler>();
    };
    const Case cases[] = {
        {"tap", pressBox,
         [](Runtime& rt) {
             rt.Tap(Vec2{400, 540});
         },
         "A:Down A:Up A:Click"},
        {"tap with an 8 px wobble on a draggable", pressDragBox,
         [](Runtime& rt)
         {
             // The moves end 7.8 and 8 pixels from the press point, both under the threshold. The
             // path itself is about 22 pixels long, so distance has to be measured from the press
             // and not summed up.
             rt.Press({400, 540});
             rt.Move({406, 545});
             rt.Move({400, 532});
             rt.Release({400, 532});
         },
         "A:Down A:InitDrag A:Up A:Click"},
        {"drag past the threshold, press and drag on one node, released outside", pressDragBox,
         [](Runtime& rt) {
             // The release is 200 pixels past A's right edge, so there is no Click, but the
             // pressed node still gets its Up.
             rt.Drag({400, 540}, {700, 540}, 6);
         },
         "A:Down A:InitDrag A:BeginDrag A:Drag A:Up A:EndDrag"},
        {"exactly the threshold starts a drag", pressDragBox,
         [](Runtime& rt)
         {
             // Ten pixels is enough to begin a drag. The press and drag handlers share one node
             // and the release is still over it, so the Click is delivered as well.
             rt.Press({400, 540});
             rt.Move({410, 540});
             rt.Release({410, 540});
         },
         "A:Down A:InitDrag A:BeginDrag A:Drag A:Up A:Click A:EndDrag"},
        {"drag past the threshold, press and drag on different nodes",
         [](Scene& s)
         {
             // The press goes to B, while the drag handler is found on its parent P. Once P takes
             // the drag, B gets its Up early, before the first Drag, and no Click follows.
             Node* p = s.Box("P", {400, 540}, {800, 800});
             p->AddComponent<DragHandler>();
             s.Box("B", {400, 540}, {100, 100}, p)->AddComponent<PressHandler>();
         },
         [](Runtime& rt) {
             rt.Drag({400, 540}, {400, 700}, 4);
         },
         "B:Down P:InitDrag P:BeginDrag B:Up P:Drag P:EndDrag"},
        {"release outside", pressBox,
         [](Runtime& rt)
         {
             // With no drag handler the move has no receiver; the Up goes to the node that was
             // pressed, not to what lies under the release.
             rt.Press({400, 540});
             rt.Move({1000, 540});
             rt.Release({1000, 540});
         },
         "A:Down A:Up"},
        {"press outside, release over", pressBox,
         [](Runtime& rt)
         {
             // The press hits nothing, so the release over A has no gesture to finish and A hears
             // nothing.
             rt.Press({1000, 100});
             rt.Release({400, 540});
         },
         ""},
        {"two fingers at once",
         [](Scene& s)
         {
             s.Box("A", {400, 540}, {200, 200})->AddComponent<PressHandler>();
             s.Box("C", {1400, 540}, {200, 200})->AddComponent<PressHandler>();
         },
         [](Runtime& rt)
         {
             // Each pointer keeps its own gesture: finger 1 slides off C and loses its Click,
             // while finger 0 still gets one on A.
             rt.Press({400, 540}, 0);
             rt.Press({1400, 540}, 1);
             rt.Move({1400, 900}, 1);
             rt.Release({400, 540}, 0);
             rt.Release({1400, 900}, 1);
         },
         "A:Down C:Down A:Up A:Click C:Up"},
        {"two fingers drag two items at once",
         [](Scene& s)
         {
             s.Box("A", {400, 540}, {200, 200})->AddComponent<DragHandler>();
             s.Box("C", {1400, 540}, {200, 200})->AddComponent<DragHandler>();
         },
         [](Runtime& rt)
         {
             // Both drags are under way together, and ending C's must not end A's. A:Drag is
             // listed twice because C's entries come between its two moves.
             rt.Press({400, 540}, 0);
             rt.Press({1400, 540}, 1);
             rt.Move({430, 540}, 0);
             rt.Move({1400, 580}, 1);
             rt.Release({1400, 580}, 1);
             rt.Move({460, 540}, 0);
             rt.Release({460, 540}, 0);
         },
         "A:InitDrag C:InitDrag A:BeginDrag A:Drag C:BeginDrag C:Drag C:EndDrag A:Drag A:EndDrag"},
        {"threshold switched off",
         [](Scene& s) {
             s.Box("A", {400, 540}, {200, 200})->AddComponent<DragHandler>()->noThreshold = true;
         },
         [](Runtime& rt)
         {
             // One pixel is far below the usual threshold, so the drag starts only because the
             // handler switched it off.
             rt.Press({400, 540});
             rt.Move({401, 540});
             rt.Release({401, 540});
         },
         "A:InitDrag A:BeginDrag A:Drag A:EndDrag"},
        {"drop on a target",
         [](Scene& s)
         {
             Node* a = s.Box("A", {400, 540}, {200, 200});
             a->AddComponent<PressHandler>();
             a->AddComponent<DragHandler>();
             s.Box("T", {1400, 540}, {300, 300})->AddComponent<DropHandler>();
         },
         [](Runtime& rt) {
             // A does not follow the pointer in this layout, so the release finds T there. The
             // drop comes before EndDrag, while the drag is still open.
             rt.Drag({400, 540}, {1400, 540}, 5);
         },
         "A:Down A:InitDrag A:BeginDrag A:Drag A:Up T:Drop A:EndDrag"},
        {"order PointerUp, Click, Drop, EndDrag",
         [](Scene& s)
         {
             // The drop handler sits on the parent of the dragged node. The release at 420 still
             // hits A, so the drop has to be passed up from A to P, and A gets its Click first.
             Node* p = s.Box("P", {400, 540}, {800, 800});
             p->AddComponent<DropHandler>();
             Node* a = s.Box("A", {400, 540}, {200, 200}, p);
             a->AddComponent<PressHandler>();
             a->AddComponent<DragHandler>();
         },
         [](Runtime& rt)
         {
             // Moving back to 20 pixels from the press point does not matter; the drag began at 50
             // and stays a drag.
             rt.Press({400, 540});
             rt.Move({450, 540});
             rt.Move({420, 540});
             rt.Release({420, 540});
         },
         "A:Down A:InitDrag A:BeginDrag A:Drag A:Up A:Click P:Drop A:EndDrag"},
        {"no drop without a drag",
         [](Scene& s)
         {
             // P could accept a drop, but a tap has nothing being dragged, so only A's press
             // events appear.
             Node* p = s.Box("P", {400, 540}, {800, 800});
             p->AddComponent<DropHandler>();
             s.Box("A", {400, 540}, {200, 200}, p)->AddComponent<PressHandler>();
         },
         [](Runtime& rt) {
             rt.Tap(Vec2{400, 540});
         },
         "A:Down A:Up A:Click"},
        {"dragged item follows the finger and drops on the target below it",
         [](Scene& s)
         {
             // T is created first, so Grip lies over it when it arrives. T gets the drop only
             // because OnBeginDrag stopped Grip from taking hits.
             s.Box("T", {1400, 540}, {300, 300})->AddComponent<DropHandler>();
             Node* grip = s.Box("Grip", {400, 540}, {200, 200});
             auto* d = grip->AddComponent<DragHandler>();
             d->follow = true;
         },
         [](Runtime& rt) {
             rt.Drag({400, 540}, {1400, 540}, 10);
         },
         "Grip:InitDrag Grip:BeginDrag Grip:Drag T:Drop Grip:EndDrag"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s;
        c.build(s);
        c.script(s.rt);
        EXPECT_EQ(Events(), c.expected);
        // Every script releases what it pressed, so a pointer still counted here would be a
        // gesture that was not closed.
        EXPECT_EQ(s.rt.GetWorld().Events().ActivePointerCount(), 0);
    }
}

TEST(PointerEvents, HitTestMasksAlphaSwitchesAndOrder)
{
    Scene s;
    Node* mask = s.Box("Mask", {960, 540}, {200, 200});
    // Switched off so that hits can come only from the child. The mask covers x 860 to 1060 and y
    // 440 to 640, while the child reaches well beyond it.
    mask->GetComponent<Image>()->SetRaycastTarget(false);
    auto* rectMask = mask->AddComponent<RectMask>();
    Node* inside = s.Box("Inside", {960, 540}, {1000, 1000}, mask);
    inside->GetComponent<Image>()->SetColor(Color::Clear()); // alpha 0 still takes hits
    EventSystem& ev = s.rt.GetWorld().Events();

    struct Probe
    {
        Vec2 point;
        const char* expected; // node name or "" for none
    };
    // Compares the name of the topmost graphic at each point; a null result counts as "".
    auto check = [&](std::initializer_list<Probe> probes)
    {
        for (const Probe& p : probes)
        {
            SCOPED_TRACE(testing::Message() << p.point.x << "," << p.point.y);
            Graphic* g = ev.RaycastFirst(p.point);
            EXPECT_EQ(g ? g->GetNode()->Name() : std::string(), p.expected);
        }
    };
    // 1059 is just within the right edge at 1060. The points at x 1100 and y 700 lie on the child
    // but outside the mask.
    check({{{960, 540}, "Inside"}, {{1059, 540}, "Inside"}, {{1100, 540}, ""}, {{960, 700}, ""}});
    rectMask->padding = {0, 0, 100, 0}; // grow to the right
    // The right edge is now at 1160, so 1100 is hit. The left edge has not moved: 860 is still in
    // and 850 is out.
    check({{{1100, 540}, "Inside"}, {{860, 540}, "Inside"}, {{850, 540}, ""}});
    rectMask->SetEnabled(false);
    // Without the mask only the child's own bounds count, and they reach to x 1460.
    check({{{1400, 540}, "Inside"}});
    rectMask->SetEnabled(true);
    // A mask clips its own node's graphic too, as drawing does.
    mask->GetComponent<Image>()->SetRaycastTarget(true);
    inside->SetActive(false);
    // Negative padding shrinks the clip by 50 on each side, to x 910 to 1010. The point at 1040 is
    // on the mask's own image but outside the clip.
    rectMask->padding = {-50, -50, -50, -50};
    check({{{960, 540}, "Mask"}, {{1040, 540}, ""}});
    inside->SetActive(true);
    mask->GetComponent<Image>()->SetRaycastTarget(false);
    rectMask->padding = {};

    // Later siblings are on top; switches and activation take a graphic out.
    Node* top = s.Box("Top", {960, 540}, {50, 50});
    check({{{960, 540}, "Top"}});
    top->GetComponent<Image>()->SetRaycastTarget(false);
    check({{{960, 540}, "Inside"}});
    // Turned back on so that the next check depends only on the component being disabled.
    top->GetComponent<Image>()->SetRaycastTarget(true);
    top->GetComponent<Image>()->SetEnabled(false);
    check({{{960, 540}, "Inside"}});
    top->SetActive(false);
    Node* label = s.Box("Label", {960, 540}, {50, 50});
    label->AddComponent<Text>(); // texts take no hits by default; its image does
    // No frame is stepped before the check, so a destroyed graphic must stop taking hits at once.
    World::Destroy(label->GetComponent<Image>());
    check({{{960, 540}, "Inside"}});

    // A higher sorting order wins over tree order; a disabled canvas takes nothing.
    Node* overlay = Node::Create("Overlay");
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlayCanvas->SetSortingOrder(-1);
    Node* under = Node::Create("Under", overlay);
    under->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
    under->AddComponent<Image>();
    // Under covers y 390 to 690. At y 680 the mask has cut Inside away, so the lower canvas is
    // reached there, while at the centre Inside covers it.
    check({{{960, 540}, "Inside"}, {{960, 680}, "Under"}});
    overlayCanvas->SetSortingOrder(3);
    check({{{960, 540}, "Under"}});
    overlayCanvas->SetEnabled(false);
    check({{{960, 540}, "Inside"}});

    // Rotation and scale apply.
    Node* turned = s.Box("Turned", {300, 300}, {200, 20});
    turned->SetLocalEulerAngles({0, 0, 90});
    turned->SetLocalScale({1, 2, 1});
    // Turned by 90 degrees, the 200 x 20 bar stands upright, and its doubled thickness gives x 280
    // to 320 and y 200 to 400. So 319 hits and 330 misses, and (390, 300) would hit only if the
    // rotation were ignored.
    check({{{300, 390}, "Turned"}, {{319, 300}, "Turned"}, {{330, 300}, ""}, {{390, 300}, ""}});
    // Only Inside is left at the centre: the mask image takes no hits, Top is inactive, the label
    // lost its image and the overlay canvas is disabled.
    EXPECT_EQ(ev.RaycastAll({960, 540}).size(), 1u);
}

TEST(PointerEvents, ButtonTintClickAndDestroyFromTheClick)
{
    Scene s;
    Node* b = s.Box("Play", {400, 540}, {200, 200});
    auto* button = b->AddComponent<Button>();
    auto* img = b->GetComponent<Image>();
    // The button finds the image on its own node without being told, which is why Box adds the
    // image first.
    EXPECT_EQ(button->targetGraphic.Get(), img);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    s.rt.Press(b);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(img->Tint(), button->pressedColor);
    s.rt.Release(b);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(img->Tint(), Color::White());
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    s.rt.Tap(b);
    EXPECT_EQ(clicks, 1);
    button->interactable = true;

    // A drag handler above the button takes the gesture: the tint clears, no click.
    Node* p = s.Box("Scroller", {400, 540}, {600, 600});
    p->AddComponent<DragHandler>();
    // As a child, Play lies over the Scroller instead of under it, and the drag handler can be
    // found by going up from the button.
    b->SetParent(p, true);
    s.rt.Press(b);
    EXPECT_TRUE(button->IsPressed());
    // The finger is still over the button here, so the tint clears because the Scroller began to
    // drag and not because the pointer left.
    s.rt.Move({400, 600});
    EXPECT_FALSE(button->IsPressed());
    s.rt.Release({400, 540});
    EXPECT_EQ(clicks, 1);

    // A click handler that destroys its own button.
    Ref<Node> ref = b;
    button->onClick.AddListener([&] { World::Destroy(ref.Get()); });
    button->onClick.AddListener([&] { ++clicks; }); // later listeners still run
    s.rt.Tap(b);
    EXPECT_FALSE(ref);
    // One from before, one from the first listener and one from the listener added after the
    // destroying one.
    EXPECT_EQ(clicks, 3);
    s.rt.Step();
}

TEST(PointerEvents, DestroyingTheTargetMidGestureIsSafe)
{
    Scene s;
    Node* a = s.Box("A", {400, 540}, {200, 200});
    a->AddComponent<PressHandler>()->onDown = [](PressHandler& h) { World::Destroy(h.GetNode()); };
    a->AddComponent<DragHandler>();
    s.rt.Drag({400, 540}, {800, 540}, 4);
    // The node is gone before the drag handler could get InitDrag, so the rest of the drag must
    // reach nobody.
    EXPECT_EQ(Events(), "A:Down");

    Node* b = s.Box("B", {400, 540}, {200, 200});
    b->AddComponent<PressHandler>();
    b->AddComponent<DragHandler>();
    s.rt.Press({400, 540});
    s.rt.Move({500, 540});
    World::Destroy(b);
    s.rt.Move({600, 540});
    s.rt.Release({600, 540});
    // Destroyed in mid-drag, B gets no Up or EndDrag, yet the pointer itself is still cleared
    // below.
    EXPECT_EQ(Events(), "B:Down B:InitDrag B:BeginDrag B:Drag");
    EXPECT_EQ(s.rt.GetWorld().Events().ActivePointerCount(), 0);
}

TEST(PointerEvents, InputOffDropsPressesAndEndsGesturesUnderWay)
{
    Scene s;
    Node* a = s.Box("A", {400, 540}, {200, 200});
    a->AddComponent<PressHandler>();
    a->AddComponent<DragHandler>();
    EventSystem& ev = s.rt.GetWorld().Events();
    s.rt.Press({400, 540});
    s.rt.Move({500, 540});
    ev.enabled = false;
    s.rt.Move({600, 540});
    s.rt.Release({600, 540});
    // The gesture under way still gets its Up and EndDrag, so handlers are not left pressed or
    // dragging when input goes off.
    EXPECT_EQ(Events(), "A:Down A:InitDrag A:BeginDrag A:Drag A:Up A:EndDrag");
    // The check above emptied the list, so an empty result means that this tap recorded nothing.
    s.rt.Tap(Vec2{400, 540});
    EXPECT_EQ(Events(), "");
    ev.enabled = true;
    // A second Down for a pointer already down ends the first gesture.
    s.rt.Press({400, 540});
    s.rt.Press({400, 540});
    s.rt.Release({400, 540});
    // The first gesture closes with an Up but no Click; only the second, which is really released
    // over A, clicks.
    EXPECT_EQ(Events(), "A:Down A:InitDrag A:Up A:Down A:InitDrag A:Up A:Click");
    EXPECT_EQ(ev.ActivePointerCount(), 0);
}

TEST(PointerEvents, DriverMissesLogAndReturnFalse)
{
    Scene s;
    LogCapture logs;
    EXPECT_FALSE(s.rt.Tap("Canvas/Nope"));
    // The cast picks the overload that takes a node.
    EXPECT_FALSE(s.rt.Tap(static_cast<const Node*>(nullptr)));
    EXPECT_FALSE(s.rt.Drag(nullptr, Vec2{1, 1}));
    EXPECT_EQ(logs.WarningsAndErrors(), 3);
    Node* a = s.Box("A", {400, 540}, {200, 200});
    // For a centred box, the point the driver aims at is its centre.
    EXPECT_EQ(Runtime::ScreenPointOf(a), Vec2(400, 540));
}
