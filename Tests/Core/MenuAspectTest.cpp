// The menu on every screen shape it meets, 4:3 to 21:9, in both languages: the title keeps to
// the header between the mascot and the stars pill (at its full size where there is room) and
// the page arrows stay clear of every card, outline and shadow included, on both pages.
#include "ChromeTestFixture.h"
#include "Core/KidMainMenuView.h"

namespace KidGameTavlo::Tests
{
using Core::KidMainMenuView;

namespace
{
// A node's rectangle on the screen, in pixels.
Engine::Rect ScreenRect(const Engine::Node* node)
{
    const auto c = node->GetRect()->GetWorldCorners();
    return Engine::Rect::MinMax({c[0].x, c[0].y}, {c[2].x, c[2].y});
}
bool Overlap(const Engine::Rect& a, const Engine::Rect& b)
{
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}
Engine::Rect Grown(const Engine::Rect& r, float by)
{
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}
} // namespace

class MenuAspectTest : public ScreensTest
{
};

TEST_F(MenuAspectTest, TitleFitsTheHeaderAndArrowsStayClearOfTheCards)
{
    struct Aspect
    {
        const char* name;
        int width, height;
        bool titleAtFullSize; // in both languages
    };
    const Aspect aspects[] = {
        {"4:3", 1440, 1080, true},  {"5:4", 1350, 1080, false}, {"16:10", 1728, 1080, true},
        {"16:9", 1920, 1080, true}, {"21:9", 2520, 1080, true},
    };
    for (const Aspect& aspect : aspects)
    {
        NewRuntime(aspect.width, aspect.height);
        Boot();
        const float unit = app->RootCanvas()->ScaleFactor(); // pixels per canvas unit
        for (Core::KidLanguage lang : {Core::KidLanguage::Vietnamese, Core::KidLanguage::English})
        {
            SCOPED_TRACE(std::string(aspect.name) + (lang == Core::KidLanguage::English ? " en" : " vi"));
            app->SetLanguage(lang);
            rt->Step(2);

            auto* title = UnderCanvas("MainMenuView/Header/Title")->GetComponent<Engine::Text>();
            const Engine::Rect titleRect = ScreenRect(title->GetNode());
            const Engine::Rect mascot = ScreenRect(UnderCanvas("MainMenuView/Header/Mascot"));
            const Engine::Rect pill = ScreenRect(UnderCanvas("MainMenuView/Header/StarsPill"));
            const Engine::Rect header = ScreenRect(UnderCanvas("MainMenuView/Header"));
            // The drawn line starts at the rectangle's left edge (middle-left) and must end
            // inside it; the rectangle lies between the mascot and the pill.
            const float lineWidth = title->PreferredWidth();
            ASSERT_GT(lineWidth, 100) << "the test needs a font to measure with";
            EXPECT_LE(lineWidth, title->GetRect()->Size().x + 0.5f);
            EXPECT_GE(titleRect.x, mascot.Max().x);
            EXPECT_LE(titleRect.Max().x, pill.x);
            EXPECT_FALSE(
                Overlap(Engine::Rect{titleRect.x, titleRect.y, lineWidth * unit, titleRect.height}, pill));
            EXPECT_GE(titleRect.y, header.y - 0.5f);
            EXPECT_LE(titleRect.Max().y, header.Max().y + 0.5f);
            if (aspect.titleAtFullSize)
                EXPECT_EQ(title->FontSize(), KidMainMenuView::TitleFontSize);
            else
                EXPECT_GE(title->FontSize(), 40) << "shrunk only as far as it must";

            KidMainMenuView* menu = app->MenuView();
            const Engine::Rect prev = ScreenRect(UnderCanvas("MainMenuView/PrevPageBtn"));
            const Engine::Rect next = ScreenRect(UnderCanvas("MainMenuView/NextPageBtn"));
            for (int page = 0; page < menu->TotalPages(); ++page)
            {
                menu->ShowPage(page, false, 0);
                rt->Step();
                Engine::Node* grid = menu->CardsGrid()->GetNode();
                ASSERT_GT(grid->ChildCount(), 0);
                for (int i = 0; i < grid->ChildCount(); ++i)
                {
                    // The card's outline (6) and shadow (6 down) reach past its rectangle.
                    const Engine::Rect card = Grown(ScreenRect(grid->Child(i)), 6 * unit);
                    EXPECT_FALSE(Overlap(card, prev)) << "page " << page << " card " << i;
                    EXPECT_FALSE(Overlap(card, next)) << "page " << page << " card " << i;
                    EXPECT_GE(card.x, 0);
                    EXPECT_LE(card.Max().x, static_cast<float>(aspect.width));
                }
            }
            menu->ShowPage(0, false, 0);
        }
    }
}
} // namespace KidGameTavlo::Tests
