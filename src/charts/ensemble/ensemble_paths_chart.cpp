// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/ensemble/ensemble_paths_chart.h"

#include "charts/kit/chart_style.h"
#include "walk/ensemble/ensemble_statistics.h"

#include <algorithm>
#include <cmath>

EnsemblePathsChart::EnsemblePathsChart(ChartFigure* fig)
    : fig_(fig), circle_(new QCPItemEllipse(fig)), bar_(new QCPItemLine(fig))
{
    // The radius on a layer of its own, drawn into its own buffer: while only the radius changes
    // (every redraw of a run, once the paths are complete) the paths' thousands of segments are
    // not drawn again.
    fig->addLayer(QStringLiteral("radius"), fig->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    radius_layer_ = fig->layer(QStringLiteral("radius"));
    radius_layer_->setMode(QCPLayer::lmBuffered);
    circle_->setLayer(radius_layer_);
    bar_->setLayer(radius_layer_);
    const QPen pen(QColor(214, 39, 40), fig->px(1.5));
    circle_->setPen(pen);
    bar_->setPen(pen);
    circle_->setVisible(false);
    bar_->setVisible(false);
    set_title(*fig, QStringLiteral("Траектории"), chart_title_pt);
    set_tick_size(*fig, tick_label_pt());
    set_grid(*fig, true);
}

void EnsemblePathsChart::update(const EnsembleStatistics& statistics, int k)
{
    const bool one_d = statistics.dimension() == 1;
    std::vector<double> signature{one_d ? 1.0 : 0.0, statistics.dt()};
    for (const std::vector<double>& path : statistics.paths()) {
        signature.push_back(double(path.size()));
        if (!path.empty()) signature.insert(signature.end(), {path.front(), path[path.size() / 2], path.back()});
    }
    const bool rebuilt = signature != drawn_signature_;
    if (rebuilt) {
        drawn_signature_ = std::move(signature);
        rebuild_paths(statistics);
    }
    const QCPRange x_before = fig_->xAxis->range(), y_before = fig_->yAxis->range();
    double x_lo = x_lo_, x_hi = x_hi_, y_lo = y_lo_, y_hi = y_hi_;

    const bool shown = statistics.walkers() > 0 && k >= 0 && k < statistics.steps();
    // The rms distance in the plotted plane: each coordinate holds ⟨r²⟩ / d for isotropic steps, so
    // the plane (x, y) holds 2 ⟨r²⟩ / d; in 1D the bar spans ± √⟨x²⟩ = √⟨r²⟩.
    const int d = std::max(statistics.dimension(), 1);
    radius_ = shown ? std::sqrt(statistics.mean_r2(k) * (one_d ? 1.0 : 2.0 / d)) : 0.0;
    // The limits make room for a circle a tenth larger than the radius, and move only when the
    // radius leaves 0.8 to 1 times that room: the radius changes a little with every redraw.
    if (rebuilt || radius_ > room_radius_ || radius_ < 0.8 * room_radius_) room_radius_ = 1.1 * radius_;
    circle_->setVisible(shown && !one_d);
    bar_->setVisible(shown && one_d);
    if (shown && one_d) {
        const double t = statistics.time(k);
        bar_->start->setCoords(t, -radius_);
        bar_->end->setCoords(t, radius_);
        y_lo = std::min(y_lo, -room_radius_);
        y_hi = std::max(y_hi, room_radius_);
    } else if (shown) {
        circle_->topLeft->setCoords(-radius_, radius_);
        circle_->bottomRight->setCoords(radius_, -radius_);
        x_lo = std::min(x_lo, -room_radius_);
        x_hi = std::max(x_hi, room_radius_);
        y_lo = std::min(y_lo, -room_radius_);
        y_hi = std::max(y_hi, room_radius_);
    }

    if (!shown && paths_.empty()) {
        fig_->xAxis->setRange(empty_chart_range);
        fig_->yAxis->setRange(empty_chart_range);
    } else if (one_d) {
        fig_->xAxis->setRange(with_default_margins(QCPRange(x_lo, x_hi)));
        fig_->yAxis->setRange(with_default_margins(QCPRange(y_lo, y_hi)));
    } else {
        const QCPRange x = with_default_margins(QCPRange(x_lo, x_hi)), y = with_default_margins(QCPRange(y_lo, y_hi));
        equal_scale(x.center(), y.center(), x.size() / 2.0, y.size() / 2.0);
    }
    if (rebuilt || fig_->xAxis->range() != x_before || fig_->yAxis->range() != y_before)
        fig_->replot(QCustomPlot::rpQueuedReplot);
    else radius_layer_->replot();
}

void EnsemblePathsChart::rebuild_paths(const EnsembleStatistics& statistics)
{
    for (QCPAbstractPlottable* path : paths_) fig_->removePlottable(path);
    paths_.clear();
    const bool one_d = statistics.dimension() == 1;
    set_axis_labels(*fig_, one_d ? QStringLiteral("Время, с") : QStringLiteral("x"),
                    one_d ? QStringLiteral("x") : QStringLiteral("y"), axis_label_pt);
    double x_lo = 0.0, x_hi = 0.0, y_lo = 0.0, y_hi = 0.0;
    const QColor colours[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44), QColor(148, 103, 189),
                              QColor(140, 86, 75)};
    int index = 0;
    for (const std::vector<double>& path : statistics.paths()) {
        QColor colour = colours[index++ % 5];
        colour.setAlphaF(0.5);
        if (path.empty()) continue;
        const std::size_t d = std::size_t(std::max(statistics.dimension(), 1)), n = path.size() / d;
        QVector<double> keys(static_cast<qsizetype>(n)), values(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i) {
            keys[qsizetype(i)] = one_d ? statistics.time(int(i)) : path[d * i];
            values[qsizetype(i)] = one_d ? path[i] : path[d * i + 1];
        }
        QCPAbstractPlottable* plottable;
        if (one_d) {
            auto* graph = fig_->addGraph();
            graph->setData(keys, values, true);
            plottable = graph;
        } else {
            auto* curve = new QCPCurve(fig_->xAxis, fig_->yAxis);
            curve->setData(keys, values);
            plottable = curve;
        }
        plottable->setPen(QPen(colour, 1.0));
        plottable->removeFromLegend();
        paths_.push_back(plottable);
        x_lo = std::min(x_lo, *std::min_element(keys.begin(), keys.end()));
        x_hi = std::max(x_hi, *std::max_element(keys.begin(), keys.end()));
        y_lo = std::min(y_lo, *std::min_element(values.begin(), values.end()));
        y_hi = std::max(y_hi, *std::max_element(values.begin(), values.end()));
    }
    x_lo_ = x_lo;
    x_hi_ = x_hi;
    y_lo_ = y_lo;
    y_hi_ = y_hi;
}

void EnsemblePathsChart::equal_scale(double cx, double cy, double half_x, double half_y)
{
    fig_->xAxis->setRange(cx - half_x, cx + half_x);
    fig_->yAxis->setRange(cy - half_y, cy + half_y);
    // Twice: the new tick labels change the plotting area's size a little.
    for (int pass = 0; pass < 2; ++pass) {
        fig_->lay_out();
        const QRect area = fig_->axisRect()->rect();
        if (area.width() <= 0 || area.height() <= 0) return;
        const double per_px_x = 2.0 * half_x / area.width(), per_px_y = 2.0 * half_y / area.height();
        // Widen the axis with fewer units per pixel, so that everything stays in view.
        if (per_px_x < per_px_y) half_x = per_px_y * area.width() / 2.0;
        else half_y = per_px_x * area.height() / 2.0;
        fig_->xAxis->setRange(cx - half_x, cx + half_x);
        fig_->yAxis->setRange(cy - half_y, cy + half_y);
    }
}
