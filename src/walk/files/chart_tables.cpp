// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/files/chart_tables.h"

#include "walk/files/csv_writer.h"
#include "walk/particle/histogram.h"
#include "walk/text/number_format.h"
#include "walk/particle/walk.h"

#include <string>
#include <string_view>

namespace {

// Builds header names such as "left [ед.]"; an empty unit drops the brackets too.
std::string with_unit(std::string_view name, const std::string& unit)
{
    std::string text(name);
    if (!unit.empty()) text.append(" [").append(unit).append("]");
    return text;
}

}  // namespace

BinTable bins_of(const Histogram& histogram, std::string edge_unit, std::string density_unit)
{
    BinTable table;
    table.edge_unit = std::move(edge_unit);
    table.density_unit = std::move(density_unit);
    // The units are already set here, so a table without bins still gets a complete header.
    if (histogram.counted() == 0) return table;
    for (int k = 0; k < histogram.bin_count(); ++k) {
        table.left.push_back(histogram.edge(k));
        // Bin k ends where bin k + 1 begins, so the last pass reads the closing edge at index
        // bin_count().
        table.right.push_back(histogram.edge(k + 1));
        table.count.push_back(histogram.counts()[std::size_t(k)]);
    }
    return table;
}

void write_bin_table(const BinTable& table, CsvWriter& csv)
{
    // Optional columns are decided once for the whole table, which keeps header and rows in step.
    // A height or curve list that is not empty must therefore have an entry for every count.
    const bool heights = !table.height.empty(), curve = !table.curve.empty();
    std::vector<std::string> names{with_unit("left", table.edge_unit), with_unit("right", table.edge_unit), "count"};
    if (heights) names.push_back(with_unit("height", table.density_unit));
    if (curve) names.push_back(with_unit("curve", table.density_unit));
    csv.header(names);
    for (std::size_t k = 0; k < table.count.size(); ++k) {
        csv.number(table.left[k]);
        csv.number(table.right[k]);
        csv.whole(std::int64_t(table.count[k]));
        if (heights) csv.number(table.height[k]);
        if (curve) csv.number(table.curve[k]);
        csv.end_row();
    }
}

std::optional<FitLine> shown_msd_fit(const Walk& walk)
{
    const LineFit& fit = walk.msd_fit();
    // A line needs two points, so there must be two records from fit_first_record on, and the fit
    // itself must have taken in at least two.
    if (walk.msd_times().size() < fit_first_record + 2 || fit.count() < 2) return std::nullopt;
    return FitLine{fit.slope(), fit.intercept(), fit_first_record};
}

void write_msd_table(std::span<const double> times, std::span<const double> values, std::optional<FitLine> fit,
                     int time_decimals, CsvWriter& csv)
{
    if (fit) csv.header({"t [с]", "r2 [ед.²]", "fit [ед.²]"});
    else csv.header({"t [с]", "r2 [ед.²]"});
    for (std::size_t i = 0; i < times.size(); ++i) {
        csv.decimal(times[i], time_decimals);
        csv.number(values[i]);
        if (fit) {
            // Earlier records get an empty cell rather than an extrapolated value, so all rows
            // keep three columns.
            if (i >= fit->first) csv.number(fit->slope * times[i] + fit->intercept);
            else csv.blank();
        }
        csv.end_row();
    }
}

void write_trajectory_table(const Walk& walk, CsvWriter& csv)
{
    const int dimension = walk.dimension();
    std::vector<std::string> names{"step", with_unit("t", "с")};
    for (int k = 0; k < dimension; ++k) {
        // Appended, not "x" + std::to_string(k): GCC 12 at -O3 takes that prepend for an overlapping
        // copy (-Wrestrict) where there is none.
        std::string name(1, dimension <= 3 ? "xyz"[k] : 'x');
        // Up to three dimensions the letters x, y, z suffice; above that the index is appended, so
        // eight dimensions give x0 to x7.
        if (dimension > 3) name += std::to_string(k);
        names.push_back(with_unit(name, length_unit));
    }
    csv.header(names);
    const std::vector<double>& flat = walk.trajectory_flat();
    const int decimals = fixed_decimals(walk.dt());
    for (std::size_t i = 0; i < walk.record_count(); ++i) {
        csv.whole(std::int64_t(i) + 1);
        csv.decimal(double(i) * walk.dt(), decimals);
        // Positions lie record after record in one array: in three dimensions, y of record 2 is at
        // 2 * 3 + 1 = 7.
        for (int k = 0; k < dimension; ++k) csv.number(flat[i * std::size_t(dimension) + std::size_t(k)]);
        csv.end_row();
    }
}
