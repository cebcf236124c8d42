// A named node of the scene tree: active flag, parent, ordered children (sibling index =
// draw order), components and a transform (local position, rotation, scale).
//
// Nodes are created in the current world (World::Current()) as roots or under a parent;
// new children are appended last. Destroy with World::Destroy(node): the node leaves the
// tree at once and every Ref to it or its components reads as null.
//
// A node with a RectTransform is a UI node: its local position follows from the rectangle's
// anchors against the parent rectangle (RectTransform.h); its rotation and scale are the
// rectangle's rotation and scale.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace KidGameTavlo::Engine
{
class World;

class Node final : public Object
{
public:
    // A new active node in the current world, appended last under parent (a root when null).
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    World* GetWorld() const { return _world; }

    // --- Activation ---
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // --- Hierarchy ---
    Node* Parent() const { return _parent; }
    // Moves the node under parent (null: to the roots), appended last. With
    // keepWorldPosition the world position, rotation and scale stay as they are; without it
    // the local values are kept (a UI node keeps its anchors, pivot, size and position).
    void SetParent(Node* parent, bool keepWorldPosition = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node* Child(int index) const; // nullptr when out of range (logs)
    int SiblingIndex() const;
    void SetSiblingIndex(int index); // clamped
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const; // true for itself too
    // A descendant by relative path "A/B/C" (names, first match at each level); nullptr and
    // one log line when it misses.
    Node* Find(std::string_view path) const;
    // Same without the log line, for code that probes.
    Node* FindQuiet(std::string_view path) const;
    // The path from the root, "Root/A/B".
    std::string Path() const;

    // --- Components ---
    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const
    {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetOrAddComponent()
    {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    // Nearest on this node or an ancestor.
    template <class T> T* GetComponentInParent() const
    {
        for (const Node* n = this; n; n = n->_parent)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    // This node and all descendants, depth-first in draw order.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    RectTransform* GetRect() const { return _rect; }

    // --- Transform ---
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s);
    // World space (for overlay canvases: screen pixels, origin bottom-left, y up).
    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 LossyScale() const;
    const Mat4& LocalToWorld() const;
    // The inverse of LocalToWorld, cached alongside it.
    const Mat4& WorldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    // Children in order (read only; use SetParent to move).
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }

    // Marks the cached world matrix of this subtree stale (called by setters and layout).
    void InvalidateTransform() const;

    // Hints for the UI passes: set when a component of the kind was ever attached (check the
    // component itself; it may have been destroyed since).
    enum UiFlag : uint8_t
    {
        kHasCanvas = 1,
        kHasGraphic = 2,
        kHasRectMask = 4
    };
    bool MayHave(UiFlag flag) const { return (_uiFlags & flag) != 0; }

private:
    friend class World;
    friend class RectTransform;
    explicit Node(std::string name, World* world);
    void Attach(std::unique_ptr<Component> component);
    // The vector that owns this node: the parent's children or the world's roots.
    std::vector<std::unique_ptr<Node>>& Container() const;
    std::unique_ptr<Node> TakeFromContainer();
    // Recomputes active-in-hierarchy here and below, delivering Awake/OnEnable/OnDisable.
    void UpdateActive();
    static void ActivateComponent(Component* c);
    static void DeactivateComponent(Component* c);
    Node* FindImpl(std::string_view path, bool log) const;
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children)
            if (child->IsAlive()) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string _name;
    World* _world = nullptr;
    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    RectTransform* _rect = nullptr; // set when a RectTransform is added
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale{1, 1, 1};
    mutable Mat4 _localToWorld{};
    mutable Mat4 _worldToLocal{};
    mutable bool _worldDirty = true;
    mutable bool _inverseValid = false;
    uint8_t _uiFlags = 0;
};
} // namespace KidGameTavlo::Engine
