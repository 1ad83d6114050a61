// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A histogram over bin_count equal bins from lo to hi, kept up to date one value at a time.
#pragma once

#include <cstdint>
#include <vector>

class Histogram {
public:
    Histogram() : Histogram(0.0, 1.0, 1) {}
    // `bin_count` below 1 is taken as 1.
    Histogram(double lo, double hi, int bin_count);

    double lo() const { return lo_; }
    double hi() const { return hi_; }
    int bin_count() const { return int(counts_.size()); }
    // Left edge of bin i (i in 0..bin_count), lo + i * (hi - lo) / bin_count; edge(bin_count) is hi
    // exactly. Every user of the edges (charts included) must take them from here.
    double edge(int i) const;
    double bin_width() const;

    // Counts v if lo <= v <= hi: bin k holds edge(k) <= v < edge(k + 1); the last bin also holds hi.
    // Values outside the range (and NaN) are ignored.
    void add(double v);
    void clear();
    // Drops all counts and counts `values` afresh.
    void recount(const std::vector<double>& values);

    const std::vector<std::uint64_t>& counts() const { return counts_; }
    std::uint64_t counted() const { return counted_; }  // values inside the range
    std::uint64_t max_count() const { return max_count_; }

    // The bin of v, or -1 when v is outside the range.
    int bin_of(double v) const;

private:
    double lo_ = 0.0;
    double hi_ = 1.0;
    std::vector<std::uint64_t> counts_;
    std::uint64_t counted_ = 0;
    std::uint64_t max_count_ = 0;
    std::vector<double> edges_;  // edge(0..bin_count), cached for bin_of
    double scale_ = 0.0;         // bin_count / (hi - lo), only for the first guess in bin_of
};
