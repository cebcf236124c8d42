// Picture operations of the baker (see Image.h).
//
// Sections of this file, in order:
//   Helpers                         hex digits, the resampling filter, distance transform, blur planes
//   Colours and the image           colour parsing and mixing, sampling, blending
//   Loading and conversion          WebP files, 8-bit RGBA in and out
//   Resizing, cropping and placing  resize, crop, trim, draw, fit, rotate, over
//   Colour changes                  HSV, recolouring, tintable and silhouette copies
//   Blur, shadow and outline        Gaussian blur, drop shadows, outline drawings
#include "Image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include <webp/decode.h>

namespace KidGameTavlo::Baker
{
// --- Helpers ---

namespace
{
// Returns the digit's value, or -1 for a character that is not hexadecimal, so that Color::Hex can
// reject the text instead of computing with a wrong number.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Mitchell-Netravali cubic (B = C = 1/3): smooth, little ringing.
float Mitchell(float x)
{
    x = std::fabs(x);
    constexpr float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
    // The two pieces meet at x = 1, where both give 1/18. The peak at 0 is 8/9, and between 1 and
    // 2 the curve dips slightly below zero (about -0.035 at 1.5), so resampled values can
    // overshoot the range of their sources.
    if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
    return 0;
}

// One separable pass: resamples `n` source samples (stride `stride` floats apart, 4
// channels each) into `m` output samples.
struct Taps
{
    // Index of the source sample that weights[0] applies to. It can be negative, and first plus
    // the last weight's index can pass the end, so the reader has to clamp each index.
    int first = 0;
    std::vector<float> weights;
};

// Works out, for each of m output samples, which source samples feed it and how strongly. Resize
// calls it once for the columns and once for the rows, so the weights are computed once per axis
// and not once per pixel.
std::vector<Taps> BuildTaps(int n, int m)
{
    std::vector<Taps> taps(m);
    float scale = static_cast<float>(n) / m;
    // When shrinking, the filter widens with the ratio so that the source samples between two
    // outputs still count. When enlarging, the ratio is below 1 and the filter keeps its natural
    // reach of 2 samples.
    float support = 2.0f * std::max(1.0f, scale);
    float stretch = std::max(1.0f, scale);
    for (int o = 0; o < m; ++o)
    {
        // Maps the centre of output sample o to source coordinates in which sample i sits at i.
        // For n = 4 and m = 2 the scale is 2, so output 0 is centred at 0.5, between samples 0 and
        // 1; with a support of 4 its taps run from -4 to 5.
        float centre = (o + 0.5f) * scale - 0.5f;
        int lo = static_cast<int>(std::floor(centre - support));
        int hi = static_cast<int>(std::ceil(centre + support));
        Taps& t = taps[o];
        t.first = lo;
        float sum = 0;
        for (int i = lo; i <= hi; ++i)
        {
            float w = Mitchell((i - centre) / stretch);
            t.weights.push_back(w);
            sum += w;
        }
        // Dividing by the sum makes the weights add up to 1, so a flat area keeps its value
        // wherever the taps fall between samples.
        for (float& w : t.weights)
            w /= sum;
    }
    return taps;
}

// Restores the premultiplied rule, alpha in 0 to 1 and no colour above alpha, after the filter's
// negative lobes have pushed values outside it. Alpha must be clamped first because it is the
// upper limit for the colours.
void ClampPremultiplied(float* p)
{
    p[3] = Clamp01(p[3]);
    for (int c = 0; c < 3; ++c)
        p[c] = std::clamp(p[c], 0.0f, p[3]);
}

// Squared Euclidean distance transform of one row or column (Felzenszwalb and
// Huttenlocher). "Far" samples carry a huge finite value so that the arithmetic stays real.
void Edt1D(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z)
{
    // Treats each sample as a parabola of height f[p] standing at p and builds the lower envelope
    // of them all. v lists the parabolas on the envelope from left to right, and z[k] to z[k + 1]
    // is the stretch where v[k] is lowest. n must be at least 1; v and z are passed in so that
    // their memory is reused between calls.
    v.assign(n, 0);
    z.assign(n + 1, 0);
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    // Position where the parabolas of q and p cross. q must differ from p, which holds because v
    // contains only positions to the left of q.
    auto meet = [&](int q, int p)
    { return ((f[q] + static_cast<double>(q) * q) - (f[p] + static_cast<double>(p) * p)) / (2.0 * (q - p)); };
    for (int q = 1; q < n; ++q)
    {
        double s = meet(q, v[k]);
        // A new parabola that crosses the last one at or before that one's start hides it
        // completely, so the last one is removed and the crossing is computed again. For f = {0,
        // 1e20, 0}, q = 2 removes position 1 and then meets position 0 at s = 1.
        while (k > 0 && s <= z[k])
        {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q)
    {
        // q only grows, so k moves forward and never has to go back, which keeps the whole pass
        // linear. The final infinite bound stops the loop. The example f = {0, 1e20, 0} gives d =
        // {0, 1, 0}.
        while (z[k + 1] < q)
            ++k;
        int p = v[k];
        d[q] = static_cast<double>(q - p) * (q - p) + f[p];
    }
}

// Gaussian blur of one channel, done as a row pass into tmp and then a column pass into out, which
// costs two short sums per pixel instead of a square one. sigma must be above zero because the
// weights divide by it.
std::vector<float> BlurPlane(const std::vector<float>& plane, int w, int h, float sigma)
{
    // Three sigmas hold nearly all of the curve's weight. A sigma of 1.4 gives r = 5, so 11
    // weights, which are then scaled to add up to 1 so that the blur does not brighten or darken
    // the plane.
    int r = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (float& v : k)
        v /= sum;
    std::vector<float> tmp(plane.size()), out(plane.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float acc = 0;
            for (int i = -r; i <= r; ++i)
            {
                // Past the border the nearest edge value is repeated, so the weights still add up
                // to 1 there and a constant plane stays constant.
                int xx = std::clamp(x + i, 0, w - 1);
                acc += k[i + r] * plane[static_cast<size_t>(y) * w + xx];
            }
            tmp[static_cast<size_t>(y) * w + x] = acc;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float acc = 0;
            for (int i = -r; i <= r; ++i)
            {
                int yy = std::clamp(y + i, 0, h - 1);
                acc += k[i + r] * tmp[static_cast<size_t>(yy) * w + x];
            }
            out[static_cast<size_t>(y) * w + x] = acc;
        }
    return out;
}
} // namespace

// Gives each pixel its Euclidean distance, in pixels, to the nearest pixel whose seed is non-zero;
// a seed itself gets 0. Columns are transformed first and the rows then run on those squared
// distances, which together yield the exact two-dimensional result.
std::vector<float> DistanceToSeeds(const std::vector<uint8_t>& seed, int w, int h)
{
    constexpr double far = 1e20;
    std::vector<double> g(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < g.size(); ++i)
        g[i] = seed[i] ? 0 : far;
    std::vector<int> v;
    std::vector<double> z;
    std::vector<double> f(std::max(w, h)), d(std::max(w, h));
    for (int x = 0; x < w; ++x)
    {
        for (int y = 0; y < h; ++y)
            f[y] = g[static_cast<size_t>(y) * w + x];
        Edt1D(f.data(), d.data(), h, v, z);
        for (int y = 0; y < h; ++y)
            g[static_cast<size_t>(y) * w + x] = d[y];
    }
    std::vector<float> out(g.size());
    for (int y = 0; y < h; ++y)
    {
        const double* row = &g[static_cast<size_t>(y) * w];
        std::copy(row, row + w, f.begin());
        Edt1D(f.data(), d.data(), w, v, z);
        // The square root waits until both passes are done, since they add squares. The cap makes
        // every pixel read 1e6 when there is no seed at all, a distance large enough for
        // OutlineDrawing to treat as infinitely far.
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = static_cast<float>(std::sqrt(std::min(d[x], 1e12)));
    }
    return out;
}

// --- Colours and the image ---

Color Color::Hex(const std::string& text)
{
    // Checking the length first is what lets the loop below read digit pairs without leaving the
    // text.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw BakeError("colour \"" + text + "\" is not #rrggbb or #rrggbbaa");
    // Alpha starts at 1, so the seven-character form is opaque. The colour is stored straight, not
    // premultiplied; Blend and Silhouette multiply by alpha when they use it.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < text.size(); i += 2)
    {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            throw BakeError("colour \"" + text + "\" has a character that is not hexadecimal");
        // For "#ff8000" the pairs start at i = 0, 2 and 4 and give 1, 128 / 255 = 0.502 and 0.
        ch[i / 2] = (hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

Color Color::Lerp(Color a, Color b, float t)
{
    // t is not clamped, so a value outside 0 to 1 extrapolates beyond the two colours.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Pixels lie row by row, four floats each in the order red, green, blue, alpha, with the colours
// premultiplied. The zero fill makes a new image fully transparent, which Crop, FitInto and Rotate
// rely on for the parts they do not write.
Image::Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f)
{
}

Rgba Image::Sample(float x, float y) const
{
    // Pixel centres lie at half coordinates, so after this shift a whole number means exactly one
    // pixel: Sample(0.5, 0.5) returns pixel (0, 0) unchanged.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Rgba out;
    // Walks the channels as an array, which needs r, g, b and a to be adjacent floats in that
    // order.
    float* o = &out.r;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            int xx = x0 + i, yy = y0 + j;
            // Neighbours outside the picture count as transparent, so the border fades out softly.
            // At x = 0 half of the weight falls on column -1 and is dropped, which leaves half of
            // column 0. DrawImage gets its smooth edges this way.
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const float* p = At(xx, yy);
            for (int c = 0; c < 4; ++c)
                o[c] += p[c] * wgt;
        }
    return out;
}

void Image::Blend(int x, int y, Color c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
    // The colour comes in straight, so multiplying it by this alpha premultiplies it for the
    // source-over mix below. Coverage is the share of the pixel that the shape fills.
    float a = Clamp01(c.a * coverage);
    float* p = At(x, y);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// --- Loading and conversion ---

Image LoadWebp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw BakeError("cannot open picture " + path);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    uint8_t* rgba = WebPDecodeRGBA(data.data(), data.size(), &w, &h);
    if (!rgba) throw BakeError("cannot decode WebP picture " + path);
    // The decoder returns straight alpha in a buffer of its own. FromRgba8 copies and
    // premultiplies it, so the buffer can be released right after with the library's own function.
    Image img = FromRgba8(w, h, rgba);
    WebPFree(rgba);
    return img;
}

std::vector<uint8_t> ToRgba8(const Image& img)
{
    std::vector<uint8_t> out(static_cast<size_t>(img.w) * img.h * 4);
    for (size_t i = 0; i < out.size() / 4; ++i)
    {
        const float* p = &img.px[i * 4];
        float a = Clamp01(p[3]);
        uint8_t a8 = static_cast<uint8_t>(a * 255 + 0.5f);
        out[i * 4 + 3] = a8;
        // A pixel whose alpha rounds to zero gets black as its colour. This also keeps the
        // division below away from zero, and makes invisible pixels come out identical.
        if (!a8)
        {
            out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = 0;
            continue;
        }
        float inv = 1.0f / a;
        // Divides the premultiplied colour by alpha and rounds to the nearest step: 0.25 at alpha
        // 0.5 is a straight 0.5 and is written as 128.
        for (int c = 0; c < 3; ++c)
            out[i * 4 + c] = static_cast<uint8_t>(Clamp01(p[c] * inv) * 255 + 0.5f);
    }
    return out;
}

Image FromRgba8(int w, int h, const uint8_t* rgba)
{
    Image img(w, h);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    {
        float a = rgba[i * 4 + 3] / 255.0f;
        // Premultiplies, so the colour of a fully transparent pixel is lost here and ToRgba8
        // cannot bring it back.
        for (int c = 0; c < 3; ++c)
            img.px[i * 4 + c] = rgba[i * 4 + c] / 255.0f * a;
        img.px[i * 4 + 3] = a;
    }
    return img;
}

// --- Resizing, cropping and placing ---

Image Resize(const Image& src, int w, int h)
{
    // An unchanged size returns an exact copy, since the filter would soften the picture even at a
    // ratio of 1. For other sizes the source needs at least one pixel, because the index clamps
    // below need a valid last index.
    if (w == src.w && h == src.h) return src;
    std::vector<Taps> tx = BuildTaps(src.w, w), ty = BuildTaps(src.h, h);
    Image mid(w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < w; ++x)
        {
            float acc[4] = {0, 0, 0, 0};
            const Taps& t = tx[x];
            for (size_t i = 0; i < t.weights.size(); ++i)
            {
                // Taps that reach past the border repeat the edge pixel, so an opaque picture
                // stays opaque up to its edge.
                int sx = std::clamp(t.first + static_cast<int>(i), 0, src.w - 1);
                const float* p = src.At(sx, y);
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * t.weights[i];
            }
            std::copy(acc, acc + 4, mid.At(x, y));
        }
    Image out(w, h);
    for (int y = 0; y < h; ++y)
    {
        const Taps& t = ty[y];
        for (int x = 0; x < w; ++x)
        {
            float acc[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < t.weights.size(); ++i)
            {
                int sy = std::clamp(t.first + static_cast<int>(i), 0, src.h - 1);
                const float* p = mid.At(x, sy);
                for (int c = 0; c < 4; ++c)
                    acc[c] += p[c] * t.weights[i];
            }
            float* o = out.At(x, y);
            std::copy(acc, acc + 4, o);
            // Clamping waits until the second pass. Doing it on the intermediate image would cut
            // off overshoot that the vertical weights may still cancel.
            ClampPremultiplied(o);
        }
    }
    return out;
}

Image Crop(const Image& src, int x, int y, int w, int h)
{
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            int sx = x + i, sy = y + j;
            // The rectangle may reach outside the source, and those pixels stay transparent. Trim
            // and WithShadow use this to add a margin by passing a corner that can be negative.
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            std::copy(src.At(sx, sy), src.At(sx, sy) + 4, out.At(i, j));
        }
    return out;
}

Box AlphaBounds(const Image& img, float threshold)
{
    // Starts inside out, so the first matching pixel sets all four sides. x1 and y1 lie one past
    // the last match, which makes the width x1 - x0. With no match the box still counts as empty
    // and a default one is returned.
    Box b{img.w, img.h, 0, 0};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.Alpha(x, y) >= threshold)
            {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1);
                b.y1 = std::max(b.y1, y + 1);
            }
    if (b.Empty()) return {};
    return b;
}

Image Trim(const Image& src, int margin)
{
    Box b = AlphaBounds(src);
    // A picture with nothing visible comes back whole, margin or not, because there is no box to
    // cut to.
    if (b.Empty()) return src;
    return Crop(src, b.x0 - margin, b.y0 - margin, b.x1 - b.x0 + 2 * margin, b.y1 - b.y0 + 2 * margin);
}

void DrawImage(Image& dst, const Image& src, const Placement& p)
{
    if (src.Empty() || p.height <= 0) return;
    // Pre-filter to the drawn size so that shrinking does not alias; rotation then only
    // needs bilinear sampling.
    float scale = p.height / src.h;
    // The height sets the scale and the width follows, which keeps the proportions. At least one
    // pixel remains per side, so a very thin picture does not vanish.
    int sw = std::max(1, static_cast<int>(std::lround(src.w * scale)));
    int sh = std::max(1, static_cast<int>(std::lround(src.h * scale)));
    Image scaled = Resize(src, sw, sh);
    float rad = p.degrees * 3.14159265f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    float hw = sw * 0.5f, hh = sh * 0.5f;
    // Half the diagonal covers the picture at any angle, and the 2 extra pixels leave room for the
    // soft edge. The loop is then limited to this square clipped to dst, so a placement partly or
    // wholly outside is fine.
    float ext = std::sqrt(hw * hw + hh * hh) + 2;
    int x0 = std::max(0, static_cast<int>(std::floor(p.centre.x - ext)));
    int x1 = std::min(dst.w, static_cast<int>(std::ceil(p.centre.x + ext)));
    int y0 = std::max(0, static_cast<int>(std::floor(p.centre.y - ext)));
    int y1 = std::min(dst.h, static_cast<int>(std::ceil(p.centre.y + ext)));
    float k = p.alpha * p.tint.a;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Screen rotation is counter-clockwise with y down, so invert with the transpose.
            float dx = x + 0.5f - p.centre.x, dy = y + 0.5f - p.centre.y;
            // Walks the target pixels and looks up where each came from, which leaves no holes. At
            // 90 degrees the pixel above the centre, (0, -1), maps to (1, 0), so the right side of
            // the source ends up on top.
            float sx = cs * dx - sn * dy, sy = sn * dx + cs * dy;
            // Flipping after the rotation is undone mirrors the picture itself, so the angle on
            // screen stays the same.
            if (p.flipX) sx = -sx;
            Rgba s = scaled.Sample(sx + hw, sy + hh);
            if (s.a <= 0) continue;
            float* d = dst.At(x, y);
            // k holds the opacity and the tint's alpha. It scales the colours as well as alpha
            // because they are premultiplied; the tint's red, green and blue multiply the colours
            // alone.
            float sr = s.r * p.tint.r * k, sg = s.g * p.tint.g * k, sb = s.b * p.tint.b * k, sa = s.a * k;
            d[0] = sr + d[0] * (1 - sa);
            d[1] = sg + d[1] * (1 - sa);
            d[2] = sb + d[2] * (1 - sa);
            d[3] = sa + d[3] * (1 - sa);
        }
}

Image FitInto(const Image& src, int w, int h, std::array<float, 4> box)
{
    Box b = AlphaBounds(src);
    Image out(w, h);
    if (b.Empty()) return out;
    Image vis = Crop(src, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    float bw = (box[2] - box[0]) * w, bh = (box[3] - box[1]) * h;
    // The smaller ratio makes the picture fit both ways. With a box of {0.1, 0.1, 0.9, 0.9} on a
    // 100 by 100 canvas and a visible part of 40 by 20, the ratios are 2 and 4, so it is drawn 80
    // by 40, centred on (50, 50).
    float s = std::min(bw / vis.w, bh / vis.h);
    Placement p;
    p.centre = {(box[0] + box[2]) * 0.5f * w, (box[1] + box[3]) * 0.5f * h};
    p.height = vis.h * s;
    DrawImage(out, vis, p);
    return out;
}

Image Rotate(const Image& src, float degrees)
{
    // The canvas grows to hold the turned picture, so no corner is cut off.
    float rad = degrees * 3.14159265f / 180.0f;
    float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    // Size of the box around the turned rectangle, rounded up. A 40 by 20 picture at 30 degrees
    // needs 44.6 by 37.3, so the canvas is 45 by 38.
    int w = static_cast<int>(std::ceil(src.w * cs + src.h * sn));
    int h = static_cast<int>(std::ceil(src.w * sn + src.h * cs));
    Image out(w, h);
    Placement p;
    p.centre = {w * 0.5f, h * 0.5f};
    // Keeping the source height means a scale of 1, so the picture is sampled once and not resized
    // as well.
    p.height = static_cast<float>(src.h);
    p.degrees = degrees;
    DrawImage(out, src, p);
    return out;
}

void Over(Image& dst, const Image& src, int dx, int dy)
{
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
        {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
            const float* s = src.At(x, y);
            float* d = dst.At(tx, ty);
            // Source-over on premultiplied values, one formula for the colours and alpha alike. An
            // opaque source replaces the target and a transparent one leaves it as it was.
            for (int c = 0; c < 4; ++c)
                d[c] = s[c] + d[c] * (1 - s[3]);
        }
}

// --- Colour changes ---

void RgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    v = mx;
    float d = mx - mn;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue and get 0, the same as red. A Recolor rule whose hue range includes 0
    // therefore matches greys too, unless its minSat keeps them out.
    if (d <= 1e-6f)
    {
        h = 0;
        return;
    }
    // Adding 6 before the remainder keeps the hue positive on the side of red towards blue: (1, 0,
    // 0.5) gives -0.5 + 6 = 5.5, so 330 degrees.
    if (mx == r)
        h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (mx == g)
        h = 60 * ((b - r) / d + 2);
    else
        h = 60 * ((r - g) / d + 4);
}

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    // Two remainders bring any angle into 0 to 360, negative ones included: -30 becomes 330.
    // Recolor depends on this because it shifts hues without wrapping them.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    // c is the spread between the largest and smallest channel, x the middle channel above the
    // smallest, and m the smallest itself. Hue 330 at full saturation and value gives c = 1, x =
    // 0.5 and m = 0, so (1, 0, 0.5).
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1)), m = v - c;
    float rr = 0, gg = 0, bb = 0;
    int sector = static_cast<int>(h / 60) % 6;
    switch (sector)
    {
    case 0:
        rr = c, gg = x;
        break;
    case 1:
        rr = x, gg = c;
        break;
    case 2:
        gg = c, bb = x;
        break;
    case 3:
        gg = x, bb = c;
        break;
    case 4:
        rr = x, bb = c;
        break;
    default:
        rr = c, bb = x;
        break;
    }
    r = rr + m, g = gg + m, b = bb + m;
}

Image Recolor(const Image& src, const RecolorRule& rule)
{
    Image out = src;
    // Gives 1 inside the hue range and fades to 0 over the next 12 degrees, so that a recoloured
    // area has no hard rim where the hue drifts.
    auto hueWeight = [&](float hh)
    {
        if (rule.hueFrom <= 0 && rule.hueTo >= 360) return 1.0f;
        auto dist = [](float a, float b)
        {
            float d = std::fabs(a - b);
            return std::min(d, 360 - d);
        };
        // When hueFrom is larger than hueTo the range runs through 0: from 330 to 30 it accepts
        // 350 and 10 but not 180.
        bool inside = rule.hueFrom <= rule.hueTo ? (hh >= rule.hueFrom && hh <= rule.hueTo)
                                                 : (hh >= rule.hueFrom || hh <= rule.hueTo);
        if (inside) return 1.0f;
        float d = std::min(dist(hh, rule.hueFrom), dist(hh, rule.hueTo));
        return 1 - Smoothstep(0, 12, d);
    };
    auto rangeWeight = [](float x, float lo, float hi)
    {
        constexpr float soft = 0.06f;
        float w = 1;
        // The ramp is centred on the limit, from 0.06 below to 0.06 above. A limit of 0 or 1 has
        // no ramp, as otherwise values right at the end of the scale would be weakened by a rule
        // that sets no bound.
        if (lo > 0) w *= Smoothstep(lo - soft, lo + soft, x);
        if (hi < 1) w *= 1 - Smoothstep(hi - soft, hi + soft, x);
        return w;
    };
    for (size_t i = 0; i < out.px.size(); i += 4)
    {
        float* p = &out.px[i];
        float a = p[3];
        if (a <= 0) continue;
        if (rule.hasBox)
        {
            // The box is given as fractions of the picture and tested at pixel centres, so one
            // rule fits any picture size. Unlike the other conditions it cuts off sharply.
            float fx = (static_cast<float>((i / 4) % out.w) + 0.5f) / out.w;
            float fy = (static_cast<float>((i / 4) / out.w) + 0.5f) / out.h;
            if (fx < rule.box[0] || fx > rule.box[2] || fy < rule.box[1] || fy > rule.box[3]) continue;
        }
        float r = Clamp01(p[0] / a), g = Clamp01(p[1] / a), b = Clamp01(p[2] / a);
        float hh, s, v;
        RgbToHsv(r, g, b, hh, s, v);
        float wgt = hueWeight(hh) * rangeWeight(s, rule.minSat, rule.maxSat) *
                    rangeWeight(v, rule.minVal, rule.maxVal);
        if (wgt <= 0) continue;
        // rule.hue is the new hue itself when setHue is on, and otherwise an angle added to the
        // old one.
        float nh = rule.setHue ? rule.hue : hh + rule.hue;
        float ns = Clamp01(s * rule.satScale + rule.satAdd);
        float nv = Clamp01(v * rule.valScale + rule.valAdd);
        float nr, ng, nb;
        HsvToRgb(nh, ns, nv, nr, ng, nb);
        // Mixes the old and new colour by the weight, then premultiplies again. Alpha is not
        // changed, so the shape of the picture stays the same.
        p[0] = (r + (nr - r) * wgt) * a;
        p[1] = (g + (ng - g) * wgt) * a;
        p[2] = (b + (nb - b) * wgt) * a;
    }
    return out;
}

Image Tintable(const Image& src, float lo, float hi)
{
    Image out = src;
    for (size_t i = 0; i < out.px.size(); i += 4)
    {
        float* p = &out.px[i];
        float a = p[3];
        if (a <= 0) continue;
        // Brightness of the straight colour, hence the division by alpha. It is then squeezed into
        // lo to hi: with 0.5 and 1, a brightness of 0.2 becomes 0.6. A lo above zero lets even
        // black parts take on colour when a tint multiplies them.
        float lum = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / a;
        float gval = lo + (hi - lo) * Clamp01(lum);
        p[0] = p[1] = p[2] = gval * a;
    }
    return out;
}

Image Silhouette(const Image& src, Color c)
{
    Image out = src;
    for (size_t i = 0; i < out.px.size(); i += 4)
    {
        // Keeps the shape and its soft edges and scales them by the colour's own alpha: 0.8 under
        // a colour of alpha 0.5 becomes 0.4.
        float a = out.px[i + 3] * c.a;
        out.px[i] = c.r * a;
        out.px[i + 1] = c.g * a;
        out.px[i + 2] = c.b * a;
        out.px[i + 3] = a;
    }
    return out;
}

// --- Blur, shadow and outline ---

Image GaussianBlur(const Image& src, float sigma)
{
    Image out(src.w, src.h);
    std::vector<float> plane(static_cast<size_t>(src.w) * src.h);
    for (int c = 0; c < 4; ++c)
    {
        // Each channel is blurred on its own. This works because the values are premultiplied:
        // transparent pixels add no colour of their own to their neighbours.
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = src.px[i * 4 + c];
        // Transparent outside the picture: pad by blurring a zero border in.
        std::vector<float> blurred = BlurPlane(plane, src.w, src.h, sigma);
        for (size_t i = 0; i < plane.size(); ++i)
            out.px[i * 4 + c] = blurred[i];
    }
    return out;
}

Image WithShadow(const Image& src, Color shadow, float blur, V2 offset)
{
    Image out(src.w, src.h);
    Box b = AlphaBounds(src);
    if (!b.Empty())
    {
        // Blur only the picture's own area (plus the blur's reach).
        int m = static_cast<int>(std::ceil(blur * 3)) + 1;
        // The margin is one pixel wider than the blur reaches, so the shadow can fade out inside
        // the part: a blur of 2 reaches 6 pixels and m is 7.
        Image part = Crop(src, b.x0 - m, b.y0 - m, b.x1 - b.x0 + 2 * m, b.y1 - b.y0 + 2 * m);
        Image sh = GaussianBlur(Silhouette(part, shadow), blur);
        // Moves the part back to its place in the picture plus the offset, rounded to whole
        // pixels. The canvas does not grow, so a shadow that passes its edge is cut off there.
        Over(out, sh, b.x0 - m + static_cast<int>(std::lround(offset.x)),
             b.y0 - m + static_cast<int>(std::lround(offset.y)));
    }
    Over(out, src);
    return out;
}

Image OutlineDrawing(const Image& src, const OutlineStyle& style)
{
    const int w = src.w, h = src.h;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> inside(n), outside(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Splits the picture at half opacity. Both masks are needed because a distance transform
        // gives 0 on its own seeds: one measures outward from the shape, the other inward from the
        // background.
        inside[i] = src.px[i * 4 + 3] >= 0.5f;
        outside[i] = !inside[i];
    }
    // Signed distance to the contour (negative inside), smoothed a little so that the
    // staircase of the pixel mask does not show in the line.
    std::vector<float> dOut = DistanceToSeeds(inside, w, h), dIn = DistanceToSeeds(outside, w, h);
    std::vector<float> sd(n);
    // Taking off half a pixel puts zero on the border between two neighbouring pixels: the first
    // one outside gets 0.5 and the first one inside -0.5. Nothing beyond the canvas is a seed, so
    // a shape that touches the canvas edge has no contour along it.
    for (size_t i = 0; i < n; ++i)
        sd[i] = inside[i] ? -(dIn[i] - 0.5f) : dOut[i] - 0.5f;
    sd = BlurPlane(sd, w, h, 1.0f);

    // Inner edges: Canny-style ridges of the colour gradient of the picture over white.
    std::vector<uint8_t> edge(n, 0);
    if (style.innerWidth > 0)
    {
        std::vector<float> ch[3];
        for (int c = 0; c < 3; ++c)
        {
            ch[c].resize(n);
            for (size_t i = 0; i < n; ++i)
                ch[c][i] = src.px[i * 4 + c] + (1 - src.px[i * 4 + 3]);
            ch[c] = BlurPlane(ch[c], w, h, 1.4f);
        }
        std::vector<float> mag(n, 0), gxs(n, 0), gys(n, 0);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                float gx = 0, gy = 0, m = 0;
                for (int c = 0; c < 3; ++c)
                {
                    auto v = [&](int xx, int yy) { return ch[c][static_cast<size_t>(yy) * w + xx]; };
                    // Sobel difference. The weights add up to 4 on each side across 2 pixels, so
                    // dividing by 8 gives the slope per pixel: a ramp of 0.1 per pixel yields 0.1.
                    float cx = (v(x + 1, y - 1) + 2 * v(x + 1, y) + v(x + 1, y + 1) - v(x - 1, y - 1) -
                                2 * v(x - 1, y) - v(x - 1, y + 1)) /
                               8;
                    float cy = (v(x - 1, y + 1) + 2 * v(x, y + 1) + v(x + 1, y + 1) - v(x - 1, y - 1) -
                                2 * v(x, y - 1) - v(x + 1, y - 1)) /
                               8;
                    float mc = cx * cx + cy * cy;
                    // The strongest channel decides, so two colours of equal brightness still form
                    // an edge. Adding the channels up could let opposite slopes cancel out.
                    if (mc > m)
                    {
                        m = mc;
                        gx = cx;
                        gy = cy;
                    }
                }
                size_t i = static_cast<size_t>(y) * w + x;
                // Per-pixel gradient in colour units per pixel, scaled to a 256-pixel picture
                // so that the threshold does not depend on the drawing's size.
                mag[i] = std::sqrt(m) * (w / 256.0f);
                gxs[i] = gx;
                gys[i] = gy;
            }
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                size_t i = static_cast<size_t>(y) * w + x;
                // Besides weak gradients this skips pixels less than a contour width inside the
                // shape, where the silhouette's own edge would otherwise be drawn a second time.
                if (mag[i] < style.innerThreshold || sd[i] > -style.contourWidth) continue;
                // Keep the pixel only where the gradient peaks across the edge.
                float ang = std::atan2(gys[i], gxs[i]);
                // Rounds the gradient direction to one of the eight neighbours: 20 degrees gives
                // (1, 0) and 45 degrees gives (1, 1). The loops stay one pixel off the border, so
                // both neighbours exist.
                int ox = static_cast<int>(std::lround(std::cos(ang)));
                int oy = static_cast<int>(std::lround(std::sin(ang)));
                float a = mag[static_cast<size_t>(y + oy) * w + (x + ox)];
                float b = mag[static_cast<size_t>(y - oy) * w + (x - ox)];
                // Ties count as peaks, so an edge whose strength is equal on two pixels keeps both
                // and does not disappear.
                if (mag[i] >= a && mag[i] >= b) edge[i] = 1;
            }
        // Drop specks: an edge pixel needs a few edge neighbours to be part of a line.
        std::vector<uint8_t> kept(n, 0);
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x)
            {
                size_t i = static_cast<size_t>(y) * w + x;
                if (!edge[i]) continue;
                int count = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int k = -2; k <= 2; ++k)
                        count += edge[static_cast<size_t>(y + j) * w + (x + k)];
                // The count covers a 5 by 5 window and includes the pixel itself, so at least
                // three others are needed. Results go into a separate mask so that removing one
                // pixel does not change the count of the next.
                kept[i] = count >= 4;
            }
        edge.swap(kept);
    }
    std::vector<float> dEdge;
    bool anyEdge = std::find(edge.begin(), edge.end(), 1) != edge.end();
    // dEdge stays empty when there are no inner edges, so it may be read only when anyEdge is set,
    // as the loop below does.
    if (anyEdge) dEdge = DistanceToSeeds(edge, w, h);

    Image out(w, h);
    for (size_t i = 0; i < n; ++i)
    {
        // Turns distance into coverage with a ramp one pixel wide. For a contour width of 4 the
        // line is solid up to 1.5 pixels from the contour, half covered at 2 and gone at 2.5.
        float contour = Clamp01(style.contourWidth * 0.5f - std::fabs(sd[i]) + 0.5f);
        // The factor 0.85 keeps inner lines a little fainter than the contour.
        float inner = anyEdge ? Clamp01(style.innerWidth * 0.5f - dEdge[i] + 0.5f) * 0.85f : 0;
        float fillCov = Clamp01(0.5f - sd[i]) * style.fill.a;
        float* p = &out.px[i * 4];
        // Fill first, then the lines over it.
        p[0] = style.fill.r * fillCov;
        p[1] = style.fill.g * fillCov;
        p[2] = style.fill.b * fillCov;
        p[3] = fillCov;
        // Taking the larger value and not the sum keeps the line evenly dark where an inner line
        // runs into the contour.
        float lc = std::max(contour, inner) * style.line.a;
        p[0] = style.line.r * lc + p[0] * (1 - lc);
        p[1] = style.line.g * lc + p[1] * (1 - lc);
        p[2] = style.line.b * lc + p[2] * (1 - lc);
        p[3] = lc + p[3] * (1 - lc);
    }
    return out;
}
} // namespace KidGameTavlo::Baker
