// The behaviour that runs the Shape Match module: it builds the module's full-screen UI on its
// own canvas (sorting order 20, above the hub's), loads levels from the catalog, lays out the
// slots on the picture board and the pieces, in a fixed shuffled order, in the tray, judges
// every drop, shows hints, records finished levels, and after a short look at the finished
// picture opens the celebration, which moves on to the next level. It owns the module's
// language and mute switches and the way back to a menu. ShapeMatchEntry or the scene
// bootstrap creates and starts it.
//
//   Initialize ─▶ playing ──last piece──▶ completing (0.55 s) ──▶ celebration ──▶ NextLevel
//                   ▲  drags, misses, hints                                          │
//                   └──────────────── LoadLevel (from any state) ◀──────────────────┘
//
// While completing or celebrating the idle timer stops and hints are refused. A drop counts
// when the piece's centre lies within its own slot's snap radius (slots-layer units); any
// other drop is a miss that sends the piece home, and two misses of one piece show its hint.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Ref.h"
#include "Engine/UI/Graphic.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Canvas;
class Font;
class Image;
class Node;
class RectTransform;
class Text;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidAudioService;
}

namespace KidGameTavlo::Games::ShapeMatch
{
class ShapeMatchAudio;
class ShapeMatchCelebrationView;
class ShapeMatchHintGuide;
class ShapeMatchPieceView;
class ShapeMatchSlotView;

class ShapeMatchController final : public Engine::Behaviour
{
public:
    static constexpr float InactivityHintSeconds = 12;
    static constexpr float AdmireSeconds = 0.55f;
    static constexpr float ButtonHintSeconds = 4.2f;
    static constexpr float MissHintSeconds = 3.6f;
    static constexpr int CanvasSortingOrder = 20;
    static constexpr const char* NoLevelsWarning = "[ShapeMatch] No levels found in ShapeMatchLevelCatalog.";
    static constexpr const char* StandaloneExitNotice =
        "[ShapeMatch] ExitToMenu requested (standalone mode: no menu callback or fallback scene attached; "
        "returning to Level 1).";

    // Tray layout of a level with pieceCount pieces: cell centres on the tray grid, in tray
    // positions 0, 1, ...
    struct TrayLayout
    {
        int columns = 1;
        Engine::Vec2 cellSize;
        Engine::Vec2 pieceSize;
        std::vector<Engine::Vec2> cells;
    };
    static TrayLayout LayoutTray(int pieceCount);
    // The fixed shuffle of the tray: indices into the level's pieces, by tray position.
    static std::vector<int> TrayOrder(int pieceCount, int levelIndex);

    // --- Start-up and control ---
    void SetCatalogOverride(std::shared_ptr<ShapeMatchLevelCatalog> levelCatalog);
    void Initialize(std::shared_ptr<ShapeMatchLaunchOptions> options);
    void ApplyLaunchOptions(std::shared_ptr<ShapeMatchLaunchOptions> options);
    void LoadLevel(int levelIndex);
    void ReplayCurrentLevel();
    void NextLevel();
    void TriggerHint(bool playAudio);
    void ToggleLanguage();
    void SetLanguage(ShapeMatchLanguage language, bool notifyExternal);
    void ToggleSound();
    void RequestExitToMenu();
    bool TryAutoPlaceNextPieceForTest();

    void Update() override;
    void OnDestroy() override;

    // --- Drag callbacks of the pieces ---
    void OnPieceDragStarted(ShapeMatchPieceView* piece);
    void OnPieceDragging(ShapeMatchPieceView* piece, Engine::Vec3 pieceWorldPos);
    void OnPieceDragEnded(ShapeMatchPieceView* piece);
    bool IsPieceWithinSnapZone(Engine::Vec3 pieceWorldPos, const ShapeMatchSlotView* slot) const;

    // --- Read access ---
    ShapeMatchLanguage CurrentLanguage() const { return _language; }
    int CurrentLevelIndex() const { return _currentLevelIndex; }
    int TotalLevelCount() const;
    int RemainingPieceCount() const;
    bool IsCelebrationVisible() const;
    bool IsBalloonPhaseActive() const;
    bool IsCelebrationCardVisible() const;
    bool IsHintVisible() const;
    bool IsLevelCompleting() const { return _isLevelCompleting; }
    bool JustFinishedSet() const { return _justFinishedSet; }
    bool IsLevelFinished(int levelIndex) const { return _completedLevels.count(levelIndex) != 0; }
    bool IsBuilt() const { return _isBuilt; }
    float IdleTimer() const { return _idleTimer; }
    ShapeMatchCelebrationView* CelebrationView() const { return _celebrationView.Get(); }
    ShapeMatchHintGuide* HintGuide() const { return _hintGuide.Get(); }
    ShapeMatchAudio* Audio() const { return _audio.Get(); }
    const std::shared_ptr<ShapeMatchLevelCatalog>& Catalog() const { return catalog; }
    const std::shared_ptr<ShapeMatchLaunchOptions>& Options() const { return _options; }
    std::vector<ShapeMatchSlotView*> ActiveSlots() const;
    std::vector<ShapeMatchPieceView*> ActivePieces() const;
    ShapeMatchSlotView* FindSlotById(const std::string& pieceId) const;
    Engine::RectTransform* PictureArea() const { return _boardInnerRt.Get(); }
    Engine::RectTransform* SlotsLayer() const { return _slotsLayerRt.Get(); }
    Engine::RectTransform* LevelDotsBar() const { return _levelDotsBarRt.Get(); }
    Engine::RectTransform* CalloutPill() const { return _calloutPillRt.Get(); }
    Engine::Text* CalloutText() const { return _calloutText.Get(); }
    Engine::Text* LevelBadgeText() const { return _levelBadgeText.Get(); }
    Engine::Text* InstructionText() const { return _instructionText.Get(); }
    Engine::Text* TrayTitleText() const { return _trayTitleText.Get(); }
    Engine::Text* SoundLabel() const { return _soundBtnLabel.Get(); }
    Engine::Text* LanguageLabel() const { return _langBtnLabel.Get(); }
    Engine::Image* SoundIcon() const { return _soundBtnIcon.Get(); }
    Engine::Image* BoardFrame() const { return _boardFrameImage.Get(); }
    const std::vector<Engine::Ref<Engine::Node>>& LevelDots() const { return _levelDotButtons; }
    const std::vector<Engine::Ref<Engine::Image>>& LevelDotStars() const { return _levelDotStars; }
    Engine::Canvas* GetCanvas() const { return _canvas.Get(); }

private:
    // Built once (ShapeMatchControllerLayout.cpp).
    void BuildUI();
    Engine::Text* CreateTopIconButton(const std::string& name, Engine::Node* parent,
                                      ShapeMatchSprite roundedSprite, ShapeMatchSprite iconSprite,
                                      Engine::Color bgColor, Engine::Vec2 anchor, Engine::Vec2 anchoredPos,
                                      Engine::Vec2 size, std::function<void()> onClick,
                                      Engine::Image** iconImage);
    Engine::Text* CreateText(const std::string& name, Engine::Node* parent, int fontSize,
                             Engine::FontStyle style, Engine::Color color, Engine::TextAnchor alignment,
                             Engine::Vec2 anchorMin, Engine::Vec2 anchorMax, Engine::Vec2 offsetMin,
                             Engine::Vec2 offsetMax);
    void BuildLevelDotButtons(ShapeMatchSprite roundedSprite, ShapeMatchSprite starSprite);
    void RefreshStaticLabels();
    void RefreshLevelHeaderAndDots();
    // Speaks text (options' Speak, else the module's own speech step); nothing when muted.
    void Say(ShapeMatchSpeech what, const BilingualText& text);
    void ShowPieceCallout(const std::string& pieceName);
    void HideCalloutImmediate();
    Engine::Routine CalloutRoutine();
    void EnsureCamera();
    static std::shared_ptr<Engine::Font> LoadUiFont();

    void CompletePieceMatch(ShapeMatchPieceView* piece, ShapeMatchSlotView* slot, bool immediateForTest);
    void CheckLevelCompleted();
    Engine::Routine ShowCelebrationAfterBriefAdmire();
    void ClearLevelObjects();
    const ShapeMatchLevelAsset* CurrentLevel() const;

    std::shared_ptr<ShapeMatchLevelCatalog> catalog;
    std::shared_ptr<ShapeMatchLaunchOptions> _options = std::make_shared<ShapeMatchLaunchOptions>();
    ShapeMatchLanguage _language = ShapeMatchLanguage::Vietnamese;
    int _currentLevelIndex = 0;
    bool _justFinishedSet = false;
    std::set<int> _completedLevels;
    Engine::Ref<Engine::Canvas> _canvas;
    std::shared_ptr<Engine::Font> _uiFont;
    Engine::Ref<ShapeMatchAudio> _audio;
    // The speech step of the module alone (no hub): made at the first thing it says.
    Engine::Ref<Core::KidAudioService> _ownSpeech;
    Engine::Ref<Engine::Image> _backdropTint;
    Engine::Ref<Engine::Text> _levelBadgeText, _instructionText, _trayTitleText;
    Engine::Ref<Engine::Text> _menuBtnLabel, _hintBtnLabel, _replayBtnLabel, _langBtnLabel, _soundBtnLabel;
    Engine::Ref<Engine::Image> _soundBtnIcon;
    Engine::Ref<Engine::Image> _boardFrameImage;
    Engine::Ref<Engine::RectTransform> _boardInnerRt;
    Engine::Ref<Engine::Image> _boardBackgroundImage;
    Engine::Ref<Engine::RectTransform> _slotsLayerRt, _trayGridRt, _dragLayerRt, _levelDotsBarRt,
        _calloutPillRt;
    Engine::Ref<Engine::Text> _calloutText;
    Engine::RoutineHandle _calloutRoutine;
    Engine::Ref<ShapeMatchHintGuide> _hintGuide;
    Engine::Ref<ShapeMatchCelebrationView> _celebrationView;
    std::vector<Engine::Ref<ShapeMatchSlotView>> _activeSlots;
    std::vector<Engine::Ref<ShapeMatchPieceView>> _activePieces;
    std::vector<Engine::Ref<Engine::Node>> _trayCells;
    std::vector<Engine::Ref<Engine::Node>> _levelDotButtons;
    std::vector<Engine::Ref<Engine::Image>> _levelDotBackgrounds;
    std::vector<Engine::Ref<Engine::Image>> _levelDotStars;
    std::map<std::string, int> _missCounts;
    int _placedCount = 0;
    float _idleTimer = 0;
    bool _isBuilt = false;
    bool _isLevelCompleting = false;
    Engine::RoutineHandle _completionDelayRoutine;
};
} // namespace KidGameTavlo::Games::ShapeMatch
