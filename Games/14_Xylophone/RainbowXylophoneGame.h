// Rainbow Music (game 14): a seven-key rainbow xylophone. A row of dots at the top spells the
// song of the level; a gold star pulses on the key to play next. Every key sounds its note the
// moment it is pressed, so the child can also play freely; only the starred key moves the
// melody on, colouring the next dot. The level is won when the whole melody has been played.
// Wrong keys are never scolded: they just sound.
//
// The shell creates the game on the node "Game_14_Xylophone", mounts it into the chrome's play
// stage (Core/KidMiniGame.h does the mounting, replay, language and unmount) and plays the game
// music quietly under it. The note labels read the same in both languages.
//
// Node tree under the game's node (stretched over the play stage):
//   SongProgress                the melody bar at the top
//     NoteDot_<i>               one dot per note: pale key colour, full once played
//   XylophoneFrame              the wooden frame
//     Key_<i>                   key i (0 = Đô ... 6 = Si), 200 wide, shorter to the right;
//                               sounds on press (XylophoneKeyStrike); on a frame too small
//                               for the row (4:3, 20:9) the row shrinks uniformly to fit

//       Peg, Peg, NoteLbl, TargetStar
//
// The keys are built once per mount and reused by every song. One level:
//   step < notes   playing: the target key is 1.04 large and its star pulses
//   step = notes   completed: no star, every key at 1, still a free xylophone until the next
//                  LoadLevel
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Events/PointerEvents.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Image;
class Node;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::Xylophone
{
// One song: its titles and its melody as key indices 0 ... 6.
struct SongSpec
{
    std::string vi;
    std::string en;
    std::vector<int> notes;
};

// Makes a key strike on the press itself (a xylophone does not wait for the finger to lift)
// and darkens the key while the finger rests on it, as a button does. Each pointer strikes on
// its own, so two fingers play two keys at once.
class XylophoneKeyStrike final : public Engine::Component,
                                 public Engine::IPointerDownHandler,
                                 public Engine::IPointerUpHandler
{
public:
    static constexpr Engine::Color PressedTint{0.84f, 0.84f, 0.84f, 1};

    std::function<void()> onStrike;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
};

class RainbowXylophoneGame final : public Core::KidMiniGame<RainbowXylophoneGame, SongSpec>
{
public:
    static constexpr const char* NodeName = "Game_14_Xylophone";
    static constexpr int KeyCount = 7;
    static constexpr float KeyWidth = 200;
    static constexpr float KeyPitch = 224;
    static constexpr float TargetKeyScale = 1.04f;
    static constexpr float HintSeconds = 2.8f;
    static constexpr float DotSize = 56;
    static constexpr float DotPitch = 78;
    // The key colours, Đô to Si: the rainbow.
    static constexpr std::array<Engine::Color, KeyCount> KeyColors{{{0.95f, 0.34f, 0.36f, 1},
                                                                    {1, 0.58f, 0.22f, 1},
                                                                    {1, 0.84f, 0.22f, 1},
                                                                    {0.36f, 0.8f, 0.44f, 1},
                                                                    {0.28f, 0.68f, 0.98f, 1},
                                                                    {0.56f, 0.46f, 0.94f, 1},
                                                                    {0.98f, 0.48f, 0.74f, 1}}};
    static const std::array<const char*, KeyCount> NoteLabels;

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;
    bool IsIdleNudgeHeld() const override { return _completed; }

    // --- Frame ---
    // The target key's star pulses while the melody is being played.
    void Update() override;

    // --- Own operations (public so that tests can drive them directly) ---
    // A key struck: it always sounds; the starred key also moves the melody on, and the
    // last note reports the level won.
    void OnKeyPressed(int noteIdx);
    // Star and scale on the key to play next; none once the melody is done.
    void RefreshGuide();

    // --- Static level table (the base binds the catalog's queries to it) ---
    // Built once at first use, never changed.
    static const std::vector<SongSpec>& Levels();
    // Every song shows the game's card.
    static std::string LevelThumb(const SongSpec&) { return "card_14"; }
    // Key i's centre x and height.
    static float KeyX(int i);
    static float KeyHeight(int i);
    // The x of dot i of count in the melody bar.
    static float DotX(int i, int count);
    // A key colour moved 65 % of the way to white: an unplayed note's dot.
    static Engine::Color PaleColor(Engine::Color c);

    // --- Read access for tests and tools ---
    int StepIndex() const { return _stepIndex; }
    bool IsCompleted() const { return _completed; }
    // The key to play next, or -1 when the melody is done.
    int TargetKey() const;
    const std::vector<Engine::Ref<Engine::RectTransform>>& KeyRects() const { return _keyRts; }
    const std::vector<Engine::Ref<Engine::Node>>& KeyStars() const { return _keyStars; }
    const std::vector<Engine::Ref<Engine::Image>>& ProgressDots() const { return _progressDots; }
    Engine::RectTransform* NotesBar() const { return _notesBar.Get(); }
    Engine::RectTransform* KeysRow() const { return _keysRow.Get(); }

private:
    // The melody bar, the frame and its keys.
    void Build(Engine::Node* root) override;
    // The seven keys in the frame, once per mount.
    void BuildKeys();

    Engine::Ref<Engine::RectTransform> _keysRow;
    // The row's uniform scale in the frame: 1 where it fits as laid out (16:9).
    float _keyScale = 1;
    Engine::Ref<Engine::RectTransform> _notesBar;
    std::vector<Engine::Ref<Engine::RectTransform>> _keyRts; // by key index
    std::vector<Engine::Ref<Engine::Node>> _keyStars;        // by key index
    std::vector<Engine::Ref<Engine::Image>> _progressDots;   // left to right
    int _stepIndex = 0;                                      // next note to play
    bool _completed = false;
};
} // namespace KidGameTavlo::Games::Xylophone
