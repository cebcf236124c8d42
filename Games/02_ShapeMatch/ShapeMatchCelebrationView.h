// The reward after a finished level, in two phases, on the "CelebrationOverlay" node:
//
//   balloon phase  star confetti drifts down, ten balloons rise and float, the child pops
//                  them (ring and star burst each); a banner invites it and Skip ends it.
//                  It ends on Skip, after 11 s without a pop, or when every balloon spawned
//                  and none is left (after the last pop the confetti plays on for 1.6 s).
//   card phase     the screen dims (and blocks touches), the "You did it!" card pops in
//                  (0.3 s), lingers 1.2 s, then onNextLevel (the controller's NextLevel).
//
// Positions are canvas units relative to the screen centre.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Font;
class Image;
class RectTransform;
class Text;
class Node;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchCelebrationView final : public Engine::Behaviour
{
public:
    static constexpr int BalloonCount = 10;
    static constexpr int ConfettiCount = 34;
    static constexpr int PopStarCount = 32;
    static constexpr float IdleSeconds = 11;
    static constexpr float LingerSeconds = 1.6f;
    static constexpr float CardPopSeconds = 0.3f;
    static constexpr float CardHoldSeconds = 1.2f;
    static constexpr float PopBurstSeconds = 0.78f;

    struct ConfettiItem
    {
        Engine::Ref<Engine::RectTransform> rt;
        Engine::Ref<Engine::Image> img;
        Engine::Vec2 vel;
        float rotSpeed = 0;
    };
    struct BalloonItem
    {
        Engine::Ref<Engine::RectTransform> rt;
        float restY = 0;
        float baseX = 0;
        float phase = 0;
    };

    void Build(const std::shared_ptr<const ShapeMatchLevelCatalog>& catalog,
               std::shared_ptr<Engine::Font> uiFont, std::function<void()> onNextClicked,
               std::function<void()> onBalloonPoppedSfx, std::function<void()> onButtonSfx);
    void Show(const BilingualText& completedLevelTitle, bool isFinalLevel, ShapeMatchLanguage language);
    void SetLanguage(ShapeMatchLanguage language);
    void Hide();
    void SkipBalloons();

    bool PopNextBalloonForTest();
    int PopAllBalloonsForTest();

    bool IsVisible() const;
    bool IsBalloonPhaseActive() const;
    bool IsCardPhaseVisible() const;
    int ActiveBalloonCount() const;
    int PoppedCount() const { return _poppedCount; }
    const std::vector<BalloonItem>& Balloons() const { return _balloons; }
    Engine::Node* SkipButton() const;
    Engine::Text* BannerText() const { return _balloonBannerText.Get(); }
    Engine::Text* HeadlineText() const { return _headlineText.Get(); }
    Engine::Text* SkipLabel() const { return _skipBtnLabel.Get(); }

    // Ten spots (or count) x in -760..760, y in -155..190, kept apart and out of the Skip
    // button's corner (x > 540 and y < -120).
    static std::vector<Engine::Vec2> GenerateRandomBalloonSpots(int count);
    static const std::array<Engine::Color, 6>& BalloonTints();

private:
    void PopBalloon(Engine::RectTransform* brt);
    void RefreshLocalization();
    void SpawnConfettiBurst(int count);
    void TickConfetti(float dt);
    void ClearConfetti();
    void ClearBalloons();
    Engine::Text* CreateText(std::string name, Engine::Node* parent, int size, Engine::Color color,
                             Engine::Vec2 pos, Engine::Vec2 sizeDelta);
    Engine::Routine Celebrate();
    Engine::Routine PopBurst(Engine::Vec2 at);
    void SpawnBalloon(int k, const std::vector<Engine::Vec2>& spots, const std::vector<int>& order);
    ShapeMatchSprite StarOrCircle(int i) const;

    Engine::Ref<Engine::Image> _scrimImage;
    Engine::Ref<Engine::RectTransform> _cardRt;
    Engine::Ref<Engine::RectTransform> _confettiLayer, _balloonsLayer;
    Engine::Ref<Engine::Node> _balloonBannerGo;
    Engine::Ref<Engine::Text> _balloonBannerText;
    Engine::Ref<Engine::Node> _skipBtnGo;
    Engine::Ref<Engine::Text> _skipBtnLabel;
    Engine::Ref<Engine::Text> _headlineText;
    ShapeMatchSprite _circleSprite, _starSprite, _balloonSprite;
    std::vector<ShapeMatchSprite> _coloredBalloons, _coloredStars3D;
    std::function<void()> _onBalloonPoppedSfx, _onButtonSfx;
    std::vector<ConfettiItem> _confetti;
    std::vector<BalloonItem> _balloons;
    Engine::RoutineHandle _celebrateRoutine;
    ShapeMatchLanguage _language = ShapeMatchLanguage::Vietnamese;
    bool _skipRequested = false;
    int _poppedCount = 0;
    std::function<void()> _onNextLevel;
    std::shared_ptr<Engine::Font> _font;
};
} // namespace KidGameTavlo::Games::ShapeMatch
