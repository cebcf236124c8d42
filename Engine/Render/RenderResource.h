// What the renderer mirrors on the GPU (textures now, meshes next) is a RenderResource: a
// CPU-side object with a stable id and a version. The GPU objects live in the back end,
// in a GpuObjectTable keyed by that id: made on first use, refreshed when the version
// moved, and freed when the resource dies or the back end goes away.
//
// A resource can die on any thread and at any time (a retired glyph atlas in the middle of
// a frame, a texture held by a static at exit), so it never calls into a back end. Its
// destructor only posts its id to every live ReleaseListener; each back end drains its own
// listener at the start of its next frame, on its own thread with its own context current.
//
//   resource dies ──> id posted to every listener ──> next frame: back end frees its object
//
// Ids are never reused (64 bits), so a stale table entry can never be taken for a new
// resource at a recycled address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace KidGameTavlo::Engine
{
using RenderResourceId = uint64_t;

class RenderResource
{
public:
    // Unique for the whole process; never 0.
    RenderResourceId Id() const { return _id; }
    // Moves whenever the contents change; starts at 1. A back end that mirrored version v
    // is up to date while Version() == v.
    uint64_t Version() const { return _version; }

protected:
    RenderResource();
    // A copy is a resource of its own: a new id, nothing mirrored yet.
    RenderResource(const RenderResource& other);
    // Assigning keeps this resource's id and moves its version: mirrors refresh.
    RenderResource& operator=(const RenderResource& other);
    // Posts the id to every release listener.
    ~RenderResource();
    void BumpVersion() { ++_version; }

private:
    RenderResourceId _id;
    uint64_t _version = 1;
};

// The ids of resources that died since the last TakeReleased. A back end holds one for as
// long as it holds GPU objects. Thread-safe: resources may die on any thread.
class ReleaseListener
{
public:
    ReleaseListener();
    ~ReleaseListener();
    ReleaseListener(const ReleaseListener&) = delete;
    ReleaseListener& operator=(const ReleaseListener&) = delete;
    // Moves the released ids into out (cleared first).
    void TakeReleased(std::vector<RenderResourceId>& out);

private:
    friend class RenderResource;
    std::vector<RenderResourceId> _released; // guarded by the registry's lock
};

// A back end's GPU objects by resource id. The back end supplies how an object is freed;
// the table decides when: for dead resources at ReleaseDead (call it at the start of each
// frame, with the context current), and for all of them at Clear (when the back end goes).
template <class GpuObject> class GpuObjectTable
{
public:
    GpuObject* Find(RenderResourceId id)
    {
        auto it = _objects.find(id);
        return it == _objects.end() ? nullptr : &it->second;
    }
    // The entry for id, value-initialised when new.
    GpuObject& FindOrAdd(RenderResourceId id) { return _objects[id]; }
    size_t Size() const { return _objects.size(); }

    // Frees the objects of resources that died; returns how many were freed.
    template <class Free> int ReleaseDead(Free&& free)
    {
        _listener.TakeReleased(_dead);
        int freed = 0;
        for (RenderResourceId id : _dead)
            if (auto it = _objects.find(id); it != _objects.end())
            {
                free(it->second);
                _objects.erase(it);
                ++freed;
            }
        return freed;
    }
    template <class Free> void Clear(Free&& free)
    {
        for (auto& [id, object] : _objects)
            free(object);
        _objects.clear();
    }

private:
    ReleaseListener _listener;
    std::unordered_map<RenderResourceId, GpuObject> _objects;
    std::vector<RenderResourceId> _dead;
};
} // namespace KidGameTavlo::Engine
