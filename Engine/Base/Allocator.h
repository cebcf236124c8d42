// How the process's allocator treats the large blocks of a picture game: decoded atlases,
// PNG files, upload buffers and the GL library's own texture copies, megabytes each and
// mostly short-lived.
//
// glibc's malloc, left to itself, raises its mmap threshold to the largest block freed so
// far (up to 32 MiB), so after the first atlas every later one is carved from a heap; freed,
// it stays there, above all in the heaps of the worker threads that decoded it, which are
// never trimmed below their top. A still menu then holds tens of megabytes of free heap.
// UseSeparateMappingsForLargeBlocks fixes the threshold: every block of kLargeBlockBytes or
// more is a mapping of its own, handed back to the system when it is freed. Heaps trim a free
// top beyond kTrimBytes: a frame allocates and frees about a megabyte of vertices and GL
// commands, and a lower figure would hand those pages back and fault them in again every
// frame. Smaller blocks (nodes, vertices, glyph rows) behave as before. Every thread shares
// the one heap (kHeaps): a heap of its own per thread that ever allocates (speech, decoders,
// the driver's) keeps its touched pages after the thread has gone quiet, and none of them
// allocates in a hot loop. Call it once, first thing in main, before any thread starts.
// Elsewhere than glibc it does nothing.
#pragma once

#include <cstddef>

namespace KidGameTavlo::Engine
{
inline constexpr size_t kLargeBlockBytes = size_t(1) << 20;
inline constexpr size_t kTrimBytes = size_t(8) << 20;
inline constexpr int kHeaps = 1;

void UseSeparateMappingsForLargeBlocks();
// Hands the heap's free pages back to the system (those below its top too): after a screen's
// storage was let go. Elsewhere than glibc it does nothing.
void GiveFreePagesBack();
} // namespace KidGameTavlo::Engine
