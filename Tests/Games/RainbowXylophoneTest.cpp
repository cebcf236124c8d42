// Rainbow Music through the real shell: the seven keys and the melody dots, keys that sound on
// the press, the starred key that moves the melody on while every other key only sounds, the
// free xylophone after the last note, the pulsing star, hints, reloads that reuse the keys,
// and a play-through of all five songs by real taps that ends with a restart on the same data.
#include "Games/14_Xylophone/RainbowXylophoneGame.h"
#include "Tests/Games/GameTestFixture.h"

#include "Core/KidAudioService.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>

namespace KidGameTavlo::Tests
{
using Games::Xylophone::RainbowXylophoneGame;

class RainbowXylophoneTest : public OneGameTest<RainbowXylophoneGame>
{
protected:
    RainbowXylophoneTest() : OneGameTest("14_Game") {}

    static Engine::Node* Key(RainbowXylophoneGame* game, int i)
    {
        return game->KeyRects()[static_cast<size_t>(i)]->GetNode();
    }
    static bool StarShown(RainbowXylophoneGame* game, int i)
    {
        return game->KeyStars()[static_cast<size_t>(i)]->ActiveSelf();
    }
    static int NotePlays(int i) { return CountPlays("KG_Note_" + std::to_string(i)); }

    // The one star shown, and the key it sits on scaled up (the others at 1); -1: no star.
    static void ExpectGuideOn(RainbowXylophoneGame* game, int target)
    {
        for (int i = 0; i < RainbowXylophoneGame::KeyCount; ++i)
        {
            EXPECT_EQ(StarShown(game, i), i == target) << "key " << i;
            EXPECT_FLOAT_EQ(Key(game, i)->LocalScale().x, i == target ? 1.04f : 1.0f) << "key " << i;
        }
    }

    // Every note of the current song by taps on the starred keys.
    bool PlaySongByTaps(RainbowXylophoneGame* game)
    {
        const auto& notes = RainbowXylophoneGame::Levels()[static_cast<size_t>(game->LevelIndex())].notes;
        for (const int note : notes)
        {
            if (game->TargetKey() != note) return false;
            if (!rt->Tap(Key(game, note))) return false;
            rt->StepSeconds(0.2);
        }
        return game->IsCompleted();
    }
};

TEST_F(RainbowXylophoneTest, SevenRainbowKeysGetShorterToTheRightAndTheDotsSpellTheSong)
{
    RainbowXylophoneGame* game = LaunchLevel(1); // Twinkle Star
    ASSERT_NE(game, nullptr);
    const float xs[7] = {-672, -448, -224, 0, 224, 448, 672};
    const float hs[7] = {490, 462, 434, 406, 378, 350, 322};
    const char* labels[7] = {"Đô", "Rê", "Mi", "Fa", "Sol", "La", "Si"};
    ASSERT_EQ(game->KeyRects().size(), 7u);
    ASSERT_EQ(game->KeysRow()->GetNode()->ChildCount(), 7);
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE("key " + std::to_string(i));
        Engine::Node* key = Key(game, i);
        EXPECT_EQ(key->Name(), "Key_" + std::to_string(i));
        EXPECT_EQ(key->GetRect()->AnchoredPosition(), (Engine::Vec2{xs[i], 0}));
        EXPECT_EQ(key->GetRect()->SizeDelta(), (Engine::Vec2{200, hs[i]}));
        EXPECT_EQ(key->GetComponent<Engine::Image>()->GetColor(),
                  RainbowXylophoneGame::KeyColors[static_cast<size_t>(i)]);
        EXPECT_EQ(key->Find("NoteLbl")->GetComponent<Engine::Text>()->GetText(), labels[i]);
        EXPECT_FLOAT_EQ(key->Find("NoteLbl")->GetRect()->AnchoredPosition().y, -0.18f * hs[i]);
        EXPECT_FLOAT_EQ(key->Find("TargetStar")->GetRect()->AnchoredPosition().y, 0.16f * hs[i]);
        int pegs = 0;
        for (int c = 0; c < key->ChildCount(); ++c)
            if (key->Child(c)->Name() == "Peg")
            {
                EXPECT_FLOAT_EQ(std::fabs(key->Child(c)->GetRect()->AnchoredPosition().y), 0.36f * hs[i]);
                EXPECT_FALSE(key->Child(c)->GetComponent<Engine::Image>()->RaycastTarget());
                ++pegs;
            }
        EXPECT_EQ(pegs, 2);
    }

    // Twinkle Star: seven dots at -234 ... 234, each a pale version of its key's colour.
    const std::vector<int> twinkle = {0, 0, 4, 4, 5, 5, 4};
    ASSERT_EQ(game->ProgressDots().size(), 7u);
    ASSERT_EQ(game->NotesBar()->GetNode()->ChildCount(), 7);
    for (size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE("dot " + std::to_string(i));
        Engine::Image* dot = game->ProgressDots()[i].Get();
        EXPECT_EQ(dot->GetNode()->Name(), "NoteDot_" + std::to_string(i));
        EXPECT_FLOAT_EQ(dot->GetRect()->AnchoredPosition().x, -234.0f + 78.0f * static_cast<float>(i));
        const Engine::Color key = RainbowXylophoneGame::KeyColors[static_cast<size_t>(twinkle[i])];
        const Engine::Color pale = dot->GetColor();
        EXPECT_NEAR(pale.r, key.r + (1 - key.r) * 0.65f, 1e-5);
        EXPECT_NEAR(pale.g, key.g + (1 - key.g) * 0.65f, 1e-5);
        EXPECT_NEAR(pale.b, key.b + (1 - key.b) * 0.65f, 1e-5);
        EXPECT_FALSE(dot->RaycastTarget());
    }
    ExpectGuideOn(game, 0);

    // Reloading reuses the keys and rebuilds only the dots.
    Engine::Node* firstKey = Key(game, 0);
    game->LoadLevel(4);
    rt->Step();
    EXPECT_EQ(Key(game, 0), firstKey);
    EXPECT_EQ(game->KeysRow()->GetNode()->ChildCount(), 7);
    EXPECT_EQ(game->NotesBar()->GetNode()->ChildCount(), 8);
    EXPECT_FLOAT_EQ(game->ProgressDots()[0]->GetRect()->AnchoredPosition().x, -273);

    EXPECT_EQ(RainbowXylophoneGame::GetStaticLevelThumb(3), "card_14");
    EXPECT_EQ(RainbowXylophoneGame::GetStaticLevelTitle(-2).en, "Rainbow Scale");
    EXPECT_EQ(RainbowXylophoneGame::GetStaticLevelTitle(7).vi, "Bài ca vui vẻ");
}

TEST_F(RainbowXylophoneTest, AKeySoundsOnThePressAndDarkensUntilReleased)
{
    RainbowXylophoneGame* game = LaunchLevel(0);
    ASSERT_NE(game, nullptr);
    Engine::Node* mi = Key(game, 2);
    rt->Press(mi);
    EXPECT_EQ(NotePlays(2), 1) << "sounds before the finger lifts";
    EXPECT_NE(mi->GetComponent<Engine::Image>()->Tint(), Engine::Color::White());
    rt->Release(Engine::Testing::Runtime::ScreenPointOf(mi));
    EXPECT_EQ(NotePlays(2), 1) << "the release adds nothing";
    EXPECT_EQ(mi->GetComponent<Engine::Image>()->Tint(), Engine::Color::White());

    // Two fingers strike two keys at once; the starred Đô also moves the melody on.
    rt->Press(Engine::Testing::Runtime::ScreenPointOf(Key(game, 0)), 0);
    rt->Press(Engine::Testing::Runtime::ScreenPointOf(Key(game, 6)), 1);
    EXPECT_EQ(NotePlays(0), 1);
    EXPECT_EQ(NotePlays(6), 1);
    EXPECT_EQ(game->StepIndex(), 1);
    rt->Release(Engine::Testing::Runtime::ScreenPointOf(Key(game, 0)), 0);
    rt->Release(Engine::Testing::Runtime::ScreenPointOf(Key(game, 6)), 1);
    const auto& log = PlayLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().clip, "KG_Note_6");
    EXPECT_FLOAT_EQ(log.back().volumeScale, 0.88f);
    EXPECT_TRUE(log.back().oneShot);
}

TEST_F(RainbowXylophoneTest, OnlyTheStarredKeyMovesTheMelodyOnAndWrongKeysJustSound)
{
    RainbowXylophoneGame* game = LaunchLevel(0); // Rainbow Scale: Đô Rê Mi Fa Sol
    ASSERT_NE(game, nullptr);
    // Sol at the start plays Sol and changes nothing else.
    ASSERT_TRUE(rt->Tap(Key(game, 4)));
    EXPECT_EQ(NotePlays(4), 1);
    EXPECT_EQ(game->StepIndex(), 0);
    EXPECT_EQ(CountPlaysContaining("KG_Wrong"), 0);
    ASSERT_EQ(game->ProgressDots().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(game->ProgressDots()[i]->GetColor(),
                  RainbowXylophoneGame::PaleColor(RainbowXylophoneGame::KeyColors[i]))
            << "dot " << i;
    ExpectGuideOn(game, 0);
}

TEST_F(RainbowXylophoneTest, TwinkleFillsTheDotsNoteByNoteAndTheLastNoteReportsOnce)
{
    RainbowXylophoneGame* game = LaunchLevel(1); // Đô Đô Sol Sol La La Sol
    ASSERT_NE(game, nullptr);
    const int finishBefore = CountPlaysContaining("Finish") + CountPlaysContaining("Parade");
    const std::vector<int> notes = {0, 0, 4, 4, 5, 5, 4};
    const auto paleOf = [](int key)
    { return RainbowXylophoneGame::PaleColor(RainbowXylophoneGame::KeyColors[static_cast<size_t>(key)]); };

    // Đô twice fills the first two dots; the star moves to Sol.
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(rt->Tap(Key(game, 0)));
    EXPECT_EQ(game->StepIndex(), 2);
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(game->ProgressDots()[i]->GetColor(),
                  i < 2 ? RainbowXylophoneGame::KeyColors[0] : paleOf(notes[i]))
            << "dot " << i;
    ExpectGuideOn(game, 4);
    // A third Đô only sounds.
    ASSERT_TRUE(rt->Tap(Key(game, 0)));
    EXPECT_EQ(NotePlays(0), 3);
    EXPECT_EQ(game->StepIndex(), 2);

    for (size_t i = 2; i < notes.size(); ++i)
    {
        EXPECT_FALSE(game->IsCompleted());
        ASSERT_TRUE(rt->Tap(Key(game, notes[i])));
    }
    EXPECT_TRUE(game->IsCompleted());
    EXPECT_EQ(game->StepIndex(), 7);
    EXPECT_EQ(game->TargetKey(), -1);
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(game->ProgressDots()[i]->GetColor(),
                  RainbowXylophoneGame::KeyColors[static_cast<size_t>(notes[i])]);
    ExpectGuideOn(game, -1);
    EXPECT_TRUE(Chrome()->IsCelebrationVisible());
    EXPECT_TRUE(app->Progress()->IsLevelCompleted("14_Game", 1));
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);

    // A free xylophone now: every key plays, no star comes back, no second report.
    for (int i = 0; i < 7; ++i)
    {
        const int before = NotePlays(i);
        game->OnKeyPressed(i);
        EXPECT_EQ(NotePlays(i), before + 1) << "key " << i;
    }
    rt->Step();
    ExpectGuideOn(game, -1);
    Chrome()->HideHint();
    game->TriggerHint();
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_TRUE(game->AutoCompleteCurrentLevelForTest());
    EXPECT_EQ(CountPlaysContaining("Finish") + CountPlaysContaining("Parade"), finishBefore + 1);
}

TEST_F(RainbowXylophoneTest, TheStarPulsesOnTheTargetAndTheHintPointsAtIt)
{
    RainbowXylophoneGame* game = LaunchLevel(3); // Sol Mi Sol Mi Fa Rê Đô
    ASSERT_NE(game, nullptr);
    for (int frame = 0; frame < 20; ++frame)
    {
        rt->Step();
        const double t = rt->Now();
        const float expected = 1 + 0.14f * std::sin(6.5f * static_cast<float>(t));
        ASSERT_NEAR(game->KeyStars()[4]->LocalScale().x, expected, 1e-4) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(game->KeyStars()[2]->LocalScale().x, 1);

    game->TriggerHint();
    ASSERT_TRUE(Chrome()->IsHintVisible());
    rt->Step();
    const Engine::Vec3 hand = Named("HintHand")->Position();
    const Engine::Vec3 sol = Key(game, 4)->Position();
    EXPECT_NEAR(hand.x, sol.x, 1.0);
    EXPECT_NEAR(hand.y, sol.y, 40.0); // the hand bobs over the key
    // Any key hides it, also a wrong one.
    ASSERT_TRUE(rt->Tap(Key(game, 0)));
    EXPECT_FALSE(Chrome()->IsHintVisible());
    EXPECT_EQ(game->StepIndex(), 0);
    // A replay starts the song again.
    ASSERT_TRUE(rt->Tap(Key(game, 4)));
    ASSERT_EQ(game->StepIndex(), 1);
    game->ReplayLevel();
    EXPECT_EQ(game->StepIndex(), 0);
    ExpectGuideOn(game, 4);
    EXPECT_EQ(Chrome()->CurrentVoiceKey(), "game_14");
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::English),
              "Tap the glowing star key to play the rainbow melody!");
    EXPECT_EQ(Chrome()->CurrentPrompt().Get(Core::KidLanguage::Vietnamese),
              "Bé gõ vào phím đàn có ngôi sao vàng để chơi bản nhạc nhé!");
    app->ToggleLanguage();
    rt->Step();
    EXPECT_EQ(Key(game, 0)->Find("NoteLbl")->GetComponent<Engine::Text>()->GetText(), "Đô");
    EXPECT_EQ(game->StepIndex(), 0);
}

TEST_F(RainbowXylophoneTest, TheGameMusicPlaysQuietlyUnderTheKeys)
{
    ASSERT_NE(LaunchLevel(0), nullptr);
    EXPECT_FLOAT_EQ(app->Audio()->MusicLevel(), Core::KidAudioService::QuietGameMusicLevel);
    EXPECT_EQ(CountPlays("Meadow"), 1);
}

TEST_F(RainbowXylophoneTest, PlayThroughAllSongsByTapsThenRestartKeepsProgress)
{
    RainbowXylophoneGame* game = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu("14_Game", game));
    bool offKeyOnce = false;
    ASSERT_NO_FATAL_FAILURE(PlayEveryLevelLeavingTheCelebrationAlone(
        game, "14_Game", 5,
        [&]
        {
            if (!offKeyOnce)
            {
                // A wrong key on the way: Si sounds, and the melody waits where it was.
                offKeyOnce = true;
                if (!rt->Tap(Key(game, 0))) return false;
                const int wrongSounds = CountPlaysContaining("KG_Wrong");
                if (!rt->Tap(Key(game, 6))) return false;
                if (NotePlays(6) != 1 || game->StepIndex() != 1) return false;
                if (CountPlaysContaining("KG_Wrong") != wrongSounds) return false;
                if (game->TargetKey() != 1) return false;
                // The rest of the scale.
                for (const int note : {1, 2, 3, 4})
                    if (!rt->Tap(Key(game, note))) return false;
                return game->IsCompleted();
            }
            return PlaySongByTaps(game);
        },
        [&]
        {
            EXPECT_EQ(game->StepIndex(), 0);
            EXPECT_FALSE(game->IsCompleted());
            const auto& notes = RainbowXylophoneGame::Levels()[static_cast<size_t>(game->LevelIndex())].notes;
            EXPECT_EQ(game->ProgressDots().size(), notes.size());
            ExpectGuideOn(game, notes.front());
        }));
    EXPECT_TRUE(offKeyOnce);
    ExpectEveryLevelKeptAfterRestart("14_Game", 5);
}
} // namespace KidGameTavlo::Tests
