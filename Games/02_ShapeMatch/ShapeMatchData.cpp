#include "Games/02_ShapeMatch/ShapeMatchData.h"

#include "Engine/Base/Log.h"
#include "Engine/Persistence/JsonLimits.h"
#include "Engine/Resources/Resources.h"

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Games::ShapeMatch
{
namespace
{
using Json = nlohmann::json;

std::string String(const Json& o, const char* member)
{
    auto it = o.find(member);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

float Number(const Json& o, const char* member, float fallback)
{
    auto it = o.find(member);
    return it != o.end() && it->is_number() ? it->get<float>() : fallback;
}

BilingualText Text(const Json& o, const char* member)
{
    auto it = o.find(member);
    if (it == o.end() || !it->is_object()) return {};
    return {String(*it, "vi"), String(*it, "en")};
}

// [x, y] or [r, g, b, a]: numbers read where present.
template <size_t N> void Floats(const Json& o, const char* member, float* out)
{
    auto it = o.find(member);
    if (it == o.end() || !it->is_array()) return;
    for (size_t i = 0; i < N && i < it->size(); ++i)
        if ((*it)[i].is_number()) out[i] = (*it)[i].get<float>();
}

Engine::Color ColorOf(const Json& o, const char* member, Engine::Color fallback)
{
    float c[4] = {fallback.r, fallback.g, fallback.b, fallback.a};
    Floats<4>(o, member, c);
    return {c[0], c[1], c[2], c[3]};
}
} // namespace

std::shared_ptr<ShapeMatchLevelCatalog> ShapeMatchLevelCatalog::LoadDefault()
{
    std::optional<std::string> text = Engine::Resources::LoadText(ResourceName);
    if (!text) return nullptr;
    return FromJson(*text);
}

std::shared_ptr<ShapeMatchLevelCatalog> ShapeMatchLevelCatalog::FromJson(std::string_view text,
                                                                         const SpriteLookup& lookup)
{
    Json root = Engine::JsonNestingWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false)
                                                : Json(Json::value_t::discarded);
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
        for (const Json& k : *it)
            if (k.is_string())
                if (ShapeMatchSprite s = lookup ? lookup(k.get<std::string>())
                                                : Engine::Resources::LoadSprite(k.get<std::string>()))
                    out.push_back(std::move(s));
        return out;
    };

    auto catalog = std::make_shared<ShapeMatchLevelCatalog>();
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
    if (levels == root.end() || !levels->is_array()) return catalog;
    for (const Json& l : *levels)
    {
        if (!l.is_object()) continue;
        ShapeMatchLevelAsset level;
        level.levelId = String(l, "levelId");
        level.title = Text(l, "title");
        level.instruction = Text(l, "instruction");
        level.themeAccentColor = ColorOf(l, "themeAccentColor", level.themeAccentColor);
        level.boardFrameColor = ColorOf(l, "boardFrameColor", level.boardFrameColor);
        level.backgroundSprite = sprite(l, "backgroundSprite");
        auto pieces = l.find("pieces");
        if (pieces != l.end() && pieces->is_array())
            for (const Json& p : *pieces)
            {
                if (!p.is_object()) continue;
                ShapeMatchPieceData piece;
                piece.pieceId = String(p, "pieceId");
                piece.displayName = Text(p, "displayName");
                piece.pieceSprite = sprite(p, "pieceSprite");
                piece.silhouetteSprite = sprite(p, "silhouetteSprite");
                float at[2] = {0.5f, 0.5f};
                Floats<2>(p, "targetNormalizedPosition", at);
                piece.targetNormalizedPosition = {at[0], at[1]};
                piece.sizeNormalizedHeight = Number(p, "sizeNormalizedHeight", piece.sizeNormalizedHeight);
                piece.snapRadiusMultiplier = Number(p, "snapRadiusMultiplier", piece.snapRadiusMultiplier);
                level.pieces.push_back(std::move(piece));
            }
        catalog->levels.push_back(std::move(level));
    }
    return catalog;
}
} // namespace KidGameTavlo::Games::ShapeMatch
