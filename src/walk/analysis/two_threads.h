// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Work cut in two halves that touch disjoint data, run on this thread and a second one or, when
// one thread is asked for, one after the other. Each half does the same operations in the same
// order either way, so the results are the same bits on one thread and on two.
#pragma once

#include <cstddef>
#include <thread>

// Runs first() here and second() on a second thread when `two_threads`, else first() then
// second(); returns when both are done. The second thread is joined even if first() throws.
template <class First, class Second>
void run_halves(bool two_threads, First&& first, Second&& second)
{
    if (!two_threads) {
        first();
        second();
        return;
    }
    std::jthread other([&second] { second(); });
    first();
}

// Runs body(begin, end) over [0, count): on two threads the halves [0, count / 2) and
// [count / 2, count), else one call over the whole range.
template <class Body>
void over_halves(std::size_t count, bool two_threads, Body&& body)
{
    if (!two_threads || count < 2) {
        body(std::size_t(0), count);
        return;
    }
    const std::size_t half = count / 2;
    run_halves(
        true, [&] { body(std::size_t(0), half); }, [&] { body(half, count); });
}
