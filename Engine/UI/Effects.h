// Mesh effects on the graphic of the same node. Shadow draws one copy of the mesh offset by
// effectDistance in effectColor behind the original; Outline draws four copies at
// (+x, +y), (+x, -y), (-x, +y), (-x, -y). With useGraphicAlpha the copy's alpha is
// multiplied by the vertex alpha.
#pragma once

#include "Engine/Math/Math.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/VertexHelper.h"

namespace KidGameTavlo::Engine
{
class MeshEffect : public Component
{
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    // Adds this effect's copies to the mesh (copies go before the original vertices).
    virtual void ModifyMesh(VertexHelper& vh) const = 0;
    void SetEffectColor(Color c);
    void SetEffectDistance(Vec2 d);

protected:
    void AddShadowCopy(VertexHelper& vh, int start, int end, Vec2 offset) const;
};

class Shadow : public MeshEffect
{
public:
    void ModifyMesh(VertexHelper& vh) const override;
};

class Outline : public MeshEffect
{
public:
    void ModifyMesh(VertexHelper& vh) const override;
};
} // namespace KidGameTavlo::Engine
