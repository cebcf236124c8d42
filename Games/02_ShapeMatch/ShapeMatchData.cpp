/*
 * Turns the catalog's JSON text into level data whose sizes, positions, colours and texts stay
 * within fixed bounds, and fetches a level's pictures when that level is prepared. FromJson parses
 * the text with a cap on list lengths, then reads the members through small helpers that fall
 * back, clamp or cut, and log through Note. It resolves the module's own sprites at once but
 * stores only keys for the levels' pictures. PrepareLevel later turns one level's keys into
 * sprites, through the lookup FromJson stored in the catalog, and releases the other levels' keyed
 * sprites.
 */
#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Resources/Resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace KidGameTavlo::Games::ShapeMatch
{
namespace
{
using Json = nlohmann::json;
using Catalog = ShapeMatchLevelCatalog;

void Note(const std::string& line)
{
    Engine::LogWarning("ShapeMatch", "ShapeMatchLevelCatalog: " + line);
}

// The text cut to at most MaxTextBytes, never inside a UTF-8 sequence.
std::string Bounded(std::string text, const std::string& where)
{
    if (text.size() <= Catalog::MaxTextBytes) return text;
    // text[cut] is the first byte to go. While it is a continuation byte (10xxxxxx) the cut would
    // split a character, so it moves back to that character's lead byte: a three-byte character at
    // 158 to 160 gives a cut at 158.
    size_t cut = Catalog::MaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    Note(where + ": a text of " + std::to_string(text.size()) + " bytes is cut to " + std::to_string(cut));
    text.resize(cut);
    return text;
}

// The text parsed, keeping no more than kKeptPerList elements of any list (each one beyond
// is dropped as soon as it is read), so that a list of 100,000 pieces costs the memory of a
// few. The loader takes fewer than that of every list.
constexpr size_t kKeptPerList = 64;
// The parse must keep more elements than the loader uses. With equal numbers, an overlong list
// would look exactly full after parsing and the line about its left-out elements would never be
// logged.
static_assert(kKeptPerList > Catalog::MaxColourSprites && kKeptPerList > Catalog::MaxLevels);

Json ParseKeepingFew(std::string_view text)
{
    // Per open object or list: whether it is a list, and how many elements it has read.
    std::vector<std::pair<bool, size_t>> open;
    // The parser calls this for every event, and a false return drops the element just read. Only
    // list elements are counted, so object members are always kept. In a list the 64th element
    // raises the count to 64 and stays; the 65th raises it to 65 and is dropped.
    auto keep = [&open](int, Json::parse_event_t event, Json&)
    {
        switch (event)
        {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            open.emplace_back(event == Json::parse_event_t::array_start, 0);
            return true;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // Popped before the count below, so that open.back() is the parent and the closed
            // object or list counts as one element of it. After the root closes, open is empty and
            // the root is kept.
            if (!open.empty()) open.pop_back();
            break;
        case Json::parse_event_t::value:
            break;
        default:
            // Starts of containers return above and keys return here, because neither is a
            // finished element; counting them would use up a list's room twice.
            return true;
        }
        // A whole element was read: kept when its list has room.
        return open.empty() || !open.back().first || ++open.back().second <= kKeptPerList;
    };
    // The last argument turns exceptions off: a syntax error gives a discarded value, which
    // FromJson's is_object test rejects.
    return Json::parse(text.begin(), text.end(), keep, false);
}

// "100" for a list below the parse limit, "at least 64" for one that reached it.
std::string CountOf(size_t listed)
{
    return listed < kKeptPerList ? std::to_string(listed) : "at least " + std::to_string(kKeptPerList);
}

// A value as the log shows it: its JSON text, cut short.
std::string Shown(const Json& v)
{
    // The true escapes everything outside ASCII, so the byte cut below cannot split a character,
    // and the replace handler keeps invalid UTF-8 from throwing.
    std::string text = v.dump(-1, ' ', true, Json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string String(const Json& o, const char* member)
{
    // A missing member, a member of another type and an o that is no object all give an empty
    // string, without a log line; callers read empty as "none".
    auto it = o.find(member);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A finite number within float's range, else nullopt.
std::optional<float> Finite(const Json& v)
{
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The limit lies well below float's largest value (about 3.4e38), so the cast cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) return std::nullopt;
    return static_cast<float>(d);
}

// The member clamped to lo..hi; fallback when missing, one line when it had to change.
float Number(const Json& o, const char* member, float fallback, float lo, float hi, const std::string& where)
{
    auto it = o.find(member);
    if (it == o.end()) return fallback;
    const std::optional<float> v = Finite(*it);
    // An in-range number passes the clamp unchanged and logs nothing. For a size with fallback
    // 0.32 and range 0.18 to 0.56, 0.9 becomes 0.56 and a string becomes 0.32, each with a line.
    const float out = v ? Engine::Mathf::Clamp(*v, lo, hi) : fallback;
    if (!v || out != *v)
        Note(where + ": \"" + member + "\" " + Shown(*it) + " is taken as " + std::to_string(out));
    return out;
}

BilingualText Text(const Json& o, const char* member, const std::string& where)
{
    auto it = o.find(member);
    if (it == o.end() || !it->is_object()) return {};
    return {Bounded(String(*it, "vi"), where), Bounded(String(*it, "en"), where)};
}

// [r, g, b, a]: numbers read where present and clamped to 0..1, the rest keep the fallback's.
Engine::Color ColorOf(const Json& o, const char* member, Engine::Color fallback, const std::string& where)
{
    float c[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    auto it = o.find(member);
    if (it == o.end() || !it->is_array()) return fallback;
    bool changed = false;
    // Entries past the fourth are ignored and absent ones keep the fallback without a line. With
    // fallback [1, 0.96, 0.87, 1], the list [2, "x", 0.5] gives [1, 0.96, 0.5, 1] and is logged
    // for its first two entries.
    for (size_t i = 0; i < 4 && i < it->size(); ++i)
    {
        const std::optional<float> v = Finite((*it)[i]);
        if (v) c[i] = Engine::Mathf::Clamp01(*v);
        changed = changed || !v || c[i] != *v;
    }
    if (changed)
        Note(where + ": \"" + member + "\" " + Shown(*it) + " is taken as [" + std::to_string(c[0]) + ", " +
             std::to_string(c[1]) + ", " + std::to_string(c[2]) + ", " + std::to_string(c[3]) + "]");
    return {c[0], c[1], c[2], c[3]};
}

// The slot's centre on the picture area, moved in so that the whole square of that edge (in
// picture heights) lies on it; the middle for a position that is missing or not numbers.
Engine::Vec2 SlotCentre(const Json& p, float edge, const std::string& where)
{
    float at[2] = {0.5f, 0.5f};
    bool valid = true;
    auto it = p.find("targetNormalizedPosition");
    if (it != p.end())
    {
        valid = it->is_array() && it->size() >= 2;
        for (size_t i = 0; valid && i < 2; ++i)
            if (std::optional<float> v = Finite((*it)[i]))
                at[i] = *v;
            else
                valid = false;
        // Both coordinates are reset, so a half-read position is never used: [0.2, "x"] goes to
        // the middle, not to x 0.2.
        if (!valid) at[0] = at[1] = 0.5f;
    }
    // The edge is in picture heights but x runs over the width, hence the division by the aspect.
    // An edge of 0.32 gives halves of 0.09 and 0.16, so x stays in 0.09..0.91 and y in 0.16..0.84.
    // The edge must already be clamped; one above 1 would turn the y range inside out.
    const float halfW = edge / 2 / Catalog::PictureAspect, halfH = edge / 2;
    const Engine::Vec2 out{Engine::Mathf::Clamp(at[0], halfW, 1 - halfW),
                           Engine::Mathf::Clamp(at[1], halfH, 1 - halfH)};
    // A missing position logs nothing: valid stays true and the middle is within the limits for
    // every size up to MaxSize.
    if (!valid || out.x != at[0] || out.y != at[1])
        Note(where + ": \"targetNormalizedPosition\" " + (it != p.end() ? Shown(*it) : "none") +
             " is taken as [" + std::to_string(out.x) + ", " + std::to_string(out.y) + "]");
    return out;
}

// Both squares in picture heights: they overlap when both gaps are below the mean edge.
bool Overlap(const ShapeMatchPieceData& a, const ShapeMatchPieceData& b)
{
    const float dx =
        std::fabs(a.targetNormalizedPosition.x - b.targetNormalizedPosition.x) * Catalog::PictureAspect;
    const float dy = std::fabs(a.targetNormalizedPosition.y - b.targetNormalizedPosition.y);
    // The small margin lets slots that just touch pass despite rounding. Two edges of 0.32 at x
    // 0.2 and 0.38 are 0.18 * 16/9 = 0.32 apart, which is not below 0.3199.
    const float reach = (a.sizeNormalizedHeight + b.sizeNormalizedHeight) / 2 - 1e-4f;
    return dx < reach && dy < reach;
}
} // namespace

const ShapeMatchLevelAsset& ShapeMatchLevelCatalog::PrepareLevel(size_t index)
{
    auto resolve = [this](ShapeMatchSprite& sprite, const std::string& key)
    {
        // An empty key leaves the sprite alone, so a picture set directly by code survives. A key
        // is looked up again on each call, and a failed lookup empties the picture.
        if (!key.empty()) sprite = lookup ? lookup(key) : Engine::Resources::LoadSprite(key);
    };
    auto letGo = [](ShapeMatchSprite& sprite, const std::string& key)
    {
        // Only sprites with a key are released, since resolve can bring those back; one set by
        // code could not be restored.
        if (!key.empty()) sprite.reset();
    };
    // The other levels are released before this one is resolved, so the catalog does not hold two
    // levels' keyed pictures at once.
    for (size_t n = 0; n < levels.size(); ++n)
    {
        if (n == index) continue;
        ShapeMatchLevelAsset& other = levels[n];
        letGo(other.backgroundSprite, other.backgroundSpriteKey);
        for (ShapeMatchPieceData& piece : other.pieces)
        {
            letGo(piece.pieceSprite, piece.pieceSpriteKey);
            letGo(piece.silhouetteSprite, piece.silhouetteSpriteKey);
        }
    }
    // An index out of range throws here, after the loop above has already released every level's
    // keyed pictures. The reference returned points into levels and does not survive a change to
    // that vector.
    ShapeMatchLevelAsset& level = levels.at(index);
    resolve(level.backgroundSprite, level.backgroundSpriteKey);
    for (ShapeMatchPieceData& piece : level.pieces)
    {
        resolve(piece.pieceSprite, piece.pieceSpriteKey);
        resolve(piece.silhouetteSprite, piece.silhouetteSpriteKey);
    }
    return level;
}

std::shared_ptr<ShapeMatchLevelCatalog> ShapeMatchLevelCatalog::LoadDefault()
{
    std::optional<std::string> text = Engine::Resources::LoadText(ResourceName);
    if (!text) return nullptr;
    // With no lookup given, sprite keys go to Engine::Resources::LoadSprite, both here and later
    // in PrepareLevel.
    return FromJson(*text);
}

std::shared_ptr<ShapeMatchLevelCatalog> ShapeMatchLevelCatalog::FromJson(std::string_view text,
                                                                         const SpriteLookup& lookup)
{
    if (text.size() > MaxCatalogBytes)
    {
        Engine::LogWarning("ShapeMatch", "ShapeMatchLevelCatalog is " + std::to_string(text.size()) +
                                             " bytes, more than a catalog holds (" +
                                             std::to_string(MaxCatalogBytes) + "); ignored.");
        return nullptr;
    }
    // Text that fails the nesting check is never parsed. It becomes a discarded value, so the one
    // test below covers it along with syntax errors and a root that is a list or a plain value.
    Json root = Engine::JsonNestingWithin(text) ? ParseKeepingFew(text) : Json(Json::value_t::discarded);
    if (!root.is_object())
    {
        Engine::LogWarning("ShapeMatch", "ShapeMatchLevelCatalog is not a level catalog; ignored.");
        return nullptr;
    }
    auto sprite = [&](const Json& o, const char* member) -> ShapeMatchSprite
    {
        const std::string key = String(o, member);
        if (key.empty()) return nullptr;
        return lookup ? lookup(key) : Engine::Resources::LoadSprite(key);
    };
    auto sprites = [&](const char* member)
    {
        std::vector<ShapeMatchSprite> out;
        auto it = root.find(member);
        if (it == root.end() || !it->is_array()) return out;
        if (it->size() > static_cast<size_t>(MaxColourSprites))
            Note(std::string("\"") + member + "\" names " + CountOf(it->size()) + " sprites; the first " +
                 std::to_string(MaxColourSprites) + " are used");
        // The limit counts entries read, not sprites found: of 14 names whose first two resolve to
        // nothing, 12 are read and 10 sprites result. Empty results are skipped, so the list holds
        // no null sprite.
        for (size_t i = 0; i < it->size() && i < static_cast<size_t>(MaxColourSprites); ++i)
            if ((*it)[i].is_string())
                if (ShapeMatchSprite s = lookup ? lookup((*it)[i].get<std::string>())
                                                : Engine::Resources::LoadSprite((*it)[i].get<std::string>()))
                    out.push_back(std::move(s));
        return out;
    };

    auto catalog = std::make_shared<ShapeMatchLevelCatalog>();
    catalog->lookup = lookup;
    catalog->uiRoundedRect = sprite(root, "uiRoundedRect");
    catalog->uiCircle = sprite(root, "uiCircle");
    catalog->iconHome = sprite(root, "iconHome");
    catalog->iconHint = sprite(root, "iconHint");
    catalog->iconReplay = sprite(root, "iconReplay");
    catalog->iconNext = sprite(root, "iconNext");
    catalog->iconLang = sprite(root, "iconLang");
    catalog->iconStar = sprite(root, "iconStar");
    catalog->iconStarEmpty = sprite(root, "iconStarEmpty");
    catalog->iconHand = sprite(root, "iconHand");
    catalog->iconSoundOn = sprite(root, "iconSoundOn");
    catalog->iconSoundOff = sprite(root, "iconSoundOff");
    catalog->iconBalloon = sprite(root, "iconBalloon");
    catalog->coloredBalloons = sprites("coloredBalloons");
    catalog->coloredStars3D = sprites("coloredStars3D");

    auto levels = root.find("levels");
    // Without a list of levels the catalog is still returned with its UI sprites, so callers must
    // expect levels to be empty even when the pointer is not null.
    if (levels == root.end() || !levels->is_array()) return catalog;
    if (levels->size() > static_cast<size_t>(MaxLevels))
        Note("the catalog has " + CountOf(levels->size()) + " levels; the game holds " +
             std::to_string(MaxLevels) + ", the rest are left out");
    // The limit applies to places in the text: a level left out still uses up its place, and a
    // seventh does not move up. A level's index in the catalog can therefore be lower than the
    // number in its log lines suggests.
    for (size_t n = 0; n < levels->size() && n < static_cast<size_t>(MaxLevels); ++n)
    {
        const Json& l = (*levels)[n];
        std::string where = "level " + std::to_string(n + 1);
        if (!l.is_object())
        {
            Note(where + " is not an object; left out");
            continue;
        }
        ShapeMatchLevelAsset level;
        level.levelId = Bounded(String(l, "levelId"), where);
        if (!level.levelId.empty()) where += " \"" + level.levelId + "\"";
        level.title = Text(l, "title", where);
        level.instruction = Text(l, "instruction", where);
        level.themeAccentColor = ColorOf(l, "themeAccentColor", level.themeAccentColor, where);
        level.boardFrameColor = ColorOf(l, "boardFrameColor", level.boardFrameColor, where);
        level.backgroundSpriteKey = String(l, "backgroundSprite");
        auto pieces = l.find("pieces");
        // Missing or non-list pieces count as none, which leads to the level being left out below.
        const size_t listed = pieces != l.end() && pieces->is_array() ? pieces->size() : 0;
        if (listed > static_cast<size_t>(MaxPieces))
            Note(where + " has " + CountOf(listed) + " pieces; the tray holds " + std::to_string(MaxPieces) +
                 ", the rest are left out");
        for (size_t k = 0; k < listed && k < static_cast<size_t>(MaxPieces); ++k)
        {
            const Json& p = (*pieces)[k];
            ShapeMatchPieceData piece;
            // An entry that is no object keeps an empty id and is left out by the test below, so
            // everything after that test can rely on p being an object.
            if (p.is_object()) piece.pieceId = Bounded(String(p, "pieceId"), where);
            const std::string at = where + ", piece " + std::to_string(k + 1);
            if (piece.pieceId.empty())
            {
                Note(at + " has no \"pieceId\"; left out");
                continue;
            }
            const std::string named = where + ", piece \"" + piece.pieceId + "\"";
            auto same = [&](const ShapeMatchPieceData& o) { return o.pieceId == piece.pieceId; };
            // Ids are compared after Bounded has cut them, so two long ids with the same kept
            // bytes count as repeats. Only pieces already accepted are compared; the id of one
            // left out may be used again.
            if (std::any_of(level.pieces.begin(), level.pieces.end(), same))
            {
                Note(named + " repeats an earlier piece's id; left out");
                continue;
            }
            piece.displayName = Text(p, "displayName", named);
            piece.sizeNormalizedHeight =
                Number(p, "sizeNormalizedHeight", piece.sizeNormalizedHeight, ShapeMatchPieceData::MinSize,
                       ShapeMatchPieceData::MaxSize, named);
            piece.snapRadiusMultiplier =
                Number(p, "snapRadiusMultiplier", piece.snapRadiusMultiplier,
                       ShapeMatchPieceData::MinSnapMultiplier, ShapeMatchPieceData::MaxSnapMultiplier, named);
            // The size must be settled first, because the limits of the centre depend on it. The
            // overlap test in turn needs both final values, as clamping can push two slots
            // together.
            piece.targetNormalizedPosition = SlotCentre(p, piece.sizeNormalizedHeight, named);
            auto overlaps = [&](const ShapeMatchPieceData& o) { return Overlap(o, piece); };
            // The earlier piece in the text wins: the later one is dropped, not moved.
            if (auto o = std::find_if(level.pieces.begin(), level.pieces.end(), overlaps);
                o != level.pieces.end())
            {
                Note(named + ": its slot overlaps the slot of \"" + o->pieceId + "\"; left out");
                continue;
            }
            piece.pieceSpriteKey = String(p, "pieceSprite");
            piece.silhouetteSpriteKey = String(p, "silhouetteSprite");
            level.pieces.push_back(std::move(piece));
        }
        // Checked after the loop, as repeats, missing ids and overlaps can empty a level that did
        // list pieces.
        if (level.pieces.empty())
        {
            Note(where + " has no piece that can be placed; left out");
            continue;
        }
        catalog->levels.push_back(std::move(level));
    }
    return catalog;
}
} // namespace KidGameTavlo::Games::ShapeMatch
