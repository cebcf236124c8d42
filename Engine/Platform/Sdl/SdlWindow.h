// The game's window: SDL2 video, a GL context of the GLES 3.0 class (an OpenGL ES 3.0
// context, else desktop GL 3.3 core; the renderer's shaders run on both), vsync, input and
// the frame loop.
//
// Opening fails, with one clear message in Error(), when there is no display (SDL finds no
// video device, or only the invisible "offscreen"/"dummy" drivers that nobody asked for
// through SDL_VIDEODRIVER), when no window opens or when no GL context of that class exists.
//
// The loop (Run): platform events -> World::Step -> renderer -> present, paced by vsync and,
// when the driver does not block on vsync, by a sleep to the world's target frame rate.
// Quit: the window's close button or Ctrl+Q (no other key, so a small child cannot quit by
// mashing the keyboard). TAVLO_GL_PROFILE=core skips the OpenGL ES attempt (diagnostics).
#pragma once

#include "Engine/Platform/Gl/GlRenderer.h"
#include "Engine/Platform/Sdl/SdlInput.h"

#include <functional>
#include <string>

struct SDL_Window;

namespace KidGameTavlo::Engine
{
class World;

struct WindowOptions
{
    std::string title = "Kid Game Tavlo";
    int width = 1280; // window size in screen coordinates (16:9 landscape by default)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class SdlWindow
{
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool Open(const WindowOptions& options);
    const std::string& Error() const { return _error; }
    GlDialect Dialect() const { return _dialect; }
    // The drawable size in pixels (what the world's screen is).
    void DrawableSize(int& width, int& height) const;

    // Feeds one frame of SDL events into the world; false once quit was asked for.
    bool PumpEvents(World& world);
    void Present();

    // Runs frames until quit (or maxFrames > 0 frames): events, Step, render, present.
    // afterPresent runs after each presented frame (start-up timing, benchmarks).
    void Run(World& world, IRenderer& renderer, int maxFrames = 0,
             const std::function<void(int frame)>& afterPresent = {});

    bool QuitRequested() const { return _quit; }

private:
    bool Fail(std::string message);
    void UpdateSize(World& world);
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GlDialect _dialect = GlDialect::Gles3;
    SdlPointerMapper _pointers;
    std::string _error;
    bool _quit = false;
    bool _videoInit = false;
};
} // namespace KidGameTavlo::Engine
