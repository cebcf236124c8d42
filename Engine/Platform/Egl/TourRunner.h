// Renders tour shots offscreen (EGL surfaceless, Mesa llvmpipe without a GPU) to PNG files.
// All shots share one GL context and one GL renderer for the whole process (so textures
// go up once); each shot gets a fresh runtime.
#pragma once

#include "Engine/Render/PngFile.h"
#include "Engine/Tour/Tour.h"

#include <string>

namespace KidGameTavlo::Engine
{
class OffscreenGl;

// The process's offscreen context, created on first use at this size (resized later as
// needed); nullptr with one log line when there is no GL.
OffscreenGl* SharedOffscreenGl(int width, int height);

// Runs the shot's setup in a fresh runtime and renders one more frame with GL; the frame as
// RGBA rows from the top. False when there is no GL or the read-back fails.
bool RenderTourShot(const TourShot& shot, PixelImage& out);

struct TourResult
{
    int written = 0;
    int failed = 0;
    bool glAvailable = true;
};
// Every registered shot (or only those MatchesTourFilter lets through) into dir/<name>.png;
// the folder is created when missing.
TourResult RunTour(const std::string& dir, const std::string& filter = {});
// True when filter is empty or name contains one of its comma-separated parts.
bool MatchesTourFilter(const std::string& name, const std::string& filter);
} // namespace KidGameTavlo::Engine
