// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/analysis/analysis_chart.h"

#include "charts/kit/chart_style.h"

#include <algorithm>
#include <cmath>
#include <limits>

AnalysisChart::AnalysisChart(ChartFigure* fig, const QString& title, const QString& x_label, const QString& y_label,
                             bool log_x, bool log_y, const std::vector<SeriesStyle>& series)
    : fig_(fig), log_x_(log_x), log_y_(log_y)
{
    // Becomes true with the first named series; a chart without named series gets no legend at
    // all.
    bool legend = false;
    for (const SeriesStyle& style : series) {
        QCPGraph* graph = fig->addGraph();
        graph->setPen(QPen(style.colour, fig->px(style.width_pt), style.pen));
        if (style.markers) graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, fig->px(5.0)));
        // A nameless graph leaves the legend but stays in graphs_, so a series' index is its
        // position in `series` whether or not it has a name.
        if (style.name.isEmpty()) graph->removeFromLegend();
        else {
            graph->setName(style.name);
            legend = true;
        }
        graphs_.push_back(graph);
    }
    for (auto [axis, log] : {std::pair{fig->xAxis, log_x}, std::pair{fig->yAxis, log_y}})
        if (log) {
            // Both calls are needed: the scale type changes how values are placed, and the ticker
            // puts the ticks at powers of the base.
            axis->setScaleType(QCPAxis::stLogarithmic);
            axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        }
    set_title(*fig, title, chart_title_pt);
    set_axis_labels(*fig, x_label, y_label, axis_label_pt);
    set_tick_size(*fig, tick_label_pt());
    set_grid(*fig, true);
    if (legend) show_legend(*fig, legend_pt(), Qt::AlignTop | Qt::AlignLeft);
}

// Points are paired up to the shorter of the two vectors; what is left of the longer one is
// ignored.
void AnalysisChart::set_data(std::size_t index, const std::vector<double>& x, const std::vector<double>& y)
{
    QVector<double> keys, values;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        if ((log_x_ && !(x[i] > 0.0)) || (log_y_ && !(y[i] > 0.0))) continue;
        keys.push_back(x[i]);
        values.push_back(y[i]);
    }
    // The last argument says that the keys are already sorted, so QCustomPlot does not sort them:
    // callers must pass x in ascending order.
    graphs_[index]->setData(keys, values, true);
}

void AnalysisChart::redraw()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Inverted limits to start from: the first point replaces all four, and with no points lo
    // stays above hi, which `range` below takes as an empty chart.
    double x_lo = inf, x_hi = -inf, y_lo = inf, y_hi = -inf;
    for (QCPGraph* graph : graphs_)
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) {
            x_lo = std::min(x_lo, it->key);
            x_hi = std::max(x_hi, it->key);
            y_lo = std::min(y_lo, it->value);
            y_hi = std::max(y_hi, it->value);
        }
    auto range = [](double lo, double hi, bool log) {
        if (!(lo <= hi)) return log ? QCPRange(0.1, 10.0) : empty_chart_range;
        // A factor gives equal room on both sides of a logarithmic axis and keeps the lower end
        // positive: points from 3 to 100 get the range 2 to 150.
        if (log) return QCPRange(lo / 1.5, hi * 1.5);
        return with_default_margins(QCPRange(lo, hi));
    };
    fig_->xAxis->setRange(range(x_lo, x_hi, log_x_));
    fig_->yAxis->setRange(range(y_lo, y_hi, log_y_));
    // Queued, so several redraws within one pass of the event loop cost one replot.
    fig_->replot(QCustomPlot::rpQueuedReplot);
}
