/*
 * Keeps trees of nodes alive and moves them on one frame at a time. Callbacks find their world
 * through one static pointer, which Step, BuildScene and the destructor point at this world while
 * they run. Destruction has two stages: Destroy detaches an object, runs its callbacks and parks
 * it in a graveyard, and FlushDestroyed frees the memory later, so raw pointers further up the
 * stack outlive the call. The passes of a frame work from lists of Refs that RegisterComponent
 * fills, and dead entries are swept out once the passes are over.
 */
#include "Engine/Scene/World.h"

#include "Engine/Base/Log.h"
#include "Engine/Events/EventSystem.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Scene";

// Returns a reference so that callers can assign the current world as well as read it; null until
// the first world is built.
World*& CurrentWorld()
{
    static World* current = nullptr;
    return current;
}

// Worlds alive now, oldest first: the current one falls back to the newest survivor.
std::vector<World*>& LiveWorlds()
{
    static std::vector<World*> worlds;
    return worlds;
}

// Collects the node and its descendants depth-first, a parent before its children. It sets no flag
// itself: Destroy does that from the list.
void MarkDestroying(Node* node, std::vector<Node*>& out)
{
    out.push_back(node);
    for (auto& ch : node->Children())
        MarkDestroying(ch.get(), out);
}

// Stops at an inactive node, which leaves its whole subtree out. A parent is computed before its
// children, and the returned matrix is dropped because the call is made for the work it does
// inside.
void PrecomputeMatrices(const Node* node)
{
    if (!node->ActiveInHierarchy()) return;
    node->LocalToWorld();
    for (auto& ch : node->Children())
        PrecomputeMatrices(ch.get());
}
} // namespace

// --- SceneRegistry ---

SceneRegistry& SceneRegistry::Shared()
{
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::Register(const std::string& name, Builder builder)
{
    if (name.empty() || !builder)
    {
        LogWarning(kTag, "SceneRegistry::Register needs a name and a builder");
        return;
    }
    // Registering a name again replaces the earlier builder.
    _builders[name] = std::move(builder);
}

bool SceneRegistry::CanLoad(const std::string& name) const
{
    return _builders.count(name) != 0;
}

// The pointer leads into the map, so a later Register of the same name changes what it points to.
// Copy the builder before running it.
const SceneRegistry::Builder* SceneRegistry::Find(const std::string& name) const
{
    auto it = _builders.find(name);
    return it == _builders.end() ? nullptr : &it->second;
}

// --- World ---

World::World(std::shared_ptr<IClock> clock)
    : _clock(clock ? std::move(clock) : std::make_shared<SteadyClock>())
{
    // Time is measured from here, so a new world starts at 0 whatever the clock reads.
    _startTime = _clock->Now();
    _events = std::make_unique<EventSystem>(*this);
    _previous = CurrentWorld();
    LiveWorlds().push_back(this);
    CurrentWorld() = this;
}

World::~World()
{
    World* before = CurrentWorld();
    // OnDisable and OnDestroy run during the teardown, and the static Time functions must answer
    // for this world, not for whichever was current.
    CurrentWorld() = this;
    DestroyAllRoots();
    FlushDestroyed();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // If another world was current, it stays so. Otherwise the world that was current at
    // construction takes over, if it still lives: with A, B and C built in that order, destroying
    // C gives B, or A when B went first. _previous is compared with the live list before use
    // because it may point to a world already gone.
    if (before != this)
        CurrentWorld() = before;
    else if (_previous && std::find(live.begin(), live.end(), _previous) != live.end())
        CurrentWorld() = _previous;
    else
        CurrentWorld() = live.empty() ? nullptr : live.back();
}

World* World::Current()
{
    return CurrentWorld();
}

void World::MakeCurrent()
{
    CurrentWorld() = this;
}

// The tree owns the node, through its parent's children or _roots; the returned pointer is for use
// only and must not be deleted.
Node* World::CreateNode(std::string name, Node* parent)
{
    auto owned = std::unique_ptr<Node>(new Node(std::move(name), this));
    Node* node = owned.get();
    if (parent && parent->_world != this)
    {
        LogWarning(kTag,
                   "CreateNode: parent of \"" + node->_name + "\" belongs to another world; made a root");
        parent = nullptr;
    }
    node->_parent = parent;
    if (parent && (!parent->IsAlive() || parent->_destroying))
    {
        // Created under a node that is going away: it goes with it.
        LogWarning(kTag, "CreateNode: parent of \"" + node->_name + "\" is destroyed");
        node->_destroying = true;
        node->_activeInHierarchy = false;
        parent->_children.push_back(std::move(owned));
        // The caller still gets a usable non-null pointer, since the dying parent owns the node
        // and keeps its memory until it is freed itself.
        node->MarkDead();
        return node;
    }
    node->_activeInHierarchy = parent ? parent->_activeInHierarchy : true;
    if (parent)
        parent->_children.push_back(std::move(owned));
    else
        _roots.push_back(std::move(owned));
    return node;
}

Node* World::Find(std::string_view path) const
{
    Node* found = FindQuiet(path);
    if (!found) LogWarning(kTag, "Find(\"" + std::string(path) + "\"): no such node");
    return found;
}

// For "/KidGameCanvas/MainMenu" the leading slash is dropped, "KidGameCanvas" picks the root and
// "MainMenu" is left for that node to search. The first living root with the name decides: if the
// rest of the path misses below it, later roots of the same name are not tried.
Node* World::FindQuiet(std::string_view path) const
{
    std::string_view rest = path;
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    Node* root = nullptr;
    for (auto& r : _roots)
        if (r->IsAlive() && r->Name() == rootName)
        {
            root = r.get();
            break;
        }
    Node* found = nullptr;
    if (root) found = slash == std::string_view::npos ? root : root->FindQuiet(rest.substr(slash + 1));
    return found;
}

void World::RegisterComponent(Component* component)
{
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    // A Behaviour is listed even if it wants no Update, because its routines are stepped from the
    // same list. Other components are asked once, here, so their answer must already be right when
    // they are attached.
    if (behaviour || component->WantsUpdate()) _updatables.push_back({Ref<Component>(component), behaviour});
    if (!dynamic_cast<RectTransform*>(component)) _pendingStart.emplace_back(component);
    if (dynamic_cast<Canvas*>(component) || dynamic_cast<AspectRatioFitter*>(component))
        _layoutComponents.emplace_back(component);
    // A canvas (or its scaler) lays its rectangle out against the screen at once, even on an
    // inactive node, so that reads before the first frame are already right.
    if (dynamic_cast<Canvas*>(component) || dynamic_cast<CanvasScaler*>(component))
        if (auto* canvas = component->GetNode()->GetComponent<Canvas>())
            canvas->ApplyScreen(_screen.width, _screen.height);
}

void World::Destroy(Node* node)
{
    if (!node || !node->IsAlive() || node->_destroying) return;
    World* world = node->_world;
    std::vector<Node*> subtree;
    MarkDestroying(node, subtree);
    // The whole subtree is flagged before any callback runs, so a callback that destroys one of
    // these nodes again returns at the first check.
    for (Node* n : subtree)
        n->_destroying = true;
    // Detach at once: it leaves the tree (no drawing, events or updates from here on).
    std::unique_ptr<Node> owned = node->TakeFromContainer();
    if (owned) world->_graveyard.push_back(std::move(owned));
    // OnDisable (and routines stopped) for what was active, then OnDestroy for what woke.
    node->UpdateActive();
    for (Node* n : subtree)
    {
        // The pointers are copied first because a callback may attach a component and so
        // reallocate the node's own list.
        std::vector<Component*> components;
        for (auto& c : n->_components)
            components.push_back(c.get());
        for (Component* c : components)
        {
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllRoutines();
            if (c->_destroyed) continue;
            c->_destroyed = true;
            if (c->_awoken) c->OnDestroy();
        }
    }
    // Every node of the subtree (including nodes added by the callbacks) now reads as gone.
    subtree.clear();
    // Nodes and components that the callbacks added are only flagged here; they get no OnDestroy.
    // MarkDead waits until the callbacks are done, so that these can still reach the rest of the
    // subtree.
    MarkDestroying(node, subtree);
    for (Node* n : subtree)
    {
        n->_destroying = true;
        n->_activeInHierarchy = false;
        for (auto& c : n->_components)
        {
            c->_destroyed = true;
            c->MarkDead();
        }
        n->MarkDead();
    }
    node->_parent = nullptr;
}

void World::Destroy(Component* component)
{
    if (!component || !component->IsAlive() || component->_destroyed) return;
    Node* node = component->_node;
    if (!node) return;
    if (node->_destroying) return; // it goes with its node
    if (component == node->_rect)
    {
        LogWarning(kTag, "Destroy: the RectTransform of \"" + node->_name + "\" goes with its node");
        return;
    }
    // Set before the callbacks, so that destroying the same component again from its own OnDisable
    // or OnDestroy does nothing.
    component->_destroyed = true;
    if (component->_enabledCalled)
    {
        component->_enabledCalled = false;
        component->OnDisable();
    }
    if (auto* b = dynamic_cast<Behaviour*>(component)) b->StopAllRoutines();
    if (component->_awoken) component->OnDestroy();
    component->MarkDead();
    auto& list = node->_components;
    // The entry is looked up after the callbacks, since they may have changed the list. The
    // component moves to the graveyard rather than being freed, because one of its own methods may
    // be what called Destroy.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == component)
        {
            node->_world->_componentGraveyard.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void World::FlushDestroyed()
{
    // Destructors may destroy more objects, so the lists are moved to locals before they are
    // emptied and the loop repeats until nothing new arrives. Components go before nodes.
    while (!_graveyard.empty() || !_componentGraveyard.empty())
    {
        auto nodes = std::move(_graveyard);
        auto components = std::move(_componentGraveyard);
        _graveyard.clear();
        _componentGraveyard.clear();
        components.clear();
        nodes.clear();
    }
}

void World::DestroyAllRoots()
{
    // Callbacks may create new roots while the old ones go: repeat until none is left.
    for (int pass = 0; pass < 8 && !_roots.empty(); ++pass)
    {
        // Destroy takes each root out of _roots, so the loop runs over a copy. The limit of eight
        // passes ends the work even if callbacks create a new root every time.
        std::vector<Node*> roots;
        for (auto& r : _roots)
            roots.push_back(r.get());
        for (Node* r : roots)
            Destroy(r);
    }
    // Roots left after the last pass are handed over without OnDisable or OnDestroy.
    for (auto& r : _roots)
        _graveyard.push_back(std::move(r));
    _roots.clear();
}

void World::RequestFrameAt(double time)
{
    // At time 10, requests for 12 and then 11 leave 11; a request for 5 is raised to 10, which
    // NextWakeTime reports as work due now.
    _requestedFrame = std::min(_requestedFrame, std::max(time, _time));
}

double World::NextWakeTime() const
{
    if (!_pendingScene.empty()) return _time;
    if (_requestedFrame <= _time) return _time;
    // Components that are still inactive stay in this list but do not count, or one hidden node
    // would keep the loop awake for good.
    for (const auto& ref : _pendingStart)
        if (const Component* c = ref.Get(); c && !c->_started && c->IsActiveAndEnabled()) return _time;
    double wake = _requestedFrame;
    for (const Updatable& u : _updatables)
        if (u.behaviour && u.ref.Get() && u.behaviour->GetNode()->ActiveInHierarchy())
        {
            // The earliest wait wins: with no frame requested at time 10, routines due at 12.5 and
            // 11 give 11.
            wake = std::min(wake, u.behaviour->NextRoutineWake(_time));
            if (wake <= _time) return _time;
        }
    return wake;
}

void World::Step(double maxDeltaTime)
{
    if (_inFrame)
    {
        LogError(kTag, "World::Step called from inside a frame; ignored");
        return;
    }
    World* before = CurrentWorld();
    CurrentWorld() = this;
    _inFrame = true;
    ++_frameCount;
    double now = _clock->Now() - _startTime;
    // With a limit of 1 s, a last frame at 10 and a clock at 70, about 59.98 s are dropped and now
    // becomes 10.017. Moving _startTime by the same amount keeps later readings on the shortened
    // scale. The first frame is exempt, so slow loading before it is not taken for a jump.
    if (clockJumpSeconds > 0 && _frameCount > 1 && now - _time > clockJumpSeconds)
    {
        const double dropped = now - _time - kJumpFrameSeconds;
        _startTime += dropped;
        now -= dropped;
        ++_clockJumps;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", dropped);
        LogInfo(kTag, std::string("the clock jumped ") + seconds +
                          " s ahead (a suspend or a freeze); the game goes on where it was");
    }
    // A clock that went backwards gives a delta of 0, not a negative one.
    double delta = std::max(0.0, now - _time);
    if (maxDeltaTime > 0) delta = std::min(delta, maxDeltaTime);
    _deltaTime = static_cast<float>(delta);
    _time = now;
    // This frame answers the requests that are due; Update may ask again.
    if (_requestedFrame <= _time) _requestedFrame = std::numeric_limits<double>::infinity();

    _events->DispatchQueued();

    // Start for components that became active since the last frame.
    {
        // The list is moved out because Start may attach components, which then wait in the fresh
        // list for the next frame. Inactive components are put back to be tried again.
        auto pending = std::move(_pendingStart);
        _pendingStart.clear();
        for (auto& ref : pending)
        {
            Component* c = ref.Get();
            if (!c || c->_started) continue;
            if (c->IsActiveAndEnabled())
            {
                c->_started = true;
                c->Start();
            }
            else
                _pendingStart.push_back(ref);
        }
    }

    // The count is fixed and entries are reached by index, since an Update may attach components
    // and reallocate the vector. A newcomer has not had its Start, so Update and LateUpdate skip
    // it this frame.
    size_t count = _updatables.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = _updatables[i].ref.Get();
        if (c && c->_started && c->WantsUpdate() && c->IsActiveAndEnabled()) c->Update();
    }
    count = _updatables.size();
    for (size_t i = 0; i < count; ++i)
    {
        Behaviour* b = _updatables[i].behaviour;
        // Routines need only a living behaviour on an active node; neither Start nor the enabled
        // state is checked here.
        if (b && _updatables[i].ref.Get() && b->GetNode()->ActiveInHierarchy())
            b->StepRoutines(_time, _frameCount);
    }
    count = _updatables.size();
    for (size_t i = 0; i < count; ++i)
    {
        Component* c = _updatables[i].ref.Get();
        if (c && c->_started && c->WantsUpdate() && c->IsActiveAndEnabled()) c->LateUpdate();
    }
    std::erase_if(_updatables, [](const Updatable& u) { return !u.ref; });

    FlushDestroyed();
    // _inFrame is still true here, so a LoadScene made by the builder is queued for the next frame
    // instead of nesting. Layout comes afterwards and therefore covers the new scene before
    // onFrameEnd sees it.
    ApplyPendingScene();
    _inFrame = false;
    UpdateLayout();
    if (onFrameEnd) onFrameEnd(*this);
    // The earlier world may have been destroyed during this frame, so its pointer is looked up in
    // the live list before it is restored.
    if (before && before != this &&
        std::find(LiveWorlds().begin(), LiveWorlds().end(), before) != LiveWorlds().end())
        CurrentWorld() = before;
}

void World::UpdateLayout()
{
    // Root canvases take the screen size before the fitters apply, and the matrices come last so
    // that they include both results.
    size_t count = _layoutComponents.size();
    for (size_t i = 0; i < count; ++i)
        if (auto* canvas = dynamic_cast<Canvas*>(_layoutComponents[i].Get()))
            if (canvas->IsRootCanvas()) canvas->ApplyScreen(_screen.width, _screen.height);
    for (size_t i = 0; i < count; ++i)
        if (auto* fitter = dynamic_cast<AspectRatioFitter*>(_layoutComponents[i].Get()))
            if (fitter->IsActiveAndEnabled()) fitter->Apply();
    std::erase_if(_layoutComponents, [](const Ref<Component>& c) { return !c; });
    for (auto& root : _roots)
        PrecomputeMatrices(root.get());
}

void World::SetScreenSize(int width, int height)
{
    if (width < 1 || height < 1)
    {
        LogWarning("Screen",
                   "SetScreenSize(" + std::to_string(width) + ", " + std::to_string(height) + ") ignored");
        return;
    }
    _screen.width = width;
    _screen.height = height;
    // Applied at once, so that rectangles read before the next layout already match the new size.
    for (auto& ref : _layoutComponents)
        if (auto* canvas = dynamic_cast<Canvas*>(ref.Get()))
            if (canvas->IsRootCanvas()) canvas->ApplyScreen(width, height);
}

bool World::LoadScene(const std::string& name)
{
    if (!SceneRegistry::Shared().CanLoad(name))
    {
        LogWarning(kTag, "LoadScene(\"" + name + "\"): no such scene");
        return false;
    }
    if (_inFrame)
        _pendingScene = name;
    else
        BuildScene(name);
    return true;
}

void World::BuildScene(const std::string& name)
{
    const SceneRegistry::Builder* found = SceneRegistry::Shared().Find(name);
    if (!found) return;
    // A copy, because the builder may register its own name again and would otherwise replace the
    // function that is running.
    SceneRegistry::Builder builder = *found;
    World* before = CurrentWorld();
    CurrentWorld() = this;
    // The old roots go before _sceneName changes, so their OnDestroy still reads the old scene's
    // name.
    DestroyAllRoots();
    _sceneName = name;
    builder(*this);
    CurrentWorld() = before ? before : this;
}

void World::ApplyPendingScene()
{
    if (_pendingScene.empty()) return;
    std::string name = std::move(_pendingScene);
    // Emptied before the build, so that a request made by the builder survives.
    _pendingScene.clear();
    BuildScene(name);
    // Frees the old scene in this frame, as the flush in Step ran before its roots were destroyed.
    FlushDestroyed();
}

// --- Time ---

double Time::RealtimeSinceStartup()
{
    // Without a current world the Time functions return 0 instead of failing.
    World* w = World::Current();
    return w ? w->RealtimeSinceStartup() : 0.0;
}

float Time::UnscaledDeltaTime()
{
    World* w = World::Current();
    return w ? w->UnscaledDeltaTime() : 0.0f;
}

int Time::FrameCount()
{
    World* w = World::Current();
    return w ? w->FrameCount() : 0;
}
} // namespace KidGameTavlo::Engine
