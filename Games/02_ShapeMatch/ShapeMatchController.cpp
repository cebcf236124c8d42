// Sections of this file, in order:
//   Static layout                   the tray's layout and its fixed shuffle
//   Start-up                        catalog override, launch options, camera, teardown
//   Queries                         counts, visibility, the level, slots and pieces
//   Levels                          loading, speech, clearing, replay and the next level
//   Language, sound, exit           the header buttons
//   Per frame: the inactivity hint  the idle timer and the hint it shows
//   Drags                           the snap zone and a piece's drag from start to drop
//   Matches and the level's end     a piece in its slot, the test hook, the celebration
#include "Games/02_ShapeMatch/ShapeMatchController.h"

#include "Core/KidAssetLibrary.h"
#include "Core/KidAudioService.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Scene3D/Camera.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchAudio.h"
#include "Games/02_ShapeMatch/ShapeMatchCelebrationView.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Games/02_ShapeMatch/ShapeMatchHintGuide.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace KidGameTavlo::Games::ShapeMatch
{
using namespace Engine;
using namespace Engine::Mathf;

namespace
{
void Warn(std::string_view line)
{
    // The line carries its own "[ShapeMatch]" tag: strip it for the logger, which adds it.
    constexpr std::string_view tag = "[ShapeMatch] ";
    // rfind with position 0 tests just the start of the line, so a tag further on is left alone. A
    // line without the tag passes through whole.
    LogWarning("ShapeMatch", line.substr(line.rfind(tag, 0) == 0 ? tag.size() : 0));
}
} // namespace

// --- Static layout ---

ShapeMatchController::TrayLayout ShapeMatchController::LayoutTray(int pieceCount)
{
    // Works out the tray from the piece count alone: one column up to three pieces, two from four
    // on. The cells are centred on (0, 0) and listed row by row from the top; a count of zero or
    // less gives no cells.
    TrayLayout layout;
    const int count = std::max(0, pieceCount);
    const bool twoColumns = count >= 4;
    layout.columns = twoColumns ? 2 : 1;
    layout.cellSize = twoColumns ? Vec2{214, 206} : Vec2{360, 198};
    layout.pieceSize = twoColumns ? Vec2{172, 172} : Vec2{174, 174};
    const float gap = twoColumns ? 18.0f : 22.0f;
    const float rowPitch = twoColumns ? 224.0f : 220.0f;
    // Rounds up, so five pieces in two columns make three rows.
    const int rows = (count + layout.columns - 1) / layout.columns;
    for (int k = 0; k < count; ++k)
    {
        const int row = k / layout.columns;
        const int column = k % layout.columns;
        // m is the number of cells in this row. An incomplete last row is centred by its own
        // width: with five pieces the last cell gets w = 214 and x = 0, while full rows sit at
        // -116 and 116. The step of 232 is the cell width plus the gap of 18.
        int m = layout.columns;
        if (row == rows - 1 && count % layout.columns != 0) m = count % layout.columns;
        const float w = layout.cellSize.x * static_cast<float>(m) + 18.0f * static_cast<float>(m - 1);
        const float x = twoColumns ? -w / 2 + layout.cellSize.x / 2 + static_cast<float>(column) * 232 : 0;
        // Starts half the total height above the centre and goes down one pitch per row, the pitch
        // being cell height plus gap. Three rows of two columns give y = 224, 0 and -224.
        const float y =
            (layout.cellSize.y * static_cast<float>(rows) + gap * static_cast<float>(rows - 1)) / 2 -
            layout.cellSize.y / 2 - static_cast<float>(row) * rowPitch;
        layout.cells.push_back({x, y});
    }
    return layout;
}

// Entry k of the result is the index of the piece that goes into tray cell k. The order depends
// just on the two arguments, so replaying a level shows the same tray, while different levels can
// mix differently.
std::vector<int> ShapeMatchController::TrayOrder(int pieceCount, int levelIndex)
{
    std::vector<int> order(static_cast<size_t>(std::max(0, pieceCount)));
    std::iota(order.begin(), order.end(), 0);
    for (int i = pieceCount - 1; i >= 1; --i)
    {
        // A shuffle with a formula in place of a random number; j must fall in 0..i. For three
        // pieces in level 0, i = 2 gives 15 mod 3 = 0 and i = 1 gives 8 mod 2 = 0, which turns
        // 0,1,2 into 1,2,0.
        const int j = Wrap(7 * i + 1 + 3 * levelIndex, i + 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    return order;
}

// --- Start-up ---

void ShapeMatchController::SetCatalogOverride(std::shared_ptr<ShapeMatchLevelCatalog> levelCatalog)
{
    // Has to come before Initialize to replace the default catalog, which is loaded there when
    // none is set.
    catalog = std::move(levelCatalog);
}

// May be called again: the interface is built on the first call, while the options, the language,
// the mute state and the start level are applied on each one. The options are stored before
// EnsureCamera, which reads them without a null test.
void ShapeMatchController::Initialize(std::shared_ptr<ShapeMatchLaunchOptions> options)
{
    if (!options) options = std::make_shared<ShapeMatchLaunchOptions>();
    _options = options;
    _language = options->Language;
    if (!catalog) catalog = ShapeMatchLevelCatalog::LoadDefault();
    EnsureCamera();
    if (!_isBuilt)
    {
        _audio = GetNode()->GetOrAddComponent<ShapeMatchAudio>();
        _uiFont = LoadUiFont();
        BuildUI();
        _isBuilt = true;
    }
    if (_audio) _audio->SetMuted(options->InitiallyMuted);
    // Adds the levels the host reports as done. CheckLevelCompleted compares this set with the
    // level count, so it must be filled before play starts; levels from an earlier call stay in
    // it.
    for (int i = 0; i < TotalLevelCount(); ++i)
        if (options->WasLevelCompleted && options->WasLevelCompleted(i)) _completedLevels.insert(i);
    RefreshStaticLabels();
    LoadLevel(options->StartLevelIndex);
}

// An overlay canvas needs no camera; one is made only for a scene that would otherwise clear
// to nothing (the module alone in its own scene).
void ShapeMatchController::EnsureCamera()
{
    if (!_options->AutoCreateCameraIfMissing || Camera::Main()) return;
    World* world = GetNode()->GetWorld();
    // Any camera in the world is enough, even one that is not marked as main.
    if (!world || !Camera::AllCameras(world).empty()) return;
    Node* node = world->CreateNode("ShapeMatchCamera");
    Camera* camera = node->AddComponent<Camera>();
    camera->SetMainTag(true);
    camera->orthographic = true;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.99f, 0.96f, 0.89f, 1};
}

// Switches a running module to new options; null leaves the current ones in place. The language
// came from the host, so it is not reported back. The mute state and the completed levels are not
// read here, unlike in Initialize.
void ShapeMatchController::ApplyLaunchOptions(std::shared_ptr<ShapeMatchLaunchOptions> options)
{
    if (!options) return;
    _options = options;
    SetLanguage(options->Language, false);
    LoadLevel(options->StartLevelIndex);
}

void ShapeMatchController::OnDestroy()
{
    ShapeMatchEntry::UnregisterInstance(this);
}

// --- Queries ---

int ShapeMatchController::TotalLevelCount() const
{
    return catalog ? static_cast<int>(catalog->levels.size()) : 0;
}

// Counts a piece as placed from the moment its match begins, not when it lands. The value can
// therefore be 0 while the last piece is still on its way, which already keeps Update from
// offering a hint.
int ShapeMatchController::RemainingPieceCount() const
{
    int slots = 0;
    for (const auto& s : _activeSlots)
        if (s) ++slots;
    return std::max(0, slots - _placedCount);
}

bool ShapeMatchController::IsCelebrationVisible() const
{
    return _celebrationView && _celebrationView->IsVisible();
}

bool ShapeMatchController::IsBalloonPhaseActive() const
{
    return _celebrationView && _celebrationView->IsBalloonPhaseActive();
}

bool ShapeMatchController::IsCelebrationCardVisible() const
{
    return _celebrationView && _celebrationView->IsCardPhaseVisible();
}

bool ShapeMatchController::IsHintVisible() const
{
    return _hintGuide && _hintGuide->IsShowing();
}

const ShapeMatchLevelAsset* ShapeMatchController::CurrentLevel() const
{
    // The pointer goes into the catalog's own list, so it should not be kept across a change of
    // catalog.
    if (!catalog || catalog->levels.empty()) return nullptr;
    return &catalog->levels[static_cast<size_t>(Wrap(_currentLevelIndex, TotalLevelCount()))];
}

std::vector<ShapeMatchSlotView*> ShapeMatchController::ActiveSlots() const
{
    std::vector<ShapeMatchSlotView*> out;
    for (const auto& s : _activeSlots)
        if (s) out.push_back(s.Get());
    return out;
}

std::vector<ShapeMatchPieceView*> ShapeMatchController::ActivePieces() const
{
    std::vector<ShapeMatchPieceView*> out;
    for (const auto& p : _activePieces)
        if (p) out.push_back(p.Get());
    return out;
}

// Returns the first slot with this id, or null, which the callers test for. A piece is matched to
// its slot by id alone, so ids have to be unique within a level.
ShapeMatchSlotView* ShapeMatchController::FindSlotById(const std::string& pieceId) const
{
    for (const auto& s : _activeSlots)
        if (s && s->PieceId() == pieceId) return s.Get();
    return nullptr;
}

// --- Levels ---

void ShapeMatchController::LoadLevel(int levelIndex)
{
    if (TotalLevelCount() == 0)
    {
        Warn(NoLevelsWarning);
        return;
    }
    // A celebration still waiting to start belongs to the old level. Without this stop it would
    // open over the new one, for example after a replay during the short pause.
    if (_completionDelayRoutine) StopRoutine(_completionDelayRoutine);
    _completionDelayRoutine = {};
    _isLevelCompleting = false;
    _placedCount = 0;
    _idleTimer = 0;
    _missCounts.clear();
    // An index past the end comes round to the start: with five levels, 5 becomes 0.
    _currentLevelIndex = Wrap(levelIndex, TotalLevelCount());

    // The hint, the celebration and the callout are put away while the old pieces and slots still
    // exist; the objects themselves are destroyed after that.
    if (_hintGuide) _hintGuide->HideHint();
    if (_celebrationView) _celebrationView->Hide();
    HideCalloutImmediate();
    ClearLevelObjects();

    // The host holds this level's atlases from now on; then its pictures are looked up.
    if (_options && _options->OnLevelLoading) _options->OnLevelLoading(_currentLevelIndex);
    const ShapeMatchLevelAsset& level = catalog->PrepareLevel(static_cast<size_t>(_currentLevelIndex));
    if (Image* frame = _boardFrameImage.Get()) frame->SetColor(level.boardFrameColor);
    if (Image* background = _boardBackgroundImage.Get())
    {
        background->SetSprite(level.backgroundSprite);
        background->SetColor(Color::White());
    }

    // Slot sizes are fractions of the board's height. A board with a side under 10 units gives no
    // useful size, so 720 is used instead; a piece of size 0.25 then gets a 180 unit slot.
    float h = 720;
    if (RectTransform* area = _boardInnerRt.Get())
    {
        const Vec2 size = area->Size();
        if (std::min(size.x, size.y) >= 10) h = size.y;
    }
    const int count = static_cast<int>(level.pieces.size());
    const std::vector<int> order = TrayOrder(count, _currentLevelIndex);
    const TrayLayout tray = LayoutTray(count);

    std::map<std::string, float> slotEdges;
    const ShapeMatchSprite circle = catalog->uiCircle;
    for (const ShapeMatchPieceData& piece : level.pieces)
    {
        const float s = h * piece.ClampedSize();
        RectTransform* rt = Ui::MakeRect("Slot_" + piece.pieceId, _slotsLayerRt->GetNode());
        // Both anchors sit on the same normalised point, so the slot keeps its relative place if
        // the layer is resized, and the size delta below is its full size.
        rt->SetAnchors(piece.targetNormalizedPosition, piece.targetNormalizedPosition);
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({s, s});
        rt->SetAnchoredPosition({0, 0});
        ShapeMatchSlotView* slot = rt->GetNode()->AddComponent<ShapeMatchSlotView>();
        slot->Setup(piece, circle, catalog->iconStar);
        _activeSlots.push_back(slot);
        // emplace keeps the first entry for an id, the same choice FindSlotById makes.
        slotEdges.emplace(piece.pieceId, s);
    }

    // The drag callbacks below hold this Ref, so a piece that reports after the controller is gone
    // has no effect.
    Ref<ShapeMatchController> self(this);
    for (int k = 0; k < count; ++k)
    {
        // k is the place in the tray and order[k] the piece that goes there. _activePieces
        // therefore follows the tray from the top, and the hint picks pieces in that order.
        const ShapeMatchPieceData& piece = level.pieces[static_cast<size_t>(order[static_cast<size_t>(k)])];
        Image* cell = Ui::MakeImage("TrayCell_" + piece.pieceId, _trayGridRt->GetNode(),
                                    catalog->uiRoundedRect, {1, 1, 1, 0.92f}, false, true);
        Ui::Place(cell->GetRect(), {0.5f, 0.5f}, tray.cells[static_cast<size_t>(k)], tray.cellSize);
        Ui::AddOutline(cell->GetNode(), {0.88f, 0.82f, 0.72f, 0.85f}, {3, -3});
        _trayCells.push_back(cell->GetNode());

        RectTransform* pieceRt = Ui::MakeRect("Piece_" + piece.pieceId, cell->GetNode());
        ShapeMatchPieceView* view = pieceRt->GetNode()->AddComponent<ShapeMatchPieceView>();
        // The piece receives its slot's edge length as its size on the board, so the two match
        // when it snaps in. While in the tray it uses tray.pieceSize.
        auto edge = slotEdges.find(piece.pieceId);
        const float s = edge != slotEdges.end() ? edge->second : h * piece.ClampedSize();
        view->Setup(
            piece, cell->GetRect(), _dragLayerRt.Get(), _canvas.Get(), tray.pieceSize, {s, s}, circle,
            [self](ShapeMatchPieceView* p)
            {
                if (self) self->OnPieceDragStarted(p);
            },
            [self](ShapeMatchPieceView* p, Vec3 at)
            {
                if (self) self->OnPieceDragging(p, at);
            },
            [self](ShapeMatchPieceView* p)
            {
                if (self) self->OnPieceDragEnded(p);
            });
        _activePieces.push_back(view);
    }
    RefreshLevelHeaderAndDots();
    Say(ShapeMatchSpeech::LevelInstruction, level.instruction);
}

// One gate for all speech: nothing is said while muted or when both texts are empty. The host's
// Speak callback takes precedence; without it the controller adds its own speech service on first
// use and keeps it for later lines.
void ShapeMatchController::Say(ShapeMatchSpeech what, const BilingualText& text)
{
    if ((_audio && _audio->IsMuted()) || (text.vi.empty() && text.en.empty())) return;
    if (_options && _options->Speak)
    {
        _options->Speak(what, text, _language);
        return;
    }
    Core::KidAudioService* speech = _ownSpeech.Get();
    if (!speech)
    {
        speech = GetNode()->AddComponent<Core::KidAudioService>();
        speech->Initialize(Core::KidAssetLibrary::LoadDefault(), false);
        _ownSpeech = speech;
    }
    speech->SpeakPrompt("", {text.vi, text.en},
                        _language == ShapeMatchLanguage::English ? Core::KidLanguage::English
                                                                 : Core::KidLanguage::Vietnamese);
}

// Removes the old level's views and empties the lists, on which the counts and searches depend.
// Each node is reached through its Ref, so one that is already gone is skipped.
void ShapeMatchController::ClearLevelObjects()
{
    for (auto& s : _activeSlots)
        if (s) World::Destroy(s->GetNode());
    // A piece may sit in the drag layer (held, or stopped on its way home).
    for (auto& p : _activePieces)
        if (p) World::Destroy(p->GetNode());
    for (auto& c : _trayCells)
        if (c) World::Destroy(c.Get());
    _activeSlots.clear();
    _activePieces.clear();
    _trayCells.clear();
}

void ShapeMatchController::ReplayCurrentLevel()
{
    if (_audio) _audio->PlayButton();
    // The level stays in _completedLevels, so finishing it again does not count as new and does
    // not bring the full-set celebration back.
    LoadLevel(_currentLevelIndex);
}

void ShapeMatchController::NextLevel()
{
    if (_audio) _audio->PlayButton();
    // After the last level comes the first. The max with 1 avoids a division by zero when the
    // catalog is empty; LoadLevel then warns and returns.
    LoadLevel((_currentLevelIndex + 1) % std::max(1, TotalLevelCount()));
}

// --- Language, sound, exit ---

void ShapeMatchController::ToggleLanguage()
{
    if (_audio) _audio->PlayButton();
    SetLanguage(_language == ShapeMatchLanguage::English ? ShapeMatchLanguage::Vietnamese
                                                         : ShapeMatchLanguage::English,
                true);
}

// Relabels everything that is on screen but does not repeat the spoken instruction. notifyExternal
// is false when the change comes from the host, so the host does not get its own change back.
void ShapeMatchController::SetLanguage(ShapeMatchLanguage language, bool notifyExternal)
{
    _language = language;
    RefreshStaticLabels();
    RefreshLevelHeaderAndDots();
    if (_celebrationView) _celebrationView->SetLanguage(language);
    if (!notifyExternal) return;
    if (_options && _options->OnLanguageChanged) _options->OnLanguageChanged(language);
    ShapeMatchEntry::NotifyLanguageChanged(language);
}

void ShapeMatchController::ToggleSound()
{
    if (!_audio) return;
    // The mute is switched first, so the host and the labels below get the new state.
    _audio->ToggleMute();
    if (_options && _options->OnMuteChanged) _options->OnMuteChanged(_audio->IsMuted());
    RefreshStaticLabels();
}

void ShapeMatchController::RequestExitToMenu()
{
    if (_audio) _audio->PlayButton();
    if (_hintGuide) _hintGuide->HideHint();
    // The callbacks below may close the module: hold on to the options and this controller.
    const std::shared_ptr<ShapeMatchLaunchOptions> options = _options;
    // After the callbacks this Ref tells whether the controller still exists; members must not be
    // touched without that.
    Ref<ShapeMatchController> self(this);
    const bool hasCallback = options && options->OnExitToMenu;
    // Both questions are settled before anyone is called, because a callback may itself change the
    // listeners.
    const bool hasListeners = ShapeMatchEntry::HasGlobalExitListeners();
    if (hasCallback) options->OnExitToMenu();
    ShapeMatchEntry::NotifyExitRequested();
    // Nobody handles the exit, so the module finds its own way: the fallback scene if one is named
    // and can be loaded, otherwise a notice and a fresh start at level 0.
    if (!hasCallback && !hasListeners)
    {
        const std::string& fallback = options ? options->FallbackMenuSceneName : std::string();
        World* world = GetNode()->GetWorld();
        if (!fallback.empty() && world && SceneRegistry::Shared().CanLoad(fallback))
            world->LoadScene(fallback);
        else
        {
            Warn(StandaloneExitNotice);
            if (self) LoadLevel(0);
        }
        return;
    }
    if (options && options->AutoDestroyOnExit) ShapeMatchEntry::Close();
}

// --- Per frame: the inactivity hint ---

void ShapeMatchController::Update()
{
    // No hint is due before the interface is built, during the end of a level, or when no piece is
    // left to place.
    if (!_isBuilt || _isLevelCompleting || IsCelebrationVisible() || RemainingPieceCount() == 0) return;
    const bool held = std::any_of(_activePieces.begin(), _activePieces.end(),
                                  [](const Ref<ShapeMatchPieceView>& p) { return p && p->IsDragging(); });
    // While a piece is held or a hint is showing, the timer stays at zero. The next wait therefore
    // begins when the piece is let go or the hint disappears.
    if (held || IsHintVisible())
    {
        _idleTimer = 0;
        return;
    }
    _idleTimer += Time::UnscaledDeltaTime();
    if (_idleTimer >= InactivityHintSeconds)
    {
        _idleTimer = 0;
        // The hint after a pause comes without the hint sound.
        TriggerHint(false);
    }
}

// Shows the way for the first piece in tray order that is not placed and has an open slot. The
// sound plays after such a pair is found, so nothing is heard when there is nothing to show.
void ShapeMatchController::TriggerHint(bool playAudio)
{
    if (_isLevelCompleting || IsCelebrationVisible()) return;
    for (const auto& p : _activePieces)
    {
        ShapeMatchPieceView* piece = p.Get();
        if (!piece || piece->IsPlaced()) continue;
        ShapeMatchSlotView* slot = FindSlotById(piece->PieceId());
        if (!slot || slot->IsFilled()) continue;
        if (playAudio && _audio) _audio->PlayHint();
        if (_hintGuide) _hintGuide->ShowHint(piece, slot, ButtonHintSeconds);
        return;
    }
}

// --- Drags ---

bool ShapeMatchController::IsPieceWithinSnapZone(Vec3 pieceWorldPos, const ShapeMatchSlotView* slot) const
{
    const RectTransform* layer = _slotsLayerRt.Get();
    if (!slot || !layer) return false;
    // Both points are converted into the slots layer's space, where the snap radius is measured,
    // so the scale of the canvas does not change how close a piece has to be. A piece exactly on
    // the radius counts as inside.
    const Vec2 a = RectUtility::WorldToLocal(layer, pieceWorldPos);
    const Vec2 b = RectUtility::WorldToLocal(layer, slot->GetNode()->Position());
    return Vec2::Distance(a, b) <= slot->GetSnapRadiusInParentSpace();
}

void ShapeMatchController::OnPieceDragStarted(ShapeMatchPieceView* piece)
{
    (void)piece;
    _idleTimer = 0;
    if (_hintGuide) _hintGuide->HideHint();
    if (_audio) _audio->PlayPickup();
}

void ShapeMatchController::OnPieceDragging(ShapeMatchPieceView* piece, Vec3 pieceWorldPos)
{
    _idleTimer = 0;
    if (!piece) return;
    ShapeMatchSlotView* slot = FindSlotById(piece->PieceId());
    // Runs on each move of the piece, so the highlight also goes off again when the piece leaves
    // the zone.
    if (slot && !slot->IsFilled()) slot->SetProximityHighlight(IsPieceWithinSnapZone(pieceWorldPos, slot));
}

void ShapeMatchController::OnPieceDragEnded(ShapeMatchPieceView* piece)
{
    _idleTimer = 0;
    if (!piece) return;
    ShapeMatchSlotView* slot = FindSlotById(piece->PieceId());
    // The highlight is cleared whatever the outcome, since no further drag call would do it.
    if (slot) slot->SetProximityHighlight(false);
    // Just the piece's own slot is tested. A drop on another slot counts as a miss, like a drop on
    // the bare board.
    if (slot && !slot->IsFilled() && IsPieceWithinSnapZone(piece->GetNode()->Position(), slot))
    {
        CompletePieceMatch(piece, slot, false);
        return;
    }
    if (_audio) _audio->PlaySoftReturn();
    piece->ReturnToTraySmooth();
    // Misses are counted per piece, and a piece without an entry starts at 0. The second miss
    // shows the hint and resets the count, so hints come on misses 2, 4, 6 and so on until the
    // level is loaded again.
    int& misses = _missCounts[piece->PieceId()];
    ++misses;
    if (misses >= 2 && slot && !slot->IsFilled())
    {
        misses = 0;
        if (_hintGuide) _hintGuide->ShowHint(piece, slot, MissHintSeconds);
    }
}

// --- Matches and the level's end ---

void ShapeMatchController::CompletePieceMatch(ShapeMatchPieceView* piece, ShapeMatchSlotView* slot,
                                              bool immediateForTest)
{
    if (_hintGuide) _hintGuide->HideHint();
    // The sound uses the count before it is raised, so the first match plays snap 0 and the notes
    // climb with each piece.
    if (_audio) _audio->PlaySnapSuccess(_placedCount);
    ++_placedCount;
    Ref<ShapeMatchController> self(this);
    Ref<ShapeMatchSlotView> slotRef(slot);
    const BilingualText name = piece->Data().displayName;
    // Runs when the piece has reached its slot. It holds Refs and its own copy of the name,
    // because by then the piece, the slot or the controller may be gone.
    auto finish = [self, slotRef, name]
    {
        ShapeMatchController* c = self.Get();
        if (!c) return;
        if (ShapeMatchSlotView* s = slotRef.Get()) s->MarkFilledWithCelebration();
        c->ShowPieceCallout(name.Get(c->_language));
        c->Say(ShapeMatchSpeech::PieceName, name);
        c->CheckLevelCompleted();
    };
    if (immediateForTest)
    {
        // The test path has no flight: the piece is stopped and hidden, and finish runs before
        // this call returns. The last piece thus completes the level within the same call.
        piece->StopMoveRoutine();
        piece->GetNode()->SetActive(false);
        finish();
    }
    else
        piece->SnapToSlot(slot, finish);
}

// Places one piece per call along the same path as a real match and returns false when no open
// pair is left, so a test can loop on it.
bool ShapeMatchController::TryAutoPlaceNextPieceForTest()
{
    for (const auto& p : _activePieces)
    {
        ShapeMatchPieceView* piece = p.Get();
        if (!piece || piece->IsPlaced()) continue;
        ShapeMatchSlotView* slot = FindSlotById(piece->PieceId());
        if (!slot || slot->IsFilled()) continue;
        CompletePieceMatch(piece, slot, true);
        return true;
    }
    return false;
}

void ShapeMatchController::CheckLevelCompleted()
{
    // _placedCount includes pieces still in flight. If the last two are dropped quickly, the first
    // landing already sees the full count, and the flag keeps the second from completing the level
    // again.
    if (_placedCount < static_cast<int>(ActiveSlots().size()) || _isLevelCompleting) return;
    _isLevelCompleting = true;
    // insert reports whether the level was missing from the set. The full-set celebration needs
    // both a new level and a full count: with five levels, finishing the fifth new one sets it,
    // and replaying any of them afterwards does not.
    const bool wasNew = _completedLevels.insert(_currentLevelIndex).second;
    _justFinishedSet = wasNew && static_cast<int>(_completedLevels.size()) == TotalLevelCount();
    RefreshLevelHeaderAndDots();
    // Level and total are copied before the callbacks run, so the later calls report the level
    // that was finished even if a callback changes the current one.
    const int level = _currentLevelIndex;
    const int total = TotalLevelCount();
    if (_options && _options->OnLevelCompleted) _options->OnLevelCompleted(level, total);
    ShapeMatchEntry::NotifyLevelCompleted(level, total);
    // The celebration's Next opens the level after this one: its pictures decode meanwhile.
    if (_options && _options->OnLevelAhead) _options->OnLevelAhead(Wrap(level + 1, total));
    if (_completionDelayRoutine) StopRoutine(_completionDelayRoutine);
    _completionDelayRoutine = StartRoutine(ShowCelebrationAfterBriefAdmire());
}

Routine ShapeMatchController::ShowCelebrationAfterBriefAdmire()
{
    // Leaves a moment to look at the finished picture. LoadLevel stops the routine if another
    // level is opened during this wait.
    co_await WaitSeconds{AdmireSeconds};
    if (_audio) _audio->PlayCelebration(_justFinishedSet);
    if (const ShapeMatchLevelAsset* level = CurrentLevel(); level && _celebrationView)
        _celebrationView->Show(level->title, _currentLevelIndex >= TotalLevelCount() - 1, _language);
    // Cleared at the end so that a later LoadLevel does not try to stop a routine that has
    // finished.
    _completionDelayRoutine = {};
}
} // namespace KidGameTavlo::Games::ShapeMatch
