// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The squared-displacement chart: the squared distance over time (a SeriesLine that keeps its own
// copy and draws per pixel column), the straight-line fit from the 21st record on read from the
// walk's incremental fit, and the estimate "D ≈ {d:.4f}" with d = slope / 2.
#pragma once

#include "charts/statistics/statistics_chart.h"
#include "walk/files/chart_tables.h"

#include <optional>

class QCPGraph;
class RoundedTextItem;
class SeriesLine;

class MsdChart : public StatisticsChart {
public:
    explicit MsdChart(ChartFigure* fig);
    QString title() const override { return QStringLiteral("Среднеквадратичное отклонение"); }
    void update(const Walk& walk) override;
    void read_records_in_place() override;
    // t, r² and, while the fit is shown, its value at the records it covers.
    void write_csv(CsvWriter& csv) const override;
    std::function<void(CsvWriter&)> csv_snapshot() const override;

    SeriesLine* line() const { return line_; }
    // The estimate shown by the last redraw, if a fit was made.
    std::optional<double> diffusion() const { return diffusion_; }
    QCPGraph* fit_line() const { return fit_; }
    RoundedTextItem* estimate_box() const { return box_; }

private:
    // The legend stands in the upper left corner unless it would cover the box; then it moves
    // down to just under the box's bottom edge. Run after every redraw and resize.
    void keep_legend_off_the_box();

    SeriesLine* line_;
    QCPGraph* fit_ = nullptr;
    RoundedTextItem* box_ = nullptr;
    std::optional<double> diffusion_;
    std::optional<FitLine> fit_line_;
    int time_decimals_ = 1;  // of the walk the chart shows (Walk::time_decimals)
};
