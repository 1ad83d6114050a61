// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble's displacement chart: the bars are the first coordinate's histogram as a density,
// and the red curve is the normal density with the coordinate's own variance in every dimension.
#include "charts/kit/chart_style.h"
#include "charts/ensemble/x_histogram_chart.h"
#include "support/movement_mode_metatype.h"
#include "ui/screen.h"
#include "walk/ensemble/ensemble_run.h"

#include <QtTest>

#include <cmath>
#include <numbers>

class TestXHistogramChart : public QObject {
    Q_OBJECT
private slots:
    void init() { set_screen_size_override(QSize(1920, 1080)); }

    void curve_has_the_variance_of_the_bars_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1;
        QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2;
        QTest::newRow("3D") << MovementMode::BROWNIAN_3D << 3;
        QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8;
    }
    // Read from what the chart draws: the variance of the bars (bin centres weighted by their
    // density, less the bins' own w² / 12) and the variance of the red curve from its peak,
    // 1 / (2π peak²). They agree within the scatter of 4000 walkers, a few percent (20 % allowed),
    // where a variance not divided by the dimension is off by a factor of 2 or more; 1D, where
    // ⟨r²⟩ and ⟨x²⟩ agree, is the control. The bars hold nearly all of the probability.
    void curve_has_the_variance_of_the_bars()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        EnsembleSettings settings;
        settings.mode = mode;
        settings.dimension = dimension;
        settings.walkers = 4000;
        settings.steps = 100;
        settings.seed = 8;
        settings.threads = 2;
        const EnsembleStatistics stats = run_ensemble(settings);
        ChartFigure fig(96.0);
        fig.set_size(QSize(600, 400));
        XHistogramChart chart(&fig);
        for (int k : {9, 99}) {
            chart.update(stats, k);
            const double width = chart.bars()->width();
            double area = 0.0, mean = 0.0, second = 0.0;
            for (auto it = chart.bars()->data()->constBegin(); it != chart.bars()->data()->constEnd(); ++it) {
                const double p = it->value * width;
                area += p;
                mean += p * it->key;
                second += p * it->key * it->key;
            }
            mean /= area;
            const double bars = second / area - mean * mean - width * width / 12.0;
            double peak = 0.0;
            for (auto it = chart.normal_curve()->data()->constBegin(); it != chart.normal_curve()->data()->constEnd();
                 ++it)
                peak = std::max(peak, it->value);
            const double curve = 1.0 / (2.0 * std::numbers::pi * peak * peak);
            const QString text = QStringLiteral("step %1: variance of the bars %2, of the curve %3, bars' area %4")
                                     .arg(k + 1)
                                     .arg(bars)
                                     .arg(curve)
                                     .arg(area);
            QVERIFY2(area > 0.995 && area <= 1.0 + 1e-9, qPrintable(text));
            QVERIFY2(std::fabs(curve / bars - 1.0) < 0.2, qPrintable(text));
        }
    }
};

QTEST_MAIN(TestXHistogramChart)
#include "test_x_histogram_chart.moc"
