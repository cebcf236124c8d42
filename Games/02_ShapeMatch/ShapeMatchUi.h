// Small builders the Shape Match views share: a UI node appended under a parent, a stretched
// rectangle, an image (sliced when its sprite has borders), a text and the two mesh effects.
// Every node is appended last under its parent and takes the parent's space as it is.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Render/Texture.h"
#include "Engine/Text/Font.h"
#include "Engine/UI/Graphic.h"

#include <memory>
#include <string>

namespace KidGameTavlo::Engine
{
class Node;
class RectTransform;
} // namespace KidGameTavlo::Engine

namespace KidGameTavlo::Games::ShapeMatch::Ui
{
using SpritePtr = std::shared_ptr<const Engine::Sprite>;

Engine::RectTransform* MakeRect(std::string name, Engine::Node* parent);
// Anchors (0, 0)-(1, 1) and these offsets.
Engine::RectTransform* Stretch(Engine::RectTransform* rt, Engine::Vec2 offsetMin = {},
                               Engine::Vec2 offsetMax = {});
// Anchors and pivot at anchor, at position, of size.
void Place(Engine::RectTransform* rt, Engine::Vec2 anchor, Engine::Vec2 position, Engine::Vec2 size,
           Engine::Vec2 pivot = {0.5f, 0.5f});
// An image on node: the sprite, nine-sliced when sliced and the sprite has borders; plain
// (a filled rectangle) without a sprite.
Engine::Image* AddImage(Engine::Node* node, SpritePtr sprite, Engine::Color color, bool raycast,
                        bool sliced = false, bool preserveAspect = false);
Engine::Image* MakeImage(std::string name, Engine::Node* parent, SpritePtr sprite, Engine::Color color,
                         bool raycast, bool sliced = false, bool preserveAspect = false);
void AddOutline(Engine::Node* node, Engine::Color color, Engine::Vec2 distance);
void AddShadow(Engine::Node* node, Engine::Color color, Engine::Vec2 distance);
// A text that wraps horizontally, overflows vertically and takes no pointer hits.
Engine::Text* MakeText(std::string name, Engine::Node* parent, const std::shared_ptr<Engine::Font>& font,
                       int fontSize, Engine::FontStyle style, Engine::Color color,
                       Engine::TextAnchor alignment);
} // namespace KidGameTavlo::Games::ShapeMatch::Ui
