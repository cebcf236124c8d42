/*
 * Turns queued pointer input into calls on the handler components of scene nodes. Inject appends
 * to _queue and DispatchQueued drains it through Dispatch, which keeps one PointerEventData per
 * pressed pointer in _pointers. Down creates that entry and fixes the press, click and drag nodes
 * for the gesture, Move updates it and may start a drag, and Finish ends it for a release and a
 * cancel alike. Targets come from RaycastFirst; FindHandlerNode then walks up from the hit node
 * and Execute makes the calls.
 */
#include "Engine/Events/EventSystem.h"

#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectUtility.h"

namespace KidGameTavlo::Engine
{
namespace
{
// The cast goes sideways from Component to an interface it does not derive from, so it needs the
// run-time type.
template <class I> bool HasHandler(const Node* node)
{
    if (!node || !node->IsAlive()) return false;
    for (auto& c : node->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest node at or above start with an active, enabled handler of I.
template <class I> Node* FindHandlerNode(Node* start)
{
    for (Node* n = start; n; n = n->Parent())
        if (HasHandler<I>(n)) return n;
    return nullptr;
}

// Calls every active, enabled handler of I on the node. Handlers may destroy anything.
template <class I, class F> void Execute(Node* node, F&& call)
{
    if (!node || !node->IsAlive()) return;
    // The matching components are gathered before the first call, because a handler may change the
    // node's component list. Activity is tested again right before each call, so a handler that
    // disables a later one also silences it.
    std::vector<Ref<Component>> handlers;
    for (auto& c : node->Components())
        if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
    {
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled()) call(dynamic_cast<I*>(c));
    }
}
} // namespace

EventSystem::EventSystem(World& world) : _world(world) {}

void EventSystem::Inject(const PointerInput& input)
{
    _queue.push_back(input);
}

void EventSystem::DispatchQueued()
{
    // A handler that calls this gets an immediate return; the outer loop below reaches whatever it
    // queued.
    if (_dispatching) return;
    _dispatching = true;
    // Handlers may inject more input: it is dispatched in this same pass, in order.
    for (size_t i = 0; i < _queue.size(); ++i)
    {
        // A copy, since an Inject from a handler can reallocate _queue and leave a reference
        // dangling.
        PointerInput input = _queue[i];
        Dispatch(input);
    }
    _queue.clear();
    _dispatching = false;
}

// The walk covers the whole parent chain, so one active mask that excludes the point rejects the
// graphic. MayHave spares the component lookup on nodes without a mask.
bool EventSystem::HitsGraphic(const Graphic* graphic, Vec2 screen)
{
    if (!graphic || !graphic->RaycastTarget() || !graphic->IsActiveAndEnabled()) return false;
    const RectTransform* rect = graphic->GetRect();
    if (!rect || !RectUtility::RectangleContainsScreenPoint(rect, screen)) return false;
    // Masks on the graphic's own node count too, as they do for drawing.
    for (Node* n = graphic->GetNode(); n; n = n->Parent())
        if (auto* mask = n->MayHave(Node::kHasRectMask) ? n->GetComponent<RectMask>() : nullptr)
            if (mask->IsActiveAndEnabled() && !mask->WorldClipRect().Contains(screen)) return false;
    return true;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) const
{
    std::vector<Graphic*> hits;
    auto groups = CollectCanvasDrawGroups(_world);
    // Groups and their graphics are walked backwards, so what is drawn last comes first.
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (auto it = g->graphics.rbegin(); it != g->graphics.rend(); ++it)
            if (HitsGraphic(*it, screen)) hits.push_back(*it);
    return hits;
}

Graphic* EventSystem::RaycastFirst(Vec2 screen) const
{
    // Same order as RaycastAll, but stops at the first hit.
    auto groups = CollectCanvasDrawGroups(_world);
    for (auto g = groups.rbegin(); g != groups.rend(); ++g)
        for (auto it = g->graphics.rbegin(); it != g->graphics.rend(); ++it)
            if (HitsGraphic(*it, screen)) return *it;
    return nullptr;
}

void EventSystem::Finish(int pointerId, Vec2 screen, bool cancel)
{
    auto it = _pointers.find(pointerId);
    // A release without a recorded press, such as one whose Down came while input was off, ends
    // here.
    if (it == _pointers.end()) return;
    PointerEventData& e = it->second;
    // Must come before position is overwritten, or the delta would be zero.
    e.delta = screen - e.position;
    e.position = screen;
    // A cancel has no target, so handlers see a null hitGraphic and pointerEnter.
    Graphic* hit = cancel ? nullptr : RaycastFirst(screen);
    Node* target = hit ? hit->GetNode() : nullptr;
    e.hitGraphic = hit;
    e.pointerEnter = target;

    // Null when a drag already took the press away in Dispatch, so PointerUp is not sent twice.
    if (Node* press = e.pointerPress.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    if (!cancel)
    {
        Node* click = e.pointerClick.Get();
        // The handler is looked up again from the release target: sliding from a button's label to
        // its icon still clicks if both lead up to the same node.
        if (click && e.eligibleForClick && click == FindHandlerNode<IPointerClickHandler>(target))
        {
            e.clickCount = 1;
            Execute<IPointerClickHandler>(click, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
        }
        if (e.dragging)
            if (Node* drop = FindHandlerNode<IDropHandler>(target))
                Execute<IDropHandler>(drop, [&](IDropHandler* h) { h->OnDrop(e); });
    }
    // Runs after Drop, and on a cancel too, so a begun drag gets its end.
    if (e.dragging)
        if (Node* drag = e.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(e); });
    e.dragging = false;
    // Erased last: the handlers above hold a reference to this entry, and IsPointerDown still
    // reports true to them.
    _pointers.erase(pointerId);
}

void EventSystem::Dispatch(const PointerInput& input)
{
    const int id = input.pointerId;
    const Vec2 pos = input.screenPosition;
    bool active = _pointers.count(id) != 0;
    // Counted before the enabled test, so presses made while input is off register too.
    if (input.phase == PointerPhase::Down) ++_pressCount;
    if (!enabled)
    {
        if (active && (input.phase == PointerPhase::Up || input.phase == PointerPhase::Cancel))
            Finish(id, pos, true);
        return;
    }
    switch (input.phase)
    {
    case PointerPhase::Down:
    {
        // Ends the older gesture first, so its pressed and dragged nodes get their PointerUp and
        // EndDrag before the entry is started afresh.
        if (active) Finish(id, pos, true);
        PointerEventData& e = _pointers[id];
        e = PointerEventData{};
        e.pointerId = id;
        e.position = e.pressPosition = pos;
        e.eligibleForClick = true;
        e.useDragThreshold = true;
        e.clickTime = _world.RealtimeSinceStartup();
        Graphic* hit = RaycastFirst(pos);
        // A press on empty space keeps its entry with null nodes and still counts as an active
        // pointer.
        Node* target = hit ? hit->GetNode() : nullptr;
        e.hitGraphic = hit;
        e.pointerEnter = target;
        e.pressTarget = target;
        Node* click = FindHandlerNode<IPointerClickHandler>(target);
        Node* down = FindHandlerNode<IPointerDownHandler>(target);
        e.pointerClick = click;
        // Press and click may differ: with a down handler on a child and a click handler on its
        // parent, the child gets PointerDown and PointerUp, the parent the Click.
        e.pointerPress = down ? down : click;
        e.pointerDrag = FindHandlerNode<IDragHandler>(target);
        if (down) Execute<IPointerDownHandler>(down, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
        if (Node* drag = e.pointerDrag.Get())
            Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler* h)
                                                     { h->OnInitializePotentialDrag(e); });
        break;
    }
    case PointerPhase::Move:
    {
        auto it = _pointers.find(id);
        if (it == _pointers.end()) return; // hover without a press: nothing listens to it
        PointerEventData& e = it->second;
        e.delta = pos - e.position;
        e.position = pos;
        Graphic* hit = RaycastFirst(pos);
        e.hitGraphic = hit;
        e.pointerEnter = hit ? hit->GetNode() : nullptr;
        // A move without travel refreshes the hit target but starts no drag and sends no Drag.
        if (e.delta.x == 0 && e.delta.y == 0) return;
        Node* drag = e.pointerDrag.Get();
        if (drag && !e.dragging)
        {
            // Compares squares to avoid a root: at threshold 10, a move of (6, 8) gives 36 + 64 =
            // 100 and begins the drag.
            bool past =
                !e.useDragThreshold || (pos - e.pressPosition).SqrLength() >= dragThreshold * dragThreshold;
            if (past)
            {
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
                // Set after the call, so OnBeginDrag still sees dragging as false.
                e.dragging = true;
                Node* press = e.pointerPress.Get();
                // When one node is both pressed and dragged it keeps its press, and can still get
                // a Click on release.
                if (press != drag)
                {
                    if (press)
                        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
                    e.eligibleForClick = false;
                    e.pointerPress = nullptr;
                }
            }
        }
        // Not an else: the move that begins a drag also delivers its first OnDrag.
        if (e.dragging)
            if (Node* d = e.pointerDrag.Get())
                Execute<IDragHandler>(d, [&](IDragHandler* h) { h->OnDrag(e); });
        break;
    }
    case PointerPhase::Up:
        Finish(id, pos, false);
        break;
    case PointerPhase::Cancel:
        Finish(id, pos, true);
        break;
    }
}
} // namespace KidGameTavlo::Engine
