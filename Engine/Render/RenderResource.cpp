// Resource ids and the registry of release listeners.
#include "Engine/Render/RenderResource.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace KidGameTavlo::Engine
{
namespace
{
std::atomic<RenderResourceId> g_nextId{1};

struct ListenerRegistry
{
    std::mutex lock;
    std::vector<ReleaseListener*> listeners;
};

// Never destroyed on purpose: resources held by statics die after everything else.
ListenerRegistry& Registry()
{
    static auto* registry = new ListenerRegistry();
    return *registry;
}
} // namespace

RenderResource::RenderResource() : _id(g_nextId.fetch_add(1, std::memory_order_relaxed)) {}

// Delegates to the default constructor and ignores the source, so a copy of a resource at version
// 7 starts again at version 1.
RenderResource::RenderResource(const RenderResource&) : RenderResource() {}

RenderResource& RenderResource::operator=(const RenderResource& other)
{
    // Self-assignment changes no contents, so the version stays and mirrors are not refreshed for
    // nothing.
    if (this != &other) BumpVersion();
    return *this;
}

RenderResource::~RenderResource()
{
    ListenerRegistry& r = Registry();
    // Held through the loop: a listener on another thread cannot unregister and die, or drain its
    // list, while ids are being appended.
    std::lock_guard<std::mutex> hold(r.lock);
    for (ReleaseListener* l : r.listeners)
        l->_released.push_back(_id);
}

ReleaseListener::ReleaseListener()
{
    ListenerRegistry& r = Registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.listeners.push_back(this);
}

ReleaseListener::~ReleaseListener()
{
    ListenerRegistry& r = Registry();
    std::lock_guard<std::mutex> hold(r.lock);
    r.listeners.erase(std::remove(r.listeners.begin(), r.listeners.end(), this), r.listeners.end());
}

void ReleaseListener::TakeReleased(std::vector<RenderResourceId>& out)
{
    // Must come before the swap, which hands this buffer to the listener: ids left in it would be
    // delivered again by the next call.
    out.clear();
    ListenerRegistry& r = Registry();
    std::lock_guard<std::mutex> hold(r.lock);
    out.swap(_released);
}
} // namespace KidGameTavlo::Engine
