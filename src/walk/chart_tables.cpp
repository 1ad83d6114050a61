/*
 * Turns histogram bins, the squared-displacement series and a walk's path into CSV rows. Histogram
 * data goes through a BinTable: bins_of fills edges and counts, and write_bin_table adds columns
 * for heights or a curve if the table holds them. Each writer sends its header first, then cells
 * in that order, closing each row with end_row.
 */
#include "walk/chart_tables.h"

#include "walk/csv_writer.h"
#include "walk/histogram.h"
#include "walk/walk.h"

#include <string>

BinTable bins_of(const Histogram& histogram)
{
    BinTable table;
    if (histogram.counted() == 0) return table;
    // Neighbouring bins share an edge, so right[k] equals left[k + 1]; height and curve stay empty
    // here.
    for (int k = 0; k < histogram.bin_count(); ++k) {
        table.left.push_back(histogram.edge(k));
        table.right.push_back(histogram.edge(k + 1));
        table.count.push_back(histogram.counts()[std::size_t(k)]);
    }
    return table;
}

void write_bin_table(const BinTable& table, CsvWriter& csv)
{
    const bool heights = !table.height.empty(), curve = !table.curve.empty();
    if (heights && curve) csv.header({"left", "right", "count", "height", "curve"});
    else if (heights) csv.header({"left", "right", "count", "height"});
    else csv.header({"left", "right", "count"});
    // The count column sets the number of rows, so every other column in use must be at least as
    // long.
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
    // Two records past the skipped ones are the least that determine a line.
    if (walk.msd_times().size() < fit_first_record + 2 || fit.count() < 2) return std::nullopt;
    return FitLine{fit.slope(), fit.intercept(), fit_first_record};
}

void write_msd_table(std::span<const double> times, std::span<const double> values, std::optional<FitLine> fit,
                     CsvWriter& csv)
{
    if (fit) csv.header({"t", "r2", "fit"});
    else csv.header({"t", "r2"});
    for (std::size_t i = 0; i < times.size(); ++i) {
        csv.number(times[i]);
        csv.number(values[i]);
        if (fit) {
            // The blank cell keeps early rows as wide as the header.
            if (i >= fit->first) csv.number(fit->slope * times[i] + fit->intercept);
            else csv.blank();
        }
        csv.end_row();
    }
}

void write_trajectory_table(const Walk& walk, CsvWriter& csv)
{
    const int dimension = walk.dimension();
    std::vector<std::string> names{"step", "t"};
    if (dimension <= 3) {
        for (int k = 0; k < dimension; ++k) names.push_back(std::string(1, "xyz"[k]));
    } else {
        for (int k = 0; k < dimension; ++k) names.push_back(std::string(1, 'x').append(std::to_string(k)));
    }
    csv.header(names);
    const std::vector<double>& flat = walk.trajectory_flat();
    for (std::size_t i = 0; i < walk.record_count(); ++i) {
        csv.whole(std::int64_t(i) + 1);
        csv.number(double(i) * walk.dt());
        // Coordinates lie record after record: in 3D, y of record 2 is flat[2 * 3 + 1] = flat[7].
        for (int k = 0; k < dimension; ++k) csv.number(flat[i * std::size_t(dimension) + std::size_t(k)]);
        csv.end_row();
    }
}
