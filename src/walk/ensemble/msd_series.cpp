// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/msd_series.h"

#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/analysis/trajectory_analysis.h"

#include <algorithm>

double drift_corrected_mean_r2(const EnsembleStatistics& statistics, const EnsembleTheory& theory, int k)
{
    // Drift is given in rms steps per second, so the rms step turns it into a length. With drift
    // 0.5, rms step 2, dt 0.1 and k = 9, the time is 1 s and ut is 1.
    const double ut = theory.conditions().drift * theory.rms_step() * theory.record_time(k);
    // Expanding the square needs only the two means already kept per record, not the walkers'
    // positions.
    return statistics.mean_r2(k) - 2.0 * ut * statistics.mean_x(k) + ut * ut;
}

MsdSeries ensemble_msd_series(const EnsembleStatistics& statistics, const EnsembleTheory& theory,
                              const MsdSeriesOptions& options)
{
    const bool conditioned = theory.conditions().any();
    const bool corrected = options.drift_corrected && theory.conditions().has_drift();
    // Without walkers no record is read: the loop below does not run and the series stay empty.
    const int steps = statistics.walkers() ? statistics.steps() : 0;
    MsdSeries s;
    s.t.reserve(std::size_t(std::max(steps, 0)));
    s.mean.reserve(s.t.capacity());
    s.lower.reserve(s.t.capacity());
    s.upper.reserve(s.t.capacity());
    // Record 0 is drawn at t = 0, which has no logarithm.
    for (int k = options.log_axes ? 1 : 0; k < steps; ++k) {
        double m = statistics.mean_r2(k), se = statistics.standard_error_r2(k);
        if (corrected) {
            m = drift_corrected_mean_r2(statistics, theory, k);
            // A zero error makes lower and upper coincide with the mean, so the band vanishes
            // while the four vectors keep equal lengths.
            se = 0.0;
        }
        s.t.push_back(statistics.time(k));
        s.mean.push_back(m);
        // An error larger than the mean would put the edge at or below zero. On logarithmic axes
        // the edge is held at a thousandth of the mean: m = 4 and se = 5 give 0.004 instead of −1.
        s.lower.push_back(options.log_axes ? std::max(m - se, m * 1e-3) : m - se);
        s.upper.push_back(m + se);
        if (!options.theory_shown) continue;
        // The free walk's expectation comes from the statistics; under conditions the line must
        // match the plotted quantity, corrected or plain.
        const std::optional<double> expected = !conditioned ? std::optional<double>(statistics.expected_r2(k))
                                               : corrected  ? theory.drift_corrected_r2(k)
                                                            : theory.r2(k);
        if (expected) {
            // Theory keeps its own times because it may lack a value at some records.
            s.theory_t.push_back(statistics.time(k));
            s.theory.push_back(*expected);
        }
    }
    s.theory_label = conditioned ? theory.r2_label() : "Теория";
    // The free walk keeps its legend entry even while the line is hidden; under conditions an
    // empty line loses it.
    s.theory_in_legend = !(conditioned && s.theory.empty());
    // The last record serves as the probe for whether these conditions have a median line at all;
    // the clamp keeps the index at 0 or above when there are no walkers.
    s.medians = conditioned && theory.median_distance(std::max(steps - 1, 0)).has_value();
    if (s.medians && steps > 0) {
        for (int k : statistics.quantile_records()) {
            if (k >= steps || (options.log_axes && k == 0)) continue;
            if (const auto m = statistics.median_distance(k)) {
                s.median_t.push_back(statistics.time(k));
                // Squaring the median lets it share the axis with the mean r².
                s.median.push_back(*m * *m);
            }
            if (options.theory_shown) {
                // The dereference relies on median_distance having a value at every record once
                // the probe above found one at the last.
                const double m = *theory.median_distance(k);
                s.median_theory_t.push_back(statistics.time(k));
                s.median_theory.push_back(m * m);
            }
        }
    }
    return s;
}

TimeAverageSeries ensemble_time_average_series(const EnsembleStatistics& statistics, const EnsembleTheory& theory,
                                               const std::vector<std::size_t>& lags, bool theory_shown)
{
    const bool conditioned = theory.conditions().any();
    const double dt = statistics.dt();
    const bool any = statistics.walkers() > 0;
    TimeAverageSeries s;
    std::vector<double> exact;
    for (std::size_t lag : lags) {
        // Lags count steps from 1 up to the run's length, since lag 1 reads record 0 just below.
        s.tau.push_back(double(lag) * dt);
        // ⟨r²⟩ after τ steps is the record τ - 1.
        if (any) s.ensemble.push_back(statistics.mean_r2(int(lag) - 1));
        const std::optional<double> expected =
            conditioned ? theory.time_averaged(double(lag))
                        : expected_time_averaged_msd(statistics.expected_v2(), dt, double(lag));
        if (expected) exact.push_back(*expected);
    }
    // The line is all or nothing: one lag without a value would shift the later points against
    // tau.
    s.exact_shown = theory_shown && exact.size() == s.tau.size();
    if (any && s.exact_shown) s.exact = std::move(exact);
    s.exact_label = conditioned ? "Точно: ⟨δ²(τ)⟩ при этих условиях" : "Точно: ⟨v²⟩·dt·τ";
    return s;
}
