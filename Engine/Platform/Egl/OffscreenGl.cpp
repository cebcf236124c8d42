/*
 * Builds an OpenGL ES 3 context without a window or surface and gives it a framebuffer object to
 * draw into. Create goes from display to context to making it current, then leaves the colour
 * target to Resize, which needs that current context. Errors reported through Fail tear everything
 * down again, so after one of them the object is back to having no context and Create may be
 * called anew.
 */
#include "Engine/Platform/Egl/OffscreenGl.h"

#include "Engine/Base/Log.h"
#include "Engine/Platform/Gl/GlErrorCheck.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace KidGameTavlo::Engine
{
// Defined here so that the header needs no EGL types.
struct OffscreenGl::Egl
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

OffscreenGl::OffscreenGl() : _egl(std::make_unique<Egl>()) {}

OffscreenGl::~OffscreenGl()
{
    Destroy();
}

// Keeps the message for Error(), logs it and releases whatever was built so far. Always returns
// false, so callers can return its result directly.
bool OffscreenGl::Fail(std::string message)
{
    _error = std::move(message);
    LogError("Platform", "offscreen GL: " + _error);
    Destroy();
    return false;
}

// Works from any half-built state and may run twice: each handle is reset once released. GL
// objects go first, while their context still exists, and the display goes last.
void OffscreenGl::Destroy()
{
    if (_egl->display == EGL_NO_DISPLAY) return;
    if (_egl->context != EGL_NO_CONTEXT)
    {
        if (_fbo)
        {
            glDeleteFramebuffers(1, &_fbo);
            glDeleteRenderbuffers(1, &_color);
            _fbo = _color = 0;
        }
        // A context that is still current is only marked for deletion, so it is released from the
        // thread first.
        eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_egl->display, _egl->context);
        _egl->context = EGL_NO_CONTEXT;
    }
    eglTerminate(_egl->display);
    _egl->display = EGL_NO_DISPLAY;
}

bool OffscreenGl::Create(int width, int height)
{
    Destroy();
    // Asking without a display returns the client extensions, or null where EGL cannot list them.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless"))
        return Fail("EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return Fail("eglGetPlatformDisplayEXT is missing");
    _egl->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (_egl->display == EGL_NO_DISPLAY || !eglInitialize(_egl->display, &major, &minor))
    {
        // Cleared before Fail so that Destroy does not terminate a display that never initialised.
        _egl->display = EGL_NO_DISPLAY;
        return Fail("cannot initialise the surfaceless EGL display");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail("EGL cannot bind OpenGL ES");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // A context without a config (EGL_KHR_no_config_context): it only ever draws to FBOs.
    _egl->context = eglCreateContext(_egl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (_egl->context == EGL_NO_CONTEXT) return Fail("cannot create an OpenGL ES 3.0 context");
    // No surfaces are bound; drawing goes to the framebuffer object that Resize makes.
    if (!eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->context))
        return Fail("cannot make the context current");
    InstallGlDebugMessages([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); });
    return Resize(width, height);
}

bool OffscreenGl::MakeCurrent()
{
    return _egl->context != EGL_NO_CONTEXT &&
           eglMakeCurrent(_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, _egl->context);
}

// Without a context this returns false and logs nothing. A size outside 1 to 8192 on either side,
// such as 0 or 8193, goes through Fail and so costs the context as well.
bool OffscreenGl::Resize(int width, int height)
{
    if (_egl->context == EGL_NO_CONTEXT) return false;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return Fail("bad target size " + std::to_string(width) + "x" + std::to_string(height));
    if (_fbo && width == _width && height == _height) return true;
    // The names are generated once and later sizes only replace the storage, so the id from
    // Framebuffer() stays valid across a resize.
    if (!_fbo)
    {
        glGenFramebuffers(1, &_fbo);
        glGenRenderbuffers(1, &_color);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("the offscreen framebuffer is incomplete");
    // Recorded only once the framebuffer is complete, since the early return above relies on these
    // matching the real storage.
    _width = width;
    _height = height;
    return true;
}
} // namespace KidGameTavlo::Engine
