// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/ensemble_statistics.h"

#include "walk/ensemble/condition_theory.h"
#include "walk/laws/speed_moments.h"

#include <algorithm>
#include <cmath>

namespace {

// The first coordinate's standard deviation at record k under the conditions that change the
// steps themselves (persistence, Lévy flights), or a negative value for the free law's.
double conditioned_sd(const EnsembleConditions& c, int k, double dt, int dimension, double v2, double mean_speed,
                      double& persistence_sum, double& persistence_powers)
{
    // Record k holds the position after step k, so k + 1 steps have been made; record 0 already
    // has one step's spread.
    const double n = double(k + 1);
    if (c.has_persistence()) {
        // ⟨r²(n)⟩ = n ⟨v²⟩ dt² + 2 ⟨v⟩² dt² S(n), S(n) = Σ_{j=1}^{n-1} (n - j) p^j, with
        // S(n + 1) = S(n) + Σ_{j=1}^{n} p^j (the directions' correlation p^j after j steps).
        if (k > 0) {
            // Horner's form keeps p + p² + … + p^k without calling pow, and the next line adds it
            // to S. With p = 0.5, k = 1 gives powers 0.5 and S = 0.5, and k = 2 gives 0.75 and S =
            // 1.25 = 2·0.5 + 0.25. Both sums live in the caller, so k must run 0, 1, 2, … with no
            // record skipped or repeated.
            persistence_powers = c.persistence * (1.0 + persistence_powers);
            persistence_sum += persistence_powers;
        }
        const double r2 = n * v2 * dt * dt + 2.0 * mean_speed * mean_speed * dt * dt * persistence_sum;
        return std::sqrt(r2 / dimension);
    }
    if (c.has_levy_flights()) {
        const double mu = c.levy_exponent;
        // The shortest flight, chosen so that the mean flight ℓ0 μ / (μ - 1) equals the law's mean
        // step ⟨v⟩ dt; for μ = 1.5 it is a third of that step. It is positive only for μ > 1.
        const double l0 = mean_speed * dt * (mu - 1.0) / mu;
        if (mu > 2.0) return std::sqrt(n * l0 * l0 * mu / (mu - 2.0) / dimension);
        return 2.0 * l0 * std::pow(n, 1.0 / mu);
    }
    return -1.0;
}

}  // namespace

// A mean speed of 0 can be passed here because only persistence and Lévy flights read it, and
// default conditions have neither on.
EnsembleStatistics::EnsembleStatistics(int steps, double dt, int dimension, double expected_v2, std::uint64_t walkers)
    : EnsembleStatistics(steps, dt, dimension, expected_v2, walkers, EnsembleConditions{}, 0.0)
{
}

// Members are initialised in the order of their declaration, so sums_ has to stay declared before
// the vectors sized from it. A step count below 1 still gives one record, which keeps the indexing
// of record 0 and of n - 1 valid.
EnsembleStatistics::EnsembleStatistics(int steps, double dt, int dimension, double expected_v2, std::uint64_t walkers,
                                       const EnsembleConditions& conditions, double mean_speed)
    : dt_(dt),
      dimension_(dimension),
      expected_v2_(expected_v2),
      sums_(std::size_t(std::max(steps, 1))),
      counts_(sums_.size() * histogram_bins, 0),
      inverse_width_(sums_.size()),
      slope_weight_(sums_.size(), 0.0),
      centre_(sums_.size(), 0.0),
      conditions_(conditions),
      paths_(std::size_t(std::min<std::uint64_t>(walkers, kept_paths)))
{
    const int n = int(sums_.size());
    const double rms_step = std::sqrt(expected_v2_) * dt_;
    double persistence_sum = 0.0, persistence_powers = 0.0;
    // Traps: E r² = ⟨v²⟩ dt² m(t) with the renewal function m, far below the free walk's.
    std::optional<TrapRenewal> renewal;
    // The latest time asked for below is the ageing time plus n dt; the horizon reaches one step
    // beyond it.
    if (conditions.has_traps()) renewal.emplace(conditions.trap_exponent, dt_, conditions.ageing_time + (n + 1) * dt_);
    for (int k = 0; k < n; ++k) {
        // The first coordinate's variance is E r² / d for every direction law used here.
        double sd = std::sqrt(expected_r2(k) / dimension_);
        double reach = 0.0;
        if (conditions.any()) {
            const double own = conditioned_sd(conditions, k, dt_, dimension_, expected_v2_, mean_speed, persistence_sum,
                                              persistence_powers);
            // A negative value means that neither persistence nor Lévy flights apply, so the free
            // law's spread stays.
            if (own >= 0.0) sd = own;
            // Traps replace the spread found so far, persistence's included, but not that of Lévy
            // flights, whose scale is set by the flights' own law.
            if (renewal && !conditions.has_levy_flights()) {
                const double t = (k + 1) * dt_;
                const double steps = conditions.ageing_time > 0.0 ? renewal->mean_steps_aged(conditions.ageing_time, t)
                                                                  : renewal->mean_steps(t);
                // Before the first step is likely, one step's spread still shows the walkers that moved.
                sd = rms_step * std::sqrt(std::max(steps, 1.0) / dimension_);
            }
            reach = histogram_reach * (sd > 0.0 ? sd : 1.0);
            // Bins outside the box could never fill. With a wall at 10 s and sd = 8 s the reach
            // falls from 40 s to 10 s, and each of the 50 bins becomes 0.4 s wide instead of 1.6
            // s.
            if (conditions.has_walls()) reach = std::min(reach, conditions.wall * rms_step);
            if (conditions.has_absorbing_sphere()) reach = std::min(reach, conditions.absorbing_radius * rms_step);
            centre_[std::size_t(k)] = conditions.drift * rms_step * dt_ * double(k + 1);
        }
        // For the free walk sd = 2 gives 2·5·2 / 50 = 0.4 per bin over ±10. A spread of 0 is
        // replaced by 1, since the width is inverted on the next line.
        const double width = conditions.any() ? 2.0 * reach / histogram_bins
                                              : 2.0 * histogram_reach * (sd > 0.0 ? sd : 1.0) / histogram_bins;
        inverse_width_[std::size_t(k)] = 1.0 / width;
    }
    // Being empty is how the accessors recognise a run without the sphere, so this vector is sized
    // only here.
    if (conditions.has_absorbing_sphere()) absorbed_.assign(sums_.size(), 0);
    if (conditions.has_levy_flights()) {
        quantile_slot_.assign(sums_.size(), -1);
        const double top = std::log(double(n));
        for (int i = 0; i < quantile_record_target; ++i) {
            // Evenly spaced in ln(k + 1): for n = 1000, i = 0 gives k = 0, i = 20 gives exp(3.54)
            // ≈ 35 and so k = 34, and i = 39 gives k = 999.
            const int k = std::clamp(int(std::lround(std::exp(top * i / (quantile_record_target - 1)))) - 1, 0, n - 1);
            // Early targets round to the same record (i = 0 and i = 1 both give k = 0 for n =
            // 1000). Taking only larger values keeps the list strictly increasing, with one slot
            // per record, and shorter than the target for short runs.
            if (quantile_records_.empty() || quantile_records_.back() < k) quantile_records_.push_back(k);
        }
        if (quantile_records_.back() != n - 1) quantile_records_.push_back(n - 1);
        for (std::size_t i = 0; i < quantile_records_.size(); ++i)
            quantile_slot_[std::size_t(quantile_records_[i])] = int(i);
        log_counts_.assign(quantile_records_.size() * distance_bins, 0);
        const double mu = conditions.levy_exponent;
        const double l0 = mean_speed * dt_ * (mu - 1.0) / mu;
        // From a thousandth of the shortest flight to four times the mean total path (the median
        // of |r| lies below twice its mean, by Markov's inequality).
        log_low_ = std::log(l0 / 1000.0);
        // For μ = 1.5 and n = 1000 the top is 12000 ℓ0, so the range is ln(1.2·10^7) ≈ 16.3 and a
        // bin about 0.008 wide in ln |r|.
        const double high = std::log(4.0 * double(n) * l0 * mu / (mu - 1.0));
        inverse_log_width_ = distance_bins / (high - log_low_);
    }
    // Least-squares slope weights over t_k = k dt: slope = Σ w_k y_k.
    const double mean_t = (n - 1) * dt_ / 2.0;
    double sxx = 0.0;
    for (int k = 0; k < n; ++k) sxx += (time(k) - mean_t) * (time(k) - mean_t);
    // Three records with dt = 1 get the weights -0.5, 0, 0.5. The weights sum to 0, so a constant
    // added to r² does not change the slope. A single record has sxx = 0 and keeps weight 0.
    if (sxx > 0.0)
        for (int k = 0; k < n; ++k) slope_weight_[std::size_t(k)] = (time(k) - mean_t) / sxx;
}

// Closes the slope that record() has been building and resets it, so it must be called once after
// each walker's last record; otherwise two walkers' slopes would run together. The squares are
// kept for the spread between walkers.
void EnsembleStatistics::end_walker()
{
    ++walkers_;
    slope_sum_ += slope_;
    slope_square_sum_ += slope_ * slope_;
    slope_ = 0.0;
}

// The index is not checked: it must be below both kept_paths and the planned number of walkers.
std::vector<double>& EnsembleStatistics::path_storage(std::uint64_t index) { return paths_[std::size_t(index)]; }

// Both parts must have the same shape and conditions, since the loops index the other part by this
// one's sizes. The running slope_ is not carried over, so both parts must stand between walkers.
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
    for (std::size_t i = 0; i < absorbed_.size(); ++i) absorbed_[i] += other.absorbed_[i];
    for (std::size_t i = 0; i < log_counts_.size(); ++i) log_counts_[i] += other.log_counts_[i];
    walkers_ += other.walkers_;
    slope_sum_ += other.slope_sum_;
    slope_square_sum_ += other.slope_square_sum_;
    for (std::size_t i = 0; i < paths_.size() && i < other.paths_.size(); ++i)
        if (!other.paths_[i].empty()) paths_[i] = std::move(other.paths_[i]);
}

// Bin widths, slope weights, centres and quantile slots stay, as they depend on the settings and
// not on the walkers.
void EnsembleStatistics::clear()
{
    std::fill(sums_.begin(), sums_.end(), StepSums{});
    std::fill(counts_.begin(), counts_.end(), 0u);
    std::fill(absorbed_.begin(), absorbed_.end(), 0u);
    std::fill(log_counts_.begin(), log_counts_.end(), 0u);
    walkers_ = 0;
    slope_ = slope_sum_ = slope_square_sum_ = 0.0;
    for (auto& path : paths_) path.clear();
}

double EnsembleStatistics::mean_r2(int k) const { return walkers_ ? sums_[std::size_t(k)].r2 / double(walkers_) : 0.0; }

double EnsembleStatistics::standard_error_r2(int k) const
{
    if (walkers_ < 2) return 0.0;
    const double n = double(walkers_);
    const StepSums& s = sums_[std::size_t(k)];
    // Rounding can push the difference of two large sums slightly below 0, which the square root
    // would turn into NaN. For r² = 1 and 3 the variance is (10 - 16/2) / 1 = 2 and the error 1.
    const double variance = std::max(0.0, (s.r4 - s.r2 * s.r2 / n) / (n - 1.0));
    return std::sqrt(variance / n);
}

double EnsembleStatistics::expected_r2(int k) const { return expected_squared_distance(expected_v2_, dt_, time(k)); }

std::optional<SlopeEstimate> EnsembleStatistics::slope() const
{
    if (walkers_ < 1 || sums_.size() < 2) return std::nullopt;
    const double n = double(walkers_);
    const double mean = slope_sum_ / n;
    SlopeEstimate estimate{mean, 0.0, 0.0, walkers_};
    if (walkers_ >= 2) {
        const double variance = std::max(0.0, (slope_square_sum_ - slope_sum_ * slope_sum_ / n) / (n - 1.0));
        estimate.standard_error = std::sqrt(variance / n);
        // Few walkers widen the interval strongly: slopes 1 and 3 have mean 2 and error 1, but
        // with one degree of freedom the half-width is about 12.7.
        estimate.half_width_95 = student_t_95(n - 1.0) * estimate.standard_error;
    }
    return estimate;
}

std::optional<double> EnsembleStatistics::log_log_exponent() const
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    // Record 0 has time 0, whose logarithm is infinite, so the fit starts at record 1.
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
    // The fourth central moment expanded in raw moments, so no second pass over the walkers is
    // needed. Values of ±1 in equal numbers give c2 = c4 = 1 and an excess of -2.
    const double c4 = e4 - 4.0 * m * e3 + 6.0 * m * m * e2 - 3.0 * m * m * m * m;
    if (!(c2 > 0.0)) return std::nullopt;
    return c4 / (c2 * c2) - 3.0;
}

std::uint64_t EnsembleStatistics::absorbed_total() const
{
    std::uint64_t total = 0;
    for (std::uint64_t a : absorbed_) total += a;
    return total;
}

std::optional<double> EnsembleStatistics::distance_quantile(int k, double q) const
{
    const int slot = quantile_slot(k);
    if (slot < 0) return std::nullopt;
    const std::uint32_t* counts = log_counts_.data() + std::size_t(slot) * distance_bins;
    double total = 0.0;
    for (int i = 0; i < distance_bins; ++i) total += counts[i];
    if (!(total > 0.0)) return std::nullopt;
    const double target = std::clamp(q, 0.0, 1.0) * total;
    double below = 0.0;
    for (int i = 0; i < distance_bins; ++i) {
        // Empty bins are passed over, so the division below is never by 0. With counts 1 and 3 and
        // q = 0.5 the target is 2: the first bin reaches 1, the second 4, and the result lies a
        // third of the way into the second.
        if (counts[i] > 0 && below + counts[i] >= target) {
            const double within = (target - below) / counts[i];
            return std::exp(log_low_ + (i + within) / inverse_log_width_);
        }
        below += counts[i];
    }
    return std::exp(log_low_ + distance_bins / inverse_log_width_);
}

double EnsembleStatistics::mean_x(int k) const { return walkers_ ? sums_[std::size_t(k)].x1 / double(walkers_) : 0.0; }

double EnsembleStatistics::variance_x(int k) const
{
    if (walkers_ < 2) return 0.0;
    const StepSums& s = sums_[std::size_t(k)];
    return std::max(0.0, (s.x2 - s.x1 * mean_x(k)) / double(walkers_ - 1));
}
