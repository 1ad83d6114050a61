// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// On a screen scaled x2 the charts' own rasters (lines, paths, bars, the 3D view) are drawn at the
// screen's device pixels, twice the logical size, so that nothing is stretched and soft.
#include "charts/kit/chart_style.h"
#include "charts/kit/histogram_bars.h"
#include "charts/trajectory/path_plot.h"
#include "charts/kit/series_line.h"
#include "charts/trajectory/space_view.h"
#include "support/chart_test_walks.h"
#include "walk/particle/histogram.h"

#include <QApplication>
#include <QtTest>

class TestDevicePixelRatio : public QObject {
    Q_OBJECT
private slots:
    void plot_rasters_have_the_screens_pixels();
    void space_view_has_the_screens_pixels();
};

void TestDevicePixelRatio::plot_rasters_have_the_screens_pixels()
{
    ChartFigure fig(80.0);
    fig.resize(420, 300);
    fig.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fig));
    QCOMPARE(fig.devicePixelRatioF(), 2.0);

    auto* line = new SeriesLine(fig.xAxis, fig.yAxis);
    line->setPen(QPen(Qt::blue, fig.px(2.0)));
    line->sync_timed({0.0, 1.0, 2.0}, {0.0, 1.0, 0.5});
    auto* path = new PathPlot(fig.xAxis, fig.yAxis);
    path->setPen(QPen(Qt::red, fig.px(2.0)));
    path->sync({0.0, 0.0, 1.5, 1.2, 0.5, 0.2}, 2, 0, 1);
    Histogram histogram(0.0, 2.0, 4);
    for (double v : {0.1, 0.6, 0.7, 1.9}) histogram.add(v);
    auto* bars = qobject_cast<HistogramBars*>(add_histogram_bars(fig, histogram, {0.5, 1.0, 0.0, 0.5}, Qt::green));
    QVERIFY(bars);
    fig.xAxis->setRange(0.0, 2.0);
    fig.yAxis->setRange(0.0, 1.5);
    fig.replot();

    const QSize device_area = fig.axisRect()->rect().size() * 2;
    // The line's raster reaches 2 logical pixels past the area (half its 2.2 px width, and one).
    QCOMPARE(line->raster_size(), device_area + QSize(8, 8));
    QCOMPARE(path->raster_size(), device_area);
    QCOMPARE(bars->layer_size(), device_area);
}

void TestDevicePixelRatio::space_view_has_the_screens_pixels()
{
    SpaceView view(80.0);
    view.resize(360, 300);
    view.update_view(walk_of(MovementMode::BROWNIAN_3D, 50));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.raster_size(), view.size() * 2);
    QCOMPARE(view.backdrop_size(), view.size() * 2);
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestDevicePixelRatio test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_device_pixel_ratio.moc"
