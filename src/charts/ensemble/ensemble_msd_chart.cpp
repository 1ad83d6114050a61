// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/ensemble/ensemble_msd_chart.h"

#include "charts/kit/chart_style.h"
#include "charts/kit/fitting_ticker.h"
#include "walk/ensemble/msd_series.h"

#include <algorithm>

// Keeps six graphs on one figure and refills them from a finished MsdSeries. The constructor fixes
// pens, names and the band's fill; update() copies new data into the graphs, settles the legend,
// switches both axes between linear and logarithmic and derives the limits. set_theory_shown()
// stores a flag and changes the theory line without a replot, so an update() has to follow before
// the median asymptote and the limits agree with it. The order of creation matters: graphs on one
// layer are drawn in that order, which puts the lines over the band.
EnsembleMsdChart::EnsembleMsdChart(ChartFigure* fig)
    : fig_(fig),
      lower_(fig->addGraph()),
      upper_(fig->addGraph()),
      mean_(fig->addGraph()),
      theory_(fig->addGraph()),
      median_(fig->addGraph()),
      median_theory_(fig->addGraph())
{
    const QColor blue(31, 119, 180);
    QColor band = blue;
    band.setAlphaF(0.25);
    lower_->setPen(Qt::NoPen);
    lower_->removeFromLegend();
    upper_->setPen(Qt::NoPen);
    upper_->setBrush(band);
    // The fill belongs to upper_, whose brush paints the area down to lower_; the edges therefore
    // need no pen, and upper_ alone stands for the band in the legend.
    upper_->setChannelFillGraph(lower_);
    upper_->setName(QStringLiteral("± 1 стандартная ошибка"));
    mean_->setPen(QPen(blue, fig->px(1.5)));
    mean_->setName(QStringLiteral("Среднее по ансамблю"));
    theory_->setPen(QPen(QColor(214, 39, 40), fig->px(1.5), Qt::DashLine));
    theory_->setName(QStringLiteral("Теория"));
    const QColor orange(255, 127, 14);
    median_->setPen(QPen(orange, fig->px(1.5)));
    median_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, fig->px(4)));
    median_->setName(QStringLiteral("(медиана |r|)²"));
    median_->removeFromLegend();
    median_theory_->setPen(QPen(orange, fig->px(1.5), Qt::DashLine));
    median_theory_->setName(QStringLiteral("Теория: (медиана |r|)² ∝ t^(2/μ)"));
    median_theory_->removeFromLegend();
    set_title(*fig, QStringLiteral("Средний квадрат смещения"), chart_title_pt);
    set_axis_labels(*fig, QStringLiteral("Время, с"), QStringLiteral("⟨r²⟩"), axis_label_pt);
    set_tick_size(*fig, tick_label_pt());
    set_grid(*fig, true);
    show_legend(*fig, legend_pt(), Qt::AlignTop | Qt::AlignLeft);
}

void EnsembleMsdChart::set_theory_shown(bool shown)
{
    // update() may have taken the line out of the legend because of theory_in_legend; a repeated
    // call with the same value leaves that choice alone.
    if (shown == theory_shown_) return;
    theory_shown_ = shown;
    theory_->setVisible(shown);
    if (shown) theory_->addToLegend();
    else theory_->removeFromLegend();
}

namespace {

QVector<double> points(const std::vector<double>& values) { return QVector<double>(values.begin(), values.end()); }

}  // namespace

void EnsembleMsdChart::update(const MsdSeries& series, bool log_axes)
{
    const QVector<double> t = points(series.t), lo = points(series.lower), hi = points(series.upper);
    theory_->setName(QString::fromStdString(series.theory_label));
    if (theory_shown_) {
        if (series.theory_in_legend) theory_->addToLegend();
        else theory_->removeFromLegend();
    }
    // The final true tells QCustomPlot that the keys are already ascending, so it skips sorting;
    // each time array in the series has to arrive in that order.
    median_->setData(points(series.median_t), points(series.median), true);
    median_theory_->setData(points(series.median_theory_t), points(series.median_theory), true);
    for (QCPGraph* line : {median_, median_theory_}) {
        // The median needs only series.medians, its asymptote the theory switch as well: with
        // medians on and the theory hidden, just the measured median stays.
        const bool shown = series.medians && (line == median_ || theory_shown_);
        line->setVisible(shown);
        if (shown) line->addToLegend();
        else line->removeFromLegend();
    }
    // Everything drawn besides the mean and its band takes part in the limits.
    QVector<double> others = points(series.theory);
    // Neither series.medians nor theory_shown_ is checked here, so arrays of a hidden line must
    // arrive empty or they would still stretch the limits.
    for (double y : series.median) others.push_back(y);
    for (double y : series.median_theory) others.push_back(y);
    lower_->setData(t, lo, true);
    upper_->setData(t, hi, true);
    mean_->setData(t, points(series.mean), true);
    theory_->setData(points(series.theory_t), points(series.theory), true);

    const auto scale = log_axes ? QCPAxis::stLogarithmic : QCPAxis::stLinear;
    for (QCPAxis* axis : {fig_->xAxis, fig_->yAxis}) {
        // The ticker is replaced only when the scale type changes; an update on the same scale
        // keeps the one in place.
        if (axis->scaleType() == scale) continue;
        axis->setScaleType(scale);
        if (log_axes) axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        else axis->setTicker(QSharedPointer<FittingTicker>::create(axis));
    }
    // The branch below reads t.front() and dereferences the extremes of lo and hi, so all three
    // must hold points there. The logarithmic fallback starts at 0.1 because such an axis cannot
    // contain 0.
    if (t.isEmpty()) {
        fig_->xAxis->setRange(log_axes ? QCPRange(0.1, 10.0) : empty_chart_range);
        fig_->yAxis->setRange(log_axes ? QCPRange(0.1, 10.0) : empty_chart_range);
    } else {
        // A hidden line has no data, and its values take no part in the limits.
        double y_lo = *std::min_element(lo.begin(), lo.end()), y_hi = *std::max_element(hi.begin(), hi.end());
        if (!others.isEmpty()) {
            y_lo = std::min(y_lo, *std::min_element(others.begin(), others.end()));
            y_hi = std::max(y_hi, *std::max_element(others.begin(), others.end()));
        }
        // On a logarithmic axis a constant factor gives equal margins at both ends: y from 3 to 90
        // becomes 2 to 135. This needs t and y_lo above 0.
        if (log_axes) {
            fig_->xAxis->setRange(t.front() / 1.2, t.back() * 1.2);
            fig_->yAxis->setRange(y_lo / 1.5, y_hi * 1.5);
        } else {
            fig_->xAxis->setRange(with_default_margins(QCPRange(t.front(), t.back())));
            // Zero is kept within the linear range: a lowest value of 3 starts it at 0, one of -2
            // starts it at -2, before margins.
            fig_->yAxis->setRange(with_default_margins(QCPRange(std::min(0.0, y_lo), y_hi), 0.0));
        }
    }
    fig_->replot(QCustomPlot::rpQueuedReplot);
}
