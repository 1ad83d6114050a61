// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory analysis' charts and the ensemble's time averages as CSV tables. Each starts with
// a line "# …" of the settings it was made with (the caller's text), then the header.
#pragma once

#include <string>
#include <vector>

class CsvWriter;
class EnsembleStatistics;
class EnsembleTheory;
struct TrajectoryAnalysis;

// "lag [шагов],tau [с],delta2 [ед.²],expected [ед.²]": δ²(τ) and ⟨v²⟩ dt² τ per lag (`v2` the
// exact ⟨v²⟩).
void write_time_averaged_msd_table(const TrajectoryAnalysis& analysis, double v2, const std::string& settings,
                                   CsvWriter& csv);

// "lag [шагов],tau [с],alpha,expected": the local exponent and its value 1 for independent steps.
void write_exponent_table(const TrajectoryAnalysis& analysis, const std::string& settings, CsvWriter& csv);

// "k [шагов],lag [с],C [ед.²/с²],expected [ед.²/с²]": ⟨v(i)·v(i + k)⟩ and ⟨v²⟩ at k = 0, else 0.
void write_velocity_autocorrelation_table(const TrajectoryAnalysis& analysis, double v2, const std::string& settings,
                                          CsvWriter& csv);

// The ensemble's kept walkers' δ²: "lag [шагов],tau [с],delta2_1 [ед.²],…,delta2_n [ед.²],
// mean_delta2 [ед.²],mean_r2 [ед.²],expected [ед.²]": per lag, each walker's δ² (`walker_msd[w]`),
// their mean, the ensemble's ⟨r²⟩ after τ steps and ⟨v²⟩ dt² τ; under laboratory conditions
// (`theory` of the run's settings, when given) their expected δ², blank where they have none.
void write_ensemble_time_average_table(const EnsembleStatistics& statistics, const std::vector<std::size_t>& lags,
                                       const std::vector<std::vector<double>>& walker_msd, const std::string& settings,
                                       CsvWriter& csv, const EnsembleTheory* theory = nullptr);
