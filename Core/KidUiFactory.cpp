/*
 * Builds UI nodes by starting with a bare rectangle and adding components to it. The simple pieces
 * are panel, text, picture and bar; an icon button is put together from a panel, a picture and a
 * text, and the language button is an icon button with fixed settings. Text creation draws on a
 * font cache that GetFont fills on first use and ResetFontCache empties. Descriptions and sprites
 * are taken by value and moved onward, so anything needed from them later is read before the move.
 */
#include "Core/KidUiFactory.h"

#include "Core/KidAssetLibrary.h"
#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace KidGameTavlo::Core
{
namespace
{
using namespace Engine;

// Returned by reference so that GetFont and ResetFontCache write the same pointer.
std::shared_ptr<Font>& CachedFont()
{
    static std::shared_ptr<Font> font;
    return font;
}
// Kept apart from the pointer because a null font is a settled result too: without the flag a
// failed lookup would run again for each new text.
bool& FontResolved()
{
    static bool resolved = false;
    return resolved;
}

// The operating-system families the UI prefers, in order.
const std::vector<std::string>& PreferredFamilies()
{
    static const std::vector<std::string> families{"Segoe UI", "Arial", "Roboto", "Noto Sans",
                                                   "Helvetica Neue"};
    return families;
}

// The creating methods all start here, directly or through CreatePanel, which is why they can use
// GetRect() on a new node without checking it.
Node* MakeNode(std::string name, Node* parent)
{
    Node* node = Node::Create(std::move(name), nullptr);
    node->AddComponent<RectTransform>();
    // Parented after the rectangle exists, keeping local values: the node takes the parent's
    // coordinate space as it is.
    if (parent) node->SetParent(parent, false);
    return node;
}
} // namespace

std::shared_ptr<Font> KidUiFactory::GetFont()
{
    if (FontResolved()) return CachedFont();
    // Set before the lookup, so that each way out below, even the one without a font, counts as
    // resolved.
    FontResolved() = true;
    const std::string family = FontLibrary::FindInstalledFamily(PreferredFamilies());
    if (!family.empty())
    {
        // An installed family can still fail to load; the code then falls through to the built-in
        // font and does not try the next family.
        if (auto font = FontLibrary::LoadFamily(family))
        {
            CachedFont() = std::move(font);
            return CachedFont();
        }
        LogWarning("UiFactory", "installed family '" + family + "' did not load; using the built-in font");
    }
    CachedFont() = FontLibrary::BuiltinFont();
    if (!CachedFont()) LogWarning("UiFactory", "no UI font could be loaded; texts will not draw");
    return CachedFont();
}

void KidUiFactory::ResetFontCache()
{
    CachedFont().reset();
    // Must be cleared along with the pointer: left true, GetFont would go on returning the emptied
    // cache.
    FontResolved() = false;
}

KidSprite KidUiFactory::GetSprite(KidAssetLibrary* assets, std::string_view key)
{
    return assets ? assets->GetSprite(key) : nullptr;
}

RectTransform* KidIconButton::Rect() const
{
    return button ? button->GetRect() : nullptr;
}

Node* KidIconButton::GetNode() const
{
    return button ? button->GetNode() : nullptr;
}

RectTransform* KidUiFactory::CreateRect(std::string name, Node* parent)
{
    return MakeNode(std::move(name), parent)->GetRect();
}

RectTransform* KidUiFactory::Stretch(RectTransform* rt, Vec2 offsetMin, Vec2 offsetMax)
{
    if (rt) rt->SetAnchorsAndOffsets({0, 0}, {1, 1}, offsetMin, offsetMax);
    return rt;
}

// Takes the tighter of the two axis ratios, starting from 1 so that content is not enlarged.
// Content 1600 x 900 in room 1200 x 900 gives 0.75 and 1, hence 0.75. An axis where either size is
// zero or less is left out, which also avoids dividing by zero.
float KidUiFactory::FitScale(Vec2 content, Vec2 room)
{
    float s = 1;
    if (content.x > 0 && room.x > 0) s = std::min(s, room.x / content.x);
    if (content.y > 0 && room.y > 0) s = std::min(s, room.y / content.y);
    return s;
}

Image* KidUiFactory::CreatePanel(std::string name, Node* parent, KidSprite roundedSprite, Color color,
                                 bool addShadow, std::optional<Color> outlineColor, float outlineSize)
{
    Node* node = MakeNode(std::move(name), parent);
    Image* image = node->AddComponent<Image>();
    // Has to come before the sprite is moved away on the next line; afterwards the pointer is
    // empty and the type would come out Simple.
    image->SetType(roundedSprite ? Image::Type::Sliced : Image::Type::Simple);
    image->SetSprite(std::move(roundedSprite));
    image->SetColor(color);
    if (outlineColor)
    {
        auto* outline = node->AddComponent<Outline>();
        outline->SetEffectColor(*outlineColor);
        outline->SetEffectDistance({outlineSize, -outlineSize});
    }
    if (addShadow)
    {
        auto* shadow = node->AddComponent<Shadow>();
        shadow->SetEffectColor(ShadowColor);
        shadow->SetEffectDistance(ShadowDistance);
    }
    return image;
}

Text* KidUiFactory::CreateText(std::string name, Node* parent, std::string text, int fontSize, Color color,
                               TextAnchor align, FontStyle style, bool addOutline)
{
    Node* node = MakeNode(std::move(name), parent);
    Text* label = node->AddComponent<Text>();
    label->SetFont(GetFont());
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetStyle(style);
    label->SetColor(color);
    label->SetAlignment(align);
    label->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // Keeps a label that lies over a button from becoming the pointer's target itself.
    label->SetRaycastTarget(false);
    if (addOutline)
    {
        auto* outline = node->AddComponent<Outline>();
        outline->SetEffectColor(TextOutlineColor);
        outline->SetEffectDistance(TextOutlineDistance);
    }
    return label;
}

Image* KidUiFactory::CreateImage(std::string name, Node* parent, KidImageDesc desc)
{
    Node* node = MakeNode(std::move(name), parent);
    RectTransform* rt = node->GetRect();
    // Only a size of zero on both axes keeps the default; {154, 0} is applied as it stands and
    // gives a rectangle without height.
    if (desc.size.x != 0 || desc.size.y != 0) rt->SetSizeDelta(desc.size);
    rt->SetAnchoredPosition(desc.position);
    Image* image = node->AddComponent<Image>();
    image->SetSprite(std::move(desc.sprite));
    image->SetColor(desc.color);
    image->SetPreserveAspect(!desc.stretch);
    image->SetRaycastTarget(desc.receivesPointer);
    return image;
}

KidIconButton KidUiFactory::CreateIconButton(std::string name, Node* parent, KidIconButtonDesc desc)
{
    Image* background = CreatePanel(std::move(name), parent, std::move(desc.background), desc.color, true);
    Node* node = background->GetNode();
    const Vec2 size = desc.size;
    node->GetRect()->SetSizeDelta(size);

    KidIconButton made;
    made.button = node->AddComponent<Button>();
    // The icon and the label take no pointer hits, so the background is the graphic left to
    // receive the press.
    made.button->targetGraphic = background;
    // An empty function is not added, since calling one throws std::bad_function_call.
    if (desc.onClick) made.button->onClick.AddListener(std::move(desc.onClick));

    // Noted now because desc.label is moved into the text further down.
    const bool hasLabel = !desc.label.empty();
    // For 114 x 102 with a label the icon is 51 square and raised by 14.28; without a label it is
    // 63.24 square and centred.
    const float side = std::min(size.x, size.y) * (hasLabel ? 0.5f : 0.62f);
    made.icon = CreateImage("Icon", node,
                            {.sprite = std::move(desc.icon),
                             .size = {side, side},
                             .position = hasLabel ? Vec2{0, size.y * 0.14f} : Vec2{0, 0}});
    if (hasLabel)
    {
        made.label = CreateText("Label", node, std::move(desc.label), desc.labelFontSize, Color::White(),
                                TextAnchor::MiddleCenter, FontStyle::Bold, true);
        // At height 102 the label's area ends at 36.72 and the icon's lower edge is at 39.78, so
        // they do not overlap. The insets leave 4 units at the left, right and bottom.
        made.label->GetRect()->SetAnchorsAndOffsets({0, 0}, {1, 0.36f}, {4, 4}, {-4, 0});
    }
    return made;
}

KidIconButton KidUiFactory::CreateLanguageButton(Node* parent, KidSprite background, KidSprite icon,
                                                 std::function<void()> onClick)
{
    // The label must not be empty here: CreateIconButton would then make no text, and the menu
    // would have a null label to rewrite.
    return CreateIconButton("LangBtn", parent,
                            {.background = std::move(background),
                             .icon = std::move(icon),
                             .label = "VI",
                             .color = {0.62f, 0.46f, 0.92f, 1},
                             .size = {114, 102},
                             .onClick = std::move(onClick),
                             .labelFontSize = 20});
}

Image* KidUiFactory::CreateLineSegment(std::string name, Node* parent, Vec2 localA, Vec2 localB,
                                       float thickness, Color color)
{
    Node* node = MakeNode(std::move(name), parent);
    Image* bar = node->AddComponent<Image>();
    bar->SetColor(color);
    bar->SetRaycastTarget(false);
    RectTransform* rt = node->GetRect();
    // With both anchors on one point the size delta is the bar's full size, and the position
    // counts from the parent's centre.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const Vec2 d = localB - localA;
    rt->SetSizeDelta({d.Length(), thickness});
    rt->SetAnchoredPosition((localA + localB) * 0.5f);
    // The factor turns radians into degrees. From (0, 0) to (30, 40) the bar is 50 long, centred
    // on (15, 20) and turned by about 53.13 degrees. Equal points give length 0 and angle 0.
    node->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f});
    return bar;
}
} // namespace KidGameTavlo::Core
