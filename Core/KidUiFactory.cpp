#include "Core/KidUiFactory.h"

namespace KidGameTavlo::Core
{
std::shared_ptr<Engine::Font> KidUiFactory::GetFont() { return nullptr; }
void KidUiFactory::ResetFontCache() {}
Engine::RectTransform* KidUiFactory::CreateRect(std::string, Engine::Node*) { return nullptr; }
Engine::RectTransform* KidUiFactory::Stretch(Engine::RectTransform* rt, Engine::Vec2, Engine::Vec2) { return rt; }
Engine::Image* KidUiFactory::CreatePanel(std::string, Engine::Node*, KidSprite, Engine::Color, bool, std::optional<Engine::Color>, float) { return nullptr; }
Engine::Text* KidUiFactory::CreateText(std::string, Engine::Node*, std::string, int, Engine::Color, Engine::TextAnchor, Engine::FontStyle, bool) { return nullptr; }
Engine::Button* KidUiFactory::CreateIconButton(std::string, Engine::Node*, KidSprite, KidSprite, std::string, Engine::Color, Engine::Vec2, std::function<void()>, Engine::Text**, Engine::Image**, int) { return nullptr; }
Engine::Image* KidUiFactory::CreateLineSegment(std::string, Engine::Node*, Engine::Vec2, Engine::Vec2, float, Engine::Color) { return nullptr; }
} // namespace KidGameTavlo::Core
