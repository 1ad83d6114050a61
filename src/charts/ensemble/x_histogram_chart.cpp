// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/ensemble/x_histogram_chart.h"

#include "charts/kit/chart_style.h"
#include "ui/text.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/text/number_format.h"

#include <cmath>
#include <numbers>

// Shows one step's histogram as a density and lays a normal curve over the same interval, with the
// variance taken either from the mean squared distance or from the sample itself. update() reads
// everything from the statistics for the given step, scales the vertical axis to the higher of
// bars and curve, and stores the kurtosis it prints so that kurtosis() matches the picture. A step
// out of range or an ensemble without walkers clears the chart instead.
XHistogramChart::XHistogramChart(ChartFigure* fig)
    : fig_(fig), bars_(new QCPBars(fig->xAxis, fig->yAxis)), normal_(fig->addGraph()), text_(new QCPItemText(fig))
{
    QColor face(31, 119, 180);
    face.setAlphaF(0.7);
    bars_->setBrush(face);
    bars_->setPen(QPen(Qt::black, 0));
    bars_->setName(QStringLiteral("Ансамбль"));
    normal_->setPen(QPen(QColor(214, 39, 40), fig->px(1.5)));
    normal_->setName(QStringLiteral("Нормальное распределение"));
    // Coordinates are fractions of the axis rectangle, so the text stays in the top left corner,
    // opposite the legend, whatever ranges update() sets.
    text_->position->setType(QCPItemPosition::ptAxisRectRatio);
    text_->position->setCoords(0.02, 0.02);
    text_->setPositionAlignment(Qt::AlignTop | Qt::AlignLeft);
    text_->setTextAlignment(Qt::AlignLeft);
    text_->setFont(fig->font_pt(legend_pt()));
    text_->setBrush(QColor(255, 255, 255, 200));
    text_->setPadding(QMargins(4, 2, 4, 2));
    set_title(*fig, QStringLiteral("Распределение смещения"), chart_title_pt);
    set_axis_labels(*fig, QStringLiteral("x"), QStringLiteral("Плотность"), axis_label_pt);
    set_tick_size(*fig, tick_label_pt());
    set_grid(*fig, true);
    show_legend(*fig, legend_pt(), Qt::AlignTop | Qt::AlignRight);
}

void XHistogramChart::update(const EnsembleStatistics& statistics, int k, bool sample_moments)
{
    // Reset before the early return, so an emptied chart does not go on reporting the previous
    // step's kurtosis.
    kurtosis_.reset();
    const std::uint64_t n = statistics.walkers();
    // Past this check n can be divided by and k is a valid step index for the statistics.
    if (n == 0 || k < 0 || k >= statistics.steps()) {
        bars_->data()->clear();
        normal_->data()->clear();
        text_->setText(QString());
        fig_->xAxis->setRange(empty_chart_range);
        fig_->yAxis->setRange(empty_chart_range);
        fig_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const double left = statistics.histogram_left(k), width = statistics.histogram_width(k);
    const std::uint32_t* counts = statistics.histogram(k);
    QVector<double> centres, heights;
    double top = 0.0;
    for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i) {
        centres.push_back(left + (i + 0.5) * width);
        // With 50 of 1000 walkers in a bin 0.2 wide the height is 0.25, and the bar's area 0.05 is
        // the bin's share of all walkers.
        heights.push_back(counts[i] / (double(n) * width));
        top = std::max(top, heights.back());
    }
    bars_->setWidth(width);
    bars_->setData(centres, heights, true);

    // For isotropic steps each coordinate carries an equal share of the mean squared distance: a
    // value of 12 in three dimensions gives a variance of 4 about 0, and a curve peaking near 0.2.
    double variance = statistics.mean_r2(k) / statistics.dimension(), centre = 0.0;
    if (sample_moments) {
        centre = statistics.mean_x(k);
        variance = statistics.variance_x(k);
    }
    // The name is set on each redraw because the same graph serves both cases and the legend has
    // to tell which moments were used.
    normal_->setName(sample_moments ? QStringLiteral("Нормальное с теми же ⟨x⟩ и σ²")
                                    : QStringLiteral("Нормальное распределение"));
    const double right = left + EnsembleStatistics::histogram_bins * width;
    QVector<double> xs, ys;
    constexpr int points = 201;
    for (int i = 0; i < points; ++i) {
        // Dividing by points - 1 puts samples on both outer edges; between -5 and 5, point 100
        // falls on 0.
        const double x = left + (right - left) * i / (points - 1);
        // A zero variance would divide by zero, so the curve is then drawn flat at 0.
        const double y = variance > 0.0 ? std::exp(-(x - centre) * (x - centre) / (2.0 * variance)) /
                                              std::sqrt(2.0 * std::numbers::pi * variance)
                                        : 0.0;
        xs.push_back(x);
        ys.push_back(y);
        // The curve can rise above the tallest bar, so it counts towards the vertical limit too.
        top = std::max(top, y);
    }
    normal_->setData(xs, ys, true);

    // The value may be absent, in which case the text shows a dash; the step is printed from 1
    // although k counts from 0.
    kurtosis_ = statistics.excess_kurtosis(k);
    text_->setText(QStringLiteral("Шаг %1\nЭксцесс: %2")
                       .arg(k + 1)
                       .arg(kurtosis_ ? to_qstring(format_fixed(*kurtosis_, 3)) : QStringLiteral("—")));
    fig_->xAxis->setRange(left, right);
    // Headroom above the peak for the legend and the kurtosis.
    fig_->yAxis->setRange(0.0, 1.4 * (top > 0.0 ? top : 1.0));
    fig_->replot(QCustomPlot::rpQueuedReplot);
}
