#include "charts/ensemble/ensemble_msd_chart.h"

#include "charts/kit/chart_style.h"
#include "charts/kit/fitting_ticker.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"

#include <algorithm>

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
    if (shown == theory_shown_) return;
    theory_shown_ = shown;
    theory_->setVisible(shown);
    if (shown)
        theory_->addToLegend();
    else
        theory_->removeFromLegend();
}

void EnsembleMsdChart::update(const EnsembleStatistics& statistics, bool log_axes, const EnsembleTheory* theory,
                              bool drift_corrected)
{
    const bool conditioned = theory && theory->conditions().any();
    const int steps = statistics.walkers() ? statistics.steps() : 0;
    QVector<double> t, mean, lo, hi, theory_t, theory_y;
    t.reserve(steps);
    mean.reserve(steps);
    lo.reserve(steps);
    hi.reserve(steps);
    for (int k = log_axes ? 1 : 0; k < steps; ++k) {
        double m = statistics.mean_r2(k), se = statistics.standard_error_r2(k);
        if (drift_corrected && conditioned && theory->conditions().has_drift()) {
            const double ut = theory->conditions().drift * theory->rms_step() * theory->record_time(k);
            m = m - 2.0 * ut * statistics.mean_x(k) + ut * ut;
            se = 0.0;
        }
        t.push_back(statistics.time(k));
        mean.push_back(m);
        lo.push_back(log_axes ? std::max(m - se, m * 1e-3) : m - se);
        hi.push_back(m + se);
        if (!theory_shown_) continue;
        const std::optional<double> expected =
            !conditioned ? std::optional<double>(statistics.expected_r2(k))
                         : drift_corrected && theory->conditions().has_drift() ? theory->drift_corrected_r2(k) : theory->r2(k);
        if (expected) {
            theory_t.push_back(statistics.time(k));
            theory_y.push_back(*expected);
        }
    }
    theory_->setName(conditioned ? QString::fromStdString(theory->r2_label()) : QStringLiteral("Теория"));
    // Conditions without a line for ⟨r²⟩ leave no legend entry for it either.
    if (theory_shown_) {
        if (conditioned && theory_y.isEmpty())
            theory_->removeFromLegend();
        else
            theory_->addToLegend();
    }
    // The squared median of |r| where Lévy flights leave ⟨r²⟩ infinite: measured at the records the
    // statistics keep quantiles for, and its asymptote.
    QVector<double> median_t, median_y, median_theory_y, median_theory_t;
    const bool medians = conditioned && theory->median_distance(std::max(steps - 1, 0)).has_value();
    if (medians && steps > 0) {
        for (int k : statistics.quantile_records()) {
            if (k >= steps || (log_axes && k == 0)) continue;
            if (const auto m = statistics.median_distance(k)) {
                median_t.push_back(statistics.time(k));
                median_y.push_back(*m * *m);
            }
            if (theory_shown_) {
                const double m = *theory->median_distance(k);
                median_theory_t.push_back(statistics.time(k));
                median_theory_y.push_back(m * m);
            }
        }
    }
    median_->setData(median_t, median_y, true);
    median_theory_->setData(median_theory_t, median_theory_y, true);
    for (QCPGraph* line : {median_, median_theory_}) {
        const bool shown = medians && (line == median_ || theory_shown_);
        line->setVisible(shown);
        if (shown)
            line->addToLegend();
        else
            line->removeFromLegend();
    }
    // Everything drawn besides the mean and its band takes part in the limits.
    QVector<double> others = theory_y;
    for (double y : median_y) others.push_back(y);
    for (double y : median_theory_y) others.push_back(y);
    lower_->setData(t, lo, true);
    upper_->setData(t, hi, true);
    mean_->setData(t, mean, true);
    theory_->setData(theory_t, theory_y, true);

    const auto scale = log_axes ? QCPAxis::stLogarithmic : QCPAxis::stLinear;
    for (QCPAxis* axis : {fig_->xAxis, fig_->yAxis}) {
        if (axis->scaleType() == scale) continue;
        axis->setScaleType(scale);
        if (log_axes)
            axis->setTicker(QSharedPointer<QCPAxisTickerLog>::create());
        else
            axis->setTicker(QSharedPointer<FittingTicker>::create(axis));
    }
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
        if (log_axes) {
            fig_->xAxis->setRange(t.front() / 1.2, t.back() * 1.2);
            fig_->yAxis->setRange(y_lo / 1.5, y_hi * 1.5);
        } else {
            fig_->xAxis->setRange(with_default_margins(QCPRange(t.front(), t.back())));
            fig_->yAxis->setRange(with_default_margins(QCPRange(std::min(0.0, y_lo), y_hi), 0.0));
        }
    }
    fig_->replot(QCustomPlot::rpQueuedReplot);
}
