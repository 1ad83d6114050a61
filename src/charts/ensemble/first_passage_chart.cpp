// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/ensemble/first_passage_chart.h"

#include "charts/kit/chart_style.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/files/ensemble_tables.h"
#include "walk/ensemble/ensemble_theory.h"

#include <algorithm>

// Turns per-record absorption counts into a density histogram and a surviving fraction, and
// samples the theory's two curves over the same time span. The densities use the left axis, which
// update() rescales to the highest bar or theory point, while both survival curves use the right
// axis, whose range is set once here. update() rebuilds all data from the statistics on each call,
// so nothing carries over between redraws except styling.
FirstPassageChart::FirstPassageChart(ChartFigure* fig)
    : fig_(fig),
      bars_(new QCPBars(fig->xAxis, fig->yAxis)),
      density_(fig->addGraph()),
      survival_(fig->addGraph(fig->xAxis, fig->yAxis2)),
      survival_theory_(fig->addGraph(fig->xAxis, fig->yAxis2))
{
    QColor face(31, 119, 180);
    face.setAlphaF(0.7);
    bars_->setBrush(face);
    // A pen of width 0 is cosmetic in Qt: the outline stays one pixel wide at any scale.
    bars_->setPen(QPen(Qt::black, 0));
    bars_->setName(QStringLiteral("Время выхода (плотность)"));
    density_->setPen(QPen(QColor(214, 39, 40), fig->px(1.5), Qt::DashLine));
    density_->setName(QStringLiteral("Теория: f(t)"));
    survival_->setPen(QPen(QColor(44, 160, 44), fig->px(1.5)));
    survival_->setName(QStringLiteral("Ещё блуждают S(t) →"));
    survival_theory_->setPen(QPen(QColor(44, 160, 44), fig->px(1.5), Qt::DashLine));
    survival_theory_->setName(QStringLiteral("Теория: S(t) →"));
    set_title(*fig, QStringLiteral("Первый выход из сферы"), chart_title_pt);
    set_axis_labels(*fig, QStringLiteral("Время, с"), QStringLiteral("Плотность, 1/с"), axis_label_pt);
    set_tick_size(*fig, tick_label_pt());
    // The survival's own axis on the right, styled as the left one.
    QCPAxis* right = fig->yAxis2;
    right->setVisible(true);
    right->setTicks(true);
    right->setTickLabels(true);
    right->setSubTicks(false);
    // A fraction cannot exceed 1, so this range stays fixed; the extra 0.05 keeps the start of the
    // curve at S = 1 off the frame.
    right->setRange(0.0, 1.05);
    right->setLabel(QStringLiteral("Доля блуждающих"));
    right->setLabelFont(fig->yAxis->labelFont());
    right->setTickLabelFont(fig->yAxis->tickLabelFont());
    right->setTickLengthIn(0);
    set_grid(*fig, true);
    show_legend(*fig, legend_pt(), Qt::AlignTop | Qt::AlignRight);
}

void FirstPassageChart::update(const EnsembleStatistics& statistics, const EnsembleTheory* theory, bool theory_shown)
{
    const std::uint64_t n = statistics.walkers();
    const int steps = statistics.steps();
    const double dt = statistics.dt(), end = steps * dt;
    // The group has to be at least 1, or the loop over bars below would not advance.
    const int group = first_passage_records_per_bar(steps);
    const double width = group * dt;
    QVector<double> centres, heights, t, left;
    double top = 0.0, absorbed = 0.0;
    if (n > 0) {
        // Record k ends at (k + 1) dt: the bar of records j·g .. j·g + g − 1 spans (j g dt, (j + 1) g dt].
        t.push_back(0.0);
        // All walkers are still under way at time 0, so the curve starts at 1 before the first
        // record.
        left.push_back(1.0);
        for (int first = 0; first < steps; first += group) {
            double count = 0.0;
            // The last group may be short: 10 records in groups of 4 leave records 8 and 9 for the
            // third bar.
            for (int k = first; k < std::min(steps, first + group); ++k) {
                count += double(statistics.absorbed(k));
                // Unlike count, this total runs on across bars, so the survival curve has a point
                // at every record even where bars merge several.
                absorbed += double(statistics.absorbed(k));
                t.push_back((k + 1) * dt);
                left.push_back(1.0 - absorbed / double(n));
            }
            centres.push_back((first + 0.5 * group) * dt);
            // Dividing by all walkers and by the bar's width makes its area the fraction absorbed
            // in it: 20 of 200 walkers in a bar 2 s wide give a height of 0.05 and an area of 0.1.
            // A short last group also uses the full width, which keeps this true.
            heights.push_back(count / (double(n) * width));
            top = std::max(top, heights.back());
        }
    }
    bars_->setWidth(width);
    bars_->setData(centres, heights, true);
    survival_->setData(t, left, true);

    QVector<double> tt, f, s;
    // When this is skipped the three arrays stay empty, and setData below then clears what an
    // earlier redraw left.
    if (theory && theory_shown && steps > 0) {
        constexpr int points = 300;
        for (int i = 0; i <= points; ++i) {
            const double time = end * i / points;
            tt.push_back(time);
            // The density is set to 0 at time 0 without asking the theory, which is called for it
            // only with positive times.
            f.push_back(time > 0.0 ? theory->first_passage_density(time) : 0.0);
            s.push_back(theory->survival(time));
            top = std::max(top, f.back());
        }
    }
    density_->setData(tt, f, true);
    survival_theory_->setData(tt, s, true);
    // Visibility follows theory_shown alone: with a null theory and the flag set, the lines have
    // no data but keep their legend entries.
    for (QCPGraph* line : {density_, survival_theory_}) {
        line->setVisible(theory_shown);
        if (theory_shown) line->addToLegend();
        else line->removeFromLegend();
    }
    fig_->xAxis->setRange(0.0, steps > 0 ? end : 1.0);
    // The factor leaves room above the peak: a top of 0.05 gives a limit of 0.065, and with
    // nothing to show the limit is 1.3.
    fig_->yAxis->setRange(0.0, 1.3 * (top > 0.0 ? top : 1.0));
    fig_->replot(QCustomPlot::rpQueuedReplot);
}
