/*
 * Builds two tiny framebuffers, clears the first, copies it twice into the second, then puts the
 * caller's bindings back and deletes all it made.
 */
#include "Engine/Platform/Gl/GlDriverStorage.h"

#include <GLES3/gl3.h>

namespace KidGameTavlo::Engine
{
void DropDeletedTargets()
{
    // Draw and read bindings are saved apart, since binding GL_FRAMEBUFFER below replaces both.
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    GLuint colour[2] = {}, depth = 0, fbo[2] = {};
    glGenRenderbuffers(2, colour);
    glGenRenderbuffers(1, &depth);
    glGenFramebuffers(2, fbo);
    for (int i = 0; i < 2; ++i)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, colour[i]);
        // The first target is 1 x 1 and the second 2 x 2, so the second blit has something to
        // scale.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, i + 1, i + 1);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[i]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour[i]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A plain copy and a scaled, filtered one: the driver takes different paths for them.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 2, 2, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Restored before the deletes: deleting a bound framebuffer would reset that binding to 0. The
    // renderbuffer binding is left at 0.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(2, colour);
    glDeleteRenderbuffers(1, &depth);
}
} // namespace KidGameTavlo::Engine
