// Materials of the lit 3D shader. A material names its shader and carries named properties
// (floats, integers, colours), keywords, tags and a render queue, the way the 3D games write
// them; the renderer reads the few that the shader uses:
//
//   property            meaning                                         default
//   _BaseColor / _Color base colour (alpha: see-through amount)         main colour
//   _Smoothness         0 rough .. 1 mirror-like highlight              0.5
//   _Glossiness         the same, under the classic shader's name
//   _Metallic           0 dielectric .. 1 metal (tints the highlight)   0
//   _EmissionColor      added light, used while keyword _EMISSION is on black
//   _Surface            0 opaque, 1 transparent (alpha-blended)         0
//   _ZWrite             1 writes depth, 0 does not                      1
//   _SrcBlend/_DstBlend blend factors (5 source alpha, 10 one minus)    1 / 0
//
// A material is transparent when _Surface is 1 or its render queue is 3000 or more: it is
// drawn after the opaque meshes, back to front, blended, without writing depth.
//
// Shaders: "Tavlo/Lit" (the engine's physically based lit shader, every property above but
// _Color and _Glossiness) and "Standard" (the classic one: _Color, _Glossiness, _Metallic,
// _EmissionColor, _Mode, _SrcBlend, _DstBlend, _ZWrite). Both draw with the same GL program.
//
// Materials are shared through std::shared_ptr; Destroy() marks one gone (renderers that
// still hold it skip their draw) and LiveCount() counts the ones not destroyed.
#pragma once

#include "Engine/Math/Math.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KidGameTavlo::Engine
{
class Shader
{
public:
    // A built-in shader by name; nullptr for an unknown one.
    static const Shader* Find(const std::string& name);
    const std::string& Name() const { return _name; }
    bool HasProperty(const std::string& property) const { return _properties.count(property) > 0; }

private:
    Shader(std::string name, std::set<std::string> properties)
        : _name(std::move(name)), _properties(std::move(properties))
    {
    }
    std::string _name;
    std::set<std::string> _properties;
};

// What the renderer draws a material with, resolved from its properties.
struct SurfaceParams
{
    Color baseColor{1, 1, 1, 1};
    float smoothness = 0.5f;
    float metallic = 0;
    Color emission{0, 0, 0, 0};
    bool transparent = false;
};

class Material
{
public:
    // A material of the shader (the "Tavlo/Lit" shader when null).
    explicit Material(const Shader* shader = nullptr);
    // A copy of another material (its shader, properties, keywords, tags and queue).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material();

    const Shader* GetShader() const { return _shader; }
    std::string name;

    // The main colour (also _BaseColor or _Color where the shader has them).
    Color color() const { return _mainColor; }
    void SetColor(Color c) { _mainColor = c; }

    bool HasProperty(const std::string& property) const { return _shader->HasProperty(property); }
    // Setters store only properties the shader has (others are ignored, as a shader would).
    void SetFloat(const std::string& property, float value);
    void SetInt(const std::string& property, int value) { SetFloat(property, static_cast<float>(value)); }
    void SetColor(const std::string& property, Color value);
    float GetFloat(const std::string& property, float fallback = 0) const;
    Color GetColor(const std::string& property, Color fallback = {}) const;

    void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.count(keyword) > 0; }
    void SetOverrideTag(const std::string& tag, const std::string& value) { _tags[tag] = value; }
    std::string GetTag(const std::string& tag) const;
    // -1: the shader's default (2000 opaque); 3000 and above: transparent.
    int renderQueue = -1;

    SurfaceParams Resolve() const;

    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    static int LiveCount();

private:
    const Shader* _shader;
    Color _mainColor{1, 1, 1, 1};
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::set<std::string> _keywords;
    std::map<std::string, std::string> _tags;
    bool _destroyed = false;
};
} // namespace KidGameTavlo::Engine
