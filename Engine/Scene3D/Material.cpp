/*
 * Keeps the built-in shader definitions and the property store that Resolve turns into the values
 * used for drawing. Setters drop names the shader lacks but keep values raw; range checks wait
 * until Resolve, so a stored NaN can be read back through GetFloat yet does not reach
 * SurfaceParams. One counter follows construction, Destroy and destruction.
 */
#include "Engine/Scene3D/Material.h"

#include <cmath>

namespace KidGameTavlo::Engine
{
namespace
{
int g_liveMaterials = 0;

// Infinity takes the fallback just as NaN does, not the nearest limit: an infinite smoothness
// gives 0.5, while 1.7 is clamped to 1.
float Sanitised(float v, float lo, float hi, float fallback)
{
    return std::isfinite(v) ? Mathf::Clamp(v, lo, hi) : fallback;
}

Color Sanitised(Color c)
{
    // Channels may go above 1, up to 64. A non-finite channel becomes 0, a non-finite alpha 1.
    auto f = [](float v) { return std::isfinite(v) ? Mathf::Clamp(v, 0.0f, 64.0f) : 0.0f; };
    return {f(c.r), f(c.g), f(c.b), std::isfinite(c.a) ? Mathf::Clamp01(c.a) : 1.0f};
}
} // namespace

const Shader* Shader::Find(const std::string& name)
{
    // Function statics give each shader one lasting address, which materials hold as a plain
    // pointer.
    static const Shader lit("Tavlo/Lit", {"_BaseColor", "_Smoothness", "_Metallic", "_EmissionColor",
                                          "_Surface", "_Blend", "_SrcBlend", "_DstBlend", "_ZWrite"});
    static const Shader standard("Standard", {"_Color", "_Glossiness", "_Metallic", "_EmissionColor", "_Mode",
                                              "_SrcBlend", "_DstBlend", "_ZWrite"});
    if (name == lit.Name()) return &lit;
    if (name == standard.Name()) return &standard;
    return nullptr;
}

Material::Material(const Shader* shader) : _shader(shader ? shader : Shader::Find("Tavlo/Lit"))
{
    ++g_liveMaterials;
}

// _destroyed is not copied, so a copy of a destroyed material starts alive and is counted.
Material::Material(const Material& other)
    : name(other.name), renderQueue(other.renderQueue), _shader(other._shader), _mainColor(other._mainColor),
      _floats(other._floats), _colors(other._colors), _keywords(other._keywords), _tags(other._tags)
{
    ++g_liveMaterials;
}

Material::~Material()
{
    // Destroy has already counted this material out; without the test it would be subtracted
    // twice.
    if (!_destroyed) --g_liveMaterials;
}

void Material::SetFloat(const std::string& property, float value)
{
    if (HasProperty(property)) _floats[property] = value;
}

void Material::SetColor(const std::string& property, Color value)
{
    if (!HasProperty(property)) return;
    if (property == "_BaseColor" || property == "_Color") _mainColor = value;
    _colors[property] = value;
}

float Material::GetFloat(const std::string& property, float fallback) const
{
    auto it = _floats.find(property);
    return it == _floats.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& property, Color fallback) const
{
    // Both names read _mainColor, so a colour set through the one-argument SetColor is seen here
    // too.
    if (property == "_BaseColor" || property == "_Color")
        return HasProperty(property) ? _mainColor : fallback;
    auto it = _colors.find(property);
    return it == _colors.end() ? fallback : it->second;
}

std::string Material::GetTag(const std::string& tag) const
{
    auto it = _tags.find(tag);
    return it == _tags.end() ? std::string{} : it->second;
}

SurfaceParams Material::Resolve() const
{
    SurfaceParams p;
    p.baseColor = Sanitised(_mainColor);
    float smooth = HasProperty("_Smoothness") ? GetFloat("_Smoothness", 0.5f) : GetFloat("_Glossiness", 0.5f);
    p.smoothness = Sanitised(smooth, 0, 1, 0.5f);
    p.metallic = Sanitised(GetFloat("_Metallic", 0), 0, 1, 0);
    if (IsKeywordEnabled("_EMISSION")) p.emission = Sanitised(GetColor("_EmissionColor", {0, 0, 0, 0}));
    p.transparent = GetFloat("_Surface", 0) >= 0.5f || renderQueue >= 3000;
    return p;
}

void Material::Destroy()
{
    if (_destroyed) return;
    _destroyed = true;
    --g_liveMaterials;
}

int Material::LiveCount()
{
    return g_liveMaterials;
}
} // namespace KidGameTavlo::Engine
