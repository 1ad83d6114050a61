// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/analysis_tables.h"

#include "walk/files/csv_writer.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/analysis/trajectory_analysis.h"

// Walks the lags and reads msd at the same index, so msd needs at least as many entries as lags. A
// lag of 4 steps with dt 0.1 is written with tau 0.4.
void write_time_averaged_msd_table(const TrajectoryAnalysis& analysis, double v2, const std::string& settings,
                                   CsvWriter& csv)
{
    csv.comment(settings);
    csv.header({"lag [шагов]", "tau [с]", "delta2 [ед.²]", "expected [ед.²]"});
    for (std::size_t j = 0; j < analysis.lags.size(); ++j) {
        csv.whole(std::int64_t(analysis.lags[j]));
        csv.number(double(analysis.lags[j]) * analysis.dt);
        csv.number(analysis.msd[j]);
        csv.number(expected_time_averaged_msd(v2, analysis.dt, double(analysis.lags[j])));
        csv.end_row();
    }
}

void write_exponent_table(const TrajectoryAnalysis& analysis, const std::string& settings, CsvWriter& csv)
{
    csv.comment(settings);
    csv.header({"lag [шагов]", "tau [с]", "alpha", "expected"});
    for (std::size_t j = 0; j < analysis.exponent.size(); ++j) {
        // These lags go out as general numbers, not whole ones, and come from their own list,
        // which must be as long as exponent.
        csv.number(analysis.exponent_lags[j]);
        csv.number(analysis.exponent_lags[j] * analysis.dt);
        csv.number(analysis.exponent[j]);
        csv.number(1.0);
        csv.end_row();
    }
}

void write_velocity_autocorrelation_table(const TrajectoryAnalysis& analysis, double v2, const std::string& settings,
                                          CsvWriter& csv)
{
    csv.comment(settings);
    csv.header({"k [шагов]", "lag [с]", "C [ед.²/с²]", "expected [ед.²/с²]"});
    for (std::size_t k = 0; k < analysis.velocity_autocorrelation.size(); ++k) {
        csv.whole(std::int64_t(k));
        csv.number(double(k) * analysis.dt);
        csv.number(analysis.velocity_autocorrelation[k]);
        // Independent steps have velocities that correlate only with themselves, so the
        // expectation is the mean square speed at k = 0 and zero at every other shift.
        csv.number(k == 0 ? v2 : 0.0);
        csv.end_row();
    }
}

// Each series in walker_msd must cover all the lags, since every one is read at the row's index.
// Cells without a value are written blank, so each row keeps as many cells as the header.
void write_ensemble_time_average_table(const EnsembleStatistics& statistics, const std::vector<std::size_t>& lags,
                                       const std::vector<std::vector<double>>& walker_msd, const std::string& settings,
                                       CsvWriter& csv, const EnsembleTheory* theory)
{
    csv.comment(settings);
    std::vector<std::string> names{"lag [шагов]", "tau [с]"};
    for (std::size_t w = 0; w < walker_msd.size(); ++w) names.push_back("delta2_" + std::to_string(w + 1) + " [ед.²]");
    names.insert(names.end(), {"mean_delta2 [ед.²]", "mean_r2 [ед.²]", "expected [ед.²]"});
    csv.header(names);
    for (std::size_t j = 0; j < lags.size(); ++j) {
        csv.whole(std::int64_t(lags[j]));
        csv.number(double(lags[j]) * statistics.dt());
        double sum = 0.0;
        for (const auto& msd : walker_msd) {
            csv.number(msd[j]);
            sum += msd[j];
        }
        // Without walkers the mean would be 0 / 0, so the cell is left blank.
        if (walker_msd.empty()) csv.blank();
        else csv.number(sum / double(walker_msd.size()));
        // Records start after the first step, so lag 1 reads record 0. Lags must be at least 1, as
        // 0 would give index -1; a lag beyond the simulated steps passes the upper check below as
        // blank.
        const int k = int(lags[j]) - 1;  // the record after τ steps
        if (statistics.walkers() > 0 && k < statistics.steps()) csv.number(statistics.mean_r2(k));
        else csv.blank();
        // The theory is consulted only when it is given and has conditions in force, and it may
        // have no answer, which leaves the cell blank. Otherwise the free-walk formula applies and
        // always gives a value.
        const std::optional<double> expected =
            theory && theory->conditions().any()
                ? theory->time_averaged(double(lags[j]))
                : std::optional<double>(
                      expected_time_averaged_msd(statistics.expected_v2(), statistics.dt(), double(lags[j])));
        if (expected) csv.number(*expected);
        else csv.blank();
        csv.end_row();
    }
}
