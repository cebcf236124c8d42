// The 2D renderer:
//   BM_Render_Cpu_300Sprites50Texts   our CPU side of a 1920 x 1080 frame (the null renderer's
//                                     pass list: batching, mesh cache, vertex transform), no
//                                     GL: 300 sprites (a tenth of them moving each frame) and
//                                     50 texts. Target < 1 ms.
//   BM_Render_Cpu_AllChanged          the same frame with every mesh rebuilt (worst case)
//   BM_Render_Cpu_IdlePasses          the moving-sprites frame with three more passes that
//                                     have nothing to draw (a 3D view with no camera): what
//                                     they add
//   BM_Render_ShowcaseFrame_GL        a full frame of the engine showcase on the offscreen GL
//                                     context (llvmpipe without a GPU), synchronised with
//                                     glFinish-by-readback of one pixel
//   BM_Startup_ProcessToFirstFrame    `tavlo --frames 1` on SDL's offscreen video driver, from
//                                     spawning the process to its exit after the first
//                                     presented frame (so it includes shutdown)
#include "Engine/Platform/Egl/OffscreenGl.h"
#include "Engine/Platform/Egl/TourRunner.h"
#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/UiBatcher.h"
#include "Engine/Scene/Node.h"
#include "Engine/Scene/World.h"
#include "Engine/Testing/Runtime.h"
#include "Engine/Testing/Showcase.h"
#include "Engine/Text/FontLibrary.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Times drawing at three depths: UI batching on the CPU through a NullRenderer, a GL frame on the
// offscreen context, and a whole child process run to its exit. The CPU benchmarks build the same
// SpriteScene, and two of them also share the loop in MovingSpritesFrames, differing only in the
// passes of the renderer they hand in. Scenes, renderers and the child's environment are prepared
// ahead of the loop over state, so that work stays out of the measured time. The GL and start-up
// benchmarks skip with an error when their context or program is unavailable, so no time is
// reported for work that did not run.
extern char** environ;

namespace
{
using namespace KidGameTavlo::Engine;

// The raw pointers in images and texts refer to components on nodes under the canvas and own
// nothing; they are for use only while the scene lives. Positions and styles come from index
// arithmetic rather than random numbers, so every run measures the same picture.
struct SpriteScene
{
    Testing::Runtime rt{1920, 1080};
    std::vector<Image*> images;
    std::vector<Text*> texts;

    SpriteScene()
    {
        auto atlas = std::make_shared<Texture>(1024, 1024, "bench_atlas");
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        static const char* words[] = {"Bé giỏi quá!", "Chọn màu đỏ",  "Well done!",      "Đếm và cho ăn",
                                      "Level 3",      "Tô màu tranh", "Pop the bubbles", "Chú nhím nhặt quả"};
        for (int i = 0; i < 300; ++i)
        {
            Node* n = Node::Create("S", canvas);
            auto* rt = n->GetOrAddComponent<RectTransform>();
            // Spreads the sprites over x -900..899 and y -500..499 without randomness: i = 50
            // gives 1850 % 1800 - 900 = -850 and 2650 % 1000 - 500 = 150.
            rt->SetAnchoredPosition({float((i * 37) % 1800) - 900, float((i * 53) % 1000) - 500});
            rt->SetSizeDelta({80, 80});
            auto* img = n->AddComponent<Image>();
            auto s = std::make_shared<Sprite>();
            s->texture = atlas;
            // Walks an 8 x 8 grid of 128-pixel cells, which exactly fills the 1024 atlas: i = 13
            // takes x = 640, y = 128, and i = 64 starts again at 0, 0. One shared texture keeps
            // the sprites from differing by atlas.
            s->x = (i % 8) * 128;
            s->y = (i / 8 % 8) * 128;
            s->width = s->height = 128;
            // Every third sprite, 100 in all, is sliced with 32-pixel borders, so the mix includes
            // nine-part meshes besides plain quads.
            if (i % 3 == 0)
            {
                s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = 32;
                img->SetType(Image::Type::Sliced);
            }
            img->SetSprite(s);
            if (i % 10 == 0) n->AddComponent<Shadow>();
            images.push_back(img);
        }
        for (int i = 0; i < 50; ++i)
        {
            Node* n = Node::Create("T", canvas);
            auto* rt = n->GetOrAddComponent<RectTransform>();
            rt->SetAnchoredPosition({float((i * 91) % 1600) - 800, float((i * 67) % 900) - 450});
            rt->SetSizeDelta({320, 60});
            auto* t = n->AddComponent<Text>();
            t->SetFont(FontLibrary::BuiltinFont());
            t->SetFontSize(24 + (i % 4) * 8);
            t->SetText(words[i % 8]);
            t->SetAlignment(TextAnchor::MiddleCenter);
            if (i % 5 == 0) n->AddComponent<Outline>();
            texts.push_back(t);
        }
        // This rt is the Runtime member; inside the loops above, the same name means a node's
        // RectTransform.
        rt.GetWorld().UpdateLayout();
    }
};

// A pass with nothing to draw, as a 3D pass is while no camera is active.
class IdlePass final : public RenderPass
{
public:
    explicit IdlePass(std::string name) : RenderPass(std::move(name)) {}
    bool Prepare(World&, const FrameInfo&) override { return false; }
    int DrawCount() const override { return 0; }
};

// The caller owns the renderer, so it can add passes before the scene is built or any frame is
// drawn. The batcher reference points into that renderer, and the counters read after the loop
// describe the last frame only.
void MovingSpritesFrames(benchmark::State& state, NullRenderer& renderer)
{
    SpriteScene scene;
    const UiBatcher& batcher = renderer.Canvases().Batcher();
    renderer.RenderFrame(scene.rt.GetWorld()); // warm: meshes built, glyphs rasterised
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        // Turns 30 of the 300 images per frame, starting at a different remainder each time: frame
        // 13 turns images 3, 13, 23 and so on to 293. An image comes round again ten frames later
        // with another angle, so each turn is a real change.
        for (size_t i = static_cast<size_t>(frame % 10); i < scene.images.size(); i += 10)
            scene.images[i]->GetNode()->SetLocalEulerAngles({0, 0, float(frame % 360)});
        scene.rt.GetWorld().UpdateLayout();
        renderer.RenderFrame(scene.rt.GetWorld());
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    state.counters["draw_calls"] = double(renderer.LastDrawCalls());
    state.counters["vertices"] = double(batcher.Vertices().size());
}

void BM_Render_Cpu_300Sprites50Texts(benchmark::State& state)
{
    NullRenderer renderer;
    MovingSpritesFrames(state, renderer);
}
BENCHMARK(BM_Render_Cpu_300Sprites50Texts)->Unit(benchmark::kMicrosecond);

void BM_Render_Cpu_IdlePasses(benchmark::State& state)
{
    NullRenderer renderer;
    // Both benchmarks run the same loop, so the difference between their times is the price of
    // these three passes.
    for (const char* name : {"Shadow", "Opaque", "Transparent"})
        renderer.InsertPass(std::make_unique<IdlePass>(name), CanvasPass::kName);
    MovingSpritesFrames(state, renderer);
}
BENCHMARK(BM_Render_Cpu_IdlePasses)->Unit(benchmark::kMicrosecond);

void BM_Render_Cpu_AllChanged(benchmark::State& state)
{
    SpriteScene scene;
    NullRenderer renderer;
    renderer.RenderFrame(scene.rt.GetWorld());
    for (auto _ : state)
    {
        // Marks all 350 graphics dirty inside the timed loop, so the marking is measured together
        // with the rebuild. Nothing moves here and UpdateLayout is not called, unlike in the
        // moving-sprites loop.
        for (Image* img : scene.images)
            img->SetVerticesDirty();
        for (Text* t : scene.texts)
            t->SetVerticesDirty();
        renderer.RenderFrame(scene.rt.GetWorld());
        benchmark::DoNotOptimize(renderer.Canvases().Batcher().Vertices().data());
    }
    state.counters["rebuilds"] = double(renderer.Canvases().Batcher().MeshRebuilds());
}
BENCHMARK(BM_Render_Cpu_AllChanged)->Unit(benchmark::kMicrosecond);

void BM_Render_ShowcaseFrame_GL(benchmark::State& state)
{
    OffscreenGl* gl = SharedOffscreenGl(1920, 1080);
    if (!gl)
    {
        state.SkipWithError("no offscreen GL");
        return;
    }
    Testing::RegisterShowcaseScene();
    Testing::Runtime rt(1920, 1080);
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(gl->Dialect()))
    {
        state.SkipWithError("the GL renderer does not start");
        return;
    }
    renderer->SetFramebuffer(gl->Framebuffer());
    // Keeps a plain pointer before the move, because SetRenderer takes the unique_ptr; r is valid
    // only while rt holds that renderer.
    GlRenderer* r = renderer.get();
    rt.SetRenderer(std::move(renderer));
    rt.Boot(Testing::kShowcaseScene);
    rt.Step(2);
    uint8_t pixel[4];
    for (auto _ : state)
    {
        // Draws directly instead of stepping the runtime, so updates are left out and the same
        // still world is drawn each time.
        r->RenderFrame(rt.GetWorld());
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); // waits for the frame
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.counters["draw_calls"] = r->LastDrawCalls();
    state.SetLabel(CurrentGlRendererName());
}
BENCHMARK(BM_Render_ShowcaseFrame_GL)->Unit(benchmark::kMillisecond);

void BM_Startup_ProcessToFirstFrame(benchmark::State& state)
{
    char self[4096] = {};
    // readlink adds no terminator and returns -1 on failure, so the string is built from n, or
    // left empty.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::filesystem::path tavlo =
        std::filesystem::path(std::string(self, n > 0 ? size_t(n) : 0)).parent_path() / "tavlo";
    if (!std::filesystem::exists(tavlo))
    {
        state.SkipWithError("tavlo is not built next to the benchmark");
        return;
    }
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    // Drops every inherited SDL_ variable, so a caller's SDL_VIDEODRIVER=x11 cannot compete with
    // the offscreen setting above; PATH and the rest pass through.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("SDL_", 0) != 0) env.push_back(*e);
    // These pointers lead into the strings of env, so env must be complete first: a later
    // push_back could move the strings and leave them dangling.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // posix_spawn wants char* arguments, which string literals cannot supply, hence the named
    // strings that outlive the loop.
    std::string path = tavlo.string(), frames = "--frames", one = "1";
    char* argv[] = {path.data(), frames.data(), one.data(), nullptr};
    for (auto _ : state)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the child's stdout and stderr to /dev/null, keeping its output out of the
        // benchmark report.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
        {
            state.SkipWithError("cannot start tavlo");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a
        // child killed by a signal counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            state.SkipWithError("tavlo --frames 1 failed");
            return;
        }
    }
}
// Real time is needed because the work happens in the child while this process mostly sleeps in
// waitpid.
BENCHMARK(BM_Startup_ProcessToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace
