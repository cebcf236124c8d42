/* The memory floor of the platform: a bare SDL2 window with an OpenGL ES 3 context and no
 * depth buffer (as the game's window) that draws one textured triangle and then waits for
 * events, redrawing once a second. Tools/Perf/screens_rss.sh builds it and reads its resident
 * memory in the same run as the game's, so that the game's figures can be read as "above the
 * floor" on any machine.
 *
 *   cc -O2 Tools/Perf/floor.c $(sdl2-config --cflags --libs) -lGLESv2 -o floor
 *   ./floor [WxH]
 */
#include <GLES3/gl3.h>
#include <SDL.h>
#include <stdio.h>

static GLuint Shader(GLenum kind, const char* src)
{
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, NULL);
    glCompileShader(s);
    return s;
}

int main(int argc, char** argv)
{
    int w = 1920, h = 1080;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &w, &h) != 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    const char* vs = "#version 300 es\nin vec2 p; out vec2 uv; void main() { uv = p * 0.5 + 0.5; "
                     "gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "#version 300 es\nprecision mediump float; in vec2 uv; uniform sampler2D t; "
                     "out vec4 c; void main() { c = texture(t, uv); }";
    GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, vs));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    static unsigned char pixels[64 * 64 * 4];
    for (int i = 0; i < 64 * 64; ++i)
    {
        pixels[i * 4 + 0] = (unsigned char)(i * 7);
        pixels[i * 4 + 1] = (unsigned char)(i / 64 * 4);
        pixels[i * 4 + 2] = 200;
        pixels[i * 4 + 3] = 255;
    }
    GLuint texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const float triangle[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
    GLuint vao, vbo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
    glEnableVertexAttribArray(0);
    printf("floor: window open\n");
    fflush(stdout);
    for (;;)
    {
        glClearColor(0.6f, 0.8f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 1000) && e.type == SDL_QUIT) break;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
