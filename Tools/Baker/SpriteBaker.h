// Builds every sprite of the manifest (Content/sprites.json) into a picture.
//
// Each entry names a key and exactly one source, then optional derivation steps:
//
//   "emoji": "1f994"            a picture of the emoji package, by file name (code points)
//   "from": "balloon_red"       the finished picture of another key
//   "draw": "soap_bubble"       a picture the baker draws (ProceduralArt.h)
//   "compose": { ... }          a canvas with layers (menu cards, backgrounds, placed props)
//
//   steps, applied in this order when present:
//     "crop" [x0,y0,x1,y1]      "erase" [[x0,y0,x1,y1], ...]   "dropGrey" saturation
//     "rotate" degrees          "tintable" [lo, hi]            "recolor" rule | [rules]
//     "silhouette" "#rrggbbaa"  "fit" {"box": [x0,y0,x1,y1], "canvas": N}
//     "figure" {"path", "curves", "rim", "shade"}
//     "outline" {"line", "fill", "contour", "inner", "threshold"}
//     "trim" px                 "size" N                       "border" [l,b,r,t]
//     "pivot" [x, y]
//
// A recolour rule: {"hue": deg, "shift": bool, "sat"/"val": scale, "satAdd"/"valAdd",
// "hueRange"/"satRange"/"valRange": [from, to] (only those pixels change), "box": area}.
// A figure cuts the picture to a closed path: "path" [[x,y], ...] its corners in order,
// "curves" [[x,y] | null, ...] per segment the control point of a quadratic curve (null or
// left out: straight), "rim" the width in pixels of the darker band inside its edge and
// "shade" how dark that band is (Connect the Dots: the figure the child traces).
// A composition: {"size": [w, h], "corner": px, "background": {"top", "bottom"}, "layers": [...]}
// where a layer is a "sprite" key, an "emoji", a "draw"n picture of "size" [fw, fh], a
// "ribbon" of points, a "text" or a "glow", placed with "at", "h", "rot", "flip", "alpha",
// "tint", "shadow", "silhouette", "recolor" or "cover".
//
// Beside "sprites", the manifest's "firstScreen" lists the keys the first screen (the main
// menu) draws, and "ownAtlases" the groups of keys that show together later (the menu's second
// page, the chrome's shared pieces, each game's pictures), each {"name": ..., "keys": [...]}
// (a bare list of keys is a group named "list_<n>", n its place in "ownAtlases"); each group
// is packed on atlases of its own (see AtlasGroupKeys), and the baked table names the atlases
// of each group, so a screen can decode, and later give back, exactly its own.
//
// All positions are fractions of the picture, y from the top. A key without a source, an
// unknown key in "from", a missing emoji file or a cycle stops the bake with a message that
// names the key.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Image.h"

namespace KidGameTavlo::Baker
{
class Font;

struct BakedSprite
{
    std::string key;
    Image image;
    std::array<int, 4> border{0, 0, 0, 0}; // left, bottom, right, top
    V2 pivot{0.5f, 0.5f};
};

struct SpriteSources
{
    std::string manifestPath;
    std::string emojiDir;
    const Font* labelFont = nullptr; // for numbers on composed cards
};

// The sprites in manifest (authoring) order.
std::vector<BakedSprite> BakeSprites(const SpriteSources& sources);
// A named list of keys that the atlas packer puts on atlases of their own (AtlasPacker.h).
struct AtlasGroup
{
    std::string name;
    std::vector<std::string> keys;
};
// The manifest's atlas groups: "firstScreen" (the keys the game's first screen draws; empty
// when the manifest has none) and then each group of "ownAtlases". Two groups of one name stop
// the bake.
std::vector<AtlasGroup> AtlasGroupKeys(const std::string& manifestPath);
} // namespace KidGameTavlo::Baker
