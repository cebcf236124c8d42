// tavlo_page_author: draws the five colouring pages and writes them as indexed PNGs.
//
//   tavlo_page_author Content/ColoringPages
//
// Each page is a few filled shapes painted in order (a later shape covers an earlier one);
// a shape's label is its region number. Borders between different labels become the
// outline (index 255, about five pixels wide), and a few extra strokes (the boat's mast,
// the butterfly's feelers, the fish's smile) are drawn as outline too. The palette gives
// every region the crayon colour it expects, so a paint program shows the finished example,
// while the index still carries the region number the game reads. The written PNGs are the
// source the baker reads; run this again only to change the drawings.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ColoringPages.h"
#include "Paint.h"
#include "Png.h"

using namespace KidGameTavlo::Baker;

namespace
{
struct Region
{
    int label;
    std::function<float(V2)> shape; // signed distance in page pixels
};

struct Stroke
{
    std::function<float(V2)> shape; // drawn as outline where < 0
};

struct Page
{
    std::string name;
    std::vector<Region> regions;
    std::vector<Stroke> strokes;
};

V2 Rot(V2 p, V2 c, float deg)
{
    float r = deg * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    V2 d = p - c;
    return {c.x + cs * d.x + sn * d.y, c.y - sn * d.x + cs * d.y};
}

IndexedImage Rasterise(const Page& page)
{
    IndexedImage img;
    img.w = kPageWidth;
    img.h = kPageHeight;
    std::vector<uint8_t> label(static_cast<size_t>(img.w) * img.h, 0);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
        {
            V2 p{x + 0.5f, y + 0.5f};
            for (const Region& r : page.regions)
                if (r.shape(p) < 0) label[static_cast<size_t>(y) * img.w + x] = static_cast<uint8_t>(r.label);
        }
    img.index = label;
    // Outline: every pixel within two pixels of a different label.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
        {
            uint8_t self = label[static_cast<size_t>(y) * img.w + x];
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                {
                    if (dx * dx + dy * dy > 5) continue;
                    int xx = x + dx, yy = y + dy;
                    uint8_t other = (xx < 0 || yy < 0 || xx >= img.w || yy >= img.h)
                                        ? 0
                                        : label[static_cast<size_t>(yy) * img.w + xx];
                    edge = other != self;
                }
            if (edge) img.index[static_cast<size_t>(y) * img.w + x] = 255;
        }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            for (const Stroke& s : page.strokes)
                if (s.shape({x + 0.5f, y + 0.5f}) < 0) img.index[static_cast<size_t>(y) * img.w + x] = 255;
    return img;
}

// Crayon colours of the colouring game, by crayon index.
const uint8_t kCrayons[7][3] = {{242, 87, 92},  {255, 148, 56},  {255, 214, 61}, {92, 204, 112},
                                {71, 173, 250}, {173, 117, 240}, {255, 138, 189}};

std::vector<Page> Pages()
{
    using namespace Sdf;
    std::vector<Page> pages;

    // House: 1 wall (yellow), 2 roof (red), 3 door (orange), 4 and 5 windows (blue).
    pages.push_back({"House",
                     {
                         {1,
                          [](V2 p) {
                              return RoundBox(p, {192, 224}, {98, 70}, 4);
                          }},
                         {2,
                          [](V2 p) {
                              return Polygon(p, {{192, 40}, {322, 160}, {62, 160}}) - 4;
                          }},
                         {3,
                          [](V2 p) {
                              return Union(RoundBox(p, {192, 252}, {26, 42}, 4), Circle(p, {192, 214}, 26));
                          }},
                         {4,
                          [](V2 p) {
                              return RoundBox(p, {130, 206}, {26, 24}, 5);
                          }},
                         {5,
                          [](V2 p) {
                              return RoundBox(p, {254, 206}, {26, 24}, 5);
                          }},
                     },
                     {{[](V2 p) {
                         return Capsule(p, {40, 296}, {344, 296}, 2.5f);
                     }}}});

    // Butterfly: 1 and 2 upper wings (purple), 3 and 4 lower wings (pink), 5 body (yellow).
    pages.push_back({"Butterfly",
                     {
                         {1,
                          [](V2 p) {
                              return Ellipse(Rot(p, {122, 118}, 25), {122, 118}, {78, 62});
                          }},
                         {2,
                          [](V2 p) {
                              return Ellipse(Rot(p, {262, 118}, -25), {262, 118}, {78, 62});
                          }},
                         {3,
                          [](V2 p) {
                              return Ellipse(Rot(p, {134, 222}, -20), {134, 222}, {58, 48});
                          }},
                         {4,
                          [](V2 p) {
                              return Ellipse(Rot(p, {250, 222}, 20), {250, 222}, {58, 48});
                          }},
                         {5,
                          [](V2 p) {
                              return Union(Capsule(p, {192, 100}, {192, 268}, 18), Circle(p, {192, 84}, 24));
                          }},
                     },
                     {{[](V2 p) {
                          return Polyline(p, Bezier({182, 64}, {170, 30}, {146, 22}, 16), 2.5f);
                      }},
                      {[](V2 p) {
                          return Polyline(p, Bezier({202, 64}, {214, 30}, {238, 22}, 16), 2.5f);
                      }},
                      {[](V2 p) {
                          return Circle(p, {144, 22}, 6);
                      }},
                      {[](V2 p) {
                          return Circle(p, {240, 22}, 6);
                      }}}});

    // Rocket: 1 nose (red), 2 left fin (red), 3 flame (orange), 4 window (blue), 5 right fin
    // (red), 6 body (yellow).
    auto hull = [](V2 p) { return Intersect(Ellipse(p, {192, 178}, {50, 132}), p.y - 252); };
    pages.push_back({"Rocket",
                     {
                         {2,
                          [](V2 p) {
                              return Polygon(p, {{160, 178}, {104, 268}, {112, 286}, {164, 250}}) - 3;
                          }},
                         {5,
                          [](V2 p) {
                              return Polygon(p, {{224, 178}, {280, 268}, {272, 286}, {220, 250}}) - 3;
                          }},
                         {3,
                          [](V2 p) {
                              return Polygon(p, {{162, 246}, {222, 246}, {192, 312}}) - 4;
                          }},
                         {6, hull},
                         {1, [hull](V2 p) { return Intersect(hull(p), p.y - 104); }},
                         {4,
                          [](V2 p) {
                              return Circle(p, {192, 164}, 26);
                          }},
                     },
                     {}});

    // Fish: 1 body (orange), 2 top fin (yellow), 3 bottom fin (yellow), 4 eye (blue), 5 tail
    // (orange), 6 stripe at the back of the body (purple).
    auto body = [](V2 p) { return Ellipse(p, {168, 160}, {116, 78}); };
    pages.push_back({"Fish",
                     {
                         {5,
                          [](V2 p) {
                              return Polygon(p, {{262, 160}, {356, 82}, {366, 238}}) - 6;
                          }},
                         {2,
                          [](V2 p) {
                              return Polygon(p, {{118, 122}, {166, 34}, {234, 120}}) - 4;
                          }},
                         {3,
                          [](V2 p) {
                              return Polygon(p, {{144, 214}, {186, 290}, {224, 214}}) - 4;
                          }},
                         {1, body},
                         {6, [body](V2 p) { return Intersect(body(p), 226 - p.x); }},
                         {4,
                          [](V2 p) {
                              return Circle(p, {108, 140}, 25);
                          }},
                     },
                     {{[](V2 p) {
                          return Circle(p, {102, 134}, 7);
                      }},
                      {[](V2 p) {
                          return Polyline(p, Bezier({62, 178}, {80, 196}, {100, 186}, 12), 2.5f);
                      }}}});

    // Boat: 1 hull (red), 2 big sail (blue), 3 small sail (yellow), 4 flag (pink).
    pages.push_back({"Boat",
                     {
                         {1,
                          [](V2 p) {
                              return Polygon(p, {{52, 222}, {332, 222}, {290, 284}, {94, 284}}) - 4;
                          }},
                         {2,
                          [](V2 p) {
                              return Polygon(p, {{204, 72}, {204, 206}, {314, 206}}) - 3;
                          }},
                         {3,
                          [](V2 p) {
                              return Polygon(p, {{180, 96}, {180, 206}, {92, 206}}) - 3;
                          }},
                         {4,
                          [](V2 p) {
                              return Polygon(p, {{198, 20}, {198, 62}, {262, 41}}) - 3;
                          }},
                     },
                     {{[](V2 p) {
                          return Capsule(p, {192, 18}, {192, 222}, 4);
                      }},
                      {[](V2 p)
                       {
                           float wave = 300 + 6 * std::sin(p.x / 14.0f);
                           return (p.x > 24 && p.x < 360) ? std::fabs(p.y - wave) - 2.5f : 1.0f;
                       }}}});
    return pages;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: tavlo_page_author <Content/ColoringPages>\n");
        return 2;
    }
    std::string dir = argv[1];
    try
    {
        std::vector<PageSpec> pageList = LoadPageList(dir + "/pages.json");
        for (const Page& page : Pages())
        {
            const PageSpec* pageDef = nullptr;
            for (const PageSpec& s : pageList)
                if (s.name == page.name) pageDef = &s;
            if (!pageDef) throw BakeError("pages.json does not list \"" + page.name + "\"");
            IndexedImage img = Rasterise(page);
            img.palette.assign(256, {200, 200, 200});
            img.palette[0] = {255, 253, 245};
            img.palette[255] = {72, 48, 54};
            for (size_t r = 0; r < pageDef->colors.size(); ++r)
            {
                int c = pageDef->colors[r];
                if (c >= 0 && c < 7) img.palette[r + 1] = {kCrayons[c][0], kCrayons[c][1], kCrayons[c][2]};
            }
            ValidatePage(*pageDef, img);
            WriteIndexedPng(dir + "/" + page.name + ".png", img);
            std::printf("wrote %s/%s.png\n", dir.c_str(), page.name.c_str());
        }
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tavlo_page_author: error: %s\n", e.what());
        return 1;
    }
}
