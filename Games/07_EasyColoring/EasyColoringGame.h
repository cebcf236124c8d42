// Easy Colouring (game 07): a finished example on the left, a large line drawing in the
// middle and seven crayons at the bottom. The child picks a crayon and paints the parts of
// the drawing; each part takes only the colour it has in the example. Starting a part with
// the wrong crayon plays the gentle "wrong" sound, names the right colour in a toast, shakes
// the drawing with a red frame and points at the right crayon. Each finished part plays a
// rising chime; the level is won when every part is done. The painting is ColoringPaper's.
//
// The shell creates the game on the node "Game_07_EasyColoring" and mounts it into the
// chrome's play stage (Core/KidMiniGame.h does the mounting, replay, language and unmount).
//
// Node tree under the game's node (stretched over the play stage):
//   DrawingPaper                 white panel, outline effect shakes red on a wrong colour
//     ColoringPage               RawImage (page texture, 1.2 : 1) + ColoringPaper (touches)
//   CrayonPalette                cream band at the bottom
//     Crayon_<i>                 tinted panel, a button; child Icon = the crayon picture
//   ReferenceFrame               white panel on the left
//     ColoredExample             RawImage of the finished example, 1.2 : 1, no touches
//
// One level:
//   playing    strokes paint; parts finish one by one (chime steps 1, 2, 3 ...)
//   completed  the last part reported completion once; hints stop; only LoadLevel leaves it
#pragma once

#include "Core/KidMiniGame.h"
#include "Engine/Math/Math.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Routine.h"

#include <array>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Image;
class Node;
class Outline;
class RawImage;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::EasyColoring
{
class ColoringPaper;

// One row of the level table.
struct LevelSpec
{
    std::string page; // page map "ColoringPages/" + page
    std::string vi;
    std::string en;
    std::string thumbKey;
};

class EasyColoringGame final : public Core::KidMiniGame<EasyColoringGame, LevelSpec>
{
public:
    static constexpr const char* NodeName = "Game_07_EasyColoring";
    static constexpr int CrayonCount = 7;
    static constexpr float SelectedScale = 1.12f;
    static constexpr float IdleScale = 0.94f;
    static constexpr float HintSeconds = 2.8f;
    static constexpr float ToastSeconds = 1.8f;
    static constexpr float WarnSeconds = 0.65f;
    static constexpr float ShakeAmplitude = 14;
    static constexpr Engine::Color PaperOutlineColor{0.86f, 0.78f, 0.64f, 1};
    static constexpr Engine::Color WarnColor{0.98f, 0.24f, 0.24f, 1};

    // --- IKidMiniGame (the rest is the base's) ---
    void LoadLevel(int levelIndex) override;
    void TriggerHint() override;
    bool AutoCompleteCurrentLevelForTest() override;

    // --- Static tables (the base binds the catalog's queries to Levels) ---
    // Built once at first use, never changed.
    static const std::vector<LevelSpec>& Levels();
    // Per level, the crayon that region 1, 2, 3 ... expects.
    static const std::vector<std::vector<int>>& ReferenceColors();
    static const std::array<Engine::Color, CrayonCount>& CrayonColors();
    static const std::array<Core::KidBilingual, CrayonCount>& ColorNames();

    // --- Read access for tests and tools ---
    ColoringPaper* Paper() const { return _paper.Get(); }
    Engine::RawImage* Reference() const { return _reference.Get(); }
    Engine::RectTransform* CanvasBoard() const { return _canvasBoard.Get(); }
    Engine::Outline* PaperOutline() const { return _paperOutline.Get(); }
    Engine::RectTransform* Crayon(int i) const;
    int SelectedCrayonIndex() const { return _selectedCrayonIndex; }
    int PaintedCount() const { return _paintedCount; }
    bool IsCompleted() const { return _completed; }
    bool IsWarning() const;

    // Own operations (public so that tests can drive them directly).
    void SelectCrayon(int idx, bool playSound);
    void OnWrongColor(int expectedColorIdx);
    void OnRegionFilled(bool allDone);

private:
    // Drawing paper, palette, example frame, the page and the crayons.
    void Build(Engine::Node* root) override;
    void BuildCrayons();
    // Shakes the board, fades its outline from red and pulses the right crayon, 0.65 s.
    Engine::Routine WrongWarnRoutine(int expectedColorIdx);
    void StopWrongWarn();

    Engine::Ref<Engine::RawImage> _reference;
    Engine::Ref<ColoringPaper> _paper;
    Engine::Ref<Engine::RectTransform> _canvasBoard;
    Engine::Ref<Engine::Outline> _paperOutline;
    Engine::Ref<Engine::RectTransform> _palettePanel;
    Engine::RoutineHandle _wrongWarnCo;
    std::vector<Engine::Ref<Engine::RectTransform>> _crayonRts;
    int _selectedCrayonIndex = 0;
    int _paintedCount = 0;
    bool _completed = false;
};
} // namespace KidGameTavlo::Games::EasyColoring
