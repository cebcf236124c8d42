// Every game's first level on every screen shape it is played on (16:9, 4:3 tablets, 16:10,
// 20:9 phones on their side): no item a child touches and no panel leaves the screen, and no
// item sticks out over the edge of the panel it sits on; in the 3D games the pond, the basket,
// the slide and its pool stay in view.
#include "GameTestFixture.h"

#include "Engine/Events/PointerEvents.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <sstream>

namespace KidGameTavlo::Tests
{
namespace
{
struct ScreenShape
{
    const char* name;
    int width, height;
};
constexpr ScreenShape Shapes[] = {
    {"16:9", 1920, 1080}, {"4:3", 1440, 1080}, {"16:10", 1728, 1080}, {"20:9", 2400, 1080}};

// Half a canvas unit or so of rounding.
constexpr float Slack = 1.0f;

Engine::Rect ScreenRect(const Engine::Node* node)
{
    const auto c = node->GetRect()->GetWorldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const auto& p : c)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Engine::Rect::MinMax({x0, y0}, {x1, y1});
}
bool Inside(const Engine::Rect& inner, const Engine::Rect& outer)
{
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.Max().x <= outer.Max().x + Slack && inner.Max().y <= outer.Max().y + Slack;
}
bool Overlap(const Engine::Rect& a, const Engine::Rect& b)
{
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}
std::string Describe(const Engine::Rect& r)
{
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << " .. " << r.Max().x << ", " << r.Max().y << "]";
    return s.str();
}
std::string PathOf(const Engine::Node* node)
{
    std::string path = node->Name();
    for (const Engine::Node* p = node->Parent(); p; p = p->Parent())
        path = p->Name() + "/" + path;
    return path;
}

// Something a child presses, taps or drags: a graphic that takes pointers with a handler.
bool IsInteractive(const Engine::Node* node)
{
    const auto* g = node->GetComponent<Engine::Graphic>();
    if (!g || !g->IsActiveAndEnabled() || !g->RaycastTarget()) return false;
    for (const auto& c : node->Components())
        if (dynamic_cast<Engine::IPointerDownHandler*>(c.get()) ||
            dynamic_cast<Engine::IPointerClickHandler*>(c.get()) ||
            dynamic_cast<Engine::IBeginDragHandler*>(c.get()))
            return true;
    return false;
}

// A drawn rectangle other items sit on: a visible image that holds children. One that clips
// what it holds (bubbles rising out of the sky) is no frame an item can stick out of.
bool IsPanel(const Engine::Node* node)
{
    const auto* img = node->GetComponent<Engine::Image>();
    return img && img->IsActiveAndEnabled() && img->GetColor().a > 0.05f && node->ChildCount() > 0;
}

// The 3D nodes (by name prefix) that make up each 3D game's play field.
bool IsPlayField3D(const std::string& name)
{
    for (const char* prefix : {"Pebble_", "WaterSurface3D", "BasketPad", "SlideChute3D", "LandingPool",
                               "Rim_", "PoolFloor", "SlideStar_", "Deck"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}
} // namespace

class ScreenShapeFitTest : public GameTestBase
{
protected:
    // Every fault of the screen, one line each.
    // checked3D counts the 3D play-field pieces looked at.
    std::vector<std::string> Faults(const ScreenShape& shape, int& checked3D)
    {
        std::vector<std::string> faults;
        const Engine::Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
        std::function<void(Engine::Node*, const Engine::Node*)> walk =
            [&](Engine::Node* node, const Engine::Node* panel)
        {
            if (!node->ActiveInHierarchy()) return;
            if (node->GetRect())
            {
                const Engine::Rect r = ScreenRect(node);
                const bool interactive = IsInteractive(node);
                const bool isPanel = IsPanel(node);
                if ((interactive || isPanel) && !Inside(r, screen))
                    faults.push_back(PathOf(node) + " leaves the screen: " + Describe(r));
                if (interactive && panel)
                {
                    const Engine::Rect p = ScreenRect(panel);
                    if (Overlap(r, p) && !Inside(r, p))
                        faults.push_back(PathOf(node) + " " + Describe(r) + " crosses its panel " +
                                         PathOf(panel) + " " + Describe(p));
                }
                if (isPanel) panel = node->GetComponent<Engine::RectMask>() ? nullptr : node;
            }
            for (int i = 0; i < node->ChildCount(); ++i)
                walk(node->Child(i), panel);
        };
        walk(app->RootCanvasNode(), nullptr);

        if (const Engine::Camera* cam = Engine::Camera::Main())
            for (Engine::MeshRenderer* mr : Engine::MeshRenderer::AllRenderers(&rt->GetWorld()))
            {
                const Engine::Node* node = mr->GetNode();
                if (!node->ActiveInHierarchy() || !mr->GetMesh() || !IsPlayField3D(node->Name())) continue;
                ++checked3D;
                const Engine::Bounds b = mr->GetMesh()->GetBounds().Transformed(node->LocalToWorld());
                for (int k = 0; k < 8; ++k)
                {
                    const Engine::Vec3 corner{k & 1 ? b.Max().x : b.Min().x, k & 2 ? b.Max().y : b.Min().y,
                                              k & 4 ? b.Max().z : b.Min().z};
                    const Engine::Vec3 s = cam->WorldToScreenPoint(corner);
                    if (s.z > 0 && Inside({s.x, s.y, 0, 0}, screen)) continue;
                    faults.push_back(PathOf(node) + " leaves the screen at (" + std::to_string(s.x) + ", " +
                                     std::to_string(s.y) + ")");
                    break;
                }
            }
        return faults;
    }
};

// Every level, not only the first: the later ones hold the widest rows (five wagons, seven
// keys, six pieces).
TEST_F(ScreenShapeFitTest, EveryLevelFitsEveryScreenShape)
{
    for (const ScreenShape& shape : Shapes)
    {
        BootShell(shape.width, shape.height);
        for (const Core::KidGameDescriptor& game : Games::BuildGameCatalog())
        {
            int checked3D = 0;
            for (int level = 0; level < game.LevelCount; ++level)
            {
                SCOPED_TRACE(std::string(shape.name) + " " + game.Id + " level " + std::to_string(level + 1));
                app->LaunchGame(game.Id, level);
                rt->StepSeconds(1.0);
                ASSERT_NE(app->ActiveMiniGame(), nullptr);
                for (const std::string& fault : Faults(shape, checked3D))
                {
                    ADD_FAILURE() << fault;
                }
                app->ReturnToMenuFromActiveGame();
                rt->StepSeconds(0.3);
            }
            if (game.Id == "05_Game" || game.Id == "06_Game")
            {
                EXPECT_GT(checked3D, 0) << game.Id << ": the 3D play field was not found";
            }
        }
    }
}
} // namespace KidGameTavlo::Tests
