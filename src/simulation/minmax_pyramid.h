// Minimum and maximum of an append-only series over any index range in O(log n): level k keeps the
// extremes of every complete block of 2^k values, so appending costs O(1) amortised.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class MinMaxPyramid {
public:
    void clear();
    void append(double v);
    void reserve(std::size_t n) { values_.reserve(n); }

    std::size_t size() const { return values_.size(); }
    double value(std::size_t i) const { return values_[i]; }
    const std::vector<double>& values() const { return values_; }

    // {min, max} over indices first..last, both included; first <= last < size().
    std::pair<double, double> extremes(std::size_t first, std::size_t last) const;

private:
    std::vector<double> values_;
    // levels_[k - 1] holds {min, max} pairs of the blocks of 2^k values.
    std::vector<std::vector<std::pair<double, double>>> levels_;
};
