// Weak handles. Every Node and Component carries a shared life anchor that is cleared the
// moment it is destroyed (Destroy detaches at once; memory goes at the end of the frame).
// Hold other objects through Ref<T>: it reads as null from then on, so a stale handle can
// never dangle.
//
//   Ref<Image> img = node->AddComponent<Image>();
//   World::Destroy(node);
//   if (img) ...        // false: gone
#pragma once

#include <memory>

namespace KidGameTavlo::Engine
{
struct LifeAnchor
{
    bool alive = true;
};

// Base of Node and Component: the identity a Ref points at.
class Object
{
public:
    Object() : _anchor(std::make_shared<LifeAnchor>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _anchor->alive = false; }

    bool IsAlive() const { return _anchor->alive; }
    const std::shared_ptr<LifeAnchor>& Anchor() const { return _anchor; }

protected:
    void MarkDead() { _anchor->alive = false; }

private:
    std::shared_ptr<LifeAnchor> _anchor;
};

template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
    {
        if (object && object->IsAlive())
        {
            _anchor = object->Anchor();
            _ptr = object;
        }
    }
    template <class U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The object, or nullptr once it has been destroyed.
    T* Get() const { return (_anchor && _anchor->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    void Reset()
    {
        _anchor.reset();
        _ptr = nullptr;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

private:
    std::shared_ptr<LifeAnchor> _anchor;
    T* _ptr = nullptr;
};
} // namespace KidGameTavlo::Engine
