#include "Engine/Base/Allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace KidGameTavlo::Engine
{
void UseSeparateMappingsForLargeBlocks()
{
#if defined(__GLIBC__)
    // Setting either value turns glibc's moving thresholds off; both are set so neither
    // keeps its default.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimBytes));
    mallopt(M_ARENA_MAX, kHeaps);
#endif
}

void GiveFreePagesBack()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
} // namespace KidGameTavlo::Engine
