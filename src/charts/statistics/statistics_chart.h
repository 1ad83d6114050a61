// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One chart of the statistics column. The column (StatisticsPanel) is built from a table of these:
// a new chart is one class deriving from StatisticsChart and one row of that table.
#pragma once

#include <QString>

#include <functional>

class ChartFigure;
class CsvWriter;
class Walk;

class StatisticsChart {
public:
    virtual ~StatisticsChart() = default;

    // The chart's name: the caption above it and the title of its detached windows. The figure's
    // own title may say more (the speed chart names its state).
    virtual QString title() const = 0;
    // Redraws the figure from the walk's records and statistics.
    virtual void update(const Walk& walk) = 0;
    // The walk passed to every update outlives the chart: a chart may read its records in place
    // instead of copying them.
    virtual void read_records_in_place() {}

    // The chart's data as the last update showed it, as CSV: a header row, then the rows.
    virtual void write_csv(CsvWriter& csv) const = 0;
    // The same data frozen at this moment, for a detached copy (which keeps its moment's picture).
    virtual std::function<void(CsvWriter&)> csv_snapshot() const = 0;

    // The figure the chart draws on; a detached window copies it.
    ChartFigure& figure() const { return *fig_; }

protected:
    explicit StatisticsChart(ChartFigure* fig) : fig_(fig) {}

private:
    ChartFigure* fig_;
};
