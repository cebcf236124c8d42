// A framebuffer like the game's window for the GL benchmarks: colour only (the window has no
// depth buffer), so the 3D view draws into a target of its own and copies it in, as it does
// in the game. Made in the current context; deleted with the object.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>

namespace KidGameTavlo::Bench
{
class WindowLikeFramebuffer
{
public:
    WindowLikeFramebuffer(int width, int height)
    {
        glGenRenderbuffers(1, &_color);
        glBindRenderbuffer(GL_RENDERBUFFER, _color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
        _ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~WindowLikeFramebuffer()
    {
        glDeleteFramebuffers(1, &_fbo);
        glDeleteRenderbuffers(1, &_color);
    }
    WindowLikeFramebuffer(const WindowLikeFramebuffer&) = delete;
    WindowLikeFramebuffer& operator=(const WindowLikeFramebuffer&) = delete;
    bool Ok() const { return _ok; }
    uint32_t Fbo() const { return _fbo; }

private:
    GLuint _fbo = 0, _color = 0;
    bool _ok = false;
};
} // namespace KidGameTavlo::Bench
