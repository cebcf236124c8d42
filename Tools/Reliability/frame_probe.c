/* frame_probe: an LD_PRELOAD shim that times the real game's frames from outside it.
 *
 *   cc -shared -fPIC -O2 -o frame_probe.so Tools/Reliability/frame_probe.c -ldl
 *   TAVLO_FRAME_PROBE=frames.txt LD_PRELOAD=./frame_probe.so tavlo ...
 *
 * It wraps SDL_GL_SwapWindow (one call per presented frame) and every ten seconds appends one
 * line to the file: seconds since the first frame, frames in the interval, the longest and the
 * mean time between two presents (ms), and the longest frame cost: the CPU time the presenting
 * thread spent from the end of one present to the start of the next, plus the wall time of
 * the present itself (ms). The game draws nothing while a screen is still, so the time between
 * two presents includes its sleep; the thread's own CPU time does not. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapFn)(void*);

static double Clock(clockid_t id)
{
    struct timespec ts;
    clock_gettime(id, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static double Now(void) { return Clock(CLOCK_MONOTONIC); }

void SDL_GL_SwapWindow(void* window)
{
    static SwapFn real;
    static FILE* out;
    static double first, windowStart, lastEnd, lastEndCpu, worstGap, worstBusy, sumGap;
    static long frames;
    if (!real)
    {
        real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        const char* path = getenv("TAVLO_FRAME_PROBE");
        out = fopen(path ? path : "frame_probe.txt", "a");
    }
    const double start = Now();
    const double work = lastEnd > 0 ? Clock(CLOCK_THREAD_CPUTIME_ID) - lastEndCpu : 0;
    real(window);
    const double end = Now();
    if (lastEnd > 0 && work + (end - start) > worstBusy) worstBusy = work + (end - start);
    lastEndCpu = Clock(CLOCK_THREAD_CPUTIME_ID);
    if (first == 0)
    {
        first = windowStart = end;
        lastEnd = end;
        return;
    }
    const double gap = end - lastEnd;
    if (gap > worstGap) worstGap = gap;
    sumGap += gap;
    ++frames;
    lastEnd = end;
    if (end - windowStart >= 10.0 && out)
    {
        fprintf(out, "%.1f %ld %.2f %.2f %.2f\n", end - first, frames, worstGap * 1e3, sumGap * 1e3 / (double)frames,
                worstBusy * 1e3);
        fflush(out);
        windowStart = end;
        frames = 0;
        worstGap = worstBusy = sumGap = 0;
    }
}
