// GL error checks of the sanitizer builds (TAVLO_GL_CHECKS): after every render pass the
// renderer reads glGetError, and each error is reported as a render fault (RenderFaults.h)
// with the pass it came from and, where the context has KHR_debug, the driver's own message,
// which names the call that raised it ("GL_INVALID_OPERATION in glBlitFramebuffer(...)").
// In other builds both calls do nothing: a frame never waits on glGetError.
#pragma once

#include <string>

namespace KidGameTavlo::Engine
{
constexpr bool kGlErrorChecks =
#ifdef TAVLO_GL_CHECKS
    true;
#else
    false;
#endif

// Asks the current context for its debug messages (the driver's text of each error), where it
// offers KHR_debug through getProcAddress. Call once the context is current.
void InstallGlDebugMessages(void* (*getProcAddress)(const char*));
// Reads every pending GL error and reports each, naming where (e.g. "the pass Scene3D").
// Returns how many there were.
int CheckGlErrors(const std::string& where);
} // namespace KidGameTavlo::Engine
