// The baker's picture type and the operations that derive one picture from another.
//
// An Image holds premultiplied RGBA floats in 0..1 (sRGB values, rows from the top), which
// keeps resampling and compositing free of dark fringes. Every operation is a pure function
// of its inputs, so the bake is deterministic. Errors (a file that cannot be read) throw
// BakeError with a message that names the file.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace KidGameTavlo::Baker
{
struct BakeError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct V2
{
    float x = 0, y = 0;
    constexpr V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
    constexpr V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
    constexpr V2 operator*(float s) const { return {x * s, y * s}; }
    float Length() const { return std::sqrt(x * x + y * y); }
};
constexpr float Dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}

// A straight (not premultiplied) colour.
struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
    // "#rrggbb" or "#rrggbbaa"; throws BakeError on anything else.
    static Color Hex(const std::string& text);
    static Color Lerp(Color a, Color b, float t);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

struct Rgba
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Image
{
    int w = 0, h = 0;
    std::vector<float> px; // premultiplied RGBA, 4 floats per pixel

    Image() = default;
    Image(int width, int height);
    bool Empty() const { return w <= 0 || h <= 0; }
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    float Alpha(int x, int y) const { return At(x, y)[3]; }
    // Bilinear sample at a continuous position (pixel centres at +0.5), transparent outside.
    Rgba Sample(float x, float y) const;
    // Blends a straight colour over pixel (x, y) with the given coverage.
    void Blend(int x, int y, Color c, float coverage);
};

// Files.
Image LoadWebp(const std::string& path);
// 8-bit straight RGBA, rows from the top (what PNG writers want).
std::vector<uint8_t> ToRgba8(const Image& img);
Image FromRgba8(int w, int h, const uint8_t* rgba);

// Geometry.
Image Resize(const Image& src, int w, int h); // Mitchell filter, area-correct when shrinking
Image Crop(const Image& src, int x, int y, int w, int h);
struct Box
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive-exclusive pixel bounds
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};
Box AlphaBounds(const Image& img, float threshold = 1.0f / 255.0f);
// Crops to the visible pixels plus `margin` transparent pixels on every side.
Image Trim(const Image& src, int margin);
// Draws `src` into `dst` centred at `centre` (dst pixels), scaled so that it is `height`
// pixels high, rotated by `degrees` (counter-clockwise on screen), optionally mirrored.
struct Placement
{
    V2 centre;
    float height = 0;
    float degrees = 0;
    bool flipX = false;
    float alpha = 1;
    Color tint{1, 1, 1, 1}; // multiplies the picture's colour
};
void DrawImage(Image& dst, const Image& src, const Placement& p);
// A new w x h canvas with the visible part of src fitted (aspect kept) into the box given
// in canvas fractions (x0, y0, x1, y1), y from the top.
Image FitInto(const Image& src, int w, int h, std::array<float, 4> box);
// Turns the picture about its centre on a canvas large enough for the result.
Image Rotate(const Image& src, float degrees);
void Over(Image& dst, const Image& src, int dx = 0, int dy = 0);

// Colour.
struct RecolorRule
{
    bool setHue = true; // true: every selected pixel gets `hue`; false: hues move by `hue`
    float hue = 0;      // degrees
    float satScale = 1, satAdd = 0, valScale = 1, valAdd = 0;
    // Only pixels inside these ranges change (hue in degrees, wrapping when from > to;
    // saturation and value in 0..1). The edges of the ranges are soft.
    float hueFrom = 0, hueTo = 360;
    float minSat = 0.18f, maxSat = 1, minVal = 0, maxVal = 1;
    // Optional area of the picture (fractions x0, y0, x1, y1, y from the top).
    bool hasBox = false;
    std::array<float, 4> box{0, 0, 1, 1};
};
Image Recolor(const Image& src, const RecolorRule& rule);
// Grey version bright enough that a multiplying tint shows its own colour: luminance is
// mapped into lo..hi and a little of the original saturation may stay.
Image Tintable(const Image& src, float lo, float hi);
Image Silhouette(const Image& src, Color c);
Image GaussianBlur(const Image& src, float sigma);
// Drop shadow: the blurred silhouette offset under the picture.
Image WithShadow(const Image& src, Color shadow, float blur, V2 offset);

// Line drawing of a picture: its contour and its strongest inner edges as soft dark lines,
// over an optional faint fill of its shape.
struct OutlineStyle
{
    Color line{0.3f, 0.28f, 0.38f, 1};
    Color fill{1, 1, 1, 0};
    float contourWidth = 6;       // pixels
    float innerWidth = 3;         // pixels; 0 = contour only
    float innerThreshold = 0.16f; // colour-gradient strength that starts an inner line
};
Image OutlineDrawing(const Image& src, const OutlineStyle& style);

// Distance in pixels from every pixel to the nearest pixel whose seed is non-zero (exact
// Euclidean distance transform).
std::vector<float> DistanceToSeeds(const std::vector<uint8_t>& seed, int w, int h);

// HSV helpers (h in degrees).
void RgbToHsv(float r, float g, float b, float& h, float& s, float& v);
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);

inline float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Smoothstep(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
} // namespace KidGameTavlo::Baker
