// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one step's redraw of the four live charts at growing walk lengths, at the medium tier's
// window size: per chart (update + render) and in total, median over single further steps; and
// the worst full step over 10^4 steps from 10^5 records, which catches full rebuilds when limits
// move. Usage: chart_bench [steps per measurement = 200] [case = all] [steps of the worst-step run = 10000]
#include "ui/screen.h"
#include "charts/kit/chart_style.h"
#include "charts/trajectory/space_view.h"
#include "charts/statistics/statistics_panel.h"
#include "charts/trajectory/trajectory_chart.h"
#include "walk/particle/walk.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Case {
    const char* name;
    MovementMode mode;
    int dimension;
};

const Case cases[] = {{"1D", MovementMode::BROWNIAN_1D, 1},
                      {"2D", MovementMode::BROWNIAN_2D, 2},
                      {"3D", MovementMode::BROWNIAN_3D, 3},
                      {"8D", MovementMode::BROWNIAN_8D, 8},
                      {"CUSTOM", MovementMode::CUSTOM, 2}};

// The page's two chart areas at about their share of a 1728 x 918 window.
struct Charts {
    Charts()
    {
        window.resize(1728, 918);
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(260, 0, 0, 0);  // the control panel's place
        trajectory = new TrajectoryChart(&window);
        statistics = new StatisticsPanel(&window);
        row->addWidget(trajectory, 3);
        row->addWidget(statistics, 2);
        window.show();
        QCoreApplication::processEvents();
    }
    // Drops the queued replots: every chart is rendered explicitly below.
    void drop_queued() const
    {
        for (QObject* o :
             {static_cast<QObject*>(trajectory->figure()), static_cast<QObject*>(statistics->velocity_fig()),
              static_cast<QObject*>(statistics->position_fig()), static_cast<QObject*>(statistics->msd_fig())})
            QCoreApplication::removePostedEvents(o, QEvent::MetaCall);
    }
    QWidget window;
    TrajectoryChart* trajectory;
    StatisticsPanel* statistics;
};

// Milliseconds of one step's four redraws, each followed by its rendering.
std::array<double, 4> timed_step(Charts& c, const Walk& walk)
{
    std::array<double, 4> ms{};
    QElapsedTimer t;
    t.start();
    c.trajectory->update_trajectory_plot(walk, 0, 1);
    if (c.trajectory->shows_space_view()) c.trajectory->space_view()->repaint();
    else c.trajectory->figure()->replot(QCustomPlot::rpImmediateRefresh);
    ms[0] = t.nsecsElapsed() / 1e6;
    t.restart();
    c.statistics->update_velocity_plot(walk);
    c.statistics->velocity_fig()->replot(QCustomPlot::rpImmediateRefresh);
    ms[1] = t.nsecsElapsed() / 1e6;
    t.restart();
    c.statistics->update_position_plot(walk);
    c.statistics->position_fig()->replot(QCustomPlot::rpImmediateRefresh);
    ms[2] = t.nsecsElapsed() / 1e6;
    t.restart();
    c.statistics->update_msd_plot(walk);
    c.statistics->msd_fig()->replot(QCustomPlot::rpImmediateRefresh);
    ms[3] = t.nsecsElapsed() / 1e6;
    c.drop_queued();
    return ms;
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void prepare(Walk& walk, const Case& c)
{
    walk.set_mode(c.mode);
    walk.set_dimension(c.dimension);
    if (c.mode == MovementMode::CUSTOM)
        walk.set_custom_distribution(CustomDistribution({{0.0, 0.2}, {1.5, 1.0}, {4.0, 0.1}}));
    walk.reset();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    set_screen_size_override(QSize(1728, 1080));  // medium tier
    const int steps = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    const QString only = argc > 2 ? QString(argv[2]) : QString();  // one case by name
    const int worst_steps = argc > 3 ? atoi(argv[3]) : 10000;
    Rng rng(42);

    std::printf("median ms per step (update + render), %d steps each\n", steps);
    std::printf("%-7s %8s %11s %7s %9s %6s %7s\n", "case", "N", "trajectory", "speed", "position", "msd", "total");
    for (const Case& c : cases) {
        if (!only.isEmpty() && only != c.name) continue;
        Charts charts;
        Walk walk;
        prepare(walk, c);
        long long n = 0;
        for (long long target : {1000LL, 10000LL, 100000LL, 1000000LL}) {
            walk.reserve(std::size_t(target + steps));
            for (; n < target; ++n) walk.step(rng);
            timed_step(charts, walk);  // the first redraw at this length draws everything
            std::array<std::vector<double>, 5> samples;
            for (int k = 0; k < steps; ++k, ++n) {
                walk.step(rng);
                const auto ms = timed_step(charts, walk);
                double total = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    samples[i].push_back(ms[i]);
                    total += ms[i];
                }
                samples[4].push_back(total);
            }
            std::printf("%-7s %8lld %11.2f %7.2f %9.2f %6.2f %7.2f\n", c.name, target, median(samples[0]),
                        median(samples[1]), median(samples[2]), median(samples[3]), median(samples[4]));
            benchmark::DoNotOptimize(samples);
            n = (long long)walk.record_count();
        }
    }

    std::printf("\nworst full step over %d steps from N = 10^5\n", worst_steps);
    for (const Case& c : cases) {
        if (!only.isEmpty() && only != c.name) continue;
        Charts charts;
        Walk walk;
        prepare(walk, c);
        walk.reserve(110000);
        for (int k = 0; k < 100000; ++k) walk.step(rng);
        timed_step(charts, walk);
        double worst = 0;
        std::vector<double> totals;
        for (int k = 0; k < worst_steps; ++k) {
            walk.step(rng);
            const auto ms = timed_step(charts, walk);
            const double total = ms[0] + ms[1] + ms[2] + ms[3];
            worst = std::max(worst, total);
            totals.push_back(total);
        }
        std::printf("%-7s worst %7.2f ms, median %5.2f ms\n", c.name, worst, median(totals));
    }
    return 0;
}
