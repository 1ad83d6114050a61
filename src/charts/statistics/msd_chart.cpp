// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/statistics/msd_chart.h"

#include "charts/kit/chart_style.h"
#include "charts/kit/rounded_text_item.h"
#include "charts/kit/series_line.h"
#include "ui/text.h"
#include "walk/text/number_format.h"
#include "walk/particle/walk.h"

#include <algorithm>
#include <cmath>

MsdChart::MsdChart(ChartFigure* fig) : StatisticsChart(fig), line_(new SeriesLine(fig->xAxis, fig->yAxis))
{
    line_->setPen(QPen(QColor(128, 0, 128), fig->px(2.0)));
    line_->setName(QStringLiteral("СКО"));
    // Text boxes go on a layer of their own above the plottables, drawn into their layer's buffer
    // after them (no paint buffer of its own); the legend's layer lies above both.
    fig->addLayer(QStringLiteral("texts"), fig->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    fig->layer(QStringLiteral("texts"))->setMode(QCPLayer::lmLogical);
    fig->after_resize = [this] { keep_legend_off_the_box(); };
}

void MsdChart::read_records_in_place() { line_->read_records_in_place(); }

void MsdChart::update(const Walk& walk)
{
    ChartFigure& fig = figure();
    time_decimals_ = walk.time_decimals();
    clear_chart(fig, line_);
    fit_ = nullptr;
    box_ = nullptr;
    diffusion_.reset();
    fit_line_.reset();
    set_tick_size(fig, tick_label_pt());

    const auto& times = walk.msd_times();
    const auto& values = walk.msd_values();
    line_->sync_timed(times, values);
    const std::size_t n = times.size();
    line_->setVisible(n > 0);
    if (n > 0) {
        line_->addToLegend();
        auto [lo, hi] = line_->value_extremes();
        const LineFit& fit = walk.msd_fit();
        fit_line_ = shown_msd_fit(walk);
        if (fit_line_) {
            const double t0 = fit.first_t(), t1 = fit.last_t();
            const double s0 = fit.slope() * t0 + fit.intercept(), s1 = fit.slope() * t1 + fit.intercept();
            fit_ = new QCPGraph(fig.xAxis, fig.yAxis);
            fit_->setData({t0, t1}, {s0, s1}, true);
            fit_->setPen(QPen(QColor(255, 0, 0), fig.px(2.0), Qt::DashLine));
            fit_->setName(QStringLiteral("Аппроксимация"));
            lo = std::min({lo, s0, s1});
            hi = std::max({hi, s0, s1});
            diffusion_ = fit.slope() / 2.0;

            box_ = new RoundedTextItem(&fig);
            box_->setLayer(QStringLiteral("texts"));
            box_->position->setType(QCPItemPosition::ptAxisRectRatio);
            box_->position->setCoords(0.98, 0.02);  // y runs downwards: 98 % of the height up
            box_->setPositionAlignment(Qt::AlignTop | Qt::AlignRight);
            box_->setTextAlignment(Qt::AlignLeft);
            box_->setPadding(QMargins(6, 4, 6, 4));
            box_->setFont(fig.font_pt(tick_label_pt()));
            box_->setText(QStringLiteral("D ≈ ") + to_qstring(format_fixed(*diffusion_, 4)));
            QColor wheat(245, 222, 179);
            wheat.setAlphaF(0.8);
            box_->box_brush = wheat;
            box_->box_pen = QPen(QColor(0, 0, 0, int(0.8 * 255)), 1.0);
        }
        fig.xAxis->setRange(0, std::max(walk.fixed_ranges().msd.min + 10.0, 1.1 * times.back()));
        fig.yAxis->setRange(with_default_margins(QCPRange(lo, hi)));
        show_legend(fig, legend_pt(), Qt::AlignTop | Qt::AlignLeft);
    } else {
        fig.xAxis->setRange(0, 100);
    }
    set_grid(fig, true);
    set_title(fig, title(), chart_title_pt);
    set_axis_labels(fig, QStringLiteral("Время"), QStringLiteral("СКО"), axis_label_pt);
    // Once every text is set, so that the plotting area has its final place.
    keep_legend_off_the_box();
    fig.replot(QCustomPlot::rpQueuedReplot);
}

void MsdChart::keep_legend_off_the_box()
{
    ChartFigure& fig = figure();
    QCPLayoutInset* inset = fig.axisRect()->insetLayout();
    inset->setInsetPlacement(0, QCPLayoutInset::ipBorderAligned);
    if (!box_ || !fig.legend->visible()) return;
    // Placing the legend does not move the plotting area, but check the result of each placement
    // in a fresh layout all the same.
    for (int pass = 0; pass < 4; ++pass) {
        fig.lay_out();
        const QRect area = inset->rect();
        const QRect legend = fig.legend->outerRect();
        const QRectF box = QRectF(box_->topLeft->pixelPosition(), box_->bottomRight->pixelPosition()).normalized();
        if (area.width() <= 0 || area.height() <= 0 || !box.intersects(legend)) return;
        // The free placement is in fractions of the inset area, truncated to whole pixels: half a
        // pixel more puts the legend's top on the first whole row below the box.
        const double top = std::ceil(box.bottom()) + 1.5;
        inset->setInsetPlacement(0, QCPLayoutInset::ipFree);
        inset->setInsetRect(0, QRectF(0.0, (top - area.top()) / area.height(), double(legend.width()) / area.width(),
                                      double(legend.height()) / area.height()));
    }
}

void MsdChart::write_csv(CsvWriter& csv) const
{
    write_msd_table(line_->times(), line_->values(), fit_line_, time_decimals_, csv);
}

std::function<void(CsvWriter&)> MsdChart::csv_snapshot() const
{
    const std::span<const double> times = line_->times(), values = line_->values();
    return [times = std::vector<double>(times.begin(), times.end()),
            values = std::vector<double>(values.begin(), values.end()), fit = fit_line_,
            decimals = time_decimals_](CsvWriter& csv) { write_msd_table(times, values, fit, decimals, csv); };
}
