// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The process-wide allocator setting that long walks need. Called once, first thing, by the entry
// point (and by any program that builds the page on its own and measures its memory).
#pragma once

// The walk's records grow by reallocation. glibc's sliding mmap threshold would move the freed old
// blocks into the heap, where they stay resident (about 40 bytes per step of a long walk); a fixed
// threshold of 1 MiB keeps large blocks mapped, so each is returned to the system when freed.
// Does nothing with other C libraries.
void keep_large_blocks_mapped();
