/*
 * Turns pending GL errors into render faults, with the driver's own text where it gave one.
 * InstallGlDebugMessages registers OnDebugMessage, which stores the text of an error as the driver
 * raises it. CheckGlErrors later drains glGetError and joins the stored text to the first code it
 * reads. Without the callback the codes are still reported.
 */
#include "Engine/Platform/Gl/GlErrorCheck.h"

#include "Engine/Render/RenderFaults.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <mutex>

namespace KidGameTavlo::Engine
{
namespace
{
// KHR_debug, declared here so that no extension header is needed (the values are the same in
// OpenGL ES and desktop OpenGL).
using DebugProc = void (*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                           const GLchar* message, const void* user);
using DebugMessageCallback = void (*)(DebugProc callback, const void* user);
using DebugMessageControl = void (*)(GLenum source, GLenum type, GLenum severity, GLsizei count,
                                     const GLuint* ids, GLboolean enabled);
constexpr GLenum kDebugOutput = 0x92E0, kDebugOutputSynchronous = 0x8242, kDebugTypeError = 0x824C,
                 kDontCare = 0x1100;

// Guards g_lastMessage, which the driver's callback writes and CheckGlErrors takes.
std::mutex g_lock;
std::string g_lastMessage; // the driver's text of the last error, until a check reads it

void OnDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message, const void*)
{
    if (type != kDebugTypeError || !message) return;
    std::lock_guard<std::mutex> hold(g_lock);
    // A length of zero or less means the text is measured to its terminator. Assigning replaces
    // the earlier text, so of several errors between two checks only the last one's words remain.
    g_lastMessage.assign(message,
                         length > 0 ? static_cast<size_t>(length) : std::char_traits<char>::length(message));
}

const char* ErrorName(GLenum e)
{
    switch (e)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return nullptr;
    }
}
} // namespace

void InstallGlDebugMessages(void* (*getProcAddress)(const char*))
{
    if (!kGlErrorChecks || !getProcAddress) return;
    // Both entry points must come from the same naming, so if either suffixed one is null the pair
    // is looked up again without the suffix.
    auto callback = reinterpret_cast<DebugMessageCallback>(getProcAddress("glDebugMessageCallbackKHR"));
    auto control = reinterpret_cast<DebugMessageControl>(getProcAddress("glDebugMessageControlKHR"));
    if (!callback || !control)
    {
        callback = reinterpret_cast<DebugMessageCallback>(getProcAddress("glDebugMessageCallback"));
        control = reinterpret_cast<DebugMessageControl>(getProcAddress("glDebugMessageControl"));
    }
    if (!callback || !control) return; // glGetError alone still names the pass
    glEnable(kDebugOutput);
    // Synchronous output runs the callback inside the failing call, so the text is stored before
    // glGetError is read.
    glEnable(kDebugOutputSynchronous);
    // Everything off first, then errors on; the other order would silence the errors too.
    control(kDontCare, kDontCare, kDontCare, 0, nullptr, GL_FALSE);
    control(kDontCare, kDebugTypeError, kDontCare, 0, nullptr, GL_TRUE);
    callback(OnDebugMessage, nullptr);
    while (glGetError() != GL_NO_ERROR)
    {
        // A context that refuses one of the switches above: its errors are not the game's.
    }
}

int CheckGlErrors(const std::string& where)
{
    if (!kGlErrorChecks) return 0;
    int count = 0;
    // The cap ends the loop on a context that never stops returning errors.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && count < 16; e = glGetError(), ++count)
    {
        std::string driver;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            // The swap empties the store, so a text is reported once; a second code in the same
            // check gets the fallback wording.
            driver.swap(g_lastMessage);
        }
        char code[16];
        const char* name = ErrorName(e);
        if (!name)
        {
            std::snprintf(code, sizeof code, "0x%04X", e);
            name = code;
        }
        ReportRenderFault(std::string(name) + " after " + where +
                          (driver.empty() ? std::string(" (the driver said nothing more)") : ": " + driver));
    }
    return count;
}
} // namespace KidGameTavlo::Engine
