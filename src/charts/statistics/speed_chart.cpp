// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "charts/statistics/speed_chart.h"

#include "charts/kit/chart_style.h"
#include "charts/kit/legend_placement.h"
#include "walk/laws/speed_density.h"
#include "walk/particle/walk.h"

#include <algorithm>

namespace {

constexpr QColor bar_blue(0, 0, 255);
constexpr QColor curve_red(255, 0, 0);

// Puts a text in the middle of the plotting area. The position is a ratio of the axis rectangle,
// so it does not depend on the axis ranges; those are set to 0..1 and their ticks hidden because
// the picture has no data. The plot owns the item.
void show_message(ChartFigure& fig, const QString& text, double pt)
{
    auto* item = new QCPItemText(&fig);
    item->position->setType(QCPItemPosition::ptAxisRectRatio);
    item->position->setCoords(0.5, 0.5);
    item->setPositionAlignment(Qt::AlignCenter);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFont(fig.font_pt(pt, false, true));
    item->setText(text);
    fig.xAxis->setRange(0, 1);
    fig.yAxis->setRange(0, 1);
    set_ticks_visible(fig, false);
}

// Density bars of the walk's speed histogram (count / (counted * bin width)), or none when no
// speed lies in its range. Returns the bars and the tallest height.
std::pair<QCPBars*, double> density_bars(ChartFigure& fig, const Histogram& h, bool labelled)
{
    // Guards the division below: with nothing counted the norm would be zero. Callers must test
    // the returned pointer before using the bars.
    if (h.counted() == 0) return {nullptr, 0.0};
    // Dividing by this makes the total bar area 1. Counts 2, 6, 2 in bins 0.5 wide give a norm of
    // 10 * 0.5 = 5 and heights 0.4, 1.2, 0.4, and (0.4 + 1.2 + 0.4) * 0.5 = 1.
    const double norm = double(h.counted()) * h.bin_width();
    std::vector<double> heights(std::size_t(h.bin_count()));
    for (int k = 0; k < h.bin_count(); ++k) heights[std::size_t(k)] = double(h.counts()[std::size_t(k)]) / norm;
    QCPBars* bars = add_histogram_bars(fig, h, heights, bar_blue);
    if (labelled) {
        bars->setName(QStringLiteral("Наблюдаемое"));
        bars->addToLegend();
    }
    return {bars, double(h.max_count()) / norm};
}

// The density at 200 evenly spaced speeds from 0 to hi, both included.
std::pair<QVector<double>, QVector<double>> density_grid(const Walk& walk, double hi)
{
    QVector<double> v(SpeedChart::curve_points), d(SpeedChart::curve_points);
    for (int k = 0; k < SpeedChart::curve_points; ++k) {
        // Dividing by the number of steps, one less than the number of points, makes the last
        // point fall on hi. With hi = 10 the points are 0, 10/199, 20/199 and so on up to 10.
        v[k] = hi * k / (SpeedChart::curve_points - 1);
        d[k] = theoretical_pdf(walk.mode(), v[k], Walk::sigma, walk.custom_distribution());
    }
    return {v, d};
}

// The table of the bars as drawn (heights read back from them, after any rescaling) and, given
// `curve`, the curve's value at each bin's centre.
BinTable drawn_table(const Histogram& h, const QCPBars& bars, const std::function<double(double)>& curve = {})
{
    BinTable table = bins_of(h, speed_unit, speed_density_unit);
    // Relies on the bars holding one data point per bin in bin order, so that height k belongs to
    // the edges at k.
    for (auto it = bars.data()->constBegin(); it != bars.data()->constEnd(); ++it) table.height.push_back(it->value);
    // Without a curve the column stays empty. With one, a bin from 2 to 3 gets the curve's value
    // at 2.5.
    if (curve)
        for (std::size_t k = 0; k < table.left.size(); ++k)
            table.curve.push_back(curve(0.5 * (table.left[k] + table.right[k])));
    return table;
}

void add_curve(ChartFigure& fig, const QVector<double>& v, const QVector<double>& d, const QString& name)
{
    auto* curve = new QCPGraph(fig.xAxis, fig.yAxis);
    // The last argument tells QCustomPlot that the keys are already sorted, which spares a sort.
    // The speeds passed in must therefore ascend, as those of density_grid do.
    curve->setData(v, d, true);
    curve->setPen(QPen(curve_red, fig.px(2.0)));
    curve->setName(name);
}

}  // namespace

void SpeedChart::update(const Walk& walk)
{
    ChartFigure& fig = figure();
    clear_chart(fig);
    set_tick_size(fig, tick_label_pt());
    // Stands in for the branches that draw no bars. Without this reset the CSV export would still
    // give the bins of an earlier redraw.
    table_ = bins_of(Histogram(0.0, 1.0, 1), speed_unit, speed_density_unit);
    // Holds the walk by reference, so it may be used only during this call. drawn_table calls it
    // at once and does not keep it.
    const auto density = [&walk](double v) {
        return theoretical_pdf(walk.mode(), v, Walk::sigma, walk.custom_distribution());
    };
    // Hides the member title() on purpose of the two texts: this one is the heading inside the
    // figure, and the easy game replaces it.
    QString title = QStringLiteral("Распределение скорости");
    const bool has_speeds = !walk.velocities().empty();
    const CustomDistribution& custom = walk.custom_distribution();
    const double fixed_hi = walk.fixed_ranges().velocity.max;
    // No speeds yet (or no drawing to scale to): empty axes over the fixed speed range.
    const auto show_no_data = [&] {
        branch_ = Branch::NO_DATA;
        fig.xAxis->setRange(0, fixed_hi);
        fig.yAxis->setRange(0, 1.0);
    };

    // Each case sets branch_ on every path through it. There is no default, so a new kind without
    // a case here would keep the branch of the previous redraw.
    switch (traits(walk.mode()).speed_chart) {
    case SpeedChartKind::MESSAGE_ONLY:
        branch_ = Branch::HARD_GAME;
        show_message(fig, QStringLiteral("Только траектория\nв сложном режиме"), 12.0);
        break;
    case SpeedChartKind::HISTOGRAM_ONLY:
        if (has_speeds) {
            branch_ = Branch::EASY_GAME;
            title = QStringLiteral("Распределение скорости (легкий режим)");
            if (const auto [bars, peak] = density_bars(fig, walk.speed_histogram(), true); bars) {
                table_ = drawn_table(walk.speed_histogram(), *bars);
                fig.xAxis->setRange(0, fixed_hi);
                fig.yAxis->setRange(0, 1.2 * peak);
                show_legend(fig, legend_pt(), Qt::AlignTop | Qt::AlignRight);
                // The alignment is worked out after the ranges are set and the legend is shown,
                // and then replaces the top right placement.
                show_legend(fig, legend_pt(), least_overlap_legend_alignment(fig));
            }
            set_grid(fig, true);
        } else {
            branch_ = Branch::EASY_GAME_NO_DATA;
            show_message(fig, QStringLiteral("Запустите симуляцию\nдля накопления данных"), 10.0);
        }
        break;
    case SpeedChartKind::DRAWN_DENSITY:
        if (!custom.empty()) {
            branch_ = has_speeds ? Branch::DRAWN_DENSITY : Branch::DRAWN_DENSITY_NO_DATA;
            const double hi = custom.max_speed();
            const auto [v, d] = density_grid(walk, hi);
            const double d_max = *std::max_element(d.begin(), d.end());
            if (has_speeds) {
                // A positive peak is needed because the factor below divides by it.
                if (const auto [bars, peak] = density_bars(fig, walk.speed_histogram(), true); bars && peak > 0) {
                    // Brings the tallest bar to the height of the drawn curve's maximum. With
                    // d_max = 0.2 and peak = 0.5 the factor is 0.4, and a bar of 0.25 is drawn at
                    // 0.1. The bars then keep their proportions but their area is in general no
                    // longer 1.
                    const double factor = d_max / peak;
                    for (auto it = bars->data()->begin(); it != bars->data()->end(); ++it) it->value *= factor;
                    // Must follow the rescaling, since the heights are read back from the bars.
                    // The density goes in unscaled because the curve is drawn unscaled in this
                    // branch.
                    table_ = drawn_table(walk.speed_histogram(), *bars, density);
                }
                set_grid(fig, true);
            }
            add_curve(fig, v, d, QStringLiteral("Заданное распределение"));
            fig.xAxis->setRange(0, hi);
            // A drawing that is zero everywhere has no height to scale to: show 0..1.
            fig.yAxis->setRange(0, d_max > 0 ? 1.2 * d_max : 1.0);
            show_legend(fig, legend_pt(), Qt::AlignTop | Qt::AlignRight);
        } else if (has_speeds) {
            branch_ = Branch::NO_DRAWING;
            // The bars get no legend entry here, as there is no curve to tell them from.
            const auto [bars, peak] = density_bars(fig, walk.speed_histogram(), false);
            if (bars) table_ = drawn_table(walk.speed_histogram(), *bars);
            fig.xAxis->setRange(0, fixed_hi);
            fig.yAxis->setRange(bars ? with_default_margins(QCPRange(0, peak), 0.0) : empty_chart_range);
            set_grid(fig, true);
        } else {
            show_no_data();
        }
        break;
    case SpeedChartKind::HISTOGRAM_WITH_DENSITY:
        if (has_speeds) {
            branch_ = Branch::THEORETICAL_DENSITY;
            if (const auto [bars, peak] = density_bars(fig, walk.speed_histogram(), true); bars) {
                auto [v, d] = density_grid(walk, fixed_hi);
                const double t_max = *std::max_element(d.begin(), d.end());
                // A density that is practically zero on the whole grid cannot be scaled to the
                // bars: the division would give infinite or huge values. The bars are then shown
                // and exported alone.
                if (t_max > 1e-10) {
                    // The reverse of the drawn case: here the bars keep their density and the
                    // curve is scaled to meet the tallest one. With peak = 0.6 and t_max = 0.3
                    // every curve value is doubled, and the table's curve column uses the same
                    // factor.
                    for (double& y : d) y *= peak / t_max;
                    add_curve(fig, v, d, QStringLiteral("Теоретическое"));
                    table_ = drawn_table(walk.speed_histogram(), *bars,
                                         [&, scale = peak / t_max](double speed) { return density(speed) * scale; });
                } else {
                    table_ = drawn_table(walk.speed_histogram(), *bars);
                }
                fig.xAxis->setRange(0, fixed_hi);
                fig.yAxis->setRange(0, 1.2 * peak);
                show_legend(fig, legend_pt(), Qt::AlignTop | Qt::AlignRight);
            }
            set_grid(fig, true);
        } else {
            show_no_data();
        }
        break;
    }
    set_title(fig, title, chart_title_pt);
    set_axis_labels(fig, QStringLiteral("Скорость"), QStringLiteral("Плотность вероятности"), axis_label_pt);
    fig.replot(QCustomPlot::rpQueuedReplot);
}

void SpeedChart::write_csv(CsvWriter& csv) const { write_bin_table(table_, csv); }

std::function<void(CsvWriter&)> SpeedChart::csv_snapshot() const
{
    // Copies the table, so the function neither follows later redraws nor needs the chart to stay
    // alive.
    return [table = table_](CsvWriter& csv) { write_bin_table(table, csv); };
}
