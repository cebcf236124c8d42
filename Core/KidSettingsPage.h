// The parents' settings page, opened from the parents' panel (Core/KidParentalGate.h): a
// full-screen page over everything, in the current language, with targets sized for a
// grown-up's thumb (at least 90 canvas units). Every change applies and saves at once
// (Core/KidSettingsStore.h); the page has no OK or Cancel, only Done.
//
//   Sound            three sliders (music, effects, voice; 0..100 %) with a sample button each
//                    (music can be off while effects and voices still play)
//   Daily play time  - and + through no limit, 15, 30, 45, 60, 90, 120, 180 minutes, and what
//                    was played today (Core/KidRestScreen.h)
//   Child's screens  switches for the language and the sound buttons
//   Fresh start      asks twice: first whether to start fresh, then, naming the stars and
//                    the games they were won in, whether to erase them; only the second yes
//                    resets the progress (language and sound stay)
//   Games            one switch per game; a hidden game leaves the menu, the last one shown
//                    cannot be switched off
//
// While the page shows, the day's play time does not count. The page scales down as a whole
// where the screen is too small for it (4:3, 20:9).
#pragma once

#include "Core/KidLanguage.h"
#include "Core/KidUiFactory.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Image;
class Node;
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidGameApp;

// A horizontal slider 0..1: a press or a drag anywhere on its rectangle sets the value from
// the pointer's x; onChange runs on every move, onRelease once when the pointer lifts.
class KidSettingsSlider final : public Engine::Behaviour,
                                public Engine::IPointerDownHandler,
                                public Engine::IPointerUpHandler,
                                public Engine::IInitializePotentialDragHandler,
                                public Engine::IDragHandler
{
public:
    static constexpr float TrackInset = 36; // the thumb's half width: the ends stay reachable
    void Build(float value, Engine::Color color, KidSprite thumbSprite);
    void SetValue(float value);
    float Value() const { return _value; }
    std::function<void(float)> onChange;
    std::function<void(float)> onRelease;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;

private:
    void SetFromScreen(Engine::Vec2 screen);
    void Layout();
    float _value = 1;
    Engine::Ref<Engine::RectTransform> _fill, _thumb;
};

class KidSettingsPage final : public Engine::Behaviour
{
public:
    static constexpr Engine::Vec2 BlockSize{1700, 980};
    static constexpr int LimitSteps[] = {0, 15, 30, 45, 60, 90, 120, 180};

    void Build(KidGameApp* app);
    void Open();
    void Close();
    bool IsOpen() const;
    // Re-applies every text and state (language, values, switches).
    void Refresh();
    void LateUpdate() override;

    // The next or previous daily limit from minutes (a value between steps goes to the
    // neighbouring step).
    static int NextLimit(int minutes, int direction);
    // What a fresh start erases, for the second question.
    std::string LossText(KidLanguage lang) const;

    bool ConfirmShown() const;
    int ConfirmStep() const { return _confirmStep; }

private:
    Engine::Node* MakeTile(const std::string& name, Engine::Node* parent, Engine::Vec2 centre,
                           Engine::Vec2 size, Engine::Color color, std::function<void()> onClick);
    void BuildContent();
    void BuildSound(Engine::Node* block);
    void BuildTime(Engine::Node* block);
    void BuildSwitches(Engine::Node* block);
    void BuildGames(Engine::Node* block);
    void BuildConfirm(Engine::Node* root);
    void AskFreshStart(int step);
    void CloseConfirm();
    void Changed();

    KidGameApp* _app = nullptr;
    Engine::Ref<Engine::Node> _content, _confirm;
    Engine::Ref<Engine::RectTransform> _block;
    struct Label
    {
        Engine::Ref<Engine::Text> text;
        KidBilingual words;
    };
    std::vector<Label> _labels; // fixed texts, re-applied by Refresh
    struct SliderRow
    {
        Engine::Ref<KidSettingsSlider> slider;
        Engine::Ref<Engine::Text> percent;
    };
    SliderRow _music, _effects, _voice;
    Engine::Ref<Engine::Text> _limitValue, _playedToday, _confirmText, _confirmYes, _confirmNo;
    struct Switch
    {
        std::string gameId; // empty for the two button switches
        Engine::Ref<Engine::Image> panel;
        Engine::Ref<Engine::Text> state;
        Engine::Ref<Engine::Text> title;
    };
    std::vector<Switch> _switches; // language, sound, then one per game
    int _confirmStep = 0;
};
} // namespace KidGameTavlo::Core
