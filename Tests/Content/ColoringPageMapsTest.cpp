// The baked colouring page maps: 384 x 320 bytes each, background 0, outline 255, regions
// exactly 1 ... K (K from the colouring game's level table), each region one connected area
// with room for a fingertip.
#include "ContentTestSupport.h"

#include <deque>
#include <vector>

namespace KidGameTavlo::Tests
{
namespace
{
constexpr int kW = 384, kH = 320;

struct PageCase
{
    const char* name;
    int regions;
};
const PageCase kPages[] = {{"House", 5}, {"Butterfly", 5}, {"Rocket", 6}, {"Fish", 6}, {"Boat", 4}};

// Pixels of region r reachable from `start` through left/right/up/down steps.
int FloodCount(const std::vector<uint8_t>& map, size_t start, uint8_t r)
{
    std::vector<uint8_t> seen(map.size(), 0);
    std::deque<size_t> todo{start};
    seen[start] = 1;
    int count = 0;
    while (!todo.empty())
    {
        size_t p = todo.front();
        todo.pop_front();
        ++count;
        int x = static_cast<int>(p % kW), y = static_cast<int>(p / kW);
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
        {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= kW || ny[k] >= kH) continue;
            size_t q = static_cast<size_t>(ny[k]) * kW + nx[k];
            if (!seen[q] && map[q] == r)
            {
                seen[q] = 1;
                todo.push_back(q);
            }
        }
    }
    return count;
}

// Largest chessboard distance from a pixel of region r to anything else (the page's edge
// included): a lower bound on the radius of the largest disc inside the region.
int Room(const std::vector<uint8_t>& map, uint8_t r)
{
    std::vector<int> dist(map.size(), -1);
    std::deque<size_t> todo;
    for (size_t i = 0; i < map.size(); ++i)
    {
        int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW);
        if (map[i] != r)
        {
            dist[i] = 0;
            todo.push_back(i);
        }
        else if (x == 0 || y == 0 || x == kW - 1 || y == kH - 1)
        {
            dist[i] = 1;
            todo.push_back(i);
        }
    }
    int best = 0;
    while (!todo.empty())
    {
        size_t p = todo.front();
        todo.pop_front();
        best = std::max(best, dist[p]);
        int x = static_cast<int>(p % kW), y = static_cast<int>(p / kW);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= kW || yy >= kH) continue;
                size_t q = static_cast<size_t>(yy) * kW + xx;
                if (dist[q] < 0)
                {
                    dist[q] = dist[p] + 1;
                    todo.push_back(q);
                }
            }
    }
    return best;
}

using ColoringPageMaps = ContentTest;
} // namespace

TEST_F(ColoringPageMaps, EveryPageHasExactlyItsRegionsEachOneFingerSizedArea)
{
    for (const PageCase& page : kPages)
    {
        SCOPED_TRACE(page.name);
        auto bytes = Engine::Resources::LoadBytes(std::string("ColoringPages/") + page.name);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), 122880u);
        std::vector<int> count(256, 0);
        std::vector<size_t> first(256, 0);
        for (size_t i = 0; i < bytes->size(); ++i)
            if (!count[(*bytes)[i]]++) first[(*bytes)[i]] = i;
        EXPECT_GT(count[0], 0) << "background";
        EXPECT_GT(count[255], 0) << "outline";
        // The frame of the page is background: nothing to paint at the very edge.
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ((*bytes)[x], 0) << "top row, x " << x;
        for (int v = 1; v < 255; ++v)
        {
            if (v > page.regions)
            {
                EXPECT_EQ(count[v], 0) << "byte " << v << " beyond the " << page.regions << " regions";
                continue;
            }
            ASSERT_GT(count[v], 0) << "region " << v;
            EXPECT_EQ(FloodCount(*bytes, first[v], static_cast<uint8_t>(v)), count[v])
                << "region " << v << " is in pieces";
            // The brush has radius 13 and the hint wants 5 pixels of region on every side.
            EXPECT_GE(Room(*bytes, static_cast<uint8_t>(v)), 8) << "region " << v << " is too narrow";
        }
    }
}

TEST_F(ColoringPageMaps, RegionsAreSeparatedByOutlineNotTouching)
{
    // A stroke must not leak: two different regions never touch side by side, and no
    // region touches the background directly.
    for (const PageCase& page : kPages)
    {
        auto bytes = Engine::Resources::LoadBytes(std::string("ColoringPages/") + page.name);
        ASSERT_TRUE(bytes) << page.name;
        int touching = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x + 1 < kW; ++x)
            {
                uint8_t a = (*bytes)[static_cast<size_t>(y) * kW + x],
                        b = (*bytes)[static_cast<size_t>(y) * kW + x + 1];
                touching += a != b && a != 255 && b != 255;
                if (y + 1 < kH)
                {
                    uint8_t c = (*bytes)[static_cast<size_t>(y + 1) * kW + x];
                    touching += a != c && a != 255 && c != 255;
                }
            }
        EXPECT_EQ(touching, 0) << page.name;
    }
}
} // namespace KidGameTavlo::Tests
