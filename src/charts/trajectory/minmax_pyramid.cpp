// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/trajectory/minmax_pyramid.h"

#include <algorithm>
#include <bit>

// Answers range extremes from block summaries: extend folds each completed block into coarser
// ones, and extremes walks a range through the largest aligned blocks that fit. Both need the same
// series, since partial blocks are reread from the caller's values.
void MinMaxPyramid::clear()
{
    size_ = 0;
    levels_.clear();
}

void MinMaxPyramid::extend(const double* values, std::size_t count)
{
    constexpr std::size_t block = std::size_t(1) << first_level;
    for (std::size_t n = size_ + 1; n <= count; ++n) {
        if (n % block != 0) continue;
        // Complete every block that value n - 1 closes, from the smallest level up.
        const auto [lo, hi] = std::minmax_element(values + (n - block), values + n);
        if (levels_.empty()) levels_.emplace_back();
        levels_[0].push_back({*lo, *hi});
        // A level gains an entry only when n is a multiple of its block: n = 48 stops at level 0,
        // n = 64 also fills levels 1 and 2.
        for (std::size_t k = 1; (n & ((block << k) - 1)) == 0; ++k) {
            // Grown before the references below are taken, as reallocation would invalidate them.
            if (levels_.size() <= k) levels_.emplace_back();
            const auto& below = levels_[k - 1];
            const auto& a = below[below.size() - 2];
            const auto& b = below[below.size() - 1];
            levels_[k].push_back({std::min(a.first, b.first), std::max(a.second, b.second)});
        }
    }
    // A smaller count leaves the size unchanged.
    size_ = std::max(size_, count);
}

std::pair<double, double> MinMaxPyramid::extremes(const double* values, std::size_t first, std::size_t last) const
{
    double lo = values[first], hi = values[first];
    std::size_t i = first;
    // For 10..50: scans 10 to 15, takes blocks 16..31 and 32..47, then scans 48 to 50.
    while (i <= last) {
        // The largest aligned block that starts at i and ends by `last`.
        const std::size_t left = last - i + 1;
        const std::size_t fits = std::size_t(std::bit_width(left)) - 1;
        const std::size_t k = i == 0 ? fits : std::min<std::size_t>(std::size_t(std::countr_zero(i)), fits);
        if (k < first_level || levels_.empty()) {
            lo = std::min(lo, values[i]);
            hi = std::max(hi, values[i]);
            ++i;
            continue;
        }
        const std::size_t level = std::min(k - first_level, levels_.size() - 1);
        const auto& b = levels_[level][i >> (level + first_level)];
        lo = std::min(lo, b.first);
        hi = std::max(hi, b.second);
        i += std::size_t(1) << (level + first_level);
    }
    return {lo, hi};
}
