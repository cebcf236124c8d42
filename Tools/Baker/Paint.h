// 2D vector painting for the baker's procedural pictures.
//
// A shape is a signed distance function in pixels (negative inside, y down); filling it
// gives one-pixel antialiased edges at any size. A paint gives the colour at a point, so
// gradients and shading are plain functions too.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Image.h"

namespace KidGameTavlo::Baker
{
using Shape = std::function<float(V2)>;
using PaintFn = std::function<Color(V2)>;

namespace Sdf
{
float Circle(V2 p, V2 c, float r);
float Ellipse(V2 p, V2 c, V2 radii);
float RoundBox(V2 p, V2 c, V2 half, float radius);
float Capsule(V2 p, V2 a, V2 b, float r);
float Polygon(V2 p, const std::vector<V2>& pts);
// Closed ring of the given radius and thickness.
float Ring(V2 p, V2 c, float r, float thickness);
// Regular star polygon (points upward at rotation 0).
std::vector<V2> StarPoints(V2 c, float outer, float inner, int points, float degrees = 0);
// Points of a quadratic Bezier curve, for thick strokes along it.
std::vector<V2> Bezier(V2 a, V2 ctrl, V2 b, int steps);
// A thick open polyline.
float Polyline(V2 p, const std::vector<V2>& pts, float r);
inline float Union(float a, float b)
{
    return a < b ? a : b;
}
inline float Subtract(float a, float b)
{
    return a > -b ? a : -b;
}
inline float Intersect(float a, float b)
{
    return a > b ? a : b;
}
// Smooth union with blend radius k.
float SmoothUnion(float a, float b, float k);
} // namespace Sdf

PaintFn Solid(Color c);
PaintFn Linear(V2 a, V2 b, Color ca, Color cb);
PaintFn Radial(V2 c, float r, Color inner, Color outer);

void Fill(Image& img, const Shape& shape, const PaintFn& paint, float opacity = 1);
void Fill(Image& img, const Shape& shape, Color c);
// Line of the given width centred on the shape's edge.
void Stroke(Image& img, const Shape& shape, float width, Color c);
// A soft elliptical glow (Gaussian falloff) blended over the picture, clipped to `clip`
// when one is given.
void Glow(Image& img, V2 c, V2 radii, Color color, const Shape& clip = nullptr);
// Fills the whole canvas (vertical gradient between the two colours).
void VerticalGradient(Image& img, Color top, Color bottom);

// A closed path of straight and quadratic segments flattened to a polygon: segment i runs from
// pts[i] to pts[(i + 1) % n], curved through ctrls[i] when that entry has a value (a missing
// entry is straight); a curve becomes curveSteps straight pieces.
std::vector<V2> FlattenClosedPath(const std::vector<V2>& pts, const std::vector<std::optional<V2>>& ctrls,
                                  int curveSteps);
// The picture cut to a figure: the inside of polygon (pixels, y down) is filled with the
// picture's own colours, stretched out from its nearest opaque pixels where it does not
// cover the figure; everything outside is cut away, and a band of rimWidth pixels inside the
// edge is darkened to rimShade of its colour, so the figure's edge is the polygon exactly.
Image CutToFigure(const Image& src, const std::vector<V2>& polygon, float rimWidth, float rimShade);
} // namespace KidGameTavlo::Baker
