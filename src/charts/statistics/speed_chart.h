// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed distribution chart: the histogram of the step speeds against the mode's density
// (scaled to the bars), or the bars scaled to the drawn density in CUSTOM, a bare histogram in
// the easy guessing game, a message in the hard one. The bars come from the walk's incremental
// speed histogram and the curve has 200 points, so a redraw does not depend on the walk's length.
#pragma once

#include "charts/statistics/statistics_chart.h"
#include "walk/files/chart_tables.h"

class SpeedChart : public StatisticsChart {
public:
    // Which picture the last redraw chose.
    enum class Branch {
        HARD_GAME,            // message, no data
        EASY_GAME,            // histogram alone
        EASY_GAME_NO_DATA,    // message
        DRAWN_DENSITY,        // CUSTOM with a drawing: bars scaled to the drawn density
        NO_DRAWING,           // CUSTOM without a drawing: histogram alone
        THEORETICAL_DENSITY,  // fixed modes: density scaled to the bars
        DRAWN_DENSITY_NO_DATA,
        NO_DATA,
    };

    explicit SpeedChart(ChartFigure* fig) : StatisticsChart(fig) {}
    QString title() const override { return QStringLiteral("Распределение модуля скорости"); }
    void update(const Walk& walk) override;
    // Each bin's edges, count and drawn height, and the curve's value at its centre when a curve
    // is shown with the bars (the density scaled as drawn); no rows while no bars are drawn.
    void write_csv(CsvWriter& csv) const override;
    std::function<void(CsvWriter&)> csv_snapshot() const override;
    Branch branch() const { return branch_; }

    static constexpr int curve_points = 200;

private:
    Branch branch_ = Branch::NO_DATA;
    BinTable table_;
};
