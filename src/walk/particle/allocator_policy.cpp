// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/allocator_policy.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void keep_large_blocks_mapped()
{
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
