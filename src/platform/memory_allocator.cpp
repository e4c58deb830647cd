/*
 * Pins glibc's mmap threshold at 4 MiB, which also stops its self-adjustment; elsewhere does
 * nothing.
 */
#include "platform/memory_allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void giveLargeBlocksMemoryOfTheirOwn()
{
#if defined(__GLIBC__)
    constexpr int kOwnMemoryFrom = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMemoryFrom);
#endif
}

}
