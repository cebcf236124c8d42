#include "Core/KidUiFactory.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/Node.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Controls.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"

#include <cmath>
#include <optional>
#include <vector>

namespace KidGameTavlo::Core
{
namespace
{
using namespace Engine;

std::shared_ptr<Font>& CachedFont()
{
    static std::shared_ptr<Font> font;
    return font;
}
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
    FontResolved() = true;
    const std::string family = FontLibrary::FindInstalledFamily(PreferredFamilies());
    if (!family.empty())
    {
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
    FontResolved() = false;
}

RectTransform* KidUiFactory::CreateRect(std::string name, Node* parent)
{
    return MakeNode(std::move(name), parent)->GetRect();
}

RectTransform* KidUiFactory::Stretch(RectTransform* rt, Vec2 offsetMin, Vec2 offsetMax)
{
    if (!rt) return rt;
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return rt;
}

Image* KidUiFactory::CreatePanel(std::string name, Node* parent, KidSprite roundedSprite, Color color,
                                 bool addShadow, std::optional<Color> outlineColor, float outlineSize)
{
    Node* node = MakeNode(std::move(name), parent);
    Image* image = node->AddComponent<Image>();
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
    label->SetRaycastTarget(false);
    if (addOutline)
    {
        auto* outline = node->AddComponent<Outline>();
        outline->SetEffectColor(TextOutlineColor);
        outline->SetEffectDistance(TextOutlineDistance);
    }
    return label;
}

Button* KidUiFactory::CreateIconButton(std::string name, Node* parent, KidSprite roundedSprite,
                                       KidSprite iconSprite, std::string label, Color bgColor, Vec2 size,
                                       std::function<void()> onClick, Text** labelOut, Image** iconOut,
                                       int labelFontSize)
{
    Image* background = CreatePanel(std::move(name), parent, std::move(roundedSprite), bgColor, true);
    Node* node = background->GetNode();
    node->GetRect()->SetSizeDelta(size);

    Button* button = node->AddComponent<Button>();
    button->targetGraphic = background;
    if (onClick) button->onClick.AddListener(std::move(onClick));

    const bool hasLabel = !label.empty();
    Node* iconNode = MakeNode("Icon", node);
    RectTransform* iconRect = iconNode->GetRect();
    iconRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const float side = std::min(size.x, size.y) * (hasLabel ? 0.5f : 0.62f);
    iconRect->SetSizeDelta({side, side});
    iconRect->SetAnchoredPosition(hasLabel ? Vec2{0, size.y * 0.14f} : Vec2{0, 0});
    Image* icon = iconNode->AddComponent<Image>();
    icon->SetSprite(std::move(iconSprite));
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    if (iconOut) *iconOut = icon;

    Text* labelText = nullptr;
    if (hasLabel)
    {
        labelText = CreateText("Label", node, std::move(label), labelFontSize, Color::White(),
                               TextAnchor::MiddleCenter, FontStyle::Bold, true);
        RectTransform* labelRect = labelText->GetNode()->GetRect();
        labelRect->SetAnchors({0, 0}, {1, 0.36f});
        labelRect->SetOffsetMin({4, 4});
        labelRect->SetOffsetMax({-4, 0});
    }
    if (labelOut) *labelOut = labelText;
    return button;
}

Image* KidUiFactory::CreateLineSegment(std::string name, Node* parent, Vec2 localA, Vec2 localB,
                                       float thickness, Color color)
{
    Node* node = MakeNode(std::move(name), parent);
    Image* bar = node->AddComponent<Image>();
    bar->SetColor(color);
    bar->SetRaycastTarget(false);
    RectTransform* rt = node->GetRect();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const Vec2 d = localB - localA;
    rt->SetSizeDelta({d.Length(), thickness});
    rt->SetAnchoredPosition((localA + localB) * 0.5f);
    node->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.29578f});
    return bar;
}
} // namespace KidGameTavlo::Core
