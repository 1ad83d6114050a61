/*
 * Answers minimum and maximum queries over index ranges without scanning every value. Appending
 * stores the value, then builds a pair for each block it completes, each level from the two newest
 * blocks of the level below. A query walks its range from left to right, jumping over the largest
 * stored block that fits.
 */
#include "minmax_pyramid.h"

#include <algorithm>
#include <bit>

void MinMaxPyramid::clear()
{
    values_.clear();
    levels_.clear();
}

void MinMaxPyramid::append(double v)
{
    values_.push_back(v);
    const std::size_t n = values_.size();
    // Complete every block that this value closes, from the smallest level up.
    for (std::size_t k = 1; (n & ((std::size_t(1) << k) - 1)) == 0; ++k) {
        // The value that makes n = 8 closes blocks at levels 1, 2 and 3; the last is the first of
        // its level, so the level is added here.
        if (levels_.size() < k) levels_.emplace_back();
        std::pair<double, double> lo, hi;
        if (k == 1) {
            lo = {values_[n - 2], values_[n - 2]};
            hi = {values_[n - 1], values_[n - 1]};
        } else {
            const auto& below = levels_[k - 2];
            lo = below[below.size() - 2];
            hi = below[below.size() - 1];
        }
        levels_[k - 1].push_back({std::min(lo.first, hi.first), std::max(lo.second, hi.second)});
    }
}

std::pair<double, double> MinMaxPyramid::extremes(std::size_t first, std::size_t last) const
{
    double lo = values_[first], hi = values_[first];
    std::size_t i = first;
    while (i <= last) {
        // The largest aligned block that starts at i and ends by `last`.
        const std::size_t left = last - i + 1;
        // A block must start at a multiple of its size and fit in what is left. For 3..8 the steps
        // are 3 alone, 4..7 as one block (k = 2, index 4 >> 2 = 1), then 8 alone.
        std::size_t k = i == 0 ? std::size_t(std::bit_width(left)) - 1
                               : std::min<std::size_t>(std::size_t(std::countr_zero(i)),
                                                       std::size_t(std::bit_width(left)) - 1);
        k = std::min(k, levels_.size());
        if (k == 0) {
            lo = std::min(lo, values_[i]);
            hi = std::max(hi, values_[i]);
        } else {
            const auto& block = levels_[k - 1][i >> k];
            lo = std::min(lo, block.first);
            hi = std::max(hi, block.second);
        }
        i += std::size_t(1) << k;
    }
    return {lo, hi};
}
