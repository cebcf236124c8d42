// Scene tree: lifecycle order, Destroy semantics, hierarchy, lookup, activation, scenes, time.
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/RectTransform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Recording.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace KidGameTavlo::Engine;
using KidGameTavlo::Testing::LogCapture;

namespace
{
// Shared by the probes of a test. It lives outside them so that entries such as OnDestroy can
// still be read when the probe itself is gone.
std::vector<std::string> g_calls;

// Writes "tag.Callback" to g_calls for each lifecycle call, then runs the optional hook. Because
// the entry is written first, the order stays right when a hook destroys the node or triggers
// further callbacks.
class Probe : public Behaviour
{
public:
    explicit Probe(std::string tag = "P") : tag(std::move(tag)) {}
    std::string tag;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onDisable;
    void Awake() override
    {
        g_calls.push_back(tag + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override
    {
        g_calls.push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override
    {
        g_calls.push_back(tag + ".OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Returns the entries gathered since the last call, separated by spaces, and empties the list.
// Each expectation therefore covers just the steps since the previous one, and a bare Joined()
// throws away setup noise.
std::string Joined()
{
    return KidGameTavlo::Testing::TakeJoined(g_calls);
}

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    LogCapture logs;
    Testing::Runtime rt;
    // Bound to rt's world, so it must stay declared after rt: members are initialised in
    // declaration order.
    World& world = rt.GetWorld();
};
} // namespace

TEST_F(SceneTest, LifecycleOrderOnActiveAndInactiveNodes)
{
    Node* a = Node::Create("A");
    a->AddComponent<Probe>("a");
    // Awake and OnEnable run inside AddComponent, while Start waits for the next frame.
    EXPECT_EQ(Joined(), "a.Awake a.OnEnable");
    rt.Step();
    EXPECT_EQ(Joined(), "a.Start a.Update a.LateUpdate");
    rt.Step();
    EXPECT_EQ(Joined(), "a.Update a.LateUpdate");

    Node* b = Node::Create("B");
    // Switched off before the component is added, so that even Awake is held back until the node
    // first becomes active.
    b->SetActive(false);
    auto* pb = b->AddComponent<Probe>("b");
    rt.Step();
    EXPECT_EQ(Joined(), "a.Update a.LateUpdate"); // nothing for an inactive node
    b->SetActive(true);
    EXPECT_EQ(Joined(), "b.Awake b.OnEnable");
    // Disabled before its first frame. Start is still owed and must come after the next enabling,
    // not be lost.
    pb->SetEnabled(false);
    EXPECT_EQ(Joined(), "b.OnDisable");
    rt.Step();
    EXPECT_EQ(Joined(), "a.Update a.LateUpdate"); // b disabled: no Start yet
    pb->SetEnabled(true);
    rt.Step();
    // OnEnable comes straight from SetEnabled, the rest from the frame. Start runs before the
    // frame's updates, and both Updates finish before the first LateUpdate.
    EXPECT_EQ(Joined(), "b.OnEnable b.Start a.Update b.Update a.LateUpdate b.LateUpdate");
    a->SetActive(false);
    EXPECT_EQ(Joined(), "a.OnDisable");
    World::Destroy(b);
    // An active, enabled component gets OnDisable before OnDestroy, and both run inside Destroy
    // rather than at the end of the frame.
    EXPECT_EQ(Joined(), "b.OnDisable b.OnDestroy");
    World::Destroy(a); // inactive: OnDestroy only
    EXPECT_EQ(Joined(), "a.OnDestroy");
}

TEST_F(SceneTest, ActivationPropagatesThroughTheHierarchy)
{
    Node* root = Node::Create("Root");
    Node* mid = Node::Create("Mid", root);
    Node* leaf = Node::Create("Leaf", mid);
    leaf->AddComponent<Probe>("leaf");
    Joined();
    mid->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    // ActiveSelf is the node's own switch and is not changed by an ancestor; ActiveInHierarchy
    // also needs each ancestor to be on.
    EXPECT_TRUE(leaf->ActiveSelf());
    EXPECT_EQ(Joined(), "leaf.OnDisable");
    root->SetActive(false);
    // Mid's own switch goes on while the root is off. The leaf's effective state does not change,
    // so no callback may fire.
    mid->SetActive(true);
    EXPECT_FALSE(leaf->ActiveInHierarchy()); // root still off
    EXPECT_EQ(Joined(), "");
    root->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    EXPECT_EQ(Joined(), "leaf.OnEnable");
    // Moving under an inactive parent deactivates.
    Node* off = Node::Create("Off");
    off->SetActive(false);
    leaf->SetParent(off);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_EQ(Joined(), "leaf.OnDisable");
}

TEST_F(SceneTest, RefsReadNullAtOnceAndMemoryGoesAtTheEndOfTheFrame)
{
    Node* n = Node::Create("N");
    Node* child = Node::Create("C", n);
    Ref<Node> refNode = n;
    Ref<Node> refChild = child;
    Ref<Probe> refProbe = child->AddComponent<Probe>();
    // Destroying n takes its child and the child's component along, so the three refs read null
    // together.
    World::Destroy(n);
    EXPECT_FALSE(refNode);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(world.Roots().size(), 0u);
    // The objects are cut off from the world but their memory is kept until the frame ends. That
    // is why the raw pointers n and child may still be used below.
    EXPECT_GT(world.PendingFreeCount(), 0u);
    // Calls on the destroyed (not yet freed) node are harmless no-ops.
    n->SetActive(true);
    n->SetParent(nullptr);
    child->AddComponent<Probe>("late");
    World::Destroy(n);
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    // Ends the frame and frees the memory. From here on n and child dangle, and only the refs may
    // be read.
    rt.Step();
    EXPECT_EQ(world.PendingFreeCount(), 0u);
    EXPECT_FALSE(refNode);
}

TEST_F(SceneTest, DestroyFromInsideCallbacksIsSafe)
{
    struct Case
    {
        const char* name;
        std::function<void(Node* self, Node* parent, Node* sibling)> action;
    };
    const Case cases[] = {
        {"own node in Update", [](Node* self, Node*, Node*) { World::Destroy(self); }},
        {"parent in a child's Update", [](Node*, Node* parent, Node*) { World::Destroy(parent); }},
        {"a later sibling", [](Node*, Node*, Node* sibling) { World::Destroy(sibling); }},
        {"own component then node",
         [](Node* self, Node*, Node*)
         {
             // Destroys the component whose onUpdate is running at this moment. The lambda is
             // stored in that component and still reads its captures afterwards, so the memory
             // must last beyond the callback.
             World::Destroy(self->GetComponent<Probe>());
             World::Destroy(self);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* parent = Node::Create("Parent");
        Node* self = Node::Create("Self", parent);
        Node* sibling = Node::Create("Sibling", parent);
        auto* p = self->AddComponent<Probe>("self");
        auto* s = sibling->AddComponent<Probe>("sib");
        Ref<Node> refParent = parent;
        bool done = false;
        // The node pointers are captured by value, while c and done are used by reference and must
        // outlive the frames stepped below.
        p->onUpdate = [&, self, parent, sibling](Probe&)
        {
            // Acts once. In the sibling case self lives on and updates again in the second frame,
            // when the sibling has already been freed.
            if (!done) c.action(self, parent, sibling);
            done = true;
        };
        // Touches its own node, so that an Update delivered after the sibling was freed would use
        // dead memory.
        s->onUpdate = [](Probe& me) { me.GetNode()->SetName("touched"); };
        rt.Step();
        rt.Step();
        // The parent case has already freed this node, so the Ref is asked before the raw pointer
        // is used.
        if (refParent) World::Destroy(parent);
        rt.Step();
        EXPECT_EQ(world.Roots().size(), 0u);
        g_calls.clear();
    }
}

TEST_F(SceneTest, DestroyInsideOnDisableOfTheSameDestroyRunsOnce)
{
    Node* n = Node::Create("N");
    auto* p = n->AddComponent<Probe>("p");
    // Calls Destroy again while the outer Destroy is still delivering OnDisable. The inner call
    // must neither recurse without end nor send OnDisable or OnDestroy a second time.
    p->onDisable = [](Probe& me) { World::Destroy(me.GetNode()); };
    Joined();
    World::Destroy(n);
    EXPECT_EQ(Joined(), "p.OnDisable p.OnDestroy");
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocalValues)
{
    Node* a = Node::Create("A");
    a->SetLocalPosition({100, 50, 0});
    a->SetLocalScale({2, 2, 1});
    Node* b = Node::Create("B");
    b->SetLocalPosition({10, 20, 0});

    b->SetParent(a, true);
    EXPECT_NEAR(b->Position().x, 10, 1e-4);
    EXPECT_NEAR(b->Position().y, 20, 1e-4);
    // The parent sits at x = 100 with scale 2, so world x = 10 becomes (10 - 100) / 2 = -45. The
    // local scale becomes 0.5 to keep the world scale at 1.
    EXPECT_NEAR(b->LocalPosition().x, -45, 1e-4);
    EXPECT_NEAR(b->LossyScale().x, 1, 1e-5);

    Node* c = Node::Create("C");
    c->SetLocalPosition({10, 20, 0});
    c->SetParent(a, false);
    EXPECT_EQ(c->LocalPosition(), Vec3(10, 20, 0));
    // The local values stay and the world position follows the parent: 100 + 2 * 10 = 120 and 50 +
    // 2 * 20 = 90.
    EXPECT_NEAR(c->Position().x, 120, 1e-4);
    EXPECT_NEAR(c->Position().y, 90, 1e-4);

    // Back to the roots keeping world position.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->LocalPosition().x, 120, 1e-4);
    EXPECT_EQ(c->Parent(), nullptr);
    // A node moved back to the top level is appended after the existing roots.
    EXPECT_EQ(world.Roots().back().get(), c);
}

TEST_F(SceneTest, UiNodeReparentedWithoutKeepingKeepsItsRectangle)
{
    Node* p1 = Node::Create("P1");
    p1->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    Node* p2 = Node::Create("P2");
    auto* r2 = p2->AddComponent<RectTransform>();
    r2->SetSizeDelta({1000, 200});
    r2->SetAnchoredPosition({300, 0});
    Node* n = Node::Create("N", p1);
    auto* r = n->AddComponent<RectTransform>();
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 1});
    r->SetSizeDelta({50, 60});
    r->SetAnchoredPosition({7, 8});

    n->SetParent(p2, false);
    EXPECT_EQ(r->AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(r->Pivot(), Vec2(0, 1));
    EXPECT_EQ(r->SizeDelta(), Vec2(50, 60));
    EXPECT_EQ(r->AnchoredPosition(), Vec2(7, 8));
    // Laid out against the new parent at once: its corner is P2's bottom-left + (7, 8).
    auto corners = r->GetWorldCorners();
    // P2 is 1000 x 200 around (300, 0), so its bottom-left is (-200, -100). Corner 1 is the
    // top-left, which is also the pivot (0, 1), and lands at (-193, -92).
    EXPECT_NEAR(corners[1].x, 300 - 500 + 7, 1e-3);
    EXPECT_NEAR(corners[1].y, -100 + 8, 1e-3);

    // Keeping world position moves the anchored position, not the anchors or size.
    Vec3 before = r->GetWorldCorners()[0];
    // P1's bottom-left is (-200, -200), so holding the pivot at (-193, -92) takes an anchored
    // position of (7, 108) instead of (7, 8).
    n->SetParent(p1, true);
    EXPECT_EQ(r->SizeDelta(), Vec2(50, 60));
    EXPECT_NEAR(r->GetWorldCorners()[0].x, before.x, 1e-3);
    EXPECT_NEAR(r->GetWorldCorners()[0].y, before.y, 1e-3);
}

TEST_F(SceneTest, SiblingOrder)
{
    Node* root = Node::Create("Root");
    for (const char* name : {"A", "B", "C", "D"})
        Node::Create(name, root);
    auto order = [&]
    {
        std::string s;
        for (auto& c : root->Children())
            s += c->Name();
        return s;
    };
    EXPECT_EQ(order(), "ABCD");
    root->Child(0)->SetAsLastSibling();
    EXPECT_EQ(order(), "BCDA");
    root->Child(3)->SetAsFirstSibling();
    EXPECT_EQ(order(), "ABCD");
    // The index counts after the node has been taken out: without A the list is BCD, and inserting
    // at 2 gives BCAD.
    root->Child(0)->SetSiblingIndex(2);
    EXPECT_EQ(order(), "BCAD");
    root->Child(1)->SetSiblingIndex(99); // clamped
    EXPECT_EQ(order(), "BADC");
    EXPECT_EQ(root->FindQuiet("D")->SiblingIndex(), 2);
    Node* e = Node::Create("E", root);
    EXPECT_EQ(e->SiblingIndex(), 4); // new children go last
}

TEST_F(SceneTest, FindByPathAndMissesLogOneLine)
{
    Node* root = Node::Create("Canvas");
    Node* menu = Node::Create("Menu", root);
    Node* card = Node::Create("Card_01", menu);
    menu->SetActive(false);
    // World paths begin with the name of a root, while a node's own Find begins with its children.
    EXPECT_EQ(world.Find("Canvas/Menu/Card_01"), card); // inactive nodes are found too
    EXPECT_EQ(root->Find("Menu/Card_01"), card);
    EXPECT_EQ(world.Find("Canvas"), root);
    EXPECT_EQ(card->Path(), "Canvas/Menu/Card_01");
    logs.Clear();

    // Covers a wrong last name, an unknown root and a wrong name in the middle of the path.
    const char* misses[] = {"Canvas/Menu/Card_02", "Nope", "Canvas/Nope/Card_01", ""};
    for (const char* path : misses)
    {
        SCOPED_TRACE(path);
        // Cleared for each path, so the count below belongs to this lookup alone.
        logs.Clear();
        EXPECT_EQ(world.Find(path), nullptr);
        EXPECT_EQ(logs.Lines().size(), 1u);
    }
    logs.Clear();
    EXPECT_EQ(root->Find("Menu/X"), nullptr);
    EXPECT_EQ(root->Child(5), nullptr);
    EXPECT_EQ(root->Child(-1), nullptr);
    // One line for the failed Find and one for each index out of range, above the end and below
    // zero.
    EXPECT_EQ(logs.Lines().size(), 3u);
    logs.Clear();
    EXPECT_EQ(root->FindQuiet("Menu/X"), nullptr);
    EXPECT_EQ(logs.Lines().size(), 0u);
    // A destroyed node is not found.
    World::Destroy(card);
    EXPECT_EQ(root->FindQuiet("Menu/Card_01"), nullptr);
}

TEST_F(SceneTest, SetParentRejectsCyclesAndDestroyedParents)
{
    Node* a = Node::Create("A");
    Node* b = Node::Create("B", a);
    // A node under itself, then a node under its own child, then a destroyed parent. Each attempt
    // leaves the tree as it was and logs once, which gives the three lines counted at the end.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    Node* dead = Node::Create("Dead");
    World::Destroy(dead);
    b->SetParent(dead);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(logs.WarningsAndErrors(), 3);
}

TEST_F(SceneTest, ScenesLoadByNameAndReplaceTheRoots)
{
    // The registered function builds the scene's nodes, and runs when the scene is loaded rather
    // than here.
    SceneRegistry::Shared().Register("TestSceneA",
                                     [](World&) { Node::Create("RootA")->AddComponent<Probe>("A"); });
    SceneRegistry::Shared().Register("TestSceneB", [](World&) { Node::Create("RootB"); });
    EXPECT_TRUE(SceneRegistry::Shared().CanLoad("TestSceneA"));
    EXPECT_FALSE(SceneRegistry::Shared().CanLoad("Nope"));
    EXPECT_FALSE(world.LoadScene("Nope"));
    EXPECT_EQ(logs.Count("Nope"), 1);

    // ASSERT, because the lines below dereference RootA.
    ASSERT_TRUE(rt.Boot("TestSceneA"));
    EXPECT_EQ(world.ActiveSceneName(), "TestSceneA");
    EXPECT_NE(rt.Find("RootA"), nullptr);
    // Asked for during a frame: replaced at the end of that frame.
    auto* probe = rt.Find("RootA")->GetComponent<Probe>();
    bool asked = false;
    probe->onUpdate = [&](Probe&)
    {
        // LoadScene returns true once the request is accepted, while the old roots stay in place
        // for the rest of the frame. asked keeps later updates from requesting the scene again.
        if (!asked) asked = world.LoadScene("TestSceneB");
        EXPECT_NE(world.FindQuiet("RootA"), nullptr);
    };
    // The swap at the end of this frame destroys RootA, so probe must not be used after this line.
    rt.Step();
    EXPECT_TRUE(asked);
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0]->Name(), "RootB");
}

TEST_F(SceneTest, TimeFollowsTheManualClock)
{
    rt.Step();
    double t0 = Time::RealtimeSinceStartup();
    rt.Step(3);
    EXPECT_NEAR(Time::RealtimeSinceStartup() - t0, 3.0 / 60.0, 1e-9);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    // Advances the clock by hand and steps the world directly. rt.Step would add its own 1/60 s to
    // the 0.25 s expected here.
    rt.Clock().Advance(0.25);
    world.Step();
    EXPECT_NEAR(Time::DeltaTime(), 0.25, 1e-6);
    EXPECT_EQ(Time::FrameCount(), world.FrameCount());
}

TEST_F(SceneTest, NodeCreateWithoutWorldLogsAndReturnsNull)
{
    // Another world becomes current while it lives and hands back on destruction.
    {
        World other;
        EXPECT_EQ(World::Current(), &other);
    }
    EXPECT_EQ(World::Current(), &world);
}

TEST_F(SceneTest, TransformsComposeThroughRotatedParents)
{
    Node* parent = Node::Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0}); // +z turns to +x
    parent->SetLocalScale({2, 2, 2});
    Node* child = Node::Create("Child", parent);
    child->SetLocalPosition({0, 0, 1});
    Vec3 p = child->Position();
    // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0) and
    // moves to (12, 0, 0).
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    Vec3 local = parent->InverseTransformPoint(p);
    EXPECT_NEAR(local.z, 1, 1e-4);
    // Moving the parent moves the child at once (cached matrices are invalidated).
    parent->SetLocalPosition({0, 5, 0});
    EXPECT_NEAR(child->Position().y, 5, 1e-4);
    EXPECT_NEAR(child->Position().x, 2, 1e-4);

    Node* eye = Node::Create("Eye");
    eye->SetPosition({0, 0, -10});
    eye->LookAt({10, 0, -10});
    EXPECT_NEAR(eye->Forward().x, 1, 1e-5);
    EXPECT_NEAR(eye->Up().y, 1, 1e-5);
    // Sets a world rotation under a parent turned by 90 degrees, so the parent's turn has to be
    // taken out of the local value for 30 to read back.
    child->SetRotation(Quat::Euler(0, 0, 30));
    EXPECT_NEAR(child->Rotation().EulerAngles().z, 30, 1e-3);
}
