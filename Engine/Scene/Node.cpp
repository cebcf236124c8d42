/*
 * Keeps the scene tree consistent while nodes are created, moved, switched on or off and given
 * components. A move takes the owning pointer out of one container vector, the parent's children
 * or the world's roots, and pushes it into another. Activity flows downwards through UpdateActive,
 * which runs component callbacks that may change the tree under it. Transform setters store local
 * values and mark the subtree stale; the matrices are rebuilt at the next read, parents first.
 */
#include "Engine/Scene/Node.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/World.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Scene";

std::string Quoted(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}
} // namespace

Node* Node::Create(std::string name, Node* parent)
{
    // A live parent decides the world, even while another one is current; a null or dead parent
    // falls back to the current world.
    World* world = (parent && parent->IsAlive()) ? parent->_world : World::Current();
    if (!world)
    {
        LogError(kTag, "Node::Create(" + Quoted(name) + ") without a current world");
        return nullptr;
    }
    return world->CreateNode(std::move(name), parent);
}

Node::Node(std::string name, World* world) : _name(std::move(name)), _world(world) {}

Node::~Node() = default;

// --- Activation ---

void Node::SetActive(bool active)
{
    // Under an inactive parent only _activeSelf changes: UpdateActive finds the same effective
    // state and runs no callbacks. The flag takes effect once the parent turns active.
    if (!IsAlive() || _destroying || _activeSelf == active) return;
    _activeSelf = active;
    UpdateActive();
}

void Node::ActivateComponent(Component* c)
{
    if (!c->_awoken)
    {
        // Set before the call, so that an Awake which toggles its own node cannot run a second
        // time.
        c->_awoken = true;
        c->Awake();
    }
    // Awake may have destroyed or disabled the component or deactivated the node, so everything is
    // read again here. _enabledCalled pairs each OnEnable with one OnDisable.
    if (c->IsAlive() && !c->_destroyed && c->_enabled && !c->_enabledCalled && c->_node &&
        c->_node->_activeInHierarchy)
    {
        c->_enabledCalled = true;
        c->OnEnable();
    }
}

void Node::DeactivateComponent(Component* c)
{
    if (c->_enabledCalled)
    {
        c->_enabledCalled = false;
        c->OnDisable();
    }
    // Outside the check above, so routines stop even when no OnDisable was due.
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllRoutines();
}

void Node::UpdateActive()
{
    bool should = _activeSelf && !_destroying && IsAlive() && (_parent ? _parent->_activeInHierarchy : true);
    if (should == _activeInHierarchy) return;
    // Set before the callbacks: a component that one of them adds to a node turning active is
    // activated by Attach, so the copy below can miss it.
    _activeInHierarchy = should;
    // Callbacks may add, remove or destroy anything: work on copies and re-check each step.
    std::vector<Component*> components;
    components.reserve(_components.size());
    for (auto& c : _components)
        components.push_back(c.get());
    for (Component* c : components)
    {
        if (!c->IsAlive() || c->_node != this) continue;
        if (should)
            ActivateComponent(c);
        else
            DeactivateComponent(c);
        if (_activeInHierarchy != should) return; // a callback flipped it again; that call handled the rest
    }
    std::vector<Node*> children;
    children.reserve(_children.size());
    for (auto& ch : _children)
        children.push_back(ch.get());
    for (Node* ch : children)
    {
        // A callback moved this child away; SetParent already updated it for its new place.
        if (ch->_parent != this) continue;
        ch->UpdateActive();
        if (_activeInHierarchy != should) return;
    }
}

// --- Hierarchy ---

std::vector<std::unique_ptr<Node>>& Node::Container() const
{
    return _parent ? _parent->_children : _world->_roots;
}

std::unique_ptr<Node> Node::TakeFromContainer()
{
    auto& list = Container();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this)
        {
            // The pointer is moved out before the erase, which would otherwise delete the node.
            std::unique_ptr<Node> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    return nullptr;
}

void Node::SetParent(Node* parent, bool keepWorldPosition)
{
    if (!IsAlive() || _destroying) return;
    if (parent && (!parent->IsAlive() || parent->_destroying))
    {
        LogWarning(kTag, "SetParent of " + Quoted(_name) + " to a destroyed node ignored");
        return;
    }
    // IsChildOf counts the node itself, so this also stops a node from becoming its own parent.
    // Either case would make a cycle cut off from the roots.
    if (parent && parent->IsChildOf(this))
    {
        LogWarning(kTag, "SetParent of " + Quoted(_name) + " under itself ignored");
        return;
    }
    if (parent && parent->_world != _world)
    {
        LogWarning(kTag, "SetParent of " + Quoted(_name) + " to a node of another world ignored");
        return;
    }
    if (parent == _parent) return;

    Vec3 worldPos{};
    Quat worldRot{};
    Vec3 worldScale{};
    if (keepWorldPosition)
    {
        // Read before the move, since all three are computed through the current _parent.
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    // Container looks at _parent, so the order is fixed: take out, change _parent, push back.
    std::unique_ptr<Node> self = TakeFromContainer();
    _parent = parent;
    Container().push_back(std::move(self));
    if (_rect) _rect->MarkDirty();
    _worldDirty = false; // force the invalidation to walk the subtree
    InvalidateTransform();
    if (keepWorldPosition)
    {
        Quat parentRot = _parent ? _parent->Rotation() : Quat::Identity();
        Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3::One();
        // World scale 2 under a parent of scale 4 gives local scale 0.5. With a parent scale near
        // zero the world value itself becomes the local one, avoiding a division by zero.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        SetLocalRotation(parentRot.Inverse() * worldRot);
        SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
        SetPosition(worldPos);
    }
    // Comes last, so callbacks see the node in its new place with its final transform.
    UpdateActive();
}

Node* Node::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
    {
        LogWarning(kTag, "Child(" + std::to_string(index) + ") of " + Quoted(_name) + " out of range (" +
                             std::to_string(ChildCount()) + " children)");
        return nullptr;
    }
    return _children[static_cast<size_t>(index)].get();
}

int Node::SiblingIndex() const
{
    if (!_world) return 0;
    auto& list = Container();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index)
{
    if (!IsAlive() || _destroying) return;
    auto& list = Container();
    int count = static_cast<int>(list.size());
    index = Mathf::Clamp(index, 0, count - 1);
    int current = SiblingIndex();
    if (current == index) return;
    std::unique_ptr<Node> self = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D. With the last index this inserts at the end.
    list.insert(list.begin() + index, std::move(self));
}

void Node::SetAsLastSibling()
{
    // Relies on the clamp in SetSiblingIndex to become the last position.
    SetSiblingIndex(1 << 30);
}

void Node::SetAsFirstSibling()
{
    SetSiblingIndex(0);
}

bool Node::IsChildOf(const Node* ancestor) const
{
    if (!ancestor) return false;
    for (const Node* n = this; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

Node* Node::FindImpl(std::string_view path, bool log) const
{
    const Node* current = this;
    std::string_view rest = path;
    bool any = false;
    while (!rest.empty() && current)
    {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same node as "A/B".
        if (part.empty()) continue;
        any = true;
        const Node* next = nullptr;
        // The first live match is final: with two children named A, a B under the second is not
        // found.
        for (auto& ch : current->_children)
            if (ch->IsAlive() && ch->_name == part)
            {
                next = ch.get();
                break;
            }
        current = next;
    }
    // Without the test of any, an empty path or "/" would return this node itself.
    if (!current || !any)
    {
        if (log) LogWarning(kTag, "Find(" + Quoted(path) + ") under " + Quoted(_name) + ": no such node");
        return nullptr;
    }
    return const_cast<Node*>(current);
}

Node* Node::Find(std::string_view path) const
{
    return FindImpl(path, true);
}

Node* Node::FindQuiet(std::string_view path) const
{
    return FindImpl(path, false);
}

std::string Node::Path() const
{
    std::string path = _name;
    for (const Node* n = _parent; n; n = n->_parent)
        path = n->_name + "/" + path;
    return path;
}

// --- Components ---

void Node::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // The nested call runs a full Attach, so on a live node _rect is set before this component is
    // activated.
    if (raw->RequiresRect() && !_rect) AddComponent<RectTransform>();
    raw->_node = this;
    if (dynamic_cast<Canvas*>(raw)) _uiFlags |= kHasCanvas;
    if (dynamic_cast<Graphic*>(raw)) _uiFlags |= kHasGraphic;
    if (dynamic_cast<RectMask*>(raw)) _uiFlags |= kHasRectMask;
    auto* rect = dynamic_cast<RectTransform*>(raw);
    if (rect && _rect) LogWarning(kTag, "second RectTransform on " + Quoted(_name) + " ignored");
    _components.push_back(std::move(component));
    // The dead node still owns the component, so the pointer AddComponent returns has an owner,
    // but it is marked dead and never registered or activated.
    if (_destroying || !IsAlive())
    {
        raw->_destroyed = true;
        raw->MarkDead();
        return;
    }
    if (rect && !_rect)
    {
        _rect = rect;
        _worldDirty = false;
        InvalidateTransform();
    }
    if (_world) _world->RegisterComponent(raw);
    // Awake and OnEnable run before AddComponent returns; on an inactive node they wait for
    // UpdateActive.
    if (_activeInHierarchy) ActivateComponent(raw);
}

// --- Transform ---

Vec3 Node::LocalPosition() const
{
    if (_rect)
    {
        Vec2 p = _rect->LayoutLocalPosition();
        return {p.x, p.y, _localPosition.z};
    }
    return _localPosition;
}

void Node::SetLocalPosition(Vec3 p)
{
    // Here layout decides x and y, so the move goes into the anchored position as a difference:
    // from layout x 100 to a wanted 130, an anchored x of 20 becomes 50. Layout has no z, which is
    // stored and invalidated separately.
    if (_rect && (_rect->ParentRect() || !_rect->_hasRootSize))
    {
        Vec2 delta = p.xy() - _rect->LayoutLocalPosition();
        if (delta.x != 0 || delta.y != 0) _rect->SetAnchoredPosition(_rect->AnchoredPosition() + delta);
        if (_localPosition.z != p.z)
        {
            _localPosition.z = p.z;
            InvalidateTransform();
        }
        return;
    }
    if (_localPosition == p) return;
    _localPosition = p;
    InvalidateTransform();
}

void Node::SetLocalRotation(Quat q)
{
    if (_localRotation == q) return;
    _localRotation = q;
    InvalidateTransform();
}

void Node::SetLocalScale(Vec3 s)
{
    if (_localScale == s) return;
    _localScale = s;
    InvalidateTransform();
}

Vec3 Node::Position() const
{
    const Mat4& m = LocalToWorld();
    return {m(0, 3), m(1, 3), m(2, 3)};
}

void Node::SetPosition(Vec3 p)
{
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quat Node::Rotation() const
{
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Node::SetRotation(Quat q)
{
    SetLocalRotation(_parent ? _parent->Rotation().Inverse() * q : q);
}

Vec3 Node::LossyScale() const
{
    // Multiplies axis by axis and ignores rotation: under a parent scaled (2, 1, 1), a unit child
    // turned 90 degrees about z reports (2, 1, 1), though its own y axis is the stretched one.
    return _parent ? Vec3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

const Mat4& Node::LocalToWorld() const
{
    if (_worldDirty)
    {
        Mat4 local = Mat4::TRS(LocalPosition(), _localRotation, _localScale);
        // The recursion refreshes stale ancestors first, so a fresh node never has a stale parent,
        // which InvalidateTransform relies on.
        _localToWorld = _parent ? _parent->LocalToWorld() * local : local;
        _worldDirty = false;
        _inverseValid = false;
    }
    return _localToWorld;
}

const Mat4& Node::WorldToLocal() const
{
    // Must come before the check, because rebuilding the matrix clears _inverseValid.
    const Mat4& m = LocalToWorld();
    if (!_inverseValid)
    {
        _worldToLocal = m.Inverse();
        _inverseValid = true;
    }
    return _worldToLocal;
}

void Node::LookAt(Vec3 worldTarget, Vec3 up)
{
    Vec3 dir = worldTarget - Position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation
    // stays.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

void Node::InvalidateTransform() const
{
    // A stale node's subtree is stale too (a matrix is only computed after its parent's), so
    // the walk stops at the first node already marked.
    if (_worldDirty) return;
    _worldDirty = true;
    for (auto& ch : _children)
        ch->InvalidateTransform();
}
} // namespace KidGameTavlo::Engine
