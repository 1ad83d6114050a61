// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Minimum and maximum of an append-only series over any index range in O(log n). The values live
// elsewhere (the caller passes them in); level k keeps the extremes of every complete block of
// 2^(first_level + k) values, so appending costs O(1) amortised and the levels take about two
// bytes per value. Ranges shorter than the smallest block are scanned.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class MinMaxPyramid {
public:
    void clear();
    // Takes in values[size()..count): `values` holds the whole series, of which the first size()
    // were taken in before and have not changed.
    void extend(const double* values, std::size_t count);

    std::size_t size() const { return size_; }

    // {min, max} of values[first..last], both included; first <= last < size().
    std::pair<double, double> extremes(const double* values, std::size_t first, std::size_t last) const;

private:
    static constexpr std::size_t first_level = 4;  // blocks of 16 values

    std::size_t size_ = 0;
    // levels_[k] holds {min, max} pairs of the blocks of 2^(first_level + k) values.
    std::vector<std::vector<std::pair<double, double>>> levels_;
};
