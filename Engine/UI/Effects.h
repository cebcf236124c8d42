// Mesh effects on the graphic of the same node. Shadow draws one copy of the mesh offset by
// effectDistance in effectColor behind the original; Outline draws four copies at
// (+x, +y), (+x, -y), (-x, +y), (-x, -y). With useGraphicAlpha the copy's alpha is
// multiplied by the vertex alpha.
//
// The copies draw behind the graphic: what of a copy the layers above it hide (the graphic
// and the copies made before it, VertexHelper::covers; the centre of a nine-slice panel) is
// cut out of the mesh the renderer draws (CutHiddenCopies), so a panel with an outline and a shadow shades
// little more than its own area plus the rings of its copies. The picture is the same (MeshClip.h).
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

// Cuts away what of the effect copies the layers drawn after them hide (VertexHelper::covers).
// The renderer calls it on the result of Graphic::BuildMesh, once every effect has run, so
// each effect copies whole copies.
void CutHiddenCopies(VertexHelper& vh);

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
