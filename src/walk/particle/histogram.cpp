// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/histogram.h"

#include <algorithm>
#include <cmath>

// Counts values into equal bins, with a cached edge array as the sole authority on where a value
// belongs. The constructor sizes the counts first, since edge() derives the bin number from them.
// Adding a value finds its bin, then updates the count, total and maximum together.
Histogram::Histogram(double lo, double hi, int bin_count)
    : lo_(lo), hi_(hi), counts_(std::size_t(std::max(bin_count, 1)), 0)
{
    const int n = this->bin_count();
    edges_.resize(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) edges_[std::size_t(i)] = edge(i);
    scale_ = hi_ > lo_ ? n / (hi_ - lo_) : 0.0;
}

double Histogram::edge(int i) const
{
    const int n = bin_count();
    // Returned directly because the formula could round to slightly beside hi.
    if (i >= n) return hi_;
    return lo_ + i * (hi_ - lo_) / n;
}

double Histogram::bin_width() const { return (hi_ - lo_) / bin_count(); }

int Histogram::bin_of(double v) const
{
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= lo_ && v <= hi_)) return -1;
    const int last = bin_count() - 1;
    // Arithmetic guess, then corrected against the edges so that the edges alone decide.
    int k = std::clamp(int((v - lo_) * scale_), 0, last);
    while (k > 0 && v < edges_[std::size_t(k)]) --k;
    while (k < last && v >= edges_[std::size_t(k) + 1]) ++k;
    return k;
}

void Histogram::add(double v)
{
    const int k = bin_of(v);
    if (k < 0) return;
    const std::uint64_t c = ++counts_[std::size_t(k)];
    ++counted_;
    // Counts only grow between clears, so comparing the bin just raised is enough.
    max_count_ = std::max(max_count_, c);
}

void Histogram::clear()
{
    std::fill(counts_.begin(), counts_.end(), 0);
    counted_ = 0;
    max_count_ = 0;
}

void Histogram::recount(const std::vector<double>& values)
{
    clear();
    for (double v : values) add(v);
}
