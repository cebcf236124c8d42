// Shared helpers of the Shape Match tests: a small catalog made in code, the module opened on
// its own in the headless runtime (no hub), and drags of a piece to a screen point or onto a
// slot, as a finger would.
#pragma once

#include "Engine/Scene/Node.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RectUtility.h"
#include "Games/02_ShapeMatch/ShapeMatchController.h"
#include "Games/02_ShapeMatch/ShapeMatchData.h"
#include "Games/02_ShapeMatch/ShapeMatchEntry.h"
#include "Games/02_ShapeMatch/ShapeMatchPieceView.h"
#include "Games/02_ShapeMatch/ShapeMatchSlotView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KidGameTavlo::Tests::ShapeMatchTest
{
using namespace Games::ShapeMatch;

// levels levels of pieces pieces each ("p0", "p1", ...), in a row across the middle of the
// picture, edge 0.2 of its height; titles "Màn thử n" / "Test n". No sprites.
inline std::shared_ptr<ShapeMatchLevelCatalog> MakeCatalog(int levels, int pieces)
{
    auto catalog = std::make_shared<ShapeMatchLevelCatalog>();
    for (int l = 0; l < levels; ++l)
    {
        ShapeMatchLevelAsset level;
        level.levelId = "test_" + std::to_string(l);
        level.title = {"Màn thử " + std::to_string(l + 1), "Test " + std::to_string(l + 1)};
        level.instruction = {"Bé kéo hình nhé!", "Drag the shapes!"};
        for (int p = 0; p < pieces; ++p)
        {
            ShapeMatchPieceData piece;
            piece.pieceId = "p" + std::to_string(p);
            piece.displayName = {"Hình " + std::to_string(p), "Shape " + std::to_string(p)};
            piece.targetNormalizedPosition = {(static_cast<float>(p) + 0.5f) / static_cast<float>(pieces),
                                              0.5f};
            piece.sizeNormalizedHeight = 0.2f;
            level.pieces.push_back(piece);
        }
        catalog->levels.push_back(std::move(level));
    }
    return catalog;
}

// The catalog the build baked, copied into a test's resource folder (false when the build
// has none).
inline bool CopyBakedCatalog(const std::filesystem::path& resources)
{
#ifdef TAVLO_TEST_RESOURCES
    const std::filesystem::path baked =
        std::filesystem::path(TAVLO_TEST_RESOURCES) / "ShapeMatchLevelCatalog.json";
    if (!std::filesystem::exists(baked)) return false;
    std::filesystem::copy_file(baked, resources / "ShapeMatchLevelCatalog.json",
                               std::filesystem::copy_options::overwrite_existing);
    return true;
#else
    (void)resources;
    return false;
#endif
}

// A screen point at local (slots-layer units) from the slot's centre.
inline Engine::Vec2 ScreenNearSlot(const ShapeMatchController* c, const ShapeMatchSlotView* slot,
                                   Engine::Vec2 offset = {})
{
    const Engine::RectTransform* layer = c->SlotsLayer();
    const Engine::Vec2 centre = Engine::RectUtility::WorldToLocal(layer, slot->GetNode()->Position());
    return Engine::RectUtility::WorldToScreenPoint(Engine::RectUtility::LocalToWorld(layer, centre + offset));
}

inline ShapeMatchPieceView* PieceById(const ShapeMatchController* c, const std::string& id)
{
    for (ShapeMatchPieceView* p : c->ActivePieces())
        if (p->PieceId() == id) return p;
    return nullptr;
}

// Drags the piece from where it is drawn to the screen point and lets go, then lets the snap
// or the glide home finish.
inline void DragPieceTo(Engine::Testing::Runtime& rt, ShapeMatchPieceView* piece, Engine::Vec2 screen,
                        int pointerId = 0)
{
    rt.Drag(Engine::Testing::Runtime::ScreenPointOf(piece->GetNode()), screen, 8, pointerId);
    rt.StepSeconds(0.3);
}
} // namespace KidGameTavlo::Tests::ShapeMatchTest
