/*
 * Validates the JSON catalog of shape-matching levels and writes it back out for the game, so that
 * a mistake stops the bake instead of turning up in play. BakeShapeMatchCatalog parses the source
 * and walks the catalog-wide sprites, then each level, then each piece, handing single members to
 * Checker. The first problem throws BakeError with the place in the catalog. Slots gathered per
 * level let each new piece be tested against those before it. Output starts after the last check
 * has passed.
 */
#include "ShapeMatchCatalog.h"

#include "Image.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace KidGameTavlo::Baker
{
namespace
{
using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFileName = "ShapeMatchLevelCatalog.json";
constexpr int kMaxPieces = 6;
// The picture area is 16:9: a slot of edge s (in heights) is s * 9/16 wide in widths.
constexpr double kAreaAspect = 16.0 / 9.0;

struct Checker
{
    // Held by reference, so the set must outlive the Checker.
    const std::set<std::string>& keys;

    // Does not return, so code after a failed check may rely on the condition that was tested.
    [[noreturn]] static void Fail(const std::string& where, const std::string& what)
    {
        throw BakeError(std::string(kFileName) + ": " + where + ": " + what);
    }

    // A missing member and an explicit null count the same: an error if required, otherwise
    // accepted. A member that is present must name a known key even when it is optional.
    void Sprite(const Json& o, const char* member, const std::string& where, bool required) const
    {
        auto it = o.find(member);
        if (it == o.end() || it->is_null())
        {
            if (required) Fail(where, std::string("no \"") + member + "\"");
            return;
        }
        if (!it->is_string()) Fail(where, std::string("\"") + member + "\" must be a sprite key");
        const std::string key = it->get<std::string>();
        if (!keys.count(key))
            Fail(where, std::string("\"") + member + "\" names the sprite \"" + key +
                            "\", which the sprite manifest does not define");
    }

    static void Text(const Json& o, const char* member, const std::string& where)
    {
        auto it = o.find(member);
        if (it == o.end() || !it->is_object())
            Fail(where, std::string("no \"") + member + "\" {\"vi\", \"en\"}");
        // The contains test has to come first: operator[] on a const object must not be given a
        // key that is absent.
        for (const char* lang : {"vi", "en"})
            if (!it->contains(lang) || !(*it)[lang].is_string() || (*it)[lang].get<std::string>().empty())
                Fail(where, std::string("\"") + member + "\" has no \"" + lang + "\" text");
    }

    // The fallback is returned without a range check, so callers must pass one that lies within
    // lo..hi. Both bounds are inclusive, and an explicit null is an error here, unlike in Sprite.
    static double Number(const Json& o, const char* member, double fallback, double lo, double hi,
                         const std::string& where)
    {
        auto it = o.find(member);
        if (it == o.end()) return fallback;
        if (!it->is_number()) Fail(where, std::string("\"") + member + "\" must be a number");
        const double v = it->get<double>();
        // Written as a negated "inside" test so that NaN, which fails every comparison, is
        // rejected too.
        if (!(v >= lo && v <= hi))
        {
            std::ostringstream s;
            s << "\"" << member << "\" " << v << " is outside " << lo << ".." << hi;
            Fail(where, s.str());
        }
        return v;
    }

    static void Colour(const Json& o, const char* member, const std::string& where)
    {
        auto it = o.find(member);
        if (it == o.end()) return;
        bool ok = it->is_array() && it->size() == 4;
        // The size test above guards the indexing: ok is already false for a wrong shape, and the
        // loop also stops at the first bad channel.
        for (size_t i = 0; ok && i < 4; ++i)
            ok = (*it)[i].is_number() && (*it)[i].get<double>() >= 0 && (*it)[i].get<double>() <= 1;
        if (!ok) Fail(where, std::string("\"") + member + "\" must be four numbers in 0..1");
    }
};

struct Slot
{
    std::string id;
    double x, y, edge; // centre in area fractions, edge in area heights
};
} // namespace

// Returns the number of levels written, or 0 when the content folder has no catalog; in that case
// the output folder is left untouched.
int BakeShapeMatchCatalog(const std::string& contentDir, const std::string& outDir,
                          const std::set<std::string>& spriteKeys)
{
    const fs::path source = fs::path(contentDir) / kFileName;
    if (!fs::exists(source)) return 0;
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error yields a discarded value. That is not an object, so the
    // next check reports it as a BakeError.
    const Json root = Json::parse(text.str(), nullptr, false);
    Checker check{spriteKeys};
    if (!root.is_object()) Checker::Fail("the file", "is not a JSON object");

    for (const char* member :
         {"uiRoundedRect", "uiCircle", "iconHome", "iconHint", "iconReplay", "iconNext", "iconLang",
          "iconStar", "iconStarEmpty", "iconHand", "iconSoundOn", "iconSoundOff", "iconBalloon"})
        check.Sprite(root, member, "the catalog", false);
    for (const char* list : {"coloredBalloons", "coloredStars3D"})
    {
        auto it = root.find(list);
        if (it == root.end()) continue;
        if (!it->is_array())
            Checker::Fail("the catalog", std::string("\"") + list + "\" must be a list of keys");
        // Sprite looks up a member of an object, so each list entry is wrapped as {list: key}.
        // Passing required makes a null entry an error.
        for (const Json& key : *it)
            check.Sprite(Json{{list, key}}, list, "the catalog", true);
    }

    auto levels = root.find("levels");
    if (levels == root.end() || !levels->is_array() || levels->empty())
        Checker::Fail("the catalog", "no \"levels\"");
    int n = 0;
    for (const Json& level : *levels)
    {
        // Counted from 1 for the messages; the levelId is added to them once it is known to be a
        // string.
        ++n;
        std::string where = "level " + std::to_string(n);
        if (!level.is_object()) Checker::Fail(where, "is not an object");
        if (level.contains("levelId") && level["levelId"].is_string())
            where += " \"" + level["levelId"].get<std::string>() + "\"";
        Checker::Text(level, "title", where);
        Checker::Text(level, "instruction", where);
        Checker::Colour(level, "themeAccentColor", where);
        Checker::Colour(level, "boardFrameColor", where);
        check.Sprite(level, "backgroundSprite", where, false);
        auto pieces = level.find("pieces");
        if (pieces == level.end() || !pieces->is_array() || pieces->empty())
            Checker::Fail(where, "has no pieces");
        if (pieces->size() > kMaxPieces)
            Checker::Fail(where, "has " + std::to_string(pieces->size()) + " pieces; the tray holds " +
                                     std::to_string(kMaxPieces));
        std::vector<Slot> slots;
        for (const Json& piece : *pieces)
        {
            if (!piece.is_object() || !piece.contains("pieceId") || !piece["pieceId"].is_string() ||
                piece["pieceId"].get<std::string>().empty())
                Checker::Fail(where, "a piece has no \"pieceId\"");
            const std::string id = piece["pieceId"].get<std::string>();
            const std::string at = where + ", piece \"" + id + "\"";
            // Ids need to be unique within one level; different levels may reuse them.
            for (const Slot& s : slots)
                if (s.id == id) Checker::Fail(where, "two pieces have the id \"" + id + "\"");
            Checker::Text(piece, "displayName", at);
            check.Sprite(piece, "pieceSprite", at, true);
            check.Sprite(piece, "silhouetteSprite", at, false);
            const double edge = Checker::Number(piece, "sizeNormalizedHeight", 0.32, 0.18, 0.56, at);
            // Called for its range check alone; the value is not needed here.
            Checker::Number(piece, "snapRadiusMultiplier", 1.45, 1.05, 3, at);
            // A piece without a position sits in the centre, so two such pieces in one level fail
            // the overlap test below.
            double x = 0.5, y = 0.5;
            if (piece.contains("targetNormalizedPosition"))
            {
                const Json& p = piece["targetNormalizedPosition"];
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                    Checker::Fail(at, "\"targetNormalizedPosition\" must be [x, y]");
                x = p[0].get<double>();
                y = p[1].get<double>();
            }
            // Half the edge in each axis's own unit. An edge of 0.32 gives halfH 0.16 and halfW
            // 0.16 * 9/16 = 0.09, so x may run from 0.09 to 0.91 and y from 0.16 to 0.84. The 1e-9
            // slack lets a slot touch the border despite rounding.
            const double halfW = edge / 2 / kAreaAspect, halfH = edge / 2;
            if (x - halfW < -1e-9 || x + halfW > 1 + 1e-9 || y - halfH < -1e-9 || y + halfH > 1 + 1e-9)
            {
                std::ostringstream s;
                s << "the slot at (" << x << ", " << y << ") of edge " << edge
                  << " reaches outside the picture area";
                Checker::Fail(at, s.str());
            }
            for (const Slot& s : slots)
            {
                // Both squares in area heights: they overlap when both gaps are below the mean edge.
                const double dx = std::fabs(s.x - x) * kAreaAspect, dy = std::fabs(s.y - y);
                // Two slots of edge 0.32 in one row have a reach of 0.32, so their x must differ
                // by at least 0.32 * 9/16 = 0.18. Slots that just touch are allowed.
                const double reach = (s.edge + edge) / 2;
                if (dx < reach - 1e-9 && dy < reach - 1e-9)
                    Checker::Fail(at, "its slot overlaps the slot of \"" + s.id + "\"");
            }
            slots.push_back({id, x, y, edge});
        }
    }
    fs::create_directories(outDir);
    std::ofstream out(fs::path(outDir) / kFileName, std::ios::trunc);
    // Writes the parsed document itself, so members not checked above pass through and defaults
    // for absent ones are not filled in.
    out << root.dump(1) << "\n";
    if (!out) throw BakeError("cannot write " + (fs::path(outDir) / kFileName).string());
    return n;
}
} // namespace KidGameTavlo::Baker
