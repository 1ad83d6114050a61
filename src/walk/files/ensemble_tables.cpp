// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/ensemble_tables.h"

#include "walk/ensemble/condition_table.h"
#include "walk/files/csv_writer.h"
#include "walk/ensemble/ensemble_settings.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/ensemble/msd_series.h"
#include "walk/text/number_format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The fewest decimals that read back as the same double.
std::string shortest(double value) { return format_decimal(value, fixed_decimals(value)); }

}  // namespace

std::string ensemble_settings_text(const EnsembleSettings& settings)
{
    // dt and sigma go through shortest() because std::to_string writes a double with six fixed
    // decimals: 0.0000001 would read 0.000000 and the run could not be repeated from the line.
    std::string text = std::string(display_name(settings.mode)) + "; d = " + std::to_string(settings.dimension) +
                       "; dt = " + shortest(settings.dt) + " с; sigma = " + shortest(settings.sigma) +
                       "; частиц: " + std::to_string(settings.walkers) + "; шагов: " + std::to_string(settings.steps) +
                       "; зерно: " + std::to_string(settings.seed);
    // Points are listed only in CUSTOM mode, so points still held in settings.custom under another
    // mode do not appear as part of the run. A point of speed 1.5 and height 0.25 is added as "
    // 1.5:0.25".
    if (settings.mode == MovementMode::CUSTOM && !settings.custom.empty()) {
        text += "; точки (скорость:высота):";
        // Appended piece by piece: GCC 12 at -O3 takes " " + std::string for an overlapping copy
        // (-Wrestrict) where there is none.
        for (const SpeedPoint& p : settings.custom.points()) {
            text += ' ';
            text += shortest(p.speed);
            text += ':';
            text += shortest(p.height);
        }
    }
    if (settings.conditions.any()) text += "; условия: " + conditions_text(settings.conditions);
    return text;
}

// Like the other table writers here, this leaves `csv` unfinished: a settings comment has to be
// written before the call, and the caller must call finish() afterwards, or the last buffered
// piece does not reach the sink.
void write_ensemble_table(const EnsembleStatistics& statistics, CsvWriter& csv)
{
    csv.header({"t [с]", "mean_r2 [ед.²]", "standard_error [ед.²]", "expected_r2 [ед.²]"});
    // Taken from dt once, since the times are multiples of it: with dt = 0.1 this is 1, and a time
    // held as 0.30000000000000004 is written as 0.3.
    const int decimals = fixed_decimals(statistics.dt());
    for (int k = 0; k < statistics.steps(); ++k) {
        csv.decimal(statistics.time(k), decimals);
        csv.number(statistics.mean_r2(k));
        csv.number(statistics.standard_error_r2(k));
        csv.number(statistics.expected_r2(k));
        csv.end_row();
    }
}

void write_displacement_table(const EnsembleStatistics& statistics, int k, CsvWriter& csv, bool sample_moments)
{
    csv.header({"left [ед.]", "right [ед.]", "count", "density [1/ед.]", "normal [1/ед.]"});
    const std::uint64_t n = statistics.walkers();
    // Tested after the header, so the table still names its columns when there is nothing to show.
    // Past this point k is a valid record and n is not zero, which the density's division needs.
    if (n == 0 || k < 0 || k >= statistics.steps()) return;
    const double left = statistics.histogram_left(k), width = statistics.histogram_width(k);
    // By default the normal curve is centred on 0 and the mean squared distance is shared equally
    // among the coordinates: a mean of 4 in two dimensions gives x a variance of 2.
    double variance = statistics.mean_r2(k) / statistics.dimension(), mean = 0.0;
    if (sample_moments) {
        mean = statistics.mean_x(k);
        variance = statistics.variance_x(k);
    }
    const std::uint32_t* counts = statistics.histogram(k);
    for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i) {
        // Each edge is computed from the bin's index rather than by adding widths up, so rounding
        // does not build up along the table. With left = -5 and width = 0.5, bin 3 runs from -3.5
        // to -3 and its centre is -3.25.
        const double lo = left + i * width, centre = lo + 0.5 * width;
        csv.number(lo);
        csv.number(lo + width);
        csv.whole(counts[i]);
        // Share of walkers per unit length, comparable with the normal density beside it: 50 of
        // 1000 walkers in a bin 0.5 wide give 50 / (1000 * 0.5) = 0.1.
        csv.number(counts[i] / (double(n) * width));
        // With zero variance the formula would divide by zero, so the column holds 0 instead.
        csv.number(variance > 0.0 ? std::exp(-(centre - mean) * (centre - mean) / (2.0 * variance)) /
                                        std::sqrt(2.0 * std::numbers::pi * variance)
                                  : 0.0);
        csv.end_row();
    }
}

void write_paths_table(const EnsembleStatistics& statistics, CsvWriter& csv)
{
    // Decides both the header and the cells of each row, which must agree. Beyond two dimensions
    // still only the first two coordinates are written.
    const bool plane = statistics.dimension() > 1;
    if (plane) csv.header({"walker", "step", "t [с]", "x [ед.]", "y [ед.]"});
    else csv.header({"walker", "step", "t [с]", "x [ед.]"});
    const int decimals = fixed_decimals(statistics.dt());
    const auto& paths = statistics.paths();
    // The number of values per step in a path's flat array. It must be at least 1: with a stride
    // of 0 the loop condition below would hold for every s and the loop would not end.
    const std::size_t d = std::size_t(std::max(statistics.dimension(), 1));
    for (std::size_t w = 0; w < paths.size(); ++w) {
        const std::vector<double>& path = paths[w];
        // Only complete steps are written: with d = 2 and 5 values, s takes 0 and 1, and the fifth
        // value is left out.
        for (std::size_t s = 0; (s + 1) * d <= path.size(); ++s) {
            csv.whole(std::int64_t(w) + 1);
            csv.whole(std::int64_t(s) + 1);
            // The time is looked up by the index from 0, while the step column counts from 1, so
            // the row of step 1 carries time(0).
            csv.decimal(statistics.time(int(s)), decimals);
            csv.number(path[s * d]);
            if (plane) csv.number(path[s * d + 1]);
            csv.end_row();
        }
    }
}

void write_ensemble_table(const EnsembleStatistics& statistics, const EnsembleTheory& theory, CsvWriter& csv)
{
    const EnsembleConditions& c = theory.conditions();
    if (!c.any()) {
        write_ensemble_table(statistics, csv);
        return;
    }
    // The conditions that add columns; the combinations check_conditions allows have at most one.
    std::vector<const ConditionDescription*> added;
    // Lévy columns are added only if theory has a median for record 0; the loop below dereferences
    // the theoretical median at the kept records and relies on this test.
    for (const ConditionDescription& d : condition_table())
        if (!d.columns.empty() && (c.*d.is_on)() && (d.condition != Condition::LEVY || theory.median_distance(0)))
            added.push_back(&d);
    std::vector<std::string> names = {"t [с]", "mean_r2 [ед.²]", "standard_error [ед.²]", "expected_r2 [ед.²]"};
    // The names follow the order of `added`, and the row loop walks the same list. Each case of
    // its switch must therefore write exactly as many cells as its condition has columns, in the
    // same order, or the later cells shift under wrong names.
    for (const ConditionDescription* d : added) names.insert(names.end(), d->columns.begin(), d->columns.end());
    csv.header(names);
    const int decimals = fixed_decimals(statistics.dt());
    const double n = double(statistics.walkers());
    // Walked with one cursor that only moves forward, which needs the records in ascending order.
    // With records 9 and 99 kept, rows 0 to 8 wait at 9, row 9 matches, and row 10 moves the
    // cursor on to 99.
    const std::vector<int>& kept = statistics.quantile_records();
    std::size_t next_kept = 0;
    std::uint64_t absorbed = 0;
    for (int k = 0; k < statistics.steps(); ++k) {
        csv.decimal(statistics.time(k), decimals);
        csv.number(statistics.mean_r2(k));
        csv.number(statistics.standard_error_r2(k));
        if (const auto expected = theory.r2(k)) csv.number(*expected);
        else csv.blank();
        for (const ConditionDescription* d : added) {
            switch (d->condition) {
            case Condition::DRIFT: {
                csv.number(statistics.mean_x(k));
                csv.number(statistics.variance_x(k));
                csv.number(drift_corrected_mean_r2(statistics, theory, k));
                csv.number(*theory.drift_corrected_r2(k));
                break;
            }
            case Condition::SPHERE:
                // Added before the fraction is written, so the survivors exclude those absorbed in
                // record k itself: of 1000 walkers, 10 absorbed in record 0 and 20 in record 1
                // leave 0.97 in row 1. With no walkers the fraction is 1.
                absorbed += statistics.absorbed(k);
                csv.whole(std::int64_t(statistics.absorbed(k)));
                csv.number(n > 0.0 ? 1.0 - double(absorbed) / n : 1.0);
                csv.number(theory.survival(theory.record_time(k)));
                break;
            case Condition::LEVY: {
                while (next_kept < kept.size() && kept[next_kept] < k) ++next_kept;
                const bool here = next_kept < kept.size() && kept[next_kept] == k;
                // A kept record may still have no sample median; its cell is then blank while the
                // theoretical one is filled. Both cells are written in every case, which keeps the
                // row's width.
                const std::optional<double> median = here ? statistics.median_distance(k) : std::nullopt;
                if (median) csv.number(*median);
                else csv.blank();
                if (here) csv.number(*theory.median_distance(k));
                else csv.blank();
                break;
            }
            // Listed by name instead of under a default, so that a compiler's switch warnings can
            // point out a Condition added later.
            case Condition::WALLS:
            case Condition::PERSISTENCE:
            case Condition::TRAPS:
            case Condition::AGEING: break;  // no columns of their own
            }
        }
        csv.end_row();
    }
}

void write_first_passage_table(const EnsembleStatistics& statistics, const EnsembleTheory& theory, CsvWriter& csv)
{
    csv.header({"left [с]", "right [с]", "absorbed", "density [1/с]", "expected_density [1/с]"});
    const std::uint64_t n = statistics.walkers();
    if (n == 0 || !theory.conditions().has_absorbing_sphere()) return;
    // The group size is rounded up: 120 steps give (120 + 49) / 50 = 3 records per bar and 40
    // bars.
    const int steps = statistics.steps(), group = first_passage_records_per_bar(steps);
    const double dt = statistics.dt(), width = group * dt;
    for (int first = 0; first < steps; first += group) {
        std::uint64_t count = 0;
        // The upper bound keeps the last bar within the records: for 101 steps in groups of 3, the
        // bar starting at 99 adds up records 99 and 100 only.
        for (int k = first; k < std::min(steps, first + group); ++k) count += statistics.absorbed(k);
        const double left = first * dt;
        csv.number(left);
        csv.number(left + width);
        csv.whole(std::int64_t(count));
        csv.number(double(count) / (double(n) * width));
        csv.number((theory.survival(left) - theory.survival(left + width)) / width);
        csv.end_row();
    }
}
