// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble's squared displacement as a CSV table.
#pragma once

#include <string>

class CsvWriter;
class EnsembleStatistics;
class EnsembleTheory;
struct EnsembleSettings;

// The settings of a run as one line for a table's "# …" comment, enough to compute the same
// ensemble again: the mode, dimension, dt, sigma, walkers, steps and seed, and for a drawn
// distribution its points (speed:height, shortest round-trip form), and the laboratory conditions
// that are on ("; условия: стенки L = 10").
std::string ensemble_settings_text(const EnsembleSettings& settings);

// "t [с],mean_r2 [ед.²],standard_error [ед.²],expected_r2 [ед.²]": one row per step, its time
// (before the step; with dt's decimals), the mean squared distance over the walkers done, its
// standard error and the exact expectation.
void write_ensemble_table(const EnsembleStatistics& statistics, CsvWriter& csv);
// The same under the run's conditions (`theory` of the run's settings): without conditions exactly
// the table above; with them expected_r2 is the conditions' line (blank where theory has none) and
// columns follow for what the conditions add (named in condition_table.h): with drift "mean_x [ед.],
// variance_x [ед.²],corrected_r2 [ед.²],expected_corrected_r2 [ед.²]" (the mean of |r − u t e_x|²); with the
// absorbing sphere "absorbed,surviving_fraction,expected_surviving_fraction" at the step's end
// (k + 1) dt; with Lévy flights (μ < 2) "median_r [ед.],expected_median_r [ед.]" at the records
// whose quantiles are kept (blank at the others).
void write_ensemble_table(const EnsembleStatistics& statistics, const EnsembleTheory& theory, CsvWriter& csv);

// Records per bar of the first-passage chart for a run of `steps` records: at most 50 bars.
inline int first_passage_records_per_bar(int steps) { return (steps + 49) / 50; }

// The first-passage chart: "left [с],right [с],absorbed,density [1/с],expected_density [1/с]", one
// row per bar (first_passage_records_per_bar records each): the walkers absorbed in it over all
// walkers per unit time, and the continuum's (S(left) − S(right)) / width, the bar's exact share.
void write_first_passage_table(const EnsembleStatistics& statistics, const EnsembleTheory& theory, CsvWriter& csv);

// The displacement chart at step k (0-based, below statistics.steps()): "left [ед.],right [ед.],
// count,density [1/ед.],normal [1/ед.]", one row per bin of the first coordinate's histogram: its
// edges, its walkers, their share per unit length, and the normal density of variance ⟨r²⟩ ÷ d at
// the bin's centre (with `sample_moments`, as the chart draws it under conditions: the normal
// density of the sample's mean and variance of x). Only the header while no walker is done.
void write_displacement_table(const EnsembleStatistics& statistics, int k, CsvWriter& csv, bool sample_moments = false);

// The kept paths' plotted plane: "walker,step,t [с],x [ед.]" and ",y [ед.]" beyond one dimension; one row per
// walker (from 1) and step (from 1), at the step's time as the paths chart places it.
void write_paths_table(const EnsembleStatistics& statistics, CsvWriter& csv);
