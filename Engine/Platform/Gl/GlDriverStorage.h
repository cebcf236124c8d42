// Getting a software rasteriser to free what was deleted.
//
// Mesa's llvmpipe (22.3, measured with heaptrack and /proc/PID/smaps) keeps the storage of a
// deleted renderbuffer or texture while its state still names it: the framebuffer it drew
// into last, until a clear or draw goes into another one, and the source of the last copy
// between framebuffers, until another copy. So a target deleted right after the frame that
// used it (the 3D view's scene and shadow map, the kept 2D frame) could stay resident for
// as long as the screen after it is still: 3 to 16 MB each at 1080p.
// DropDeletedTargets clears and copies between two framebuffers of its own of one and two
// texels, which replaces both, then deletes them. Call it after deleting targets; it leaves
// the framebuffer bindings as they were. On a GPU driver it costs a few calls and nothing
// else.
#pragma once

namespace KidGameTavlo::Engine
{
void DropDeletedTargets();
} // namespace KidGameTavlo::Engine
