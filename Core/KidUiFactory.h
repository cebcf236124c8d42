// The few kinds of UI node every screen is built from: a bare rectangle, a coloured panel
// (optionally a sliced rounded sprite, a drop shadow and an outline), a text, an icon button
// with a label, and a straight line segment. It fixes the shared look: the font, the text
// wrapping, the shadow and outline colours and the proportions of an icon button.
//
// Every node made here is appended as the last child of parent (so it draws above earlier
// siblings) and takes the parent's coordinate space as it is (world position not kept).
// Nothing checks its arguments: a missing sprite gives a plain rectangle, a missing parent
// a top-level node, a missing onClick a button that does nothing.
//
// The calls with many settings take a description struct; what is left out keeps its default:
//   Image* art = KidUiFactory::CreateImage("Art", card, {.sprite = sprite, .size = {154, 154}});
//   KidIconButton home = KidUiFactory::CreateIconButton("HomeBtn", bar, {.background = rounded,
//       .icon = homeIcon, .label = "Menu", .color = orange, .size = {108, 102}, .onClick = goHome});
//   home.Rect()->SetAnchoredAt(Engine::RectPoint::Left, {68, 0}, {108, 102});
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Texture.h"
#include "Engine/Text/Font.h"
#include "Engine/UI/Graphic.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
class Button;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Core
{
class KidAssetLibrary;
using KidSprite = std::shared_ptr<const Engine::Sprite>;

// A picture: an image on a centre-anchored rectangle that keeps the picture's aspect and lets
// pointer events through to what lies below.
struct KidImageDesc
{
    KidSprite sprite; // none: a plain rectangle in color
    Engine::Color color = Engine::Color::White();
    // Zero: the new rectangle's default (100 x 100).
    Engine::Vec2 size;
    // From the parent's centre.
    Engine::Vec2 position;
    // Stretches the picture over the whole rectangle instead of keeping its aspect.
    bool stretch = false;
    // Takes pointer events (a button's own picture).
    bool receivesPointer = false;
};

// A shadowed button of size with an icon and an optional label under it.
struct KidIconButtonDesc
{
    KidSprite background; // rounded sprite, drawn sliced; none: a plain rectangle
    KidSprite icon;
    // Empty: no label, and a bigger icon in the middle.
    std::string label;
    Engine::Color color = Engine::Color::White();
    Engine::Vec2 size{100, 100};
    std::function<void()> onClick;
    int labelFontSize = 18;
};

// What CreateIconButton made. label is null for a button without one.
struct KidIconButton
{
    Engine::Button* button = nullptr;
    Engine::Image* icon = nullptr;
    Engine::Text* label = nullptr;
    Engine::RectTransform* Rect() const;
    Engine::Node* GetNode() const;
};

class KidUiFactory
{
public:
    // Shadow of panels and buttons, outline of texts.
    static constexpr Engine::Color ShadowColor{0.24f, 0.18f, 0.12f, 0.2f};
    static constexpr Engine::Vec2 ShadowDistance{0, -6};
    static constexpr Engine::Color TextOutlineColor{0.16f, 0.1f, 0.08f, 0.45f};
    static constexpr Engine::Vec2 TextOutlineDistance{1.5f, -1.5f};

    // The UI font: the first installed of "Segoe UI", "Arial", "Roboto", "Noto Sans",
    // "Helvetica Neue", else the bundled built-in font. Resolved once, then cached.
    static std::shared_ptr<Engine::Font> GetFont();
    // Drops the cached font (tests).
    static void ResetFontCache();

    // The sprite under key in the library, or nullptr without a library or a picture of that
    // key (an image then draws as a plain rectangle).
    static KidSprite GetSprite(KidAssetLibrary* assets, std::string_view key);

    static Engine::RectTransform* CreateRect(std::string name, Engine::Node* parent);
    // Anchors (0,0)-(1,1), then the offsets: rt fills its parent, inset by them.
    static Engine::RectTransform* Stretch(Engine::RectTransform* rt, Engine::Vec2 offsetMin = {},
                                          Engine::Vec2 offsetMax = {});
    // The uniform scale (at most 1) at which content of this size fits into room: what a play
    // area laid out for 16:9 shrinks by on a screen of another shape.
    static float FitScale(Engine::Vec2 content, Engine::Vec2 room);
    // An image of roundedSprite (sliced; plain filled rectangle without a sprite) in color.
    static Engine::Image* CreatePanel(std::string name, Engine::Node* parent, KidSprite roundedSprite,
                                      Engine::Color color, bool addShadow = false,
                                      std::optional<Engine::Color> outlineColor = std::nullopt,
                                      float outlineSize = 4);
    // A text in the UI font: wraps horizontally, overflows vertically, takes no pointer hits.
    static Engine::Text* CreateText(std::string name, Engine::Node* parent, std::string text, int fontSize,
                                    Engine::Color color,
                                    Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter,
                                    Engine::FontStyle style = Engine::FontStyle::Bold,
                                    bool addOutline = false);
    // A picture (KidImageDesc) on a new rectangle.
    static Engine::Image* CreateImage(std::string name, Engine::Node* parent, KidImageDesc desc);
    // A shadowed panel of desc.size that is a button, an "Icon" child (62 % of the short side
    // centred without a label, 50 % raised by 14 % of the height with one) and, with a label,
    // a "Label" text over the lowest 36 %.
    static KidIconButton CreateIconButton(std::string name, Engine::Node* parent, KidIconButtonDesc desc);
    // The menus' language button "LangBtn" (114 x 102, lilac): the language icon over the label
    // "VI", which the menu rewrites with the language it is in. onClick is the menu's own.
    static KidIconButton CreateLanguageButton(Engine::Node* parent, KidSprite background, KidSprite icon,
                                              std::function<void()> onClick);
    // A bar of thickness from localA to localB (positions relative to the parent's centre).
    static Engine::Image* CreateLineSegment(std::string name, Engine::Node* parent, Engine::Vec2 localA,
                                            Engine::Vec2 localB, float thickness, Engine::Color color);
};
} // namespace KidGameTavlo::Core
