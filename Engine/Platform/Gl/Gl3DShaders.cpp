/*
 * GLSL source for two programs: one lights the scene's surfaces, the other lays down the shadow
 * map's depth that the first compares against. The strings carry no version line, and the lit pair
 * tests SHADOWED, so whoever compiles them must put the version and the macro values in front.
 * Both lit stages need the same SHADOWED value, because vShadowCoord is written in one and read in
 * the other. With SHADOWED on, the fragment stage picks its filter by FEW_TAPS first, then
 * NEAREST_TAPS, then the four-tap tent.
 */
#include "Engine/Platform/Gl/Gl3DShaders.h"

namespace KidGameTavlo::Engine::Gl3DShaders
{
// The offset factor runs from 0.6 where the light meets the surface head on to 2.0 where it
// grazes: at cosL 0.6 the root is 0.8, giving 1.72 times uShadow.z. Capping cosL at 1 keeps
// rounding from putting a negative number under the root. The shadow coordinate is never divided
// by w, which holds only while uLightViewProj is orthographic; halving and adding 0.5 takes clip
// space to the map's 0..1 range. vNormal goes out unnormalised, as the fragment stage normalises
// after interpolation, and a zero normal falls back to straight up in both stages.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir[2];
uniform vec4 uShadow;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
#if SHADOWED
out vec3 vShadowCoord;
#endif
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vec3 n = uNormalMatrix * aNormal;
    vNormal = n;
    vColor = vec4(aColor.rgb * aColor.rgb, aColor.a); // to linear, per vertex
    gl_Position = uViewProj * world;
#if SHADOWED
    // Where the key light's shadow map is read, per vertex (the light's projection is
    // orthographic, so it interpolates exactly): offset along the normal on the side that
    // faces the light (the other side gets no key light anyway), more where the light grazes
    // the surface: no acne on curved toys, no visible gap under them.
    float len = length(n);
    n = len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0);
    float cosL = dot(n, -uLightDir[0]);
    n = cosL < 0.0 ? -n : n;
    cosL = min(abs(cosL), 1.0);
    vec3 p = world.xyz + n * uShadow.z * (0.6 + 1.4 * sqrt(1.0 - cosL * cosL));
    vShadowCoord = (uLightViewProj * vec4(p, 1.0)).xyz * 0.5 + 0.5;
    vShadowCoord.z -= 0.0004;
#endif
}
)";

const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
#if SHADOWED
in vec3 vShadowCoord;
#endif
uniform vec4 uBaseColor;      // linear colour, straight alpha
uniform vec2 uSurface;        // smoothness, metallic
uniform vec3 uEmission;       // linear
uniform vec3 uCameraPos;
uniform vec3 uAmbSky;
uniform vec3 uAmbEq;
uniform vec3 uAmbGround;
uniform vec3 uLightDir[2];    // the way the light travels
uniform vec3 uLightColor[2];  // colour times intensity
uniform int uLightCount;
#if SHADOWED
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadow;         // strength, texel (uv), normal offset (world), size (texels)
#endif
out vec4 outColor;

const float PI = 3.14159265;

float Pow5(float x)
{
    float x2 = x * x;
    return x2 * x2 * x;
}

// The ambient gradient by direction: sky above, equator at the horizon, ground below.
vec3 Ambient(float y)
{
    return y >= 0.0 ? mix(uAmbEq, uAmbSky, y) : mix(uAmbEq, uAmbGround, -y);
}

#if SHADOWED
#if FEW_TAPS
// One hardware-filtered compare (2 x 2 texels, bilinear): the view at a reduced resolution
// scale, where the wider tent's smoothness would be lost in the upscale anyway.
float ShadowLit()
{
    vec3 s = vShadowCoord;
    float lit = texture(uShadowMap, s);
    bool outside = s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0;
    return outside ? 1.0 : mix(1.0, lit, uShadow.x);
}
#elif NEAREST_TAPS
// The same 3-texel tent as the four filtered taps below, from the nine texels around the
// nearest one, each compared and weighted by the tent: per axis, with g the point's offset
// from the nearest texel centre (-0.5..0.5), 0.5 - g, 1 and 0.5 + g. A software rasteriser
// fetches nine texels this way for the sixteen of four filtered taps, each far cheaper.
float ShadowLit()
{
    vec3 s = vShadowCoord;
    vec2 x = s.xy * uShadow.w - 0.5;
    vec2 c = floor(x + 0.5);
    vec2 g = x - c;
    vec3 wx = vec3(0.5 - g.x, 1.0, 0.5 + g.x);
    vec3 wy = vec3(0.5 - g.y, 1.0, 0.5 + g.y);
    vec2 centre = (c + 0.5) * uShadow.y;
    float lit = 0.0;
    for (int j = 0; j < 3; ++j)
    {
        vec3 row;
        for (int i = 0; i < 3; ++i)
            row[i] = texture(uShadowMap, vec3(centre + vec2(i - 1, j - 1) * uShadow.y, s.z));
        lit += dot(row, wx) * wy[j];
    }
    bool outside = s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0;
    return outside ? 1.0 : mix(1.0, lit * 0.25, uShadow.x);
}
#else
// Four hardware-filtered (2 x 2 bilinear compare) taps half a texel around the point: a
// 3-texel tent with smooth ramps. Written without early returns: a software rasteriser runs
// both sides of a branch anyway.
float ShadowLit()
{
    vec3 s = vShadowCoord;
    float d = uShadow.y * 0.5;
    float lit = texture(uShadowMap, vec3(s.x - d, s.y - d, s.z)) + texture(uShadowMap, vec3(s.x + d, s.y - d, s.z)) +
                texture(uShadowMap, vec3(s.x - d, s.y + d, s.z)) + texture(uShadowMap, vec3(s.x + d, s.y + d, s.z));
    // Outside the map's box (beyond the shadow distance): lit.
    bool outside = s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0;
    return outside ? 1.0 : mix(1.0, lit * 0.25, uShadow.x);
}
#endif
#else
// The variant for what no caster can darken: no taps at all.
float ShadowLit()
{
    return 1.0;
}
#endif

// Directional light i on the surface: energy-conserving diffuse plus a GGX specular lobe.
vec3 Direct(int i, vec3 n, vec3 v, float nv, float a, vec3 f0, vec3 diffuseColor)
{
    vec3 l = -uLightDir[i];
    float nl = max(dot(n, l), 0.0);
    vec3 h = l + v;
    h = nl > 0.0 ? normalize(h) : n; // l = -v only where the light is behind the surface
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float d = nh * nh * (a * a - 1.0) + 1.0;
    float D = a * a / (PI * d * d);
    float vis = 0.5 / max(mix(2.0 * nl * nv, nl + nv, a), 1e-4);
    vec3 F = f0 + (1.0 - f0) * Pow5(1.0 - vh);
    return (diffuseColor * (1.0 - F) + D * vis * F * PI) * uLightColor[i] * nl;
}

void main()
{
    vec3 n = vNormal;
    float len = length(n);
    n = len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uCameraPos - vWorldPos;
    vec3 v = length(toEye) > 1e-6 ? normalize(toEye) : vec3(0.0, 0.0, -1.0);
    vec4 base = uBaseColor * vColor;
    vec3 albedo = base.rgb;
    float smoothness = clamp(uSurface.x, 0.0, 1.0);
    float metallic = clamp(uSurface.y, 0.0, 1.0);
    float roughness = max(1.0 - smoothness, 0.05);
    float a = roughness * roughness;
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 diffuseColor = albedo * (1.0 - metallic);
    float nv = max(dot(n, v), 1e-4);

    // Ambient: diffuse from the gradient by the normal, specular from it by the reflection.
    vec3 color = diffuseColor * Ambient(n.y);
    vec3 r = reflect(-v, n);
    vec3 fEnv = f0 + (max(vec3(smoothness), f0) - f0) * Pow5(1.0 - nv);
    color += Ambient(r.y) * fEnv * smoothness * smoothness;

    // The key light (shadowed) and the fill light, each once: a software rasteriser runs the
    // body of a loop for every lane whatever the index, so a loop would read the shadow map
    // twice.
    if (uLightCount > 0) color += Direct(0, n, v, nv, a, f0, diffuseColor) * ShadowLit();
    if (uLightCount > 1) color += Direct(1, n, v, nv, a, f0, diffuseColor);
    color += uEmission;
    // A soft shoulder above 0.8 keeps bright highlights from clipping to flat white.
    vec3 over = max(color - 0.8, 0.0);
    color = min(color, vec3(0.8)) + over / (1.0 + over * 2.5);
    vec3 srgb = sqrt(color); // gamma 2: colours go in squared (CPU side) and come out rooted
    outColor = vec4(srgb * base.a, base.a);
}
)";

// Goes through world space with the same two matrices as kLitVertex, so the stored depth and the
// depth compared later share one space; a change to the transform here has to be made there too,
// or shadows shift off their casters. The normal offset and the depth bias are left to the reading
// side, so this stage stores the caster's true position. It reads location 0 alone, which lets it
// draw from the same vertex layout as the lit program.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main()
{
    gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// Empty because the depth comes from the rasterised position, with no colour to write; the stage
// is still there since an OpenGL ES program does not link without one. Adding a discard or a
// gl_FragDepth write would cost the early depth test.
const char* const kDepthFragment = R"(
precision mediump float;
void main() {}
)";
} // namespace KidGameTavlo::Engine::Gl3DShaders
