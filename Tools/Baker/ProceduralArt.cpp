// The baker's own pictures (see ProceduralArt.h). Coordinates of the 2D glyphs are given on
// a 128 x 128 design grid (y down) and scaled to the requested size; 3D props are scenes for
// the toy renderer in Raymarch.h.
//
// Sections of this file, in order:
//   UI shapes          rounded rectangles, circles, orbs, gloss, bubbles
//   Icons              the chrome's glyphs on the design grid
//   3D toys and props  toys, hats and props rendered as scenes
//   Backdrops          ocean, garden and paper backdrops
//   More 3D props      the xylophone and the wagon
//   Dispatch           the procedural picture by name
#include "ProceduralArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "Paint.h"
#include "Raymarch.h"

namespace KidGameTavlo::Baker
{
namespace
{
using Json = nlohmann::json;
constexpr float kPi = 3.14159265f;

// A missing entry, or params that are not an object, gives the fallback. An entry that is present
// must be a string that Color::Hex accepts; otherwise an exception leaves the bake instead of a
// default colour.
Color ParamColor(const Json& params, const char* name, Color fallback)
{
    if (params.is_object() && params.contains(name)) return Color::Hex(params.at(name).get<std::string>());
    return fallback;
}

// Deterministic pseudo-random numbers for scattered decorations.
struct Lcg
{
    uint32_t state;
    float Next()
    {
        // Unsigned overflow wraps modulo 2^32, which the sequence relies on. The low bits of such
        // a generator repeat quickly, so the top 24 are used; divided by 2^24 they fit a float
        // exactly and stay below 1.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    }
    // Each call advances the state, so adding, removing or reordering a draw changes the
    // decorations placed after it.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// A shape on the 128-unit design grid drawn at `size` pixels.
Shape Scaled(const std::function<float(V2)>& design, int size)
{
    // k is design units per pixel. The point is scaled up to the grid and the distance back down
    // to pixels, as Fill's antialiasing needs: at size 64, k = 2 and a distance of 6 units becomes
    // 3 pixels.
    float k = 128.0f / size;
    return [design, k](V2 p) { return design(p * k) / k; };
}

// White (or coloured) glyph with a soft shadow under it, so that it reads on any button.
Image Glyph(int size, const std::function<float(V2)>& design, Color color)
{
    Image glyph(size, size);
    Fill(glyph, Scaled(design, size), color);
    // The shadow is made from the finished glyph, so the glyph needs a canvas of its own before
    // both are put together. Blur and offset follow the size: at 128 the blur is about 2.3 pixels.
    Image shadow = GaussianBlur(Silhouette(glyph, {0.12f, 0.08f, 0.16f, 0.32f}), size / 56.0f);
    Image out(size, size);
    // Integer division gives 3 pixels at size 128; below 42 it would give 0, so at least one pixel
    // of offset is kept. The shadow goes in first so that the glyph covers it.
    Over(out, shadow, 0, std::max(1, size / 42));
    Over(out, glyph);
    return out;
}

// --- UI shapes ---

Art RoundedRect(int size)
{
    // White rounded rectangle; the corner radius sits inside the nine-slice border so the
    // corners keep their size however the panel is stretched.
    const float radius = 28;
    // Radius and border are pixels and do not scale with size. At the default 96 the borders leave
    // 96 - 64 = 32 pixels in the middle to stretch.
    const int border = 32;
    Art art{Image(size, size), {border, border, border, border}};
    float half = size * 0.5f;
    Fill(
        art.image,
        [&](V2 p) {
            // The box fills the canvas to its edges: the outermost pixel centres lie half a pixel
            // inside, which is full coverage, so straight sides show no soft line.
            return Sdf::RoundBox(p, {half, half}, {half, half}, radius);
        },
        Color{1, 1, 1, 1});
    return art;
}

Image Circle(int size)
{
    Image img(size, size);
    float c = size * 0.5f;
    Fill(
        img,
        [&](V2 p) {
            // One pixel less than the half width keeps the soft edge inside the canvas.
            return Sdf::Circle(p, {c, c}, c - 1);
        },
        Color{1, 1, 1, 1});
    return img;
}

Image GlossyOrb(int size, Color base, bool pearly)
{
    Material3 m;
    m.base = base;
    m.specular = pearly ? 0.7f : 0.55f;
    m.shininess = pearly ? 70.0f : 40.0f;
    m.rim = 0.35f;
    // The pearl pattern mixes in at most half of the second colour, so the base colour passed by
    // the caller still dominates.
    if (pearly)
        m.pattern = [](V3 p, Color b)
        {
            // A faint play of colours over the pearl's surface.
            float t = 0.5f + 0.5f * std::sin(p.x * 5 + p.y * 3);
            return Color::Lerp(b, Color{0.98f, 0.9f, 1.0f, 1}, t * 0.5f);
        };
    Camera3 cam;
    cam.viewSize = 2.08f;
    Image img = RenderScene(
        size,
        [](V3 p) {
            return Hit3{Sdf3::Sphere(p, 1.0f), 0};
        },
        {m}, cam);
    // Lift the shading towards white: the game tints the dots green, yellow or white, and a
    // dark orb would muddy those colours.
    const float lift = pearly ? 0.25f : 0.38f;
    // In premultiplied colour, white has the value of alpha, so moving towards alpha lightens
    // without touching transparent pixels or exceeding the coverage. An opaque channel of 0.5 with
    // lift 0.38 becomes 0.5 + 0.5 * 0.38 = 0.69.
    for (size_t i = 0; i < img.px.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            img.px[i + c] += (img.px[i + 3] - img.px[i + c]) * lift;
    return img;
}

Image DotGloss(int size)
{
    // Only light: a bright window reflection top-left and a thin crescent of bounce light
    // at the bottom right, laid over the tinted orb.
    Image img(size, size);
    float s = size / 128.0f;
    V2 c{64 * s, 64 * s};
    // Serves as the clip of the glow, whose falloff would otherwise run past the orb's outline.
    auto disc = [&](V2 p) { return Sdf::Circle(p, c, 62 * s); };
    Glow(img, {44 * s, 38 * s}, {24 * s, 15 * s}, {1, 1, 1, 0.95f}, disc);
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Ellipse(p, {42 * s, 36 * s}, {13 * s, 7 * s});
        },
        Color{1, 1, 1, 0.9f});
    Fill(
        img,
        [&](V2 p)
        {
            float ring = Sdf::Ring(p, c, 56 * s, 5 * s);
            return Sdf::Intersect(ring, -(Dot(p - c, V2{0.7f, 0.7f}) - 20 * s));
        },
        Color{1, 1, 1, 0.45f});
    return img;
}

Image SoapBubble(int size)
{
    Image img(size, size);
    float R = size * 0.47f;
    V2 c{size * 0.5f, size * 0.5f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            V2 p{x + 0.5f, y + 0.5f};
            V2 d = p - c;
            float r = d.Length() / R;
            // (1 - r) * R is the distance inside the edge in pixels, so this is the same
            // half-pixel ramp that Fill uses; the loop is written out because the alpha varies
            // with the radius.
            float cov = Clamp01((1 - r) * R + 0.5f);
            if (cov <= 0) continue;
            float ang = std::atan2(d.y, d.x);
            // Thin-film colours run around the rim; the middle stays clear.
            float hue = std::fmod(200 + 70 * std::sin(ang * 1.5f + 0.6f) + 90 * r + 360, 360.0f);
            float cr, cg, cb;
            HsvToRgb(hue, 0.38f, 1.0f, cr, cg, cb);
            // Zero up to 0.55 of the radius, then rising to 1, so alpha runs from 0.07 in the
            // middle to 0.62 at the rim.
            float edge = std::pow(Smoothstep(0.55f, 1.0f, r), 1.6f);
            float alpha = 0.07f + 0.55f * edge;
            img.Blend(x, y, {cr, cg, cb, alpha}, cov);
        }
    auto disc = [&](V2 p) { return Sdf::Circle(p, c, R); };
    // Bright rim and reflections.
    Fill(
        img, [&](V2 p) { return Sdf::Ring(p, c, R - size * 0.012f, size * 0.012f); }, Color{1, 1, 1, 0.55f});
    Glow(img, {c.x - 0.4f * R, c.y - 0.42f * R}, {0.26f * R, 0.16f * R}, {1, 1, 1, 0.8f}, disc);
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Ellipse(p, {c.x - 0.42f * R, c.y - 0.45f * R}, {0.14f * R, 0.07f * R});
        },
        Color{1, 1, 1, 0.85f});
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Circle(p, {c.x + 0.5f * R, c.y + 0.44f * R}, 0.06f * R);
        },
        Color{1, 1, 1, 0.7f});
    Fill(
        img,
        [&](V2 p)
        {
            float ring = Sdf::Ring(p, c, 0.84f * R, 0.05f * R);
            // Keeps the part of the inner ring that lies more than 0.55 R along the unit direction
            // {0.6, 0.8}, a short arc at the lower right of about 49 degrees to either side.
            return Sdf::Intersect(ring, -(Dot(p - c, V2{0.6f, 0.8f}) - 0.55f * R));
        },
        Color{1, 1, 1, 0.4f});
    return img;
}

// --- Icons ---

float HomeGlyph(V2 p)
{
    // Subtracting 6 from the distance grows the triangle by 6 units and rounds its corners, so the
    // tip given at y = 22 reaches y = 16.
    float roof = Sdf::Polygon(p, {{64, 22}, {106, 60}, {22, 60}}) - 6;
    float body = Sdf::RoundBox(p, {64, 80}, {32, 26}, 6);
    float chimney = Sdf::RoundBox(p, {90, 34}, {7, 14}, 2);
    float door = Sdf::RoundBox(p, {64, 94}, {10, 14}, 4);
    // The door is cut last; a union after it would fill the opening again. It ends at y = 108,
    // below the body's bottom at 106, so the doorway stays open downwards.
    return Sdf::Subtract(Sdf::Union(Sdf::Union(roof, body), chimney), door);
}

float LevelsGlyph(V2 p)
{
    float d = 1e9f;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            d = std::min(d, Sdf::RoundBox(p, {42.0f + 44 * i, 42.0f + 44 * j}, {18, 18}, 6));
    return d;
}

float HintGlyph(V2 p)
{
    V2 c{64, 54};
    float bulb = Sdf::SmoothUnion(Sdf::Circle(p, c, 30), Sdf::RoundBox(p, {64, 84}, {15, 12}, 4), 8);
    float band1 = Sdf::RoundBox(p, {64, 101}, {15, 3.5f}, 3);
    float band2 = Sdf::RoundBox(p, {64, 111}, {11, 3.5f}, 3);
    float shine = Sdf::Capsule(p, {50, 44}, {56, 36}, 3.5f); // a cut-out glint
    // The glint is cut from the bulb alone, before the bands and rays are added, so the cut cannot
    // touch them.
    float d = Sdf::Subtract(bulb, shine);
    d = Sdf::Union(d, Sdf::Union(band1, band2));
    for (int i = -2; i <= 2; ++i)
    {
        // Screen y runs down, so -kPi / 2 points up; the five rays fan out to 63 degrees on both
        // sides. They start 36.5 units from the centre counting their round caps, 6.5 clear of the
        // bulb's circle.
        float a = i * 0.55f - kPi / 2;
        V2 dir{std::cos(a), std::sin(a)};
        d = Sdf::Union(d, Sdf::Capsule(p, c + dir * 40, c + dir * 50, 3.5f));
    }
    return d;
}

float ReplayGlyph(V2 p)
{
    V2 c{64, 66};
    float ring = Sdf::Ring(p, c, 34, 14);
    // Open the ring at the top right and put an arrow head on the open end.
    V2 d = p - c;
    float ang = std::atan2(d.y, d.x) * 180 / kPi; // 0 = right, -90 = up
    float gap = (ang > -80 && ang < -20) ? 1.0f : 0.0f;
    float arc = gap > 0 ? 1e3f : ring;
    V2 tip = c + V2{std::cos(-80 * kPi / 180), std::sin(-80 * kPi / 180)} * 34;
    // The ring's end lies near the top, where clockwise means right: the triangle's base is 10
    // units left of that end and its point 16 units right, facing into the gap.
    float head =
        Sdf::Polygon(p, {{tip.x + 16, tip.y}, {tip.x - 10, tip.y - 18}, {tip.x - 10, tip.y + 18}}) - 2;
    return Sdf::Union(arc, head);
}

float GlobeGlyph(V2 p)
{
    V2 c{64, 64};
    float outer = Sdf::Ring(p, c, 42, 9);
    // The absolute value turns the filled ellipse into a line along its edge, 3.5 units to each
    // side.
    float meridian = std::fabs(Sdf::Ellipse(p, c, {17, 42})) - 3.5f;
    float inside = Sdf::Circle(p, c, 42);
    float lines = 1e9f;
    for (float y : {64.0f, 44.0f, 84.0f})
        lines = std::min(lines, std::fabs(p.y - y) - 3.5f);
    // The horizontal lines have no ends of their own; intersecting with the disc stops them at the
    // globe, and the outer ring covers the cut.
    return Sdf::Union(outer, Sdf::Intersect(Sdf::Union(meridian, lines), inside));
}

float SpeakerBody(V2 p)
{
    float box = Sdf::RoundBox(p, {34, 64}, {12, 15}, 3);
    // The cone starts at x = 39 after rounding and the box reaches x = 46, so the two overlap and
    // leave no seam.
    float cone = Sdf::Polygon(p, {{42, 50}, {70, 28}, {70, 100}, {42, 78}}) - 3;
    return Sdf::Union(box, cone);
}

float Waves(V2 p, int count)
{
    float d = 1e9f;
    V2 c{70, 64};
    V2 q = p - c;
    float ang = std::atan2(q.y, q.x);
    for (int i = 0; i < count; ++i)
    {
        // Radii of 20, 36 and 52 with a thickness of 8 leave gaps of 8 between the arcs. The third
        // reaches x = 70 + 56 = 126, just within the grid.
        float r = 20.0f + 16 * i;
        float arc = Sdf::Ring(p, c, r, 8);
        // Angles are measured from the right, so this keeps 49 degrees above and below the axis;
        // the large value means nothing is drawn elsewhere. The end circles have radius 4, half
        // the arc's thickness.
        float cut = std::fabs(ang) < 0.85f ? arc : 1e3f;
        // Round the arc ends.
        for (float e : {-0.85f, 0.85f})
            cut = std::min(cut, Sdf::Circle(p, c + V2{std::cos(e), std::sin(e)} * r, 4));
        d = std::min(d, cut);
    }
    return d;
}

float SoundOnGlyph(V2 p)
{
    return Sdf::Union(SpeakerBody(p), Waves(p, 2));
}
float VoiceGlyph(V2 p)
{
    return Sdf::Union(SpeakerBody(p), Waves(p, 3));
}

float SoundOffGlyph(V2 p)
{
    float x = Sdf::Union(Sdf::Capsule(p, {84, 48}, {112, 80}, 5), Sdf::Capsule(p, {84, 80}, {112, 48}, 5));
    return Sdf::Union(SpeakerBody(p), x);
}

float NextGlyph(V2 p)
{
    return Sdf::Polygon(p, {{50, 30}, {96, 64}, {50, 98}}) - 10;
}
float PrevGlyph(V2 p)
{
    // Mirrors the point instead of the shape: x = 20 is looked up at 108. A reflection keeps
    // distances, so the edges stay as sharp as in NextGlyph.
    return NextGlyph({128 - p.x, p.y});
}

// --- 3D toys and props ---

Image ToyCube(int size, Color c)
{
    Material3 m{c, 0.5f, 36, 0.22f, {}};
    Camera3 cam{35, 28, 2.5f, {0, 0, 0}};
    return RenderScene(
        size,
        [](V3 p) {
            return Hit3{Sdf3::Box(p, {0.62f, 0.62f, 0.62f}, 0.14f), 0};
        },
        {m}, cam);
}

Image ToyBall(int size, Color c)
{
    Material3 m{c, 0.7f, 60, 0.25f, {}};
    m.pattern = [](V3 p, Color b)
    {
        // A white band around the ball so it reads as a toy ball, not a disc.
        V3 axis = V3{0.45f, 0.85f, -0.3f}.Normalized();
        // With a unit axis, k is the distance from the plane through the ball's centre, so the
        // band is 0.32 wide and tilted with the axis.
        float k = std::fabs(Dot(p, axis));
        return k < 0.16f ? Color{0.97f, 0.97f, 1.0f, 1} : b;
    };
    Camera3 cam{0, 0, 2.1f, {0, 0, 0}};
    return RenderScene(
        size,
        [](V3 p) {
            return Hit3{Sdf3::Sphere(p, 0.98f), 0};
        },
        {m}, cam);
}

Image ToyCone(int size, Color c)
{
    Material3 m{c, 0.5f, 40, 0.22f, {}};
    m.pattern = [](V3 p, Color b)
    {
        // Two lighter rings like a stacking toy.
        float y = p.y;
        // The test looks at height alone, so the rings run all the way round the cone.
        bool ring = (y > -0.28f && y < -0.12f) || (y > 0.18f && y < 0.3f);
        return ring ? Color::Lerp(b, Color{1, 1, 1, 1}, 0.55f) : b;
    };
    Camera3 cam{0, 22, 2.3f, {0, 0.05f, 0}};
    return RenderScene(
        size,
        [](V3 p) {
            return Hit3{Sdf3::CappedCone(p, 0.82f, 0.72f, 0.1f) - 0.06f, 0};
        },
        {m}, cam);
}

Image ToyRing(int size, Color c)
{
    Material3 m{c, 0.6f, 50, 0.25f, {}};
    Camera3 cam{0, 58, 2.25f, {0, 0, 0}};
    return RenderScene(
        size,
        [](V3 p) {
            return Hit3{Sdf3::Torus(p, 0.68f, 0.3f), 0};
        },
        {m}, cam);
}

Image PartyHat(int size)
{
    Material3 cone{{1.0f, 0.45f, 0.62f, 1}, 0.45f, 30, 0.2f, {}};
    cone.pattern = [](V3 p, Color b)
    {
        float ang = std::atan2(p.z, p.x);
        // The stripes climb around the cone because angle and height share one sine. The factor 3
        // must stay a whole number, or the pattern would break where atan2 jumps from kPi to -kPi.
        float band = std::sin(ang * 3 + p.y * 9);
        if (band > 0.55f) return Color{1.0f, 0.84f, 0.26f, 1};
        if (band < -0.65f) return Color{0.4f, 0.78f, 1.0f, 1};
        return b;
    };
    Material3 pom{{1.0f, 0.96f, 0.7f, 1}, 0.3f, 20, 0.3f, {}};
    Material3 trim{{1.0f, 0.96f, 0.85f, 1}, 0.3f, 20, 0.25f, {}};
    Camera3 cam{0, 14, 2.3f, {0, 0.05f, 0}};
    return RenderScene(
        size,
        [](V3 p)
        {
            // Tilting the point once leans cone, pompom and trim together; their offsets below are
            // in the hat's own upright frame.
            V3 q = Sdf3::RotateZ(p, -8);
            Hit3 h{Sdf3::CappedCone(q - V3{0, -0.1f, 0}, 0.72f, 0.62f, 0.05f) - 0.03f, 0};
            // The number beside each distance is the place in the material list passed at the end:
            // 0 cone, 1 pom, 2 trim. Reordering that list means renumbering the parts.
            h = Closer(h, {Sdf3::Sphere(q - V3{0, 0.74f, 0}, 0.17f), 1});
            h = Closer(h, {Sdf3::Torus(q - V3{0, -0.8f, 0}, 0.6f, 0.08f), 2});
            return h;
        },
        {cone, pom, trim}, cam);
}

Image BowTie(int size)
{
    // Two rounded wings pinched by a knot, red with white polka dots, drawn a little below
    // the middle of the picture so that it sits under a bear's chin.
    Image img(size, size);
    float s = size / 256.0f;
    V2 c{128 * s, 150 * s};
    auto wing = [&](V2 p)
    {
        // Folding x about the centre draws both wings from one polygon. Its inner side at x = 10
        // is grown by 10 units, so the wings meet in the middle.
        V2 q{std::fabs(p.x - c.x), p.y - c.y};
        return Sdf::Polygon(q, {{10 * s, -16 * s},
                                {92 * s, -56 * s},
                                {110 * s, -42 * s},
                                {110 * s, 42 * s},
                                {92 * s, 56 * s},
                                {10 * s, 16 * s}}) -
               10 * s;
    };
    Color light = Color::Hex("#ff5a66"), dark = Color::Hex("#c8182c");
    Fill(img, wing, Linear({0, c.y - 66 * s}, {0, c.y + 66 * s}, light, dark));
    for (int j = -3; j <= 3; ++j)
        for (int i = -6; i <= 6; ++i)
        {
            // Odd rows are shifted by half a step for a staggered pattern. In C++ -3 % 2 is -1,
            // which still counts as true, so rows above the centre shift as well.
            V2 d{c.x + i * 19 * s + (j % 2 ? 9.5f * s : 0), c.y + j * 19 * s};
            // Adding 3 units to the wing's distance shrinks it, so dots are cut off a little
            // before the fabric's edge.
            Fill(
                img, [&](V2 p) { return Sdf::Intersect(Sdf::Circle(p, d, 5.5f * s), wing(p) + 3 * s); },
                Color{1, 0.97f, 0.95f, 0.95f});
        }
    // Folds running out of the knot, and a soft shine on the upper half.
    for (float side : {-1.0f, 1.0f})
        for (float dy : {-22.0f, 22.0f})
        {
            // A fold starts 6.6 units above or below the middle and ends 22 units away, so the
            // lines spread outwards from the knot.
            V2 a{c.x + side * 24 * s, c.y + dy * 0.3f * s}, b{c.x + side * 70 * s, c.y + dy * s};
            Fill(
                img, [&](V2 p) { return Sdf::Intersect(Sdf::Capsule(p, a, b, 3 * s), wing(p)); },
                Color{0.55f, 0.02f, 0.1f, 0.35f});
        }
    Glow(img, {c.x - 58 * s, c.y - 26 * s}, {30 * s, 14 * s}, {1, 1, 1, 0.45f}, wing);
    Glow(img, {c.x + 58 * s, c.y - 26 * s}, {30 * s, 14 * s}, {1, 1, 1, 0.45f}, wing);
    auto knot = [&](V2 p) { return Sdf::RoundBox(p, c, {19 * s, 27 * s}, 10 * s); };
    // Painted after wings and dots, the knot hides the place where they meet.
    Fill(img, knot,
         Linear({0, c.y - 27 * s}, {0, c.y + 27 * s}, Color::Hex("#ff4a58"), Color::Hex("#a8101f")));
    Glow(img, {c.x - 5 * s, c.y - 12 * s}, {9 * s, 8 * s}, {1, 1, 1, 0.55f}, knot);
    return WithShadow(img, {0.3f, 0.05f, 0.1f, 0.35f}, 3 * s, {0, 4 * s});
}

Image PineCone(int size)
{
    // An egg-shaped core covered in rows of overlapping scales; only the scales nearest to
    // the sample point are evaluated, which keeps the distance function cheap.
    Material3 wood{{0.55f, 0.34f, 0.18f, 1}, 0.3f, 18, 0.2f, {}};
    wood.pattern = [](V3 p, Color b)
    {
        // r is 1 on an ellipsoid close to the cone's own outline (0.447 by 0.775). Only parts that
        // stick out beyond it lighten, fully from r = 1.33, which picks out the tips of the
        // scales.
        float r = std::sqrt(p.x * p.x / 0.2f + p.y * p.y / 0.6f + p.z * p.z / 0.2f);
        return Color::Lerp(b, Color{0.82f, 0.58f, 0.34f, 1}, Clamp01((r - 1.0f) * 3.0f));
    };
    Material3 stem{{0.42f, 0.26f, 0.14f, 1}, 0.2f, 16, 0.15f, {}};
    constexpr int rows = 8, cols = 9;
    constexpr float rx = 0.44f, ry = 0.78f;
    auto scene = [=](V3 p)
    {
        // The core is slightly smaller than the surface the scales sit on, so they stand out while
        // gaps between them stay closed.
        float d = Sdf3::Ellipsoid(p, {rx * 0.9f, ry * 0.95f, rx * 0.9f});
        float ang = std::atan2(p.z, p.x);
        // The position in rows as a fraction: the rows are 1.32 / 7 = 0.189 apart, so p.y = 0
        // gives 3.5 and rows 3 and 4 are tried. With three columns each, that is at most 6 of the
        // 72 scales.
        float fr = (p.y + 0.66f) / (1.32f / (rows - 1));
        for (int ri = static_cast<int>(std::floor(fr)); ri <= static_cast<int>(std::floor(fr)) + 1; ++ri)
        {
            if (ri < 0 || ri >= rows) continue;
            float y = -0.66f + ri * 1.32f / (rows - 1);
            // The ring follows the ellipse's profile: 0.44 at mid-height and about 0.23 at the end
            // rows, where y = 0.66 either way. The floor keeps the root's argument positive.
            float ring = rx * std::sqrt(std::max(0.05f, 1 - (y / ry) * (y / ry)));
            // Odd rows turn by half a step, 20 degrees, so that their scales cover the gaps of the
            // rows next to them.
            float off = (ri % 2) * kPi / cols;
            float step = 2 * kPi / cols;
            // The column may be negative or beyond the last one; sine and cosine repeat, so it
            // needs no wrapping.
            int cj = static_cast<int>(std::round((ang - off) / step));
            for (int j = cj - 1; j <= cj + 1; ++j)
            {
                float a = off + j * step;
                V3 n{std::cos(a), 0, std::sin(a)};
                V3 t{-std::sin(a), 0, std::cos(a)};
                V3 ctr = n * ring + V3{0, y - 0.04f, 0};
                V3 q = p - ctr;
                // Coordinates along the ring, upwards and outwards. Adding part of the outward
                // distance to the height shears the scale, so its outer end hangs lower than its
                // root.
                V3 local{Dot(q, t), q.y + Dot(q, n) * 0.45f, Dot(q, n)};
                float scale = 0.62f + 0.38f * ring / rx;
                d = std::min(d, Sdf3::Ellipsoid(local, {0.15f * scale, 0.09f * scale, 0.09f * scale}));
            }
        }
        Hit3 h{d, 0};
        h = Closer(h, {Sdf3::Capsule(p, {0, 0.7f, 0}, {0.04f, 0.92f, 0}, 0.05f), 1});
        return h;
    };
    Camera3 cam{0, 12, 2.1f, {0, 0.02f, 0}};
    return RenderScene(size, scene, {wood, stem}, cam);
}

Image Submarine(int size)
{
    Material3 hull{{1.0f, 0.8f, 0.18f, 1}, 0.55f, 40, 0.22f, {}};
    hull.pattern = [](V3 p, Color b)
    {
        // Round portholes along the side that faces the camera.
        for (float cx : {-0.42f, 0.0f, 0.42f})
        {
            float dx = p.x - cx, dy = p.y + 0.02f;
            float r2 = dx * dx + dy * dy;
            // The glass is tested before the larger white frame, which would otherwise claim its
            // pixels too. The squared limits correspond to radii of about 0.126 and 0.173.
            if (p.z < 0 && r2 < 0.016f) return Color{0.25f, 0.6f, 0.95f, 1};
            if (p.z < 0 && r2 < 0.03f) return Color{0.96f, 0.96f, 1.0f, 1};
        }
        return b;
    };
    Material3 dark{{0.95f, 0.5f, 0.15f, 1}, 0.4f, 30, 0.2f, {}};
    Camera3 cam{-12, 10, 2.4f, {0, 0.12f, 0}};
    return RenderScene(
        size,
        [](V3 p)
        {
            Hit3 h{Sdf3::Ellipsoid(p, {0.98f, 0.42f, 0.42f}), 0};
            h = Closer(h, {Sdf3::Box(p - V3{-0.05f, 0.46f, 0}, {0.26f, 0.16f, 0.15f}, 0.08f), 0});
            h = Closer(h, {Sdf3::Capsule(p, {-0.0f, 0.55f, 0}, {0.0f, 0.82f, 0}, 0.045f), 1});
            // Starts where the vertical tube ends, with the same radius, so the round caps form a
            // smooth elbow.
            h = Closer(h, {Sdf3::Capsule(p, {0.0f, 0.82f, 0}, {0.16f, 0.82f, 0}, 0.045f), 1});
            // Tail fins and the propeller hub at the back.
            h = Closer(h, {Sdf3::Box(p - V3{0.86f, 0, 0}, {0.1f, 0.3f, 0.03f}, 0.03f), 1});
            h = Closer(h, {Sdf3::Box(p - V3{0.86f, 0, 0}, {0.1f, 0.03f, 0.3f}, 0.03f), 1});
            h = Closer(h, {Sdf3::Sphere(p - V3{1.0f, 0, 0}, 0.09f), 1});
            return h;
        },
        {hull, dark}, cam);
}

Image Bamboo(int size)
{
    Material3 stalk{{0.45f, 0.78f, 0.3f, 1}, 0.45f, 34, 0.22f, {}};
    stalk.pattern = [](V3 p, Color b)
    {
        float t = Clamp01(0.5f + p.y * 0.4f);
        return Color::Lerp(b, Color{0.66f, 0.86f, 0.34f, 1}, t * 0.6f);
    };
    Material3 node{{0.34f, 0.62f, 0.24f, 1}, 0.4f, 30, 0.2f, {}};
    Material3 leaf{{0.3f, 0.74f, 0.36f, 1}, 0.35f, 24, 0.2f, {}};
    Camera3 cam{0, 6, 2.3f, {0, 0, 0}};
    return RenderScene(
        size,
        [](V3 p)
        {
            V3 q = Sdf3::RotateZ(p, -14);
            Hit3 h{Sdf3::Cylinder(q, 0.95f, 0.15f) - 0.01f, 0};
            for (float y : {-0.5f, 0.0f, 0.5f})
                h = Closer(h, {Sdf3::Torus(q - V3{0, y, 0}, 0.155f, 0.035f), 1});
            // The leaf is moved to the origin before it is rotated, so it turns about its own
            // centre; the other order would swing it around the stalk. Starting from q makes the
            // leaves lean with the stalk.
            V3 l1 = Sdf3::RotateZ(q - V3{0.3f, 0.3f, 0}, 35);
            V3 l2 = Sdf3::RotateZ(q - V3{-0.28f, -0.15f, 0}, -30);
            h = Closer(h, {Sdf3::Ellipsoid(l1, {0.32f, 0.07f, 0.04f}), 2});
            h = Closer(h, {Sdf3::Ellipsoid(l2, {0.28f, 0.065f, 0.04f}), 2});
            return h;
        },
        {stalk, node, leaf}, cam);
}

Image SpaceHelmet(int size)
{
    // A glass dome: clear in the middle so the bear's face shows, bright at the rim, with a
    // white collar at the bottom.
    Image img(size, size);
    float s = size / 128.0f;
    V2 c{64 * s, 58 * s};
    float R = 52 * s;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            V2 p{x + 0.5f, y + 0.5f};
            float r = (p - c).Length() / R;
            float cov = Clamp01((1 - r) * R + 0.5f);
            if (cov <= 0) continue;
            // Alpha stays at 0.12 up to 0.6 of the radius and rises to 0.62 at the rim.
            float a = 0.12f + 0.5f * std::pow(Smoothstep(0.6f, 1.0f, r), 1.5f);
            img.Blend(x, y, {0.72f, 0.9f, 1.0f, a}, cov);
        }
    auto dome = [&](V2 p) { return Sdf::Circle(p, c, R); };
    Fill(
        img, [&](V2 p) { return Sdf::Ring(p, c, R - 1.5f * s, 3 * s); }, Color{0.9f, 0.97f, 1.0f, 0.9f});
    Glow(img, {c.x - 0.42f * R, c.y - 0.42f * R}, {0.3f * R, 0.16f * R}, {1, 1, 1, 0.8f}, dome);
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Ellipse(p, {c.x - 0.45f * R, c.y - 0.48f * R}, {0.16f * R, 0.07f * R});
        },
        Color{1, 1, 1, 0.9f});
    // Collar.
    auto collar = [&](V2 p) { return Sdf::RoundBox(p, {64 * s, 108 * s}, {44 * s, 11 * s}, 10 * s); };
    // The gradient's ends match the collar's top and bottom, 108 - 11 = 97 and 108 + 11 = 119. The
    // dome ends at y = 110, so the collar painted over it hides its lower edge.
    Fill(img, collar, Linear({0, 97 * s}, {0, 119 * s}, {1, 1, 1, 1}, {0.76f, 0.8f, 0.9f, 1}));
    Fill(
        img,
        [&](V2 p) {
            return Sdf::RoundBox(p, {64 * s, 108 * s}, {44 * s, 2 * s}, 2 * s);
        },
        Color{0.45f, 0.7f, 1.0f, 1});
    // A little antenna with a red light.
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Capsule(p, {96 * s, 20 * s}, {104 * s, 6 * s}, 2 * s);
        },
        Color{0.8f, 0.84f, 0.92f, 1});
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Circle(p, {104 * s, 6 * s}, 4.5f * s);
        },
        Color{1, 0.3f, 0.3f, 1});
    return img;
}

// --- Backdrops ---

Image OceanBackdrop(int w, int h)
{
    Image img(w, h);
    VerticalGradient(img, Color::Hex("#a8ecff"), Color::Hex("#2f86d8"));
    // Sun rays slanting down from the surface.
    for (int i = 0; i < 6; ++i)
    {
        float x = w * (0.08f + 0.17f * i);
        // The rays begin above the canvas and drift left by 0.18 of the width on the way down.
        V2 a{x, -10}, b{x - w * 0.18f, h * 0.85f};
        Fill(
            img, [&](V2 p) { return Sdf::Capsule(p, a, b, w * 0.025f); }, Color{1, 1, 1, 0.08f});
    }
    // Sand with gentle dunes.
    auto sand = [&](V2 p)
    {
        float top =
            h * 0.86f + h * 0.025f * std::sin(p.x / w * 9.0f) + h * 0.015f * std::sin(p.x / w * 23.0f);
        // This is the height difference, not the nearest distance. At the default 1024 x 576 the
        // slope stays below 0.33, so it overstates the distance by about 5 percent, well within
        // Fill's tile margin.
        return top - p.y;
    };
    Fill(img, sand,
         Linear({0, h * 0.84f}, {0, static_cast<float>(h)}, Color::Hex("#f8e0a8"), Color::Hex("#e4bd7c")));
    // Swaying seaweed.
    Lcg rng{7};
    for (int i = 0; i < 9; ++i)
    {
        float x0 = rng.Range(0.03f, 0.97f) * w, height = rng.Range(0.18f, 0.34f) * h;
        std::vector<V2> pts;
        for (int k = 0; k <= 12; ++k)
        {
            float t = k / 12.0f;
            // The root at 0.9 h is at or below the dunes, whose lowest surface is 0.86 + 0.025 +
            // 0.015 = 0.9. Adding i to the phase bends neighbouring plants differently.
            pts.push_back({x0 + std::sin(t * 6 + i) * w * 0.012f, h * 0.9f - t * height});
        }
        Color green = i % 2 ? Color::Hex("#3fbf7f") : Color::Hex("#2ea86a");
        Fill(
            img, [&](V2 p) { return Sdf::Polyline(p, pts, w * 0.009f); }, green);
    }
    // Rising bubbles.
    for (int i = 0; i < 28; ++i)
    {
        // A braced list is evaluated from left to right, so x is drawn before y; function
        // arguments would not guarantee that order.
        V2 c{rng.Range(0.02f, 0.98f) * w, rng.Range(0.05f, 0.8f) * h};
        float r = rng.Range(0.006f, 0.02f) * w;
        // The floor of 1.5 pixels keeps the outline of small bubbles visible on small canvases.
        Fill(
            img, [&](V2 p) { return Sdf::Ring(p, c, r, std::max(1.5f, r * 0.25f)); }, Color{1, 1, 1, 0.45f});
        Fill(
            img,
            [&](V2 p) {
                return Sdf::Circle(p, c - V2{r * 0.35f, r * 0.35f}, r * 0.22f);
            },
            Color{1, 1, 1, 0.6f});
    }
    return img;
}

Image GardenBackdrop(int w, int h)
{
    Image img(w, h);
    VerticalGradient(img, Color::Hex("#bfe8ff"), Color::Hex("#f2fbff"));
    // Both radii come from the width, which keeps the glow round on a canvas that is not square.
    Glow(img, {w * 0.86f, h * 0.12f}, {w * 0.16f, w * 0.16f}, Color::Hex("#fff3a6").WithAlpha(0.9f));
    Fill(
        img,
        [&](V2 p) {
            return Sdf::Circle(p, {w * 0.86f, h * 0.12f}, w * 0.05f);
        },
        Color::Hex("#ffe066"));
    // Clouds: clusters of soft circles.
    Lcg rng{3};
    for (int i = 0; i < 3; ++i)
    {
        V2 c{w * (0.14f + 0.3f * i), h * rng.Range(0.1f, 0.24f)};
        float r = w * rng.Range(0.03f, 0.045f);
        auto cloud = [&](V2 p)
        {
            float d = Sdf::Circle(p, c, r);
            // A blend radius of 0.3 r melts the puffs into one outline; a plain union would leave
            // sharp notches between the circles.
            d = Sdf::SmoothUnion(d, Sdf::Circle(p, c + V2{r * 1.1f, r * 0.3f}, r * 0.8f), r * 0.3f);
            d = Sdf::SmoothUnion(d, Sdf::Circle(p, c + V2{-r * 1.1f, r * 0.35f}, r * 0.75f), r * 0.3f);
            d = Sdf::SmoothUnion(d, Sdf::RoundBox(p, c + V2{0, r * 0.6f}, {r * 1.8f, r * 0.45f}, r * 0.45f),
                                 r * 0.3f);
            return d;
        };
        Fill(img, cloud, Color{1, 1, 1, 0.92f});
    }
    // Two rows of rolling hills.
    auto hill = [&](float base, float amp, float freq, float phase)
    { return [=](V2 p) { return (base + amp * std::sin(p.x / w * freq + phase)) - p.y; }; };
    // Painted from back to front. The far crest lies between 0.57 h and 0.67 h and the near one
    // between 0.72 h and 0.80 h, so a strip of the far hill stays visible everywhere. Each
    // gradient starts just above its highest crest.
    Fill(img, hill(h * 0.62f, h * 0.05f, 5.0f, 0.8f),
         Linear({0, h * 0.55f}, {0, static_cast<float>(h)}, Color::Hex("#c6ec9c"), Color::Hex("#9fd877")));
    Fill(img, hill(h * 0.76f, h * 0.04f, 7.0f, 2.1f),
         Linear({0, h * 0.7f}, {0, static_cast<float>(h)}, Color::Hex("#93d86a"), Color::Hex("#5fb84a")));
    // Grass tufts along the near hill.
    for (int i = 0; i < 40; ++i)
    {
        float x = rng.Range(0, 1) * w, y = h * rng.Range(0.82f, 0.98f);
        for (int k = -1; k <= 1; ++k)
        {
            // Roots are 0.004 w apart and tips 0.009 w, so the three blades of a tuft fan out.
            // Roots start at 0.82 h, below the near hill's lowest crest.
            V2 a{x + k * w * 0.004f, y}, b{x + k * w * 0.009f, y - h * 0.025f};
            Fill(
                img, [&](V2 p) { return Sdf::Capsule(p, a, b, w * 0.0022f); },
                Color::Hex("#4ea83c").WithAlpha(0.8f));
        }
    }
    return img;
}

// Paper with faint ruled lines, for the colouring card.
Image PaperBackdrop(int w, int h, Color top, Color bottom)
{
    Image img(w, h);
    VerticalGradient(img, top, bottom);
    return img;
}

// --- More 3D props ---

// A rainbow xylophone: eight bars of falling length on two rails.
Image Xylophone(int w, int h)
{
    Image img(w, h);
    static const char* colors[8] = {"#ff5a5f", "#ff9a3c", "#ffd23f", "#7ad151",
                                    "#3ec1d3", "#4d8ef7", "#9b6cf0", "#f06fc0"};
    // The bars are 1.1 of this apart and 0.84 of it wide. The last one is centred at 0.1 w + 7 *
    // 1.1 * w / 9.5 = 0.91 w and ends near 0.955 w, inside the canvas.
    float barW = w / 9.5f;
    for (int rail = 0; rail < 2; ++rail)
    {
        float y = h * (rail ? 0.72f : 0.3f);
        Fill(
            img,
            [&](V2 p) {
                // The upper rail sinks and the lower one rises to the right, following the
                // shrinking bars. Both are painted first so that the bars lie on top.
                return Sdf::Capsule(p, {w * 0.04f, y}, {w * 0.96f, y + (rail ? -h * 0.06f : h * 0.06f)},
                                    h * 0.025f);
            },
            Color::Hex("#b07a4a"));
    }
    for (int i = 0; i < 8; ++i)
    {
        float cx = w * 0.1f + i * barW * 1.1f;
        // Lengths fall from 0.92 h to 0.535 h; since the bars share one centre line, both ends
        // move inwards.
        float len = h * (0.92f - 0.055f * i);
        V2 c{cx, h * 0.5f};
        V2 half{barW * 0.42f, len * 0.5f};
        Color col = Color::Hex(colors[i]);
        auto bar = [=](V2 p) { return Sdf::RoundBox(p, c, half, barW * 0.3f); };
        Fill(img, bar,
             Linear({cx - half.x, 0}, {cx + half.x, 0}, Color::Lerp(col, {1, 1, 1, 1}, 0.25f), col));
        Fill(
            img,
            [&](V2 p) {
                return Sdf::RoundBox(p, {cx - half.x * 0.35f, c.y}, {half.x * 0.16f, half.y * 0.8f},
                                     half.x * 0.16f);
            },
            Color{1, 1, 1, 0.35f});
        for (float dy : {-0.3f, 0.3f})
            Fill(
                img,
                [&](V2 p) {
                    return Sdf::Circle(p, {cx, c.y + len * dy}, barW * 0.09f);
                },
                Color{0.85f, 0.85f, 0.9f, 1});
    }
    return img;
}

// A toy train wagon seen from the side, in the given colour.
Image Wagon(int w, int h, Color c)
{
    Image img(w, h);
    auto body = [&](V2 p) {
        return Sdf::RoundBox(p, {w * 0.5f, h * 0.5f}, {w * 0.46f, h * 0.28f}, h * 0.1f);
    };
    // The gradient runs exactly from the body's top at 0.22 h to its bottom at 0.78 h, lightest at
    // the top.
    Fill(img, body, Linear({0, h * 0.22f}, {0, h * 0.78f}, Color::Lerp(c, {1, 1, 1, 1}, 0.3f), c));
    Fill(
        img,
        [&](V2 p) {
            return Sdf::RoundBox(p, {w * 0.5f, h * 0.3f}, {w * 0.4f, h * 0.04f}, h * 0.04f);
        },
        Color{1, 1, 1, 0.4f});
    for (float x : {0.26f, 0.74f})
    {
        // The wheels reach from 0.64 h to 0.96 h, so they overlap the body's lower edge and still
        // fit the canvas.
        V2 wc{w * x, h * 0.8f};
        Fill(
            img, [&](V2 p) { return Sdf::Circle(p, wc, h * 0.16f); }, Color::Hex("#3c3553"));
        Fill(
            img, [&](V2 p) { return Sdf::Circle(p, wc, h * 0.07f); }, Color::Hex("#c9c4d8"));
    }
    return img;
}
} // namespace

// --- Dispatch ---

Art DrawProcedural(const std::string& name, const Json& params, int w, int h)
{
    // A width of 0 or less selects the picture's natural size. The square pictures take their
    // height from it as well and ignore h.
    auto size = [&](int natural) { return w > 0 ? w : natural; };
    Color white{1, 1, 1, 1};
    // Read before the name is looked at, so a malformed "color" throws even for a picture that
    // does not use it.
    Color glyphColor = ParamColor(params, "color", white);
    using GlyphFn = float (*)(V2);
    // Built once, on the first call. The icons share one signature, so a new glyph needs just its
    // function and an entry here.
    static const std::map<std::string, GlyphFn> glyphs = {
        {"icon_home", HomeGlyph},          {"icon_levels", LevelsGlyph}, {"icon_hint", HintGlyph},
        {"icon_replay", ReplayGlyph},      {"icon_lang", GlobeGlyph},    {"icon_sound_on", SoundOnGlyph},
        {"icon_sound_off", SoundOffGlyph}, {"icon_voice", VoiceGlyph},   {"icon_next", NextGlyph},
        {"icon_prev", PrevGlyph},
    };
    if (auto it = glyphs.find(name); it != glyphs.end()) return {Glyph(size(128), it->second, glyphColor)};
    // The one picture that sets nine-slice borders; the others return an image alone.
    if (name == "rounded_rect") return RoundedRect(size(96));
    if (name == "circle") return {Circle(size(256))};
    if (name == "dot_orb")
        return {GlossyOrb(size(128), ParamColor(params, "color", {0.97f, 0.97f, 0.99f, 1}), false)};
    if (name == "dot_gloss") return {DotGloss(size(128))};
    if (name == "pearl")
        return {GlossyOrb(size(64), ParamColor(params, "color", {1.0f, 0.95f, 0.97f, 1}), true)};
    if (name == "soap_bubble") return {SoapBubble(size(256))};
    if (name == "toy_cube") return {ToyCube(size(256), ParamColor(params, "color", {0.9f, 0.25f, 0.25f, 1}))};
    if (name == "toy_ball") return {ToyBall(size(256), ParamColor(params, "color", {0.2f, 0.5f, 0.95f, 1}))};
    if (name == "toy_cone") return {ToyCone(size(256), ParamColor(params, "color", {1.0f, 0.8f, 0.15f, 1}))};
    if (name == "toy_ring") return {ToyRing(size(256), ParamColor(params, "color", {0.3f, 0.8f, 0.35f, 1}))};
    if (name == "party_hat") return {PartyHat(size(256))};
    if (name == "bow_tie") return {BowTie(size(256))};
    if (name == "submarine") return {Submarine(size(256))};
    if (name == "pine_cone") return {PineCone(size(256))};
    if (name == "bamboo") return {Bamboo(size(256))};
    if (name == "space_helmet") return {SpaceHelmet(size(256))};
    // Width and height fall back separately: a width of 2048 without a height gives 2048 x 576,
    // not a scaled copy of the default proportions.
    if (name == "ocean_backdrop") return {OceanBackdrop(size(1024), h > 0 ? h : 576)};
    if (name == "garden_backdrop") return {GardenBackdrop(size(1024), h > 0 ? h : 576)};
    if (name == "paper_backdrop")
        return {PaperBackdrop(size(400), h > 0 ? h : 300, ParamColor(params, "top", white),
                              ParamColor(params, "bottom", white))};
    if (name == "xylophone") return {Xylophone(size(400), h > 0 ? h : 240)};
    if (name == "wagon")
        return {Wagon(size(200), h > 0 ? h : 120, ParamColor(params, "color", {0.4f, 0.7f, 1, 1}))};
    // Reached when neither the table nor a comparison matched, so a misspelt name stops the bake
    // instead of giving an empty picture.
    throw BakeError("unknown procedural picture \"" + name + "\"");
}
} // namespace KidGameTavlo::Baker
