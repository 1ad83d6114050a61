// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/statistics/position_chart.h"

#include "charts/kit/chart_style.h"
#include "walk/particle/walk.h"

void PositionChart::update(const Walk& walk)
{
    ChartFigure& fig = figure();
    clear_chart(fig);
    set_tick_size(fig, tick_label_pt());
    // Taken before the check for records, so the CSV export describes this walk's bins even when
    // no bars are drawn.
    table_ = bins_of(walk.position_histogram(), length_unit, length_density_unit);
    if (!walk.positions().empty()) {
        const Histogram& h = walk.position_histogram();
        // Positions can exist with none of them inside the histogram's range. Then no bars are
        // added and the y range is not set here, but the x axis still gets the fixed range.
        if (h.counted() > 0) {
            std::vector<double> heights(h.counts().begin(), h.counts().end());
            add_histogram_bars(fig, h, heights, QColor(0, 128, 0));
            fig.yAxis->setRange(with_default_margins(QCPRange(0, double(h.max_count())), 0.0));
        }
        fig.xAxis->setRange(walk.fixed_ranges().position.min, walk.fixed_ranges().position.max);
    }
    set_grid(fig, true);
    set_title(fig, title(), chart_title_pt);
    set_axis_labels(fig, QStringLiteral("Координата"), QStringLiteral("Частота"), axis_label_pt);
    fig.replot(QCustomPlot::rpQueuedReplot);
}

void PositionChart::write_csv(CsvWriter& csv) const { write_bin_table(table_, csv); }

std::function<void(CsvWriter&)> PositionChart::csv_snapshot() const
{
    // The table is copied into the function, so later updates of the chart do not change what it
    // writes.
    return [table = table_](CsvWriter& csv) { write_bin_table(table, csv); };
}
