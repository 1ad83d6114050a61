// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Statistics of an ensemble of independent walks of the same law: per-step running sums over the
// walkers (squared distance, the first coordinate's moments and histogram), the per-walker slopes
// of the squared distance, and what is derived from them (means, standard errors, the fit with its
// interval, the excess kurtosis). Memory is O(steps), whatever the number of walkers.
//
// Under the laboratory conditions (ensemble_conditions.h) it also keeps what they need: the
// absorptions per record (absorbing sphere), and for Lévy flights fine histograms of ln |r| at
// about 40 records, from which the median distance is read (the mean of r² is dominated by rare
// long flights there). Each is allocated only when its condition is on.
#pragma once

#include "walk/ensemble/ensemble_conditions.h"
#include "walk/particle/line_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// Sums over walkers at one step (the record of that step: time k dt before it, position after it).
struct StepSums {
    double r2 = 0.0, r4 = 0.0;                      // Σ r², Σ r⁴
    double x1 = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;  // Σ xᵖ of the first coordinate
};

// The straight line fitted to the squared distance against time over all records, with a 95 %
// interval for its slope from the spread of the walkers' own slopes. The least-squares slope is
// linear in the data, so the slope of the mean curve is the mean of the walkers' slopes; the walkers
// are independent, so that mean's standard error is their standard deviation over √n. (The
// residuals of one curve are correlated from step to step and would understate it.)
struct SlopeEstimate {
    double slope;           // (length)² per time unit
    double standard_error;  // 0 with fewer than 2 walkers
    double half_width_95;   // Student's t quantile with n - 1 degrees of freedom times the error
    std::uint64_t walkers;
};

class EnsembleStatistics {
public:
    static constexpr int histogram_bins = 50;
    // The histogram of step k spans ±histogram_reach standard deviations of the expected law there.
    // Under conditions (see histogram_scale in the .cpp): centred on the drifted mean u s (k + 1) dt;
    // the standard deviation that of the walk with persistence (its exact ⟨r²⟩ over d), of a
    // Lévy flight with μ > 2 (√((k + 1) ⟨ℓ²⟩ / d), ⟨ℓ²⟩ = ℓ0² μ / (μ - 2)), or 2 ℓ0 (k + 1)^(1/μ) for
    // μ <= 2 (the stable law's scale: about (1/10)^μ of the walkers beyond the reach), with traps
    // that of their mean number of steps m(t) (s √(max(m, 1) / d)), the free law's otherwise; with
    // walls the reach is at most the box, ±L s, with the absorbing sphere at most ±R s.
    static constexpr double histogram_reach = 5.0;
    // How many walkers' paths are kept whole (the first ones by index).
    static constexpr int kept_paths = 20;

    EnsembleStatistics() = default;
    // `steps` >= 1 records per walker at times k dt (k = 0..steps-1); `expected_v2` (> 0) the exact
    // ⟨v²⟩, which scales each step's histogram; `walkers` the planned total (for the kept paths).
    EnsembleStatistics(int steps, double dt, int dimension, double expected_v2, std::uint64_t walkers);
    // The same under `conditions` (with none on, the same as above). `mean_speed` the law's exact
    // ⟨v⟩, needed with persistence and Lévy flights (ℓ0 = ⟨v⟩ dt (μ - 1) / μ). `expected_v2` stays the
    // law's finite ⟨v²⟩ even for Lévy flights, whose ⟨ℓ²⟩ is infinite for μ <= 2: it sets the unit
    // s = √⟨v²⟩ dt of the conditions' lengths and expected_r2() (the free walk's line).
    EnsembleStatistics(int steps, double dt, int dimension, double expected_v2, std::uint64_t walkers,
                       const EnsembleConditions& conditions, double mean_speed);

    int steps() const { return int(sums_.size()); }
    double dt() const { return dt_; }
    int dimension() const { return dimension_; }
    double expected_v2() const { return expected_v2_; }
    double time(int k) const { return k * dt_; }
    std::uint64_t walkers() const { return walkers_; }
    const EnsembleConditions& conditions() const { return conditions_; }

    // --- filling: one walker at a time ------------------------------------------------------
    // Step k of the current walker: squared distance and first coordinate after the step.
    void record(int k, double r2, double x)
    {
        StepSums& s = sums_[std::size_t(k)];
        const double r4 = r2 * r2, xx = x * x;
        s.r2 += r2;
        s.r4 += r4;
        s.x1 += x;
        s.x2 += xx;
        s.x3 += xx * x;
        s.x4 += xx * xx;
        const double bin = (x * inverse_width_[std::size_t(k)]) + histogram_bins / 2.0;
        if (bin >= 0.0 && bin < histogram_bins) ++counts_[std::size_t(k) * histogram_bins + std::size_t(bin)];
        slope_ += slope_weight_[std::size_t(k)] * r2;
    }
    // Ends the current walker (all `steps` records made).
    void end_walker();

    // --- filling: many walkers at once (the ensemble kernel) -------------------------------
    // The same sums as record() and end_walker() keep, written directly: per step the sums and
    // the histogram's counts (steps x histogram_bins), with the scales record() uses.
    StepSums* step_sums() { return sums_.data(); }
    std::uint32_t* histogram_counts() { return counts_.data(); }
    const double* inverse_widths() const { return inverse_width_.data(); }
    const double* slope_weights() const { return slope_weight_.data(); }
    // Per step the centre of the histogram (0 without drift): bin = (x - centre) / w + bins / 2.
    const double* histogram_centres() const { return centre_.data(); }
    // Absorptions per step (absorbing sphere only, else null).
    std::uint64_t* absorbed_counts() { return absorbed_.empty() ? nullptr : absorbed_.data(); }
    // Lévy flights only: the slot of step k among quantile_records(), or -1; and counting a
    // walker's r² at that slot (r² = 0 counts in the lowest bin).
    int quantile_slot(int k) const { return quantile_slot_.empty() ? -1 : quantile_slot_[std::size_t(k)]; }
    void add_distance(int slot, double r2)
    {
        const double bin = (0.5 * std::log(r2) - log_low_) * inverse_log_width_;
        const std::size_t i = bin > 0.0 ? std::min(std::size_t(distance_bins - 1), std::size_t(bin)) : 0;
        ++log_counts_[std::size_t(slot) * distance_bins + i];
    }
    // Ends a walker whose slope Σ_k w_k r²_k (w_k from slope_weights()) is `slope`.
    void end_walker(double slope)
    {
        ++walkers_;
        slope_sum_ += slope;
        slope_square_sum_ += slope * slope;
    }
    // The path of walker `index` (< kept_paths) to keep: per step every coordinate (dimension()
    // doubles), so that its time averages in every dimension can be read from it.
    std::vector<double>& path_storage(std::uint64_t index);

    // Adds another part's sums (same steps, dt, dimension); kept paths are moved over. The result
    // depends on the order of merging only through the rounding of the sums.
    void merge(EnsembleStatistics&& other);
    // Empties the sums (keeping the shape and the scales), for reuse by the next block of walkers.
    void clear();

    // --- results ----------------------------------------------------------------------------
    // Mean r² at step k over the walkers so far (0 with none).
    double mean_r2(int k) const;
    // Standard error of that mean: sample standard deviation over √n (0 with fewer than 2).
    double standard_error_r2(int k) const;
    // The exact expectation at step k: ⟨v²⟩ dt (k dt + dt).
    double expected_r2(int k) const;
    // Fit of r² against t over all records (needs 2 steps and 1 walker).
    std::optional<SlopeEstimate> slope() const;
    // Exponent α of r² ∝ t^α: least squares of ln(mean r²) on ln t over the records with t > 0 and a
    // positive mean; none with fewer than two such records.
    std::optional<double> log_log_exponent() const;
    // Mean of the first coordinate at step k (0 with no walker) and its sample variance (n - 1 in
    // the denominator; 0 with fewer than 2 walkers).
    double mean_x(int k) const;
    double variance_x(int k) const;
    // Excess kurtosis of the first coordinate at step k (central moments; none while its variance
    // is 0 or fewer than 2 walkers).
    std::optional<double> excess_kurtosis(int k) const;
    // Histogram of the first coordinate at step k: bin i spans
    // [histogram_left(k) + i w, histogram_left(k) + (i + 1) w) with w = histogram_width(k).
    const std::uint32_t* histogram(int k) const { return counts_.data() + std::size_t(k) * histogram_bins; }
    double histogram_left(int k) const
    {
        return centre_[std::size_t(k)] + -histogram_bins / 2.0 / inverse_width_[std::size_t(k)];
    }
    double histogram_width(int k) const { return 1.0 / inverse_width_[std::size_t(k)]; }

    // Absorbing sphere: walkers absorbed by the step of record k (first reaching |r| >= R s, at
    // time (k + 1) dt), and in all; 0 without the sphere.
    std::uint64_t absorbed(int k) const { return absorbed_.empty() ? 0 : absorbed_[std::size_t(k)]; }
    std::uint64_t absorbed_total() const;

    // Lévy flights: the records whose distance quantiles are kept, about 40 spaced evenly in
    // ln(k + 1), the last record always among them (empty without Lévy flights).
    const std::vector<int>& quantile_records() const { return quantile_records_; }
    // The q-quantile (0 < q < 1) of |r| at record k, read from a histogram of ln |r| of
    // distance_bins bins over [ln(ℓ0 / 1000), ln(4 (k_max + 1) ℓ0 μ / (μ - 1))] (below: the first
    // bin, above: the last), linear in ln |r| within its bin: the relative error is below
    // distance_resolution(). None when k is not a quantile record or no walker is counted.
    std::optional<double> distance_quantile(int k, double q) const;
    std::optional<double> median_distance(int k) const { return distance_quantile(k, 0.5); }
    // exp(bin width in ln |r|) - 1: about 1 % for 10^4 steps.
    double distance_resolution() const { return std::expm1(1.0 / inverse_log_width_); }
    static constexpr int distance_bins = 2048;
    static constexpr int quantile_record_target = 40;

    const StepSums& sums(int k) const { return sums_[std::size_t(k)]; }
    double slope_sum() const { return slope_sum_; }
    double slope_square_sum() const { return slope_square_sum_; }
    // The kept paths, walker by walker (empty vectors for walkers not yet done).
    const std::vector<std::vector<double>>& paths() const { return paths_; }

private:
    double dt_ = 0.0;
    int dimension_ = 1;
    double expected_v2_ = 0.0;
    std::vector<StepSums> sums_;
    std::vector<std::uint32_t> counts_;  // steps × histogram_bins
    std::vector<double> inverse_width_;  // per step: 1 / bin width
    std::vector<double> slope_weight_;   // per step: (t_k - t̄) / Σ (t - t̄)²
    std::vector<double> centre_;         // per step: the histogram's centre
    EnsembleConditions conditions_;
    std::vector<std::uint64_t> absorbed_;    // per step, with the absorbing sphere
    std::vector<int> quantile_records_;      // Lévy flights: the records with a distance histogram
    std::vector<int> quantile_slot_;         // per step: its index there, or -1
    std::vector<std::uint32_t> log_counts_;  // quantile_records × distance_bins
    double log_low_ = 0.0, inverse_log_width_ = 1.0;
    std::uint64_t walkers_ = 0;
    double slope_ = 0.0;  // the current walker's slope so far
    double slope_sum_ = 0.0, slope_square_sum_ = 0.0;
    std::vector<std::vector<double>> paths_;
};
