// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the ensemble's mean-square chart draws, as series of (time, value) the chart only plots:
// the ensemble's mean r² (or, with drift, the mean of |r − u t e_x|²) with its ± 1 standard error
// band, the theory's line for the run's conditions, and where Lévy flights leave ⟨r²⟩ infinite the
// squared median of |r| with its asymptote. Times in seconds (record k drawn at k dt), lengths in
// the walk's units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class EnsembleStatistics;
class EnsembleTheory;

// The mean of |r − u t e_x|² at record k, u t the drift's way by the record's end:
// ⟨r²⟩ − 2 u t ⟨x⟩ + (u t)². Only with drift.
double drift_corrected_mean_r2(const EnsembleStatistics& statistics, const EnsembleTheory& theory, int k);

struct MsdSeriesOptions {
    // Logarithmic axes: the record at t = 0 is left out, and the band's lower edge kept above 0.
    bool log_axes = false;
    // With drift: the mean of |r − u t e_x|² and its theory in place of ⟨r²⟩ (no band: the sums
    // kept give no standard error for it). Ignored without drift.
    bool drift_corrected = false;
    // False while the answer is hidden: the theory's series are empty, so nothing of them is drawn
    // nor counted in the limits.
    bool theory_shown = true;
};

struct MsdSeries {
    std::vector<double> t, mean, lower, upper;  // one point per record drawn; empty without walkers
    std::vector<double> theory_t, theory;       // the points where theory has a value
    std::string theory_label;                   // the theory line's legend text
    // Whether the theory line takes a legend entry: the conditions' line only where it has points.
    bool theory_in_legend = true;
    // Lévy flights with μ < 2 (no walls): the measured (median |r|)² at the records whose quantiles
    // are kept, and its asymptote (empty while hidden).
    bool medians = false;
    std::vector<double> median_t, median, median_theory_t, median_theory;
};

// The series for `statistics` of a run of `theory`'s settings.
MsdSeries ensemble_msd_series(const EnsembleStatistics& statistics, const EnsembleTheory& theory,
                              const MsdSeriesOptions& options);

// What the time averages' chart draws besides each kept walker's δ²(τ): at each kept lag τ (in
// seconds), the ensemble's ⟨r²⟩ after τ steps and the exact ⟨δ²(τ)⟩ (the free walk's ⟨v²⟩ dt² τ,
// or the conditions' own line).
struct TimeAverageSeries {
    std::vector<double> tau;
    std::vector<double> ensemble;  // empty without walkers
    // Whether the exact line is drawn: not while hidden, nor where the conditions have no line for
    // the time averages. Its points: empty also without walkers.
    bool exact_shown = false;
    std::vector<double> exact;
    std::string exact_label;  // the exact line's legend text
};
TimeAverageSeries ensemble_time_average_series(const EnsembleStatistics& statistics, const EnsembleTheory& theory,
                                               const std::vector<std::size_t>& lags, bool theory_shown);
