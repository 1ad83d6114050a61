// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The charts' data as CSV tables: what each chart shows, in numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CsvWriter;
class Histogram;
class Walk;

// Histogram bars as drawn: the bins' edges and counts, the bars' heights (empty when the heights
// are the counts) and a curve's value at each bin's centre (empty when no curve is shown).
// The units name what was binned (edges) and the density over it (heights, curve), as the header
// shows them ("ед./с" and "с/ед." for speeds).
struct BinTable {
    std::vector<double> left, right;
    std::vector<std::uint64_t> count;
    std::vector<double> height;
    std::vector<double> curve;
    std::string edge_unit, density_unit;
};

// Every bin of `histogram` (empty bins included), with the units; no bins while nothing was counted.
BinTable bins_of(const Histogram& histogram, std::string edge_unit, std::string density_unit);

// The units of the speed and the coordinate histograms: lengths in the walk's own units ("ед."),
// times in seconds.
inline constexpr const char* speed_unit = "ед./с";
inline constexpr const char* speed_density_unit = "с/ед.";
inline constexpr const char* length_unit = "ед.";
inline constexpr const char* length_density_unit = "1/ед.";

// "left [u],right [u],count", then ",height [1/u]" and ",curve [1/u]" when the table has them; one
// row per bin.
void write_bin_table(const BinTable& table, CsvWriter& csv);

// The straight line the squared-displacement chart fits, over the records from `first` on.
struct FitLine {
    double slope;
    double intercept;
    std::size_t first;
};

// The fit the chart shows: from the 22nd record on (it takes the records from the 21st), else none.
std::optional<FitLine> shown_msd_fit(const Walk& walk);

// "t [с],r2 [ед.²]", and ",fit [ед.²]" with a fit: one row per record, its time (written with
// `time_decimals` decimals, Walk::time_decimals) and squared distance, and the fitted line's value
// at the records the fit covers (blank before them).
void write_msd_table(std::span<const double> times, std::span<const double> values, std::optional<FitLine> fit,
                     int time_decimals, CsvWriter& csv);

// The trajectory: "step,t [с]" and every coordinate ("x [ед.]"; ... "z [ед.]"; "x0 [ед.]" to
// "x7 [ед.]"), one row per record: the step's number (from 1), its time i x the current dt for
// record i (as the chart and the history file place it; with dt's decimals) and the position.
void write_trajectory_table(const Walk& walk, CsvWriter& csv);
