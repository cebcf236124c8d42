// The 3D renderer on the busiest Toy Slide scene (level 6, the twin helix: the tallest slide
// with 84-segment meshes), dressed with stand-in props in the numbers a full level has:
// ground, three hills, sun, three clouds of three, three trees of three, an 18-ball rim
// and floor, 24 pit balls, four stars and the arrow, six toys of fourteen parts each.
//
//   BM_Render3D_Cpu_BusiestSlide    our CPU half of a frame (camera, lights, culling of every
//                                   renderer, sorting, the shadow box), with the six toys
//                                   moving so their matrices are recomputed. Target < 1 ms.
//   BM_Render3D_SlideFrame_GL       the whole frame on the offscreen GL context (llvmpipe
//                                   without a GPU) at 1920 x 1080 with a 2D chrome (top bar,
//                                   texts, a button) drawn over it, synchronised by reading
//                                   one pixel back. Args: shadow map size (0: shadows off, -1:
//                                   no 3D world, the chrome over the clear colour only),
//                                   scene samples (0: automatic, 1 on llvmpipe), toys moving (1)
//                                   or a still scene (0: the shadow map is reused). Run with
//                                   and without LP_NUM_THREADS=2. all_threads_ms is the CPU time
//                                   of every thread per frame (the rasteriser's threads too).
#include "BenchSupport.h"
#include "Core/Kid3DStageContext.h"
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/Gl3DRenderer.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/PngFile.h"
#include "Engine/Render/Render3D.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene3D/Mesh.h"
#include "Engine/Scene3D/MeshRenderer.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Games/05_ToySlide3D/SlideGeometry.h"
#include "Games/05_ToySlide3D/SlideShapeTourShots.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using namespace KidGameTavlo::Engine;

using KidGameTavlo::Core::Kid3DStageContext;
namespace Slide = KidGameTavlo::Games::ToySlide3D;

struct BusiestSlide
{
    Testing::Runtime rt{1920, 1080};
    std::unique_ptr<Kid3DStageContext> stage;
    std::vector<Node*> toys;

    BusiestSlide()
    {
        stage = std::make_unique<Kid3DStageContext>("ToySlide3D_World", nullptr);
        stage->SetupToyLighting({0.82f, 0.93f, 1, 1}, {0.96f, 0.94f, 0.88f, 1}, {0.56f, 0.72f, 0.5f, 1});
        auto star = stage->Build3DStarMesh(0.44f, 0.2f, 0.14f);
        Node* root = Slide::BuildSlideShapeStage(*stage, 5);
        auto mat = stage->CreateGlossyMat({1, 0.7f, 0.4f, 1}, 0.8f, 0.04f);
        auto prim = [&](PrimitiveType t, Node* parent, Vec3 p, Vec3 s)
        { return stage->CreatePrimitive(t, "Prop", parent, p, s, mat); };
        prim(PrimitiveType::Sphere, root, {-8.5f, -1.6f, 10.5f}, {14, 6.5f, 8});
        prim(PrimitiveType::Sphere, root, {8.2f, -1.8f, 11.5f}, {15, 6, 8});
        prim(PrimitiveType::Sphere, root, {0.5f, -2.2f, 13}, {17, 6.2f, 7});
        prim(PrimitiveType::Sphere, root, {7.4f, 7.2f, 9.5f}, Vec3::One() * 1.85f);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
            {
                prim(PrimitiveType::Sphere, root, {-7.6f + 5.0f * i + 0.85f * (k - 1), 6.8f, 7.5f},
                     {1.5f, 0.9f, 0.9f});
                prim(k == 0 ? PrimitiveType::Cylinder : PrimitiveType::Sphere, root,
                     {-8.4f + 8 * i + 0.3f * k, 1 + 1.1f * k, 4.2f},
                     k == 0 ? Vec3{0.42f, 1, 0.42f} : Vec3::One() * 1.6f);
            }
        for (int i = 0; i < 18; ++i)
        {
            float a = 2 * kPi * i / 18;
            prim(PrimitiveType::Sphere, root,
                 {4.85f + 2.15f * std::cos(a), 0.34f, 0.85f * 2.15f * std::sin(a)}, {0.95f, 0.72f, 0.95f});
        }
        prim(PrimitiveType::Cylinder, root, {4.85f, 0.08f, 0}, {4.1f, 0.08f, 3.5f});
        for (int i = 0; i < 24; ++i)
        {
            float a = 2.39996f * i, d = 1.68f * std::sqrt(i / 24.0f);
            prim(PrimitiveType::Sphere, root,
                 {4.85f + d * std::cos(a), 0.28f + 0.08f * (i % 2), 0.82f * d * std::sin(a)},
                 Vec3::One() * 0.44f);
        }
        for (float t : {0.18f, 0.4f, 0.58f, 0.82f, 0.0f})
        {
            Node* s = Node::Create("SlideStar", root);
            s->SetPosition(Slide::SlideGeometry::EvalSlidePoint(Slide::SlideShape::TwinHelixSwirl, t) +
                           Vec3{0, 0.68f, 0});
            auto* r = s->AddComponent<MeshRenderer>();
            r->SetMesh(star);
            r->SetSharedMaterial(mat);
        }
        for (int i = 0; i < 6; ++i)
        {
            Node* toy = Node::Create("Toy", root);
            toy->SetPosition({-4.2f + 0.85f - 0.66f * i, 5.15f + 0.54f, i % 2 ? 0.35f : -0.25f});
            for (int p = 0; p < 14; ++p)
                prim(PrimitiveType::Sphere, toy, {0.1f * (p % 3 - 1), 0.06f * p, 0.05f * (p % 2)},
                     Vec3::One() * 0.3f);
            toys.push_back(toy);
        }
        rt.GetWorld().UpdateLayout();
    }

    void Move(int frame)
    {
        for (size_t i = 0; i < toys.size(); ++i)
            toys[i]->SetLocalEulerAngles({0, float((frame * 7 + i * 40) % 360), 0});
    }
};

void BM_Render3D_Cpu_BusiestSlide(benchmark::State& state)
{
    BusiestSlide scene;
    Render3D r;
    int frame = 0;
    for (auto _ : state)
    {
        scene.Move(++frame);
        r.Build(scene.rt.GetWorld());
        benchmark::DoNotOptimize(r.Frame().opaque.data());
    }
    state.counters["draws"] = double(r.Frame().opaque.size() + r.Frame().transparent.size());
    state.counters["casters"] = double(r.Frame().casters.size());
    state.counters["culled"] = r.Frame().culled;
    // Triangles sent to the GL in the scene and into the shadow map (the level of detail of
    // the round primitives included).
    auto triangles = [](const std::vector<Draw3D>& list)
    {
        size_t n = 0;
        for (const Draw3D& d : list)
            n += d.mesh->Triangles().size() / 3;
        return double(n);
    };
    state.counters["scene_tris"] = triangles(r.Frame().opaque) + triangles(r.Frame().transparent);
    state.counters["caster_tris"] = triangles(r.Frame().casters);
}
BENCHMARK(BM_Render3D_Cpu_BusiestSlide)->Unit(benchmark::kMicrosecond);

void AddChrome(Node* canvasRoot)
{
    canvasRoot->AddComponent<Canvas>()->SetSortingOrder(10);
    canvasRoot->AddComponent<CanvasScaler>();
    auto panel = [&](Vec2 anchor, Vec2 pos, Vec2 size, Color c, const char* text)
    {
        Node* n = Node::Create("Panel", canvasRoot);
        auto* rt = n->GetOrAddComponent<RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        auto* img = n->AddComponent<Image>();
        img->SetSprite(Testing::ShowcaseRoundedRect());
        img->SetType(Image::Type::Sliced);
        img->SetColor(c);
        n->AddComponent<Shadow>();
        n->AddComponent<Outline>();
        Node* l = Node::Create("Label", n);
        auto* lrt = l->GetOrAddComponent<RectTransform>();
        lrt->SetAnchors({0, 0}, {1, 1});
        lrt->SetSizeDelta({0, 0});
        auto* t = l->AddComponent<Text>();
        t->SetFont(FontLibrary::BuiltinFont());
        t->SetFontSize(34);
        t->SetText(text);
        t->SetAlignment(TextAnchor::MiddleCenter);
    };
    panel({0.5f, 1}, {0, -10}, {1880, 130}, {1, 0.97f, 0.86f, 0.95f},
          "Cầu trượt Xoáy Lốc Đôi — Twin Vortex Water Slide");
    panel({1, 1}, {-28, -160}, {190, 74}, {1, 0.97f, 0.86f, 0.95f}, "0 / 6");
    panel({0, 0}, {34, 22}, {276, 84}, {1, 0.46f, 0.26f, 1}, "Trượt nào!  ▼");
}

void BM_Render3D_SlideFrame_GL(benchmark::State& state)
{
    OffscreenGl* gl = SharedOffscreenGl(1920, 1080);
    if (!gl)
    {
        state.SkipWithError("no offscreen GL");
        return;
    }
    BusiestSlide scene;
    AddChrome(Node::Create("KidGameCanvas"));
    int shadowSize = static_cast<int>(state.range(0));
    if (shadowSize == 0)
        scene.stage->WorldRoot()->Find("SunKeyLight")->GetComponent<Light>()->shadows = LightShadows::None;
    if (shadowSize < 0) scene.stage->WorldRoot()->SetActive(false); // the chrome over the clear colour only
    auto renderer = std::make_unique<GlRenderer>();
    renderer->Init(gl->Dialect());
    renderer->SetFramebuffer(gl->Framebuffer());
    GlRenderer* r = renderer.get();
    if (!r->Pass3D())
    {
        state.SkipWithError("no 3D pass");
        return;
    }
    if (shadowSize > 0) r->Pass3D()->SetShadowMapSize(shadowSize);
    r->Pass3D()->requestedSamples = static_cast<int>(state.range(1));
    bool moving = state.range(2) != 0;
    scene.rt.SetRenderer(std::move(renderer));
    scene.rt.Step(2);
    uint8_t pixel[4];
    int frame = 0;
    KidGameTavlo::Bench::AllThreadsCpu cpu;
    for (auto _ : state)
    {
        if (moving) scene.Move(++frame);
        scene.rt.GetWorld().UpdateLayout();
        r->RenderFrame(scene.rt.GetWorld());
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }
    cpu.Report(state);
    if (const char* dump = std::getenv("TAVLO_BENCH_DUMP"))
    {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (r->ReadPixels(rgba, w, h)) WritePng(dump, rgba.data(), w, h);
    }
    state.counters["draw_calls"] = r->LastDrawCalls();
    state.counters["samples"] = r->Pass3D()->Samples();
    state.counters["copies"] = r->Pass3D()->CopiesIntoTarget() ? 1 : 0;
    state.counters["shadow_reused"] = r->Pass3D()->LastShadowReuses();
    state.counters["shadowed_draws"] = r->Pass3D()->LastShadowedDraws();
    state.SetLabel(CurrentGlRendererName());
}
BENCHMARK(BM_Render3D_SlideFrame_GL)
    ->Args({2048, 0, 1})
    ->Args({1024, 0, 1})
    ->Args({0, 0, 1})
    ->Args({2048, 4, 1})
    ->Args({2048, 0, 0})
    ->Args({-1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
