// The plain data of the Shape Match module: its own language and text pair, the level catalog
// (levels of pieces with sprites and board positions, plus the module's UI sprites) and the
// launch options handed to the controller when the module opens.
//
// The module is self-contained: nothing here knows the hub. The catalog is authored content
// (Content/ShapeMatchLevelCatalog.json, checked and baked by the asset baker) that the module
// loads by resource name:
//
//   std::shared_ptr<ShapeMatchLevelCatalog> catalog = ShapeMatchLevelCatalog::LoadDefault();
//   if (!catalog) ... // no such resource: the module still builds its screen, with no levels
//
// Sprites are resolved by key through the baked atlases; a key that names no sprite leaves the
// field empty, and the views draw their fallbacks. The module's own sprites (panels, icons,
// balloons) are resolved as the catalog is read; a level's pictures (its background, pieces and
// silhouettes, each level on atlases of its own) only when the level is built (PrepareLevel),
// which lets go of every other level's, so that a level holds its own atlases only.
//
// The baker refuses a faulty catalog, but the loader also takes one from outside the bake (an
// edited resource folder), so it bounds what it takes, one "[ShapeMatch]" log line for each
// thing it changes or leaves out:
//   - a text of more than MaxCatalogBytes is not read; of any list only the first few
//     elements are kept while it is parsed;
//   - the first MaxLevels levels and the first MaxPieces pieces of each (the rest left out);
//   - a piece without an id, with the id of an earlier piece, or whose slot overlaps an
//     earlier slot is left out (it could never be placed or seen); a level left with no
//     pieces is left out (it could never be won);
//   - sizes, drop tolerances, positions and colours that are not finite or out of range are
//     clamped, so every slot lies wholly on the picture; texts are cut to MaxTextBytes.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace KidGameTavlo::Games::ShapeMatch
{
using ShapeMatchSprite = std::shared_ptr<const Engine::Sprite>;

enum class ShapeMatchLanguage : int32_t
{
    Vietnamese = 0,
    English = 1,
};

// A Vietnamese and English text pair. Get falls back to the other language when the chosen
// one is empty, so a pair with one text shows it in both languages.
struct BilingualText
{
    std::string vi;
    std::string en;

    BilingualText() = default;
    BilingualText(std::string vietnamese, std::string english)
        : vi(std::move(vietnamese)), en(std::move(english))
    {
    }
    std::string Get(ShapeMatchLanguage language) const
    {
        const std::string& chosen = language == ShapeMatchLanguage::English ? en : vi;
        const std::string& other = language == ShapeMatchLanguage::English ? vi : en;
        return chosen.empty() ? other : chosen;
    }
    bool operator==(const BilingualText&) const = default;
};

// One piece of a level and the slot it fits.
struct ShapeMatchPieceData
{
    static constexpr float MinSize = 0.18f;
    static constexpr float MaxSize = 0.56f;
    static constexpr float MinSnapMultiplier = 1.05f;
    static constexpr float MaxSnapMultiplier = 3.0f;

    // Pairs the piece with its slot and names "Slot_", "TrayCell_" and "Piece_" + id; unique
    // within a level.
    std::string pieceId;
    // Shown in the callout once the piece is placed.
    BilingualText displayName;
    // The art; also its shadow, the filled slot, and the slot's silhouette when there is none.
    // Set by PrepareLevel from the keys below (a catalog built in code may set them itself).
    ShapeMatchSprite pieceSprite;
    ShapeMatchSprite silhouetteSprite;
    std::string pieceSpriteKey, silhouetteSpriteKey;
    // Centre of the slot on the picture area, (0, 0) bottom-left, (1, 1) top-right.
    Engine::Vec2 targetNormalizedPosition{0.5f, 0.5f};
    // Edge of the square slot as a fraction of the picture height (clamped when built).
    float sizeNormalizedHeight = 0.32f;
    // Widens or narrows the drop tolerance (never below MinSnapMultiplier).
    float snapRadiusMultiplier = 1.45f;

    float ClampedSize() const { return Engine::Mathf::Clamp(sizeNormalizedHeight, MinSize, MaxSize); }
    float EffectiveSnapMultiplier() const { return std::max(MinSnapMultiplier, snapRadiusMultiplier); }
};

struct ShapeMatchLevelAsset
{
    std::string levelId; // authoring only
    BilingualText title;
    BilingualText instruction;
    Engine::Color themeAccentColor{0.98f, 0.56f, 0.34f, 1}; // authoring only
    Engine::Color boardFrameColor{1, 0.96f, 0.87f, 1};
    // Set by PrepareLevel from backgroundSpriteKey, as the pieces' pictures.
    ShapeMatchSprite backgroundSprite;
    std::string backgroundSpriteKey;
    // Authoring order: the order of the slots (the tray order is shuffled).
    std::vector<ShapeMatchPieceData> pieces;
};

struct ShapeMatchLevelCatalog
{
    static constexpr const char* ResourceName = "ShapeMatchLevelCatalog";
    // The hub's level table for this game holds six levels; the tray holds three rows of two.
    static constexpr int MaxLevels = 6;
    static constexpr int MaxPieces = 6;
    // Sprites in each of the celebration's colour lists.
    static constexpr int MaxColourSprites = 12;
    // A title, instruction or piece name longer than this (in UTF-8 bytes) is cut.
    static constexpr size_t MaxTextBytes = 160;
    // A catalog text longer than this is not read (one log line); the shipped one is 15 kB.
    static constexpr size_t MaxCatalogBytes = size_t{8} << 20;
    // The picture area the slots are placed on (width over height).
    static constexpr float PictureAspect = 16.0f / 9.0f;

    std::vector<ShapeMatchLevelAsset> levels;
    ShapeMatchSprite uiRoundedRect, uiCircle;
    ShapeMatchSprite iconHome, iconHint, iconReplay, iconNext, iconLang, iconStar, iconStarEmpty, iconHand;
    ShapeMatchSprite iconSoundOn, iconSoundOff, iconBalloon;
    std::vector<ShapeMatchSprite> coloredBalloons;
    std::vector<ShapeMatchSprite> coloredStars3D;

    // Sprite keys to sprites (the baked atlases by default).
    using SpriteLookup = std::function<ShapeMatchSprite(std::string_view key)>;
    // What resolves the levels' picture keys (FromJson's lookup; empty: the baked atlases).
    SpriteLookup lookup;

    // The level (index in range) with its pictures resolved from their keys; every other
    // level's pictures that came from keys are let go of (the views that show them hold their
    // own). A key that names no sprite leaves its picture empty.
    const ShapeMatchLevelAsset& PrepareLevel(size_t index);

    // The baked catalog resource "ShapeMatchLevelCatalog"; nullptr when there is none or it
    // is not a catalog (one log line).
    static std::shared_ptr<ShapeMatchLevelCatalog> LoadDefault();
    // A catalog from its JSON text. Members that are missing keep their defaults; text that
    // is not a JSON object gives nullptr and one "[ShapeMatch]" log line. The lookup is kept for
    // PrepareLevel: what it refers to must outlive the catalog.
    static std::shared_ptr<ShapeMatchLevelCatalog> FromJson(std::string_view text,
                                                            const SpriteLookup& lookup = {});
};

// What the module says aloud.
enum class ShapeMatchSpeech
{
    LevelInstruction,
    PieceName
};

// What the controller is told when the module opens. Callbacks belong to whoever made the
// options; the controller keeps the object for as long as it lives.
struct ShapeMatchLaunchOptions
{
    ShapeMatchLanguage Language = ShapeMatchLanguage::Vietnamese;
    // Any int: the controller wraps it into the catalog.
    int StartLevelIndex = 0;
    std::function<void()> OnExitToMenu;
    // Loaded on Menu when nobody listens for the exit.
    std::string FallbackMenuSceneName;
    std::function<void(int levelIndex, int totalLevels)> OnLevelCompleted;
    // Asked at start-up for each level, to pre-mark finished ones.
    std::function<bool(int levelIndex)> WasLevelCompleted;
    // Says a text aloud: the level's instruction when a level starts, a piece's name when it
    // snaps home (what tells them apart, so that the hub can give the instruction its voice
    // key). The hub passes its audio service's speech step; unset (the module alone), the
    // controller speaks through a speech step of its own (Core's KidAudioService).
    std::function<void(ShapeMatchSpeech what, const BilingualText& text, ShapeMatchLanguage language)> Speak;
    // Called as a level is built, before its pictures are looked up (the hub holds the
    // level's atlases and lets go of the other levels').
    std::function<void(int levelIndex)> OnLevelLoading;
    // Called with the level that is likely next (the one after a level just finished, while
    // the celebration shows), so that its pictures can decode ahead.
    std::function<void(int levelIndex)> OnLevelAhead;
    bool InitiallyMuted = false;
    std::function<void(bool muted)> OnMuteChanged;
    std::function<void(ShapeMatchLanguage language)> OnLanguageChanged;
    // Destroy the module's root once an exit listener took over.
    bool AutoDestroyOnExit = true;
    // The engine's world always has its pointer-event system; kept for callers that set it.
    bool AutoCreateEventSystem = true;
    bool AutoCreateCameraIfMissing = true;
};
} // namespace KidGameTavlo::Games::ShapeMatch
