// A frame-time shim for the game's real window (LD_PRELOAD): it wraps SDL_GL_SwapWindow and
// the two calls the frame loop waits in (SDL_Delay, SDL_WaitEventTimeout), and appends one
// line per presented frame to the file in TAVLO_FRAME_LOG:
//
//   <ms since the first frame> <frame cost in ms> <CPU ms of the whole process since the last frame>
//
// The frame cost is the time from the end of the last wait (or of the swap before, when the
// frame did not wait) to the end of this swap: the main thread's work for the frame, the
// rasteriser's (llvmpipe finishes drawing inside the swap) and the copy to the window. It
// sees only SDL's exported symbols, so it measures any build of the game, old or new. The
// CPU time (every thread: the game's, the rasteriser's, the audio's) is the work itself,
// which a loaded machine stretches less than the wall-clock cost.
//
//   cc -O2 -shared -fPIC -o frame_shim.so frame_shim.c -ldl
//   TAVLO_FRAME_LOG=frames.txt LD_PRELOAD=./frame_shim.so tavlo ...
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static double CpuNow(void)
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static double g_lastCpu = -1; // the process's CPU time at the last swap's end
static double g_start = -1;    // the end of the last wait or swap: where the frame began
static double g_first = -1;    // the first swap's end
static int g_log = -2;         // -2: not opened yet, -1: no log

// Only the main thread's waits count (SDL's audio thread sleeps in SDL_Delay too).
static int OnMainThread(void) { return syscall(SYS_gettid) == getpid(); }

static void Note(double began, double ended)
{
    if (g_log == -2)
    {
        const char* path = getenv("TAVLO_FRAME_LOG");
        g_log = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (g_log < 0) return;
    if (g_first < 0) g_first = ended;
    const double cpu = CpuNow();
    char line[96];
    int n = snprintf(line, sizeof line, "%.3f %.3f %.3f\n", ended - g_first, ended - began,
                     g_lastCpu >= 0 ? cpu - g_lastCpu : 0.0);
    g_lastCpu = cpu;
    if (n > 0) (void)!write(g_log, line, (size_t)n);
}

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    const double began = g_start >= 0 ? g_start : Now();
    real(window);
    const double ended = Now();
    Note(began, ended);
    g_start = ended;
}

void SDL_Delay(uint32_t ms)
{
    static void (*real)(uint32_t);
    if (!real) real = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
    real(ms);
    if (OnMainThread()) g_start = Now();
}

int SDL_WaitEventTimeout(void* event, int timeout)
{
    static int (*real)(void*, int);
    if (!real) real = (int (*)(void*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
    int r = real(event, timeout);
    if (OnMainThread()) g_start = Now();
    return r;
}
