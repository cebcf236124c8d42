// The enabled 3D components of each kind, so that the renderer and Camera::Main find them
// without walking the scene tree (a frame with no 3D camera costs one empty-list check).
// Components add themselves in OnEnable and leave in OnDisable (which also runs before
// OnDestroy); main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace KidGameTavlo::Engine
{
template <class T> class Registry3D
{
public:
    static std::vector<T*>& Items()
    {
        static auto* items = new std::vector<T*>(); // outlives every component, on purpose
        return *items;
    }
    static void Add(T* item)
    {
        auto& v = Items();
        if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
    }
    static void Remove(T* item)
    {
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }
};
} // namespace KidGameTavlo::Engine
