/*
 * Creates and configures UI nodes for the game's views. MakeRect is the base: MakeImage and
 * MakeText start from the node it creates, then add and set up their component. The returned
 * pointers are plain handles for further layout, usually passed on to Stretch or Place.
 */
#include "Games/02_ShapeMatch/ShapeMatchUi.h"

#include "Engine/Scene/Node.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/RectTransform.h"

namespace KidGameTavlo::Games::ShapeMatch::Ui
{
using namespace Engine;
using namespace Engine::Mathf;

RectTransform* MakeRect(std::string name, Node* parent)
{
    Node* node = Node::Create(std::move(name), parent);
    return node->AddComponent<RectTransform>();
}

// Returns its argument so that calls can be chained; a null rectangle is passed through untouched.
RectTransform* Stretch(RectTransform* rt, Vec2 offsetMin, Vec2 offsetMax)
{
    if (rt) rt->SetAnchorsAndOffsets({0, 0}, {1, 1}, offsetMin, offsetMax);
    return rt;
}

void Place(RectTransform* rt, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot)
{
    if (rt) rt->SetAnchoredAt(anchor, position, size, pivot);
}

// Reuses an Image already on the node and overwrites its settings, so calling it again restyles
// the node. The node itself must not be null.
Image* AddImage(Node* node, SpritePtr sprite, Color color, bool raycast, bool sliced, bool preserveAspect)
{
    Image* image = node->GetOrAddComponent<Image>();
    // Has to come before SetSprite, because the sprite is moved away there and this test would
    // then see an empty pointer. A sprite without borders falls back to Simple even when slicing
    // is requested.
    image->SetType(sliced && sprite && sprite->HasBorder() ? Image::Type::Sliced : Image::Type::Simple);
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    image->SetPreserveAspect(preserveAspect);
    return image;
}

Image* MakeImage(std::string name, Node* parent, SpritePtr sprite, Color color, bool raycast, bool sliced,
                 bool preserveAspect)
{
    RectTransform* rt = MakeRect(std::move(name), parent);
    return AddImage(rt->GetNode(), std::move(sprite), color, raycast, sliced, preserveAspect);
}

void AddOutline(Node* node, Color color, Vec2 distance)
{
    auto* outline = node->AddComponent<Outline>();
    outline->SetEffectColor(color);
    outline->SetEffectDistance(distance);
}

void AddShadow(Node* node, Color color, Vec2 distance)
{
    auto* shadow = node->AddComponent<Shadow>();
    shadow->SetEffectColor(color);
    shadow->SetEffectDistance(distance);
}

Text* MakeText(std::string name, Node* parent, const std::shared_ptr<Font>& font, int fontSize,
               FontStyle style, Color color, TextAnchor alignment)
{
    RectTransform* rt = MakeRect(std::move(name), parent);
    Text* text = rt->GetNode()->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(fontSize);
    text->SetStyle(style);
    text->SetColor(color);
    text->SetAlignment(alignment);
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // Keeps labels from catching presses meant for the control beneath them.
    text->SetRaycastTarget(false);
    return text;
}
} // namespace KidGameTavlo::Games::ShapeMatch::Ui
