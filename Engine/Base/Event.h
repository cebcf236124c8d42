// A list of callbacks, the click event of a button and similar. Listeners added or removed
// while the event is invoked take effect from the next Invoke.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace KidGameTavlo::Engine
{
template <class... Args> class Event
{
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    uint64_t AddListener(Listener listener)
    {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(uint64_t id)
    {
        std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args)
    {
        auto copy = _listeners; // a listener may destroy the owner or change the list
        for (auto& entry : copy)
            if (entry.fn) entry.fn(args...);
    }

private:
    struct Entry
    {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> _listeners;
    uint64_t _nextId = 0;
};
} // namespace KidGameTavlo::Engine
