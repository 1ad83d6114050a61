// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Rules every chart figure keeps whatever the user's settings and data: numbers with a decimal
// point, tick labels that never run together, a thick line fitted tightly that keeps its peaks.
#include "charts/kit/chart_style.h"
#include "charts/kit/series_line.h"

#include <QtTest>

#include <cmath>

class TestChartFigure : public QObject {
    Q_OBJECT
private slots:
    void ticks_use_a_point_under_a_russian_locale();
    void tick_labels_stand_apart_data();
    void tick_labels_stand_apart();
    void a_tightly_fitted_thick_line_keeps_its_peaks();
};

void TestChartFigure::ticks_use_a_point_under_a_russian_locale()
{
    // What LANG=ru_RU.UTF-8 makes the default.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ChartFigure fig(80.0);
    fig.set_size(QSize(400, 240));
    fig.xAxis->setRange(0.0, 1.0);
    fig.yAxis->setRange(-2.0, 2.0);
    fig.replot();
    QLocale::setDefault(QLocale::c());
    const QStringList labels =
        QStringList(fig.xAxis->tickVectorLabels().toList()) + fig.yAxis->tickVectorLabels().toList();
    QVERIFY2(labels.contains(QStringLiteral("0.2")), qPrintable(labels.join(QLatin1Char(' '))));
    for (const QString& label : labels) QVERIFY2(!label.contains(QLatin1Char(',')), qPrintable(label));
}

void TestChartFigure::tick_labels_stand_apart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QCPRange>("x");
    QTest::addColumn<QCPRange>("y");
    // The squared displacement after millions of steps in the statistics column; the trajectory
    // of a wide walk in a small window; tall numbers on a short vertical axis.
    QTest::newRow("times to 6e5, column") << QSize(350, 180) << 70.0 << QCPRange(0, 660000) << QCPRange(0, 4e5);
    QTest::newRow("times to 3e5, column") << QSize(420, 200) << 80.0 << QCPRange(0, 330000) << QCPRange(0, 2e5);
    QTest::newRow("-100..100, small window") << QSize(300, 260) << 100.0 << QCPRange(-110, 110) << QCPRange(-110, 110);
    QTest::newRow("-12345.6..98765.4") << QSize(260, 120) << 100.0 << QCPRange(-12345.6, 98765.4)
                                       << QCPRange(-1e-7, 3e-7);
    QTest::newRow("large figure, ordinary") << QSize(1200, 800) << 100.0 << QCPRange(0, 10) << QCPRange(0, 1);
}

// Measured as drawn: each label centred on its tick, the boxes of neighbours at least a gap apart.
void TestChartFigure::tick_labels_stand_apart()
{
    QFETCH(QSize, size);
    QFETCH(double, dpi);
    QFETCH(QCPRange, x);
    QFETCH(QCPRange, y);
    ChartFigure fig(dpi);
    fig.set_size(size);
    set_tick_size(fig, 10);
    fig.xAxis->setRange(x);
    fig.yAxis->setRange(y);
    // The first replot lays the figure out; the one it asks for where labels collide follows.
    fig.replot();
    QCoreApplication::processEvents();
    const QRect area = fig.axisRect()->rect();
    for (QCPAxis* axis : {fig.xAxis, fig.yAxis}) {
        const bool horizontal = axis == fig.xAxis;
        const QCPRange range = axis->range();
        const QFontMetricsF metrics(axis->tickLabelFont());
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        QVERIFY(!ticks.isEmpty());
        double previous_end = -1e300;
        int shown = 0;
        for (int i = 0; i < ticks.size(); ++i) {
            if (ticks[i] < range.lower || ticks[i] > range.upper) continue;
            const double share = (ticks[i] - range.lower) / range.size();
            const double at = horizontal ? area.left() + share * area.width() : area.bottom() - share * area.height();
            const double half = (horizontal ? metrics.horizontalAdvance(labels[i]) : metrics.height()) / 2;
            const double start = horizontal ? at - half : -(at + half);  // along the axis, increasing
            QVERIFY2(start >= previous_end, qPrintable(QStringList(labels.toList()).join(QLatin1Char('|'))));
            previous_end = start + 2 * half + 1;
            ++shown;
        }
        QVERIFY(shown >= 1);
        if (size.width() >= 1000) QVERIFY(shown >= 4);  // room enough: no tick is given up
    }
}

// A line fitted to its data without margins (the one-dimensional trajectory): its highest and
// lowest points keep their whole width, drawn past the plotting area's edge.
void TestChartFigure::a_tightly_fitted_thick_line_keeps_its_peaks()
{
    ChartFigure fig(100.0);
    fig.set_size(QSize(400, 300));
    auto* line = new SeriesLine(fig.xAxis, fig.yAxis);
    const double width = fig.px(2.0);
    line->setPen(QPen(QColor(0, 0, 255), width));
    line->sync_timed({0.0, 1.0, 2.0}, {0.0, 1.0, 0.0});
    fig.xAxis->setRange(0.0, 2.0);
    fig.yAxis->setRange(0.0, 1.0);
    fig.replot();
    const QImage picture = fig.toPixmap(400, 300, 1.0).toImage();
    const QRect area = fig.axisRect()->rect();
    const int peak_x = int(std::lround(fig.xAxis->coordToPixel(1.0)));
    // Blue above the top edge at the peak, over the frame's line.
    int blue_above = 0;
    for (int y = area.top() - int(std::ceil(width)); y < area.top(); ++y) {
        const QColor c = picture.pixelColor(peak_x, y);
        if (c.blue() > c.red() + 60) ++blue_above;
    }
    QVERIFY2(blue_above >= 1, qPrintable(QString::number(blue_above)));
}

QTEST_MAIN(TestChartFigure)
#include "test_chart_figure.moc"
