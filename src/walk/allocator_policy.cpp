/*
 * Fixes glibc's mmap threshold at 1 MiB, which also stops its automatic growth; does nothing
 * elsewhere.
 */
#include "walk/allocator_policy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void keep_large_blocks_mapped()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
