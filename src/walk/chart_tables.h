// The charts' data as CSV tables: what each chart shows, in numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CsvWriter;
class Histogram;
class Walk;

// Histogram bars as drawn: the bins' edges and counts, the bars' heights (empty when the heights
// are the counts) and a curve's value at each bin's centre (empty when no curve is shown).
struct BinTable {
    std::vector<double> left, right;
    std::vector<std::uint64_t> count;
    std::vector<double> height;
    std::vector<double> curve;
};

// Every bin of `histogram` (empty bins included); no bins while nothing was counted.
BinTable bins_of(const Histogram& histogram);

// "left,right,count", then ",height" and ",curve" when the table has them; one row per bin.
void write_bin_table(const BinTable& table, CsvWriter& csv);

// The straight line the squared-displacement chart fits, over the records from `first` on.
struct FitLine {
    double slope;
    double intercept;
    std::size_t first;
};

// The fit the chart shows: from the 22nd record on (it takes the records from the 21st), else none.
std::optional<FitLine> shown_msd_fit(const Walk& walk);

// "t,r2", and ",fit" with a fit: one row per record, its time and squared distance, and the fitted
// line's value at the records the fit covers (blank before them).
void write_msd_table(std::span<const double> times, std::span<const double> values, std::optional<FitLine> fit,
                     CsvWriter& csv);

// The trajectory: "step,t" and every coordinate ("x"; "x,y"; "x,y,z"; "x0" to "x7"), one row per
// record: the step's number (from 1), its time i x the current dt for record i (as the chart and
// the history file place it) and the position.
void write_trajectory_table(const Walk& walk, CsvWriter& csv);
