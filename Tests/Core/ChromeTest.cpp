// The game chrome: level dots, buttons through real taps, labels in both languages, toasts
// and the drag and tap hints.
#include "ChromeTestFixture.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectUtility.h"

namespace KidGameTavlo::Tests
{
using Core::KidGameChrome;
using Engine::Vec2;

// Checks the game chrome by finding its nodes by path, tapping them through rt and reading back
// their text, colour, size and position. Each test calls Boot first and then BuildChrome with a
// level count; taps on the buttons show up in the call counters of the base fixture. The node
// names are part of what is tested, so renaming one in the chrome breaks the lookups here.
class ChromeTest : public ScreensTest
{
protected:
    // Gives null when the button or its Label node is not found.
    Engine::Text* Label(Core::KidGameChrome* chrome, const std::string& button) const
    {
        Engine::Node* n = chrome->GetNode()->Find("TopBar/" + button + "/Label");
        return n ? n->GetComponent<Engine::Text>() : nullptr;
    }
    // Dots are numbered from 1 while levels are counted from 0, so Dot(chrome, 3) belongs to level
    // 2.
    Engine::Node* Dot(Core::KidGameChrome* chrome, int number) const
    {
        return chrome->GetNode()->Find("LevelDotsBar/LvlDot_" + std::to_string(number));
    }
};

TEST_F(ChromeTest, LevelDotBarOfFiveAndOfFifteenLevels)
{
    struct Row
    {
        int levels;
        float dotWidth;
        float barWidth;
        float firstX;
        float step;
    };
    Boot();
    // Five dots: 5 * 82 + 4 gaps of 16 + 48 = 522, with the first at -2 * 98 = -196. Fifteen use
    // narrower dots and gaps of 10: 15 * 74 + 14 * 10 + 48 = 1298, the first at -7 * 84 = -588.
    // Zero levels still give one centred dot, 82 + 48 = 130 wide.
    for (Row row : {Row{5, 82, 522, -196, 98}, Row{15, 74, 1298, -588, 84}, Row{0, 82, 130, 0, 0}})
    {
        KidGameChrome* chrome = BuildChrome(row.levels);
        Engine::Node* bar = chrome->GetNode()->Find("LevelDotsBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->GetRect()->SizeDelta().x, row.barWidth) << row.levels;
        EXPECT_FLOAT_EQ(bar->GetRect()->SizeDelta().y, 70);
        const int n = std::max(1, row.levels);
        EXPECT_EQ(bar->ChildCount(), n);
        for (int i = 0; i < n; ++i)
        {
            Engine::RectTransform* dot = Dot(chrome, i + 1)->GetRect();
            EXPECT_FLOAT_EQ(dot->SizeDelta().x, row.dotWidth);
            EXPECT_NEAR(dot->AnchoredPosition().x, row.firstX + row.step * i, 1e-3f);
        }
        Engine::World::Destroy(chrome->GetNode());
    }
}

TEST_F(ChromeTest, CurrentCompletedDotIsOrangeEnlargedAndStarred)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    // Marked before SetLevelHeader, so that the dots it updates can take these wins into account.
    app->Progress()->MarkLevelCompleted("99_Test", 2);
    app->Progress()->MarkLevelCompleted("99_Test", 4);
    chrome->SetLevelHeader(2, {"Chạm", "Tap"}, "game_99", false);
    auto color = [&](int n) { return Dot(chrome, n)->GetComponent<Engine::Image>()->GetColor(); };
    auto star = [&](int n) { return Dot(chrome, n)->Find("Star")->ActiveSelf(); };
    // Dot 3 is both current and completed: the current level's orange wins over the green, but the
    // star stays. Dot 5 is just completed, and dot 1 is neither.
    EXPECT_EQ(color(3), (Engine::Color{1, 0.72f, 0.24f, 1}));
    EXPECT_FLOAT_EQ(Dot(chrome, 3)->LocalScale().x, 1.1f);
    EXPECT_TRUE(star(3));
    EXPECT_EQ(color(5), (Engine::Color{0.44f, 0.82f, 0.48f, 1}));
    EXPECT_TRUE(star(5));
    EXPECT_EQ(color(1), (Engine::Color{1, 1, 1, 0.92f}));
    EXPECT_FALSE(star(1));
    EXPECT_FLOAT_EQ(Dot(chrome, 1)->LocalScale().x, 1);
}

TEST_F(ChromeTest, ButtonsAndDotsCallTheShellOnRealTaps)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    const int tapsBefore = CountPlays("KG_Tap");
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/HomeBtn")));
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/LevelsBtn")));
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/HintBtn")));
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/ReplayBtn")));
    EXPECT_TRUE(rt->Tap(Dot(chrome, 4)));
    EXPECT_EQ(homeCalls, 1);
    EXPECT_EQ(levelsCalls, 1);
    EXPECT_EQ(hintCalls, 1);
    EXPECT_EQ(replayCalls, 1);
    // The fourth dot reports level index 3.
    EXPECT_EQ(selectedLevel, 3);
    EXPECT_EQ(CountPlays("KG_Tap") - tapsBefore, 4); // the hint button plays the hint sound instead

    // The prompt banner speaks the prompt again and shows it as a toast.
    chrome->SetLevelHeader(0, {"Chạm vào bóng", "Tap the bubbles"}, "game_99", false);
    // Counted after the header is set, so the one extra call below comes from the tap on the
    // banner.
    const size_t spoken = speech->calls.size();
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/PromptBanner")));
    EXPECT_EQ(speech->calls.size(), spoken + 1);
    EXPECT_TRUE(chrome->IsToastVisible());
    EXPECT_EQ(chrome->GetNode()->Find("Toast/ToastText")->GetComponent<Engine::Text>()->GetText(),
              "Chạm vào bóng");
}

TEST_F(ChromeTest, LabelsFollowTheLanguageAndTheMenuLabelNeverChanges)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    chrome->SetLevelHeader(1, {"Kéo táo", "Drag the apple"}, "game_99", false);
    Engine::Text* title =
        chrome->GetNode()->Find("TopBar/PromptBanner/GameTitle")->GetComponent<Engine::Text>();
    Engine::Text* prompt =
        chrome->GetNode()->Find("TopBar/PromptBanner/PromptText")->GetComponent<Engine::Text>();
    // Level index 1 is shown to the child as 2 of 5.
    EXPECT_EQ(title->GetText(), "Trò thử  •  Màn 2/5: Màn thử 2");
    EXPECT_EQ(prompt->GetText(), "Kéo táo");
    EXPECT_EQ(Label(chrome, "LevelsBtn")->GetText(), "Màn");
    EXPECT_EQ(Label(chrome, "SoundBtn")->GetText(), "Âm thanh");

    app->SetLanguage(Core::KidLanguage::English);
    chrome->RefreshLabels();
    EXPECT_EQ(title->GetText(), "Test Game  •  Level 2/5: Try 2");
    EXPECT_EQ(prompt->GetText(), "Drag the apple");
    EXPECT_EQ(Label(chrome, "HomeBtn")->GetText(), "Menu");
    EXPECT_EQ(Label(chrome, "LevelsBtn")->GetText(), "Levels");
    EXPECT_EQ(Label(chrome, "HintBtn")->GetText(), "Hint");
    EXPECT_EQ(Label(chrome, "ReplayBtn")->GetText(), "Replay");
    EXPECT_EQ(Label(chrome, "LangBtn")->GetText(), "EN");

    // The sound button mutes and relabels itself.
    EXPECT_TRUE(rt->Tap(chrome->GetNode()->Find("TopBar/SoundBtn")));
    EXPECT_TRUE(app->Audio()->IsMuted());
    EXPECT_EQ(Label(chrome, "SoundBtn")->GetText(), "Muted");
    app->SetLanguage(Core::KidLanguage::Vietnamese);
    chrome->RefreshLabels();
    // The muted state survives the language change; the label just switches its wording.
    EXPECT_EQ(Label(chrome, "SoundBtn")->GetText(), "Tắt");
    EXPECT_EQ(Label(chrome, "HomeBtn")->GetText(), "Menu");
}

TEST_F(ChromeTest, ASecondToastReplacesTheFirstAndGetsItsFullDuration)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    Engine::Text* text = chrome->GetNode()->Find("Toast/ToastText")->GetComponent<Engine::Text>();
    chrome->ShowToast("one");
    rt->StepSeconds(0.6);
    chrome->ShowToast("two");
    EXPECT_EQ(text->GetText(), "two");
    EXPECT_EQ(chrome->GetNode()->Find("Toast")->SiblingIndex(), chrome->GetNode()->ChildCount() - 1);
    // The first toast would have ended 0.18 + 1.3 s after its start.
    rt->StepSeconds(1.2);
    // Now 1.8 s after the first toast and 1.2 s after the second. A timer left over from the first
    // would have hidden the toast at 1.48 s.
    EXPECT_TRUE(chrome->IsToastVisible());
    EXPECT_FLOAT_EQ(chrome->GetNode()->Find("Toast")->LocalScale().x, 1);
    // 1.6 s after the second toast, past its own 1.48 s.
    rt->StepSeconds(0.4);
    EXPECT_FALSE(chrome->IsToastVisible());
}

TEST_F(ChromeTest, DragHintSweepsTwiceAndAPartThenHides)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    Engine::Node* overlay = chrome->GetNode()->Find("HintOverlay");
    Engine::RectTransform* hand = overlay->Find("HintHand")->GetRect();
    // The hint takes world positions. Converting from points local to the overlay lets the hand's
    // anchored position be compared with the same numbers, (-400, -100) and (300, 50).
    const Engine::Vec3 from = Engine::RectUtility::LocalToWorld(overlay->GetRect(), {-400, -100});
    const Engine::Vec3 to = Engine::RectUtility::LocalToWorld(overlay->GetRect(), {300, 50});
    chrome->ShowDragHint(from, to);
    EXPECT_TRUE(chrome->IsHintVisible());
    EXPECT_EQ(overlay->SiblingIndex(), chrome->GetNode()->ChildCount() - 1);
    rt->StepSeconds(1.2); // inside the rest at the end of the first sweep
    EXPECT_NEAR(hand->AnchoredPosition().x, 300, 0.5f);
    EXPECT_NEAR(hand->AnchoredPosition().y, 50, 0.5f);
    EXPECT_FLOAT_EQ(hand->GetNode()->LocalScale().x, 0.92f);
    rt->StepSeconds(0.25); // early in the second sweep: back near the start, pressing down
    // The sweep is 700 units wide, so the hand has covered less than 100 of them.
    EXPECT_LT(hand->AnchoredPosition().x, -300);
    EXPECT_FLOAT_EQ(hand->GetNode()->LocalScale().x, 1.06f);
    // The dots lie on the arc, raised above the straight line.
    Engine::RectTransform* middleDot = overlay->Find("HDot_3")->GetRect();
    // The straight line passes its midpoint at y = (-100 + 50) / 2 = -25; the middle dot must lie
    // more than 40 above that.
    EXPECT_GT(middleDot->AnchoredPosition().y, -25 + 40);
    rt->StepSeconds(1.6); // 3.05 s
    EXPECT_TRUE(chrome->IsHintVisible());
    // Together with the check at 3.05 s this pins the end of the hint to a window of 0.2 s.
    rt->StepSeconds(0.2); // 3.25 s
    EXPECT_FALSE(chrome->IsHintVisible());

    chrome->ShowTapHint(to);
    rt->StepSeconds(0.5);
    EXPECT_TRUE(chrome->IsHintVisible());
    EXPECT_NEAR(hand->AnchoredPosition().x, 300, 0.5f);
    // The hand bobs around the target: 14 * sin(3.75) is about -8, so y is near 42. It moves about
    // 1.4 units per 1/60 s there, so the tolerance of 1.5 allows for one frame.
    EXPECT_NEAR(hand->AnchoredPosition().y, 50 + 14 * std::sin(7.5f * 0.5f), 1.5f);
    chrome->HideHint();
    EXPECT_FALSE(chrome->IsHintVisible());
    // Hidden in mid-run, the tap hint must not bring the overlay back later.
    rt->StepSeconds(3.0);
    EXPECT_FALSE(chrome->IsHintVisible());
}

TEST_F(ChromeTest, BackdropCanBeSwitchedOffForA3DView)
{
    Boot();
    KidGameChrome* chrome = BuildChrome(5);
    auto* backdrop = chrome->GetNode()->Find("Backdrop")->GetComponent<Engine::Image>();
    chrome->SetBackdropVisible(false);
    // The image component is switched off while its node stays active, so a lookup by node state
    // would not notice the change.
    EXPECT_FALSE(backdrop->Enabled());
    EXPECT_TRUE(backdrop->GetNode()->ActiveSelf());
    chrome->SetBackdropVisible(true);
    EXPECT_TRUE(backdrop->Enabled());
}
} // namespace KidGameTavlo::Tests
