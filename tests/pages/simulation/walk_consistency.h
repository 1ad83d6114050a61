// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks shared by the long-running page tests: a walk's records and statistics must agree with
// each other however it got there, and the page's labels must tell its state.
#pragma once

#include "charts/kit/chart_style.h"
#include "charts/statistics/msd_chart.h"
#include "charts/trajectory/path_plot.h"
#include "charts/kit/series_line.h"
#include "charts/trajectory/space_view.h"
#include "charts/statistics/statistics_panel.h"
#include "charts/trajectory/trajectory_chart.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/simulation_page.h"
#include "walk/text/number_format.h"
#include "walk/particle/walk.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>

// What is wrong with the walk's records and statistics, or an empty text. Every statistic is
// recomputed here from the records, independently of the incremental code.
inline QString walk_inconsistency(const Walk& walk)
{
    const std::size_t n = walk.record_count();
    const auto d = std::size_t(walk.dimension());
    if (walk.steps() < 0 || std::size_t(walk.steps()) != n)
        return QStringLiteral("steps %1, records %2").arg(walk.steps()).arg(n);
    if (walk.velocities().size() != n || walk.msd_times().size() != n || walk.msd_values().size() != n)
        return QStringLiteral("record lengths differ");
    if (walk.trajectory_flat().size() != n * d)
        return QStringLiteral("trajectory holds %1 doubles for %2 records of %3")
            .arg(walk.trajectory_flat().size())
            .arg(n)
            .arg(d);
    if (walk.position().size() != d)
        return QStringLiteral("position has %1 components in dimension %2").arg(walk.position().size()).arg(d);
    if (n > 0 && !std::equal(walk.position().begin(), walk.position().end(), walk.trajectory(n - 1).begin()))
        return QStringLiteral("the last trajectory record is not the position");

    // Squared distances of the recorded positions; times strictly growing from 0.
    for (std::size_t i = 0; i < n; ++i) {
        double r2 = 0.0;
        for (double c : walk.trajectory(i)) r2 += c * c;
        if (std::fabs(r2 - walk.msd_values()[i]) > 1e-12 * std::max(1.0, r2))
            return QStringLiteral("msd %1 is %2, the record gives %3").arg(i).arg(walk.msd_values()[i]).arg(r2);
        if (i == 0 ? walk.msd_times()[0] != 0.0 : !(walk.msd_times()[i] > walk.msd_times()[i - 1]))
            return QStringLiteral("msd time %1 out of order").arg(i);
    }

    // `positions` holds the chosen coordinate of the latest records (those since the last axis
    // choice).
    const std::vector<double>& positions = walk.positions();
    if (positions.size() > n) return QStringLiteral("%1 positions for %2 records").arg(positions.size()).arg(n);
    std::size_t axis = 0;
    if (walk.histogram_axis() == 'y' && d >= 2) axis = 1;
    if (walk.histogram_axis() == 'z' && d >= 3) axis = 2;
    for (std::size_t j = 0; j < positions.size(); ++j)
        if (positions[j] != walk.trajectory(n - positions.size() + j)[axis])
            return QStringLiteral("position record %1 is not coordinate %2 of its step").arg(j).arg(axis);

    // Histograms: the right ranges and bins, and counts equal to a recount of the records.
    const bool drawn_range = walk.mode() == MovementMode::CUSTOM && !walk.custom_distribution().empty();
    const Histogram& speeds = walk.speed_histogram();
    if (speeds.lo() != 0.0 || speeds.hi() != (drawn_range ? walk.custom_distribution().max_speed() : 5.0))
        return QStringLiteral("speed histogram spans %1..%2").arg(speeds.lo()).arg(speeds.hi());
    const Histogram& coordinates = walk.position_histogram();
    if (coordinates.lo() != -10.0 || coordinates.hi() != 10.0) return QStringLiteral("coordinate histogram range");
    if (speeds.bin_count() != walk.bin_count() || coordinates.bin_count() != walk.bin_count())
        return QStringLiteral("histograms have %1 and %2 bins, not %3")
            .arg(speeds.bin_count())
            .arg(coordinates.bin_count())
            .arg(walk.bin_count());
    Histogram recount(speeds.lo(), speeds.hi(), walk.bin_count());
    recount.recount(walk.velocities());
    if (recount.counts() != speeds.counts()) return QStringLiteral("speed histogram differs from a recount");
    Histogram recount_coordinates(-10.0, 10.0, walk.bin_count());
    recount_coordinates.recount(positions);
    if (recount_coordinates.counts() != coordinates.counts())
        return QStringLiteral("coordinate histogram differs from a recount");

    // The fit against a direct two-pass least-squares line over the records from index 20.
    const LineFit& fit = walk.msd_fit();
    const std::size_t first = fit_first_record;
    const std::size_t fitted = n > first ? n - first : 0;
    if (fit.count() != fitted) return QStringLiteral("fit over %1 records, expected %2").arg(fit.count()).arg(fitted);
    if (fitted >= 2) {
        double mean_t = 0.0, mean_s = 0.0;
        for (std::size_t i = first; i < n; ++i) {
            mean_t += walk.msd_times()[i];
            mean_s += walk.msd_values()[i];
        }
        mean_t /= double(fitted);
        mean_s /= double(fitted);
        double stt = 0.0, sts = 0.0, sss = 0.0;
        for (std::size_t i = first; i < n; ++i) {
            const double dt = walk.msd_times()[i] - mean_t, ds = walk.msd_values()[i] - mean_s;
            stt += dt * dt;
            sts += dt * ds;
            sss += ds * ds;
        }
        const double slope = sts / stt;
        const double intercept = mean_s - slope * mean_t;
        // The slope's own scale: how far it could move with the data's spread.
        const double slope_scale = std::sqrt(sss / stt) + std::fabs(slope);
        if (std::fabs(fit.slope() - slope) > 1e-8 * slope_scale)
            return QStringLiteral("fit slope %1, direct %2").arg(fit.slope(), 0, 'g', 17).arg(slope, 0, 'g', 17);
        const double intercept_scale = std::fabs(mean_s) + slope_scale * std::fabs(mean_t);
        if (std::fabs(fit.intercept() - intercept) > 1e-8 * intercept_scale)
            return QStringLiteral("fit intercept %1, direct %2")
                .arg(fit.intercept(), 0, 'g', 17)
                .arg(intercept, 0, 'g', 17);
    }
    return {};
}

// Modes whose history can be written, from the export rule: the plane modes, the easy game, and
// the drawn distribution only in two dimensions.
inline bool export_expected(MovementMode mode, int dimension)
{
    using M = MovementMode;
    switch (mode) {
    case M::BROWNIAN_2D:
    case M::BROWNIAN_2DD:
    case M::CHEETAH:
    case M::FLY:
    case M::MOUSE:
    case M::CRAWLING_FLY:
    case M::GUESSING_EASY: return true;
    case M::CUSTOM: return dimension == 2;
    default: return false;
    }
}

// What is wrong with the page's labels and buttons against its walk, or an empty text.
inline QString labels_inconsistency(const SimulationPage& page)
{
    const Walk& walk = page.walk();
    const QString time =
        QStringLiteral("Текущее время: %1 с").arg(QString::fromStdString(format_fixed(walk.time(), 2)));
    if (page.panel()->time_label->text() != time)
        return QStringLiteral("time label '%1', expected '%2'").arg(page.panel()->time_label->text(), time);
    const QString steps = QStringLiteral("Количество шагов: %1").arg(walk.steps());
    if (page.panel()->steps_label->text() != steps)
        return QStringLiteral("steps label '%1', expected '%2'").arg(page.panel()->steps_label->text(), steps);
    const QString start = page.running() ? QStringLiteral("⏸️ Пауза") : QStringLiteral("▶️ Старт");
    if (page.panel()->start_btn->text() != start)
        return QStringLiteral("start button '%1' while running is %2")
            .arg(page.panel()->start_btn->text())
            .arg(page.running());
    const bool allowed = export_expected(walk.mode(), walk.dimension());
    const QString exported =
        allowed ? QStringLiteral("📤 Выгрузить историю") : QStringLiteral("📤 Выгрузить историю (недоступно)");
    if (page.panel()->export_history_btn->isEnabled() != allowed ||
        page.panel()->export_history_btn->text() != exported)
        return QStringLiteral("export button '%1' enabled %2 in dimension %3")
            .arg(page.panel()->export_history_btn->text())
            .arg(page.panel()->export_history_btn->isEnabled())
            .arg(walk.dimension());
    return {};
}

// What is wrong with what the trajectory and squared-displacement charts show against the walk,
// or an empty text: the trajectory's kind of axes, its record count, its last point in the
// coordinates the panel chose (the projection's drop-downs in eight dimensions) and their labels;
// the squared-displacement line's records and time range.
inline QString charts_inconsistency(const SimulationPage& page)
{
    const Walk& walk = page.walk();
    const std::size_t n = walk.record_count();
    const TrajectoryChart& chart = *page.trajectory_chart();
    const bool space = traits(walk.mode()).axes_3d;
    if (chart.shows_space_view() != space)
        return QStringLiteral("trajectory shows the 3D view: %1").arg(chart.shows_space_view());
    if (space) {
        if (chart.space_view()->point_count() != n)
            return QStringLiteral("3D view holds %1 of %2 records").arg(chart.space_view()->point_count()).arg(n);
    } else if (walk.dimension() == 1) {
        if (chart.series()->size() != n || chart.series()->visible() != (n > 0))
            return QStringLiteral("time series holds %1 of %2 records").arg(chart.series()->size()).arg(n);
    } else {
        const bool projection = walk.dimension() == 8;
        const int i = projection ? page.panel()->x_axis_var->currentIndex() : 0;
        const int j = projection ? page.panel()->y_axis_var->currentIndex() : 1;
        if (chart.path()->size() != n)
            return QStringLiteral("path holds %1 of %2 records").arg(chart.path()->size()).arg(n);
        if (n > 0) {
            const auto last = walk.trajectory(n - 1);
            const QPointF shown = chart.path()->point(n - 1);
            if (shown != QPointF(last[std::size_t(i)], last[std::size_t(j)]))
                return QStringLiteral("the path's last point is not coordinates %1 and %2 of the last record")
                    .arg(i)
                    .arg(j);
            const QString x = projection ? QStringLiteral("X%1").arg(i) : QStringLiteral("X");
            const QString y = projection ? QStringLiteral("X%1").arg(j) : QStringLiteral("Y");
            if (chart.figure()->xAxis->label() != x || chart.figure()->yAxis->label() != y)
                return QStringLiteral("axis labels %1, %2, expected %3, %4")
                    .arg(chart.figure()->xAxis->label(), chart.figure()->yAxis->label(), x, y);
        }
    }
    const MsdChart& msd = page.statistics_panel()->msd_chart();
    if (msd.line()->size() != n)
        return QStringLiteral("squared displacement holds %1 of %2 records").arg(msd.line()->size()).arg(n);
    const double time_end = n > 0 ? std::max(10.0, 1.1 * walk.msd_times().back()) : 100.0;
    if (msd.figure().xAxis->range().upper != time_end)
        return QStringLiteral("time axis ends at %1, expected %2").arg(msd.figure().xAxis->range().upper).arg(time_end);
    return {};
}
