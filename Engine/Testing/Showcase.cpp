/*
 * Builds a fixed scene that puts the UI drawing through its paces: sliced panels, text alignment
 * and wrapping, masking, a raw texture, a vertex-coloured mesh and a second canvas on top. Its
 * sprites and texture are computed pixel by pixel, so no image file is read. RegisterShowcaseScene
 * files the builder under kShowcaseScene, and loading that name runs BuildShowcase, which
 * assembles the nodes with Place, Panel and Label. Layout is written as offsets from an anchor:
 * those tied to the top left use negative y to go down, those at the bottom use positive y to go
 * up.
 */
#include "Engine/Testing/Showcase.h"

#include "Engine/Render/Texture.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Text/Font.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace KidGameTavlo::Engine::Testing
{
namespace
{
// Coverage of a rounded rectangle (size w x h, corner radius r) at pixel centre (x, y).
float RoundedCoverage(float x, float y, float w, float h, float r)
{
    // Clamps the point into the rectangle shrunk by r on each side and measures the distance back
    // to it. Near a straight edge that is the plain distance inwards, near a corner the distance
    // to the corner's centre. r may be at most half of w and h, since std::clamp needs its low
    // bound not above the high one.
    float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    // Fades over one pixel around the rim, with one half exactly at distance r. For a size of 96
    // and r of 32, the pixel centre (0.5, 48) has d 31.5 and is fully covered; the corner (0.5,
    // 0.5) has d of about 44.5 and gets 0.
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<Sprite> MakeSprite(int size, float radius, float border, const char* name)
{
    auto tex = std::make_shared<Texture>(size, size, name);
    auto& px = tex->Pixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float a = RoundedCoverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                      static_cast<float>(size), static_cast<float>(size), radius);
            // Rows follow each other with four bytes per pixel: in a 96 wide sprite, pixel (3, 2)
            // starts at (2 * 96 + 3) * 4 = 780.
            size_t o = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
            // White everywhere, even where transparent, with the shape in alpha alone. The image
            // colour can then tint it, and blending neighbouring texels at the rim brings in no
            // dark fringe.
            px[o] = px[o + 1] = px[o + 2] = 255;
            px[o + 3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->name = name;
    s->width = s->height = size;
    s->borderLeft = s->borderBottom = s->borderRight = s->borderTop = border;
    return s;
}

// Adds the rectangle only when it is missing, so it can be called repeatedly on the same node.
RectTransform* Rt(Node* n)
{
    return n->GetOrAddComponent<RectTransform>();
}

Node* Place(const char* name, Node* parent, Vec2 anchor, Vec2 pos, Vec2 size)
{
    Node* n = Node::Create(name, parent);
    RectTransform* rt = Rt(n);
    // Both anchors are the same point, so the size delta is the size itself and does not depend on
    // the parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return n;
}

Image* Panel(const char* name, Node* parent, Vec2 pos, Vec2 size, Color color, bool shadow, Color outline)
{
    Node* n = Place(name, parent, {0, 1}, pos, size);
    // With anchor and pivot both at the top left, pos is the panel's top-left corner. PanelBig at
    // y -150 and 380 high ends at -530, which leaves 40 before PanelWide at -570.
    Rt(n)->SetPivot({0, 1});
    auto* img = n->AddComponent<Image>();
    img->SetSprite(ShowcaseRoundedRect());
    img->SetType(Image::Type::Sliced);
    img->SetColor(color);
    if (shadow)
    {
        auto* s = n->AddComponent<Shadow>();
        s->SetEffectColor({0.1f, 0.1f, 0.2f, 0.35f});
        s->SetEffectDistance({6, -8});
    }
    // An outline colour with zero alpha means no outline component at all, as for PanelSmall.
    if (outline.a > 0)
    {
        auto* o = n->AddComponent<Outline>();
        o->SetEffectColor(outline);
        o->SetEffectDistance({3, 3});
    }
    return img;
}

Text* Label(const char* name, Node* parent, std::string text, int size, TextAnchor align, Color color,
            Vec2 anchorMin = {0, 0}, Vec2 anchorMax = {1, 1})
{
    Node* n = Node::Create(name, parent);
    RectTransform* rt = Rt(n);
    rt->SetAnchors(anchorMin, anchorMax);
    // With a zero size delta the rectangle fills the span between its anchors; the default anchors
    // cover the whole parent, and the alignment places the text inside it.
    rt->SetSizeDelta({0, 0});
    auto* t = n->AddComponent<Text>();
    t->SetFont(FontLibrary::BuiltinFont());
    t->SetText(std::move(text));
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(color);
    return t;
}

// A five-pointed star with a warm centre and cool tips, one colour per vertex.
class StarMesh final : public MeshGraphic
{
public:
    void OnPopulateMesh(VertexHelper& vh) const override
    {
        Rect r = GetRect()->GetLocalRect();
        Vec2 c = r.Center();
        // Half of the shorter side, so the tips stay inside the rectangle whatever its
        // proportions.
        float outer = std::min(r.width, r.height) * 0.5f, inner = outer * 0.45f;
        // Vertex 0 is the centre of the fan; the rim follows as vertices 1 to 10.
        vh.AddVert({c, 0}, Color{1, 0.95f, 0.4f, 1}, {0.5f, 0.5f});
        for (int i = 0; i < 10; ++i)
        {
            // Starts straight up at 90 degrees and turns 36 degrees per vertex. Even steps are
            // tips on the outer radius, odd ones are notches on the inner.
            float ang = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
            float rad = (i % 2 == 0) ? outer : inner;
            Color col = (i % 2 == 0) ? Color{0.95f, 0.3f, 0.5f, 1} : Color{1, 0.6f, 0.2f, 1};
            vh.AddVert({c.x + std::cos(ang) * rad, c.y + std::sin(ang) * rad, 0}, col, {0.5f, 0.5f});
        }
        // One triangle per rim segment. The modulo closes the ring: i = 9 gives the triangle 0,
        // 10, 1.
        for (int i = 0; i < 10; ++i)
            vh.AddTriangle(0, 1 + i, 1 + (i + 1) % 10);
    }
};

std::shared_ptr<Texture> MakeRawTexture()
{
    // A soft colour field with a checker, as a colouring page would write it.
    auto tex = std::make_shared<Texture>(128, 96, "showcase_raw");
    auto& px = tex->Pixels();
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
        {
            size_t o = (static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4;
            // Squares of 16 pixels: (20, 5) falls in column 1, row 0, an odd sum, and takes the
            // lower blue value.
            bool check = ((x / 16) + (y / 16)) % 2 == 0;
            // Both ramps fit a byte: red ends at 127 * 2 = 254 and green at 95 * 2 + 40 = 230.
            px[o] = static_cast<uint8_t>(x * 2);
            px[o + 1] = static_cast<uint8_t>(y * 2 + 40);
            px[o + 2] = check ? 230 : 120;
            px[o + 3] = 255;
        }
    // Without linear filtering the checker keeps hard edges when it is drawn enlarged.
    tex->linearFilter = false;
    tex->MarkDirty();
    return tex;
}
} // namespace

std::shared_ptr<const Sprite> ShowcaseRoundedRect()
{
    // Made on the first call and shared by every panel. The border of 36 is wider than the corner
    // radius of 32, so the curves stay inside the corner slices and the stretched 24 pixels
    // between them are straight.
    static std::shared_ptr<const Sprite> s = MakeSprite(96, 32, 36, "showcase_rounded_rect");
    return s;
}

std::shared_ptr<const Sprite> ShowcaseDisc()
{
    static std::shared_ptr<const Sprite> s = []
    {
        // A radius of half the size leaves a single centre point for all pixels, which makes the
        // rounded rectangle a circle.
        auto d = MakeSprite(64, 32, 0, "showcase_disc");
        d->borderLeft = d->borderBottom = d->borderRight = d->borderTop = 0;
        return d;
    }();
    return s;
}

// The parameter is not used: nodes are created in the current world. BuildScene makes its world
// current before it calls the builder, and a direct caller has to do the same.
void BuildShowcase(World& world)
{
    (void)world;
    const Color ink{0.16f, 0.18f, 0.28f, 1};
    Node* root = Node::Create("Showcase");
    root->AddComponent<Canvas>()->SetSortingOrder(0);
    root->AddComponent<CanvasScaler>();
    // Backdrop: a plain full-screen rectangle (no sprite).
    {
        Node* bg = Node::Create("Backdrop", root);
        Rt(bg)->SetAnchors({0, 0}, {1, 1});
        Rt(bg)->SetSizeDelta({0, 0});
        bg->AddComponent<Image>()->SetColor({0.98f, 0.95f, 0.88f, 1});
    }
    Label("Title", root, "Tavlo engine showcase — Xin chào các bé!", 64, TextAnchor::UpperCenter, ink, {0, 1},
          {1, 1});
    {
        Node* title = root->FindQuiet("Title");
        Rt(title)->SetPivot({0.5f, 1});
        // The label's anchors span the top edge and have no height of their own, so the delta
        // keeps the full width and sets a height of 100. With the pivot at the top, the strip
        // begins 24 below the edge.
        Rt(title)->SetSizeDelta({0, 100});
        Rt(title)->SetAnchoredPosition({0, -24});
        title->GetComponent<Text>()->SetStyle(FontStyle::Bold);
        auto* o = title->AddComponent<Outline>();
        o->SetEffectColor({1, 1, 1, 1});
        o->SetEffectDistance({3, 3});
    }

    // Column 1: nine-slice panels in three sizes, with shadow and outline.
    Image* big =
        Panel("PanelBig", root, {60, -150}, {520, 380}, {0.55f, 0.78f, 0.98f, 1}, true, {1, 1, 1, 1});
    Label("PanelBigText", big->GetNode(), "Bảng chín mảnh\nNine-slice panel", 40, TextAnchor::MiddleCenter,
          ink);
    Panel("PanelWide", root, {60, -570}, {520, 110}, {0.99f, 0.73f, 0.45f, 1}, true, {0.85f, 0.4f, 0.2f, 1});
    // The sprite's two borders add up to 72 pixels. A panel 90 wide leaves 18 for the middle,
    // while PanelTiny at 50 is narrower than its borders together and shows how slicing copes with
    // that.
    Panel("PanelSmall", root, {60, -730}, {90, 90}, {0.6f, 0.9f, 0.55f, 1}, true, {0, 0, 0, 0});
    Panel("PanelTiny", root, {180, -750}, {50, 50}, {0.95f, 0.5f, 0.7f, 1}, false, {0.6f, 0.2f, 0.4f, 1});
    // The panel is found again by name, since its Image was not kept as it was for PanelBig.
    Label("Wide", root->FindQuiet("PanelWide"), "Bé giỏi quá! ★ Well done!", 38, TextAnchor::MiddleCenter,
          ink);

    // A rotated line: a plain rectangle turned 20 degrees.
    {
        Node* line = Place("RotatedLine", root, {0, 1}, {330, -760}, {300, 10});
        line->SetLocalEulerAngles({0, 0, 20});
        line->AddComponent<Image>()->SetColor({0.45f, 0.3f, 0.75f, 1});
    }

    // Column 2: the nine alignments in a 3 x 3 grid, sizes rising by row.
    {
        Node* grid = Place("Alignments", root, {0, 1}, {660, -150}, {600, 600});
        Rt(grid)->SetPivot({0, 1});
        static const std::array<const char*, 9> words = {"Trên trái", "Upper",  "Trên phải",
                                                         "Giữa trái", "Middle", "Giữa phải",
                                                         "Dưới trái", "Lower",  "Dưới phải"};
        for (int i = 0; i < 9; ++i)
        {
            // Cells go row by row, 200 apart and 190 wide, which leaves gaps of 10. Index 5 is
            // column 2, row 1: position (400, -200), font size 30.
            int col = i % 3, row = i / 3;
            std::string name = "Cell" + std::to_string(i);
            Node* cell = Place(name.c_str(), grid, {0, 1},
                               {static_cast<float>(col) * 200, -static_cast<float>(row) * 200}, {190, 190});
            Rt(cell)->SetPivot({0, 1});
            cell->AddComponent<Image>()->SetColor(row == 1 && col == 1 ? Color{1, 0.92f, 0.6f, 1}
                                                                       : Color{1, 1, 1, 0.8f});
            // The cast relies on TextAnchor running from upper left to lower right, row by row, in
            // the same order as words. Reordering either one puts labels and alignments out of
            // step.
            Label("Text", cell, words[static_cast<size_t>(i)], 22 + row * 8, static_cast<TextAnchor>(i), ink);
        }
    }

    // Column 3: masked content, word wrap and truncation, a raw image, a mesh graphic.
    {
        Node* mask = Place("Mask", root, {0, 1}, {1320, -150}, {540, 220});
        Rt(mask)->SetPivot({0, 1});
        mask->AddComponent<Image>()->SetColor({0.3f, 0.35f, 0.5f, 1});
        mask->AddComponent<RectMask>();
        for (int i = 0; i < 5; ++i)
        {
            // Balls are placed at x 20, 150, 280, 410 and 540, with y switching between -45 and
            // 45. The last x equals the frame's width, which gives the mask something to cut.
            std::string name = "Ball" + std::to_string(i);
            Node* b =
                Place(name.c_str(), mask, {0, 0.5f},
                      {static_cast<float>(i) * 130 + 20, static_cast<float>(i % 2) * 90 - 45}, {160, 160});
            auto* img = b->AddComponent<Image>();
            img->SetSprite(ShowcaseDisc());
            // Dividing by 4, the last index, makes the five balls run over the full blend, from
            // the red end at 0 to the blue end at 1.
            img->SetColor(Color::Lerp({1, 0.45f, 0.45f, 1}, {0.45f, 0.8f, 1, 1}, static_cast<float>(i) / 4));
        }
        Label("MaskedText", mask,
              "Nội dung bị cắt theo khung — masked content stays inside its frame, even when it is too long.",
              34, TextAnchor::LowerLeft, {1, 1, 1, 1});
    }
    {
        Node* wrap = Place("Wrapped", root, {0, 1}, {1320, -400}, {540, 110});
        Rt(wrap)->SetPivot({0, 1});
        wrap->AddComponent<Image>()->SetColor({1, 1, 1, 0.9f});
        // Label sets no wrap or overflow mode, so the wrapping and cutting shown here come from
        // the defaults of Text.
        Text* t = Label(
            "Text", wrap,
            "Tiếng Việt: Ngày xưa có một chú nhím nhỏ đi hái táo trong vườn. English wraps too, and lines "
            "that do not fit are cut.",
            26, TextAnchor::UpperLeft, ink);
        t->SetLineSpacing(1.1f);
    }
    {
        Node* raw = Place("RawImage", root, {0, 1}, {1320, -580}, {256, 192});
        Rt(raw)->SetPivot({0, 1});
        auto* ri = raw->AddComponent<RawImage>();
        ri->SetTexture(MakeRawTexture());
        // Starts at u 0.25, so the first 32 of the texture's 128 columns are left out.
        ri->SetUvRect({0.25f, 0.0f, 0.75f, 1.0f});
        auto* o = raw->AddComponent<Outline>();
        o->SetEffectColor(ink);
        o->SetEffectDistance({2, 2});
    }
    {
        // A square of 220 gives the star an outer radius of 110 and an inner one of 49.5.
        Node* star = Place("StarMesh", root, {0, 1}, {1620, -580}, {220, 220});
        Rt(star)->SetPivot({0, 1});
        star->AddComponent<StarMesh>();
        auto* s = star->AddComponent<Shadow>();
        s->SetEffectColor({0, 0, 0, 0.3f});
        s->SetEffectDistance({5, -5});
    }
    {
        // Preserve aspect: a wide frame with a disc that stays round.
        Node* frame = Place("AspectFrame", root, {0, 1}, {1320, -810}, {300, 120});
        Rt(frame)->SetPivot({0, 1});
        frame->AddComponent<Image>()->SetColor({0.85f, 0.9f, 1, 1});
        Node* disc = Node::Create("Disc", frame);
        Rt(disc)->SetAnchors({0, 0}, {1, 1});
        Rt(disc)->SetSizeDelta({0, 0});
        auto* img = disc->AddComponent<Image>();
        img->SetSprite(ShowcaseDisc());
        // The disc's rectangle fills the 300 by 120 frame, but its sprite is square, so keeping
        // the aspect limits it to 120 by 120.
        img->SetPreserveAspect(true);
        img->SetColor({0.3f, 0.6f, 0.35f, 1});
    }
    // Small print at the bottom: sizes 14 to 28.
    {
        Node* sizes = Place("Sizes", root, {0, 0}, {60, 40}, {1200, 160});
        Rt(sizes)->SetPivot({0, 0});
        Label("Text", sizes,
              "Cỡ 18, ba dòng — size 18, three lines\nDòng hai: Chó, Mèo, Vịt, Gà\nLine three: the end", 18,
              TextAnchor::LowerLeft, ink);
        // Sits 10 above the Sizes box, whose top is at 40 + 160 = 200.
        Node* s14 = Place("S14", root, {0, 0}, {60, 210}, {900, 30});
        Rt(s14)->SetPivot({0, 0});
        Label("Text", s14, "Cỡ 14: Thỏ, Gấu, Cá vàng, Ếch xanh, Ốc sên", 14, TextAnchor::LowerLeft, ink);
        // This box shares x 1000 to 1260 with the Sizes box; that text is aligned left and this
        // one right, towards x 1860.
        Node* s28 = Place("S28", root, {0, 0}, {1000, 40}, {860, 60});
        Rt(s28)->SetPivot({0, 0});
        Label("Text", s28, "Cỡ 28 đậm: Đồ chơi ĐẸP quá!", 28, TextAnchor::LowerRight, ink)
            ->SetStyle(FontStyle::Bold);
    }

    // A second canvas, sorted above: a translucent card overlapping the first canvas.
    Node* top = Node::Create("ShowcaseOverlay");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    // Neither scaler is configured, so both canvases scale alike and the card's coordinates
    // compare directly with those on the first canvas.
    top->AddComponent<CanvasScaler>();
    Image* card =
        Panel("Card", top, {560, -800}, {400, 150}, {1, 1, 1, 0.85f}, true, {0.45f, 0.3f, 0.75f, 1});
    Label("CardText", card->GetNode(), "Lớp trên — overlay canvas", 30, TextAnchor::MiddleCenter,
          {0.45f, 0.3f, 0.75f, 1});
}

void RegisterShowcaseScene()
{
    // Register would overwrite an existing entry, so the check makes repeated calls harmless and
    // keeps whichever builder came first under that name.
    if (!SceneRegistry::Shared().CanLoad(kShowcaseScene))
        SceneRegistry::Shared().Register(kShowcaseScene, [](World& w) { BuildShowcase(w); });
}
} // namespace KidGameTavlo::Engine::Testing
