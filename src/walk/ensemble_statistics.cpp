/*
 * Accumulates per-step sums over many walkers and turns them into means, errors, a diffusion
 * slope, a log-log exponent and a kurtosis. Only power sums, histogram counts and a few whole
 * paths are held, so partial results of equal shape can be added together and estimates taken at
 * any moment. Each walker must be closed with end_walker(), which turns its running slope into one
 * sample of the slope statistics. The estimators leave the sums untouched.
 */
#include "walk/ensemble_statistics.h"

#include "walk/speed_moments.h"

#include <algorithm>
#include <cmath>

double student_t_95(double degrees)
{
    if (degrees <= 1.0) return 12.706204736174707;
    if (degrees <= 2.0) return 4.302652729749464;
    if (degrees <= 3.0) return 3.182446305284263;
    if (degrees <= 4.0) return 2.776445105197793;
    // Abramowitz and Stegun 26.7.5 around the normal quantile z.
    const double z = 1.959963984540054;
    const double z2 = z * z;
    const double g1 = (z2 + 1.0) * z / 4.0;
    const double g2 = ((5.0 * z2 + 16.0) * z2 + 3.0) * z / 96.0;
    const double g3 = (((3.0 * z2 + 19.0) * z2 + 17.0) * z2 - 15.0) * z / 384.0;
    const double g4 = ((((79.0 * z2 + 776.0) * z2 + 1482.0) * z2 - 1920.0) * z2 - 945.0) * z / 92160.0;
    const double v = degrees;
    return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

EnsembleStatistics::EnsembleStatistics(int steps, double dt, int dimension, double expected_v2,
                                       std::uint64_t walkers)
    : dt_(dt), dimension_(dimension), expected_v2_(expected_v2),
      sums_(std::size_t(std::max(steps, 1))),
      counts_(sums_.size() * histogram_bins, 0),
      inverse_width_(sums_.size()),
      slope_weight_(sums_.size(), 0.0),
      paths_(std::size_t(std::min<std::uint64_t>(walkers, kept_paths)))
{
    const int n = int(sums_.size());
    for (int k = 0; k < n; ++k) {
        // The first coordinate's variance is E r² / d for every direction law used here.
        const double sd = std::sqrt(expected_r2(k) / dimension_);
        // The bins span histogram_reach standard deviations on both sides of zero at each step; a
        // zero deviation is replaced by 1 to keep the inverse width finite.
        const double width = 2.0 * histogram_reach * (sd > 0.0 ? sd : 1.0) / histogram_bins;
        inverse_width_[std::size_t(k)] = 1.0 / width;
    }
    // Least-squares slope weights over t_k = k dt: slope = Σ w_k y_k.
    const double mean_t = (n - 1) * dt_ / 2.0;
    double sxx = 0.0;
    for (int k = 0; k < n; ++k) sxx += (time(k) - mean_t) * (time(k) - mean_t);
    // The weights sum to zero, so no intercept is needed. Three steps with dt 1 give -0.5, 0, 0.5,
    // and values 1, 3, 5 yield slope 2. A single step has sxx 0 and keeps zero weights.
    if (sxx > 0.0)
        for (int k = 0; k < n; ++k) slope_weight_[std::size_t(k)] = (time(k) - mean_t) / sxx;
}

void EnsembleStatistics::end_walker()
{
    ++walkers_;
    slope_sum_ += slope_;
    slope_square_sum_ += slope_ * slope_;
    slope_ = 0.0;
}

std::vector<double>& EnsembleStatistics::path_storage(std::uint64_t index) { return paths_[std::size_t(index)]; }

// Both sides must have the same number of steps, as the loops take their bounds from this object.
// An unfinished walker's slope_ is not carried over. Kept paths are moved, and empty ones skipped
// so they don't erase paths merged earlier.
void EnsembleStatistics::merge(EnsembleStatistics&& other)
{
    for (std::size_t k = 0; k < sums_.size(); ++k) {
        StepSums& a = sums_[k];
        const StepSums& b = other.sums_[k];
        a.r2 += b.r2;
        a.r4 += b.r4;
        a.x1 += b.x1;
        a.x2 += b.x2;
        a.x3 += b.x3;
        a.x4 += b.x4;
    }
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
    walkers_ += other.walkers_;
    slope_sum_ += other.slope_sum_;
    slope_square_sum_ += other.slope_square_sum_;
    for (std::size_t i = 0; i < paths_.size() && i < other.paths_.size(); ++i)
        if (!other.paths_[i].empty()) paths_[i] = std::move(other.paths_[i]);
}

// Zeroes the sums but keeps the sizes, bin widths and slope weights, so the object can be filled
// again without being rebuilt.
void EnsembleStatistics::clear()
{
    std::fill(sums_.begin(), sums_.end(), StepSums{});
    std::fill(counts_.begin(), counts_.end(), 0u);
    walkers_ = 0;
    slope_ = slope_sum_ = slope_square_sum_ = 0.0;
    for (auto& path : paths_) path.clear();
}

double EnsembleStatistics::mean_r2(int k) const
{
    return walkers_ ? sums_[std::size_t(k)].r2 / double(walkers_) : 0.0;
}

double EnsembleStatistics::standard_error_r2(int k) const
{
    if (walkers_ < 2) return 0.0;
    const double n = double(walkers_);
    const StepSums& s = sums_[std::size_t(k)];
    // Sample variance from the sums; rounding can push the difference slightly below zero, which
    // the max keeps out of the square root. Squared distances 1 and 3 give (10 - 16 / 2) / 1 = 2,
    // hence an error of 1.
    const double variance = std::max(0.0, (s.r4 - s.r2 * s.r2 / n) / (n - 1.0));
    return std::sqrt(variance / n);
}

double EnsembleStatistics::expected_r2(int k) const { return expected_squared_distance(expected_v2_, dt_, time(k)); }

std::optional<SlopeEstimate> EnsembleStatistics::slope() const
{
    if (walkers_ < 1 || sums_.size() < 2) return std::nullopt;
    const double n = double(walkers_);
    const double mean = slope_sum_ / n;
    // One walker already gives a slope, but no spread, so both error fields stay 0 until there are
    // two.
    SlopeEstimate estimate{mean, 0.0, 0.0, walkers_};
    if (walkers_ >= 2) {
        const double variance = std::max(0.0, (slope_square_sum_ - slope_sum_ * slope_sum_ / n) / (n - 1.0));
        estimate.standard_error = std::sqrt(variance / n);
        estimate.half_width_95 = student_t_95(n - 1.0) * estimate.standard_error;
    }
    return estimate;
}

std::optional<double> EnsembleStatistics::log_log_exponent() const
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    // Starts at 1 because time(0) is 0 and has no logarithm; means that are not positive are
    // skipped below for the same reason.
    for (int k = 1; k < steps(); ++k) {
        const double m = mean_r2(k);
        if (!(m > 0.0)) continue;
        const double x = std::log(time(k)), y = std::log(m);
        n += 1.0;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double denominator = n * sxx - sx * sx;
    if (n < 2.0 || !(denominator > 0.0)) return std::nullopt;
    return (n * sxy - sx * sy) / denominator;
}

std::optional<double> EnsembleStatistics::excess_kurtosis(int k) const
{
    if (walkers_ < 2) return std::nullopt;
    const double n = double(walkers_);
    const StepSums& s = sums_[std::size_t(k)];
    const double m = s.x1 / n, e2 = s.x2 / n, e3 = s.x3 / n, e4 = s.x4 / n;
    const double c2 = e2 - m * m;
    // Fourth central moment expanded from raw moments, so no second pass over the walkers is
    // needed. Coordinates -1 and 1 in equal numbers give c2 = c4 = 1 and a result of -2; a normal
    // distribution gives 0.
    const double c4 = e4 - 4.0 * m * e3 + 6.0 * m * m * e2 - 3.0 * m * m * m * m;
    if (!(c2 > 0.0)) return std::nullopt;
    return c4 / (c2 * c2) - 3.0;
}
