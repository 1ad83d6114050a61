// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The coordinate histogram and the squared-displacement chart: bars, fit, estimate, ranges and
// legend, read back from the plot objects.
#include "charts/kit/chart_style.h"
#include "support/chart_probes.h"
#include "support/chart_test_walks.h"
#include "charts/statistics/msd_chart.h"
#include "charts/kit/rounded_text_item.h"
#include "ui/screen.h"
#include "charts/kit/series_line.h"
#include "charts/statistics/statistics_panel.h"

#include <QLabel>
#include <QtTest>

// Walks are passed to a StatisticsPanel, whose update methods fill the position and
// squared-displacement figures; the tests then read the plot objects and compare them with the
// walk's own records, fit and counts. The fit line and the estimate box exist only from 22 records
// on, so tests that read them use walks long enough or check the count first. Pixel positions are
// read after a replot, when the layout is settled. One test leaves the panel out and paints the
// histogram bars twice, by this program and by the plotting library, to compare the images.
class TestStatisticsCharts : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and data row, so rows that choose another screen don't affect
    // later ones.
    void init() { set_screen_size_override(QSize(1728, 1080)); }
    void fit_needs_22_records_data();
    void fit_needs_22_records();
    void falling_distance_gives_negative_estimate();
    void time_range_data();
    void time_range();
    void empty_charts_after_reset();
    void coordinate_histogram_counts();
    void bars_paint_as_the_library_does_data();
    void bars_paint_as_the_library_does();
    void legend_and_box_above_the_data_apart_data();
    void legend_and_box_above_the_data_apart();
};

// The fit starts at record index 20. With 20 records it has no point, with 21 a single one, and
// with 22 the first two, the fewest that define a line; the rows stand on both sides of that
// limit.
void TestStatisticsCharts::fit_needs_22_records_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("tick");  // tick labels and the estimate; the legend 2 less
    QTest::addColumn<int>("section");  // the sections' title labels, points
    const QSize medium(1728, 1080);
    QTest::newRow("20") << 20 << medium << 80.0 << 12.0 << 11;
    QTest::newRow("21") << 21 << medium << 80.0 << 12.0 << 11;
    QTest::newRow("22") << 22 << medium << 80.0 << 12.0 << 11;
    QTest::newRow("300") << 300 << medium << 80.0 << 12.0 << 11;
    QTest::newRow("300, wide") << 300 << QSize(2560, 1440) << 100.0 << 14.0 << 12;
    QTest::newRow("300, narrow") << 300 << QSize(1366, 768) << 70.0 << 10.0 << 10;
}

void TestStatisticsCharts::fit_needs_22_records()
{
    QFETCH(int, records);
    QFETCH(QSize, screen);
    QFETCH(double, dpi);
    QFETCH(double, tick);
    QFETCH(int, section);
    set_screen_size_override(screen);
    // Points to whole pixels at the row's resolution: 12 points at 80 dpi are 13.33, so 13 pixels,
    // and 14 points at 100 dpi are 19.44, so 19.
    const auto pixels = [dpi](double pt) { return int(std::lround(pt * dpi / 72.0)); };
    StatisticsPanel panel;
    const Walk walk = walk_of(MovementMode::BROWNIAN_2D, records);
    panel.update_msd_plot(walk);
    ChartFigure& fig = *panel.msd_fig();
    const bool fitted = records >= 22;
    QCOMPARE(legend_texts(fig), fitted ? QStringList({"СКО", "Аппроксимация"}) : QStringList({"СКО"}));
    QCOMPARE(fig.axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignLeft);
    for (ChartFigure* f : {panel.velocity_fig(), panel.position_fig(), panel.msd_fig()}) QCOMPARE(f->dpi(), dpi);
    // The search takes in all labels below the panel, so the count of three also fails if the
    // panel gains a label that isn't a section title.
    const QList<QLabel*> section_titles = panel.findChildren<QLabel*>();
    QCOMPARE(section_titles.size(), 3);
    for (const QLabel* label : section_titles) {
        QCOMPARE(label->font().pointSize(), section);
        QVERIFY(label->font().bold());
    }
    QCOMPARE(fig.xAxis->tickLabelFont().pixelSize(), pixels(tick));
    QCOMPARE(fig.legend->font().pixelSize(), pixels(tick - 2));
    QCOMPARE(fig.title_element()->font().pixelSize(), pixels(14));  // titles and labels keep their size
    QCOMPARE(fig.xAxis->labelFont().pixelSize(), pixels(12));
    QCOMPARE(panel.msd_chart().line()->size(), std::size_t(records));
    QCOMPARE(panel.msd_chart().line()->pen().color(), QColor(128, 0, 128));
    // The estimate box is the only item, and it must be absent when there is no fit.
    QCOMPARE(fig.itemCount(), fitted ? 1 : 0);
    // The checks below dereference the fit line, the estimate and the box, which are expected only
    // with a fit.
    if (!fitted) return;

    const auto& t = walk.msd_times();
    const auto& s = walk.msd_values();
    QCPGraph* fit = panel.msd_chart().fit_line();
    // Two points are enough for a straight line: it runs from the first fitted record to the last
    // one and leaves out the 20 records before.
    QCOMPARE(fit->data()->size(), 2);
    QCOMPARE(fit->data()->at(0)->key, t[20]);
    QCOMPARE(fit->data()->at(1)->key, t.back());
    QCOMPARE(fit->pen().style(), Qt::DashLine);
    QCOMPARE(fit->pen().color(), QColor(255, 0, 0));
    const double d = *panel.msd_chart().diffusion();
    // With exactly two points the least-squares line passes through both, so the result can be
    // checked without repeating the fit. If the distance grows by 0.4 over a time of 0.1, the
    // slope is 4 and d is 2.
    if (records == 22) {
        // Two fitted records: the line joins them and d is half the slope between them.
        QVERIFY(std::abs(fit->data()->at(0)->value - s[20]) < 1e-9);
        QVERIFY(std::abs(fit->data()->at(1)->value - s[21]) < 1e-9);
        QVERIFY(std::abs(d - (s[21] - s[20]) / (t[21] - t[20]) / 2) < 1e-9);
    }
    RoundedTextItem* box = panel.msd_chart().estimate_box();
    QCOMPARE(box->text(), QString::asprintf("D ≈ %.4f", d));
    // The position is a share of the axis rectangle counted from its upper left corner, so the box
    // stays near the upper right one whatever the ranges are.
    QCOMPARE(box->position->type(), QCPItemPosition::ptAxisRectRatio);
    QCOMPARE(box->position->coords(), QPointF(0.98, 0.02));
    QCOMPARE(box->positionAlignment(), Qt::AlignTop | Qt::AlignRight);
    QCOMPARE(box->box_brush.color().name(), QStringLiteral("#f5deb3"));
    // An alpha of 204 out of 255 is 80 % opacity.
    QCOMPARE(box->box_brush.color().alpha(), 204);
    QCOMPARE(box->font().pixelSize(), pixels(tick));
    // The vertical range follows the data: every record is visible.
    for (double v : s) QVERIFY(fig.yAxis->range().contains(v));
}

void TestStatisticsCharts::falling_distance_gives_negative_estimate()
{
    // A seed whose one-dimensional walk comes back towards the start over its fitted part.
    StatisticsPanel panel;
    // Which seeds give a falling fit depends on the random walk, so they are tried in turn and the
    // first suitable one is used.
    for (unsigned seed = 1; seed < 200; ++seed) {
        const Walk walk = walk_of(MovementMode::BROWNIAN_1D, 30, 0, seed);
        // The margin keeps the estimate below -0.0005, so that its four printed decimals show a
        // negative number and not -0.0000.
        if (walk.msd_fit().slope() >= -1e-3) continue;
        panel.update_msd_plot(walk);
        const double d = *panel.msd_chart().diffusion();
        QCOMPARE(d, walk.msd_fit().slope() / 2);
        QVERIFY(panel.msd_chart().estimate_box()->text().startsWith(QStringLiteral("D ≈ -")));
        return;
    }
    // Without this the test would pass having checked nothing if no seed were suitable.
    QFAIL("no falling walk among the seeds");
}

void TestStatisticsCharts::time_range_data()
{
    QTest::addColumn<double>("dt");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("upper");
    // The first record is at time 0, so 50 steps of 0.1 end at 49 * 0.1 = 4.9. A tenth more would
    // be 5.39, yet the axis goes to 10. In the next row 40 * 0.5 = 20 gives 22, a tenth above the
    // last time.
    QTest::newRow("last time 4.9") << 0.1 << 50 << 10.0;
    QTest::newRow("last time 20") << 0.5 << 41 << 22.0;
    QTest::newRow("no records") << 0.1 << 0 << 100.0;
}

void TestStatisticsCharts::time_range()
{
    QFETCH(double, dt);
    QFETCH(int, steps);
    QFETCH(double, upper);
    Walk walk = walk_of(MovementMode::BROWNIAN_2D, 0);
    // The time step is set while the walk is still empty, so that all records are spaced by it.
    walk.set_dt(dt);
    Rng rng(1);
    for (int k = 0; k < steps; ++k) walk.step(rng);
    StatisticsPanel panel;
    panel.update_msd_plot(walk);
    QCOMPARE(panel.msd_fig()->xAxis->range().lower, 0.0);
    QVERIFY(std::abs(panel.msd_fig()->xAxis->range().upper - upper) < 1e-9);
}

void TestStatisticsCharts::empty_charts_after_reset()
{
    StatisticsPanel panel;
    Walk walk = walk_of(MovementMode::BROWNIAN_2D, 100);
    // Both figures are filled first, so that the updates after the reset have bars, a fit and a
    // box to clear away.
    panel.update_position_plot(walk);
    panel.update_msd_plot(walk);
    walk.reset();
    panel.update_position_plot(walk);
    panel.update_msd_plot(walk);
    for (ChartFigure* fig : {panel.position_fig(), panel.msd_fig()}) {
        QCOMPARE(fig->itemCount(), 0);
        QVERIFY(!fig->legend->visible());
        QVERIFY(fig->xAxis->grid()->visible());
        // The plottables may stay in the figure as long as they are hidden, so visibility is
        // checked and not their number.
        for (int i = 0; i < fig->plottableCount(); ++i) QVERIFY(!fig->plottable(i)->visible());
    }
    QCOMPARE(panel.position_fig()->title_element()->text(), QStringLiteral("Распределение координаты"));
    QCOMPARE(panel.position_fig()->xAxis->label(), QStringLiteral("Координата"));
    QCOMPARE(panel.msd_fig()->yAxis->label(), QStringLiteral("СКО"));
    // The same range as for a walk that never had a record, see the "no records" row of
    // time_range_data().
    QCOMPARE(panel.msd_fig()->xAxis->range(), QCPRange(0, 100));
}

void TestStatisticsCharts::coordinate_histogram_counts()
{
    StatisticsPanel panel;
    Walk walk = walk_of(MovementMode::BROWNIAN_2D, 400);
    // Five bins over -10 to 10 are 4 wide, with centres at -8, -4, 0, 4 and 8; the expected width
    // and keys below follow from this.
    walk.set_bin_count(5);
    panel.update_position_plot(walk);
    ChartFigure& fig = *panel.position_fig();
    QCOMPARE(fig.plottableCount(), 1);
    auto* bars = qobject_cast<QCPBars*>(fig.plottable(0));
    QCOMPARE(bars->data()->size(), 5);
    QCOMPARE(bars->width(), 4.0);
    // An alpha of 179 is 70 % of 255, rounded up from 178.5.
    QCOMPARE(bars->brush().color().rgba(), qRgba(0, 128, 0, 179));
    QCOMPARE(bars->pen().color(), QColor(Qt::black));
    double total = 0;
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(bars->data()->at(k)->key, -8.0 + 4.0 * k);
        QCOMPARE(bars->data()->at(k)->value, double(walk.position_histogram().counts()[std::size_t(k)]));
        total += bars->data()->at(k)->value;
    }
    // The heights are plain counts, not densities, so their sum must be the model's own total.
    QCOMPARE(total, double(walk.position_histogram().counted()));
    QCOMPARE(fig.xAxis->range(), QCPRange(-10, 10));
    QCOMPARE(fig.yAxis->range().lower, 0.0);
    // Strictly above the largest count, so that the tallest bar doesn't touch the frame.
    QVERIFY(fig.yAxis->range().upper > walk.position_histogram().max_count());
    QVERIFY(!fig.legend->visible());
}

void TestStatisticsCharts::bars_paint_as_the_library_does_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QCPRange>("x");
    QTest::addColumn<QCPRange>("y");
    QTest::newRow("50 bins, some empty") << 50 << QCPRange(-10, 10) << QCPRange(0, 105);
    QTest::newRow("5 wide bins") << 5 << QCPRange(-10, 10) << QCPRange(0, 105);
    // Bins are 0.4 wide, so -4.3 falls inside the bin from -4.4 to -4.0 and 6.1 inside the one
    // from 6.0 to 6.4. The upper limit of 60 also cuts the tallest bars, so clipping is compared
    // on three sides.
    QTest::newRow("cut by the ranges") << 50 << QCPRange(-4.3, 6.1) << QCPRange(0, 60);
}

// Our one-pass bars against the library's own drawing of the same bars.
void TestStatisticsCharts::bars_paint_as_the_library_does()
{
    QFETCH(int, count);
    QFETCH(QCPRange, x);
    QFETCH(QCPRange, y);
    // The histogram stays empty and supplies only the bins; the heights are passed separately.
    Histogram histogram(-10, 10, count);
    std::vector<double> heights(static_cast<std::size_t>(count));
    // Bins 3, 10, 17 and so on have zero height, so the comparison includes bars without area
    // beside filled ones.
    for (int k = 0; k < count; ++k)
        heights[std::size_t(k)] =
            k % 7 == 3 ? 0.0 : 100.0 * std::exp(-0.002 * (k - 20) * (k - 20) * 2500.0 / (count * count));
    const auto render = [&](bool ours) {
        ChartFigure fig(100.0);
        fig.set_size(QSize(600, 400));
        QCPBars* bars = add_histogram_bars(fig, histogram, heights, QColor(0, 128, 0));
        // The library's bars take width, data, brush and pen from ours, so the two images can
        // differ only in how they are painted. Our bars must be removed last: removePlottable()
        // deletes them, and the lines before still read from them.
        if (!ours) {
            auto* library = new QCPBars(fig.xAxis, fig.yAxis);
            library->setWidthType(bars->widthType());
            library->setWidth(bars->width());
            library->data()->set(*bars->data());
            library->setBrush(bars->brush());
            library->setPen(bars->pen());
            library->setAntialiased(false);
            fig.removePlottable(bars);
        }
        fig.xAxis->setRange(x);
        fig.yAxis->setRange(y);
        return fig.toPixmap(600, 400).toImage();
    };
    // Each call builds its own figure, so nothing is shared between the two images. A share of
    // 0.001 of 600 x 400 pixels is 240 pixels.
    const QImage ours = render(true), library = render(false);
    // The same pixels, up to a border that lies within rounding of a pixel boundary.
    QVERIFY2(differing_share(ours, library) < 0.001, qPrintable(QString::number(differing_share(ours, library))));
}

void TestStatisticsCharts::legend_and_box_above_the_data_apart_data()
{
    // Rows pair a screen with a figure size. The first three are 5 x 3 inches at that screen's
    // resolution: 500 x 300 at 100 dpi, 400 x 240 at 80 and 350 x 210 at 70.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("figure");
    QTest::addColumn<bool>("shifted");  // whether the legend has to leave the upper left corner
    // The column's figures, 5 x 3 inches: both fit in the upper corners.
    QTest::newRow("wide") << QSize(2560, 1440) << QSize(500, 300) << false;
    QTest::newRow("medium") << QSize(1920, 1080) << QSize(400, 240) << false;
    QTest::newRow("narrow") << QSize(1366, 768) << QSize(350, 210) << false;
    // Narrower figures at the wide tier's large texts: the legend would cover the "D".
    QTest::newRow("wide tier, 300 px") << QSize(2560, 1440) << QSize(300, 300) << true;
    QTest::newRow("wide tier, 250 px, tall") << QSize(2560, 1440) << QSize(250, 420) << true;
}

// The legend and the "D ≈" box lie above every plottable; the box keeps its place near the upper
// right corner and the legend its upper left one, moved down under the box where they would meet.
void TestStatisticsCharts::legend_and_box_above_the_data_apart()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, figure);
    QFETCH(bool, shifted);
    set_screen_size_override(screen);
    StatisticsPanel panel;
    ChartFigure& fig = *panel.msd_fig();
    // The size is set before the update, so the chart places legend and box for this figure.
    fig.set_size(figure);
    const Walk walk = walk_of(MovementMode::BROWNIAN_2D, 300);
    panel.update_msd_plot(walk);
    fig.replot();
    RoundedTextItem* box = panel.msd_chart().estimate_box();
    QVERIFY(box && fig.legend->visible());
    // Layers are painted in the order of their index, so a higher index means drawn on top.
    for (int i = 0; i < fig.plottableCount(); ++i) {
        QVERIFY(box->layer()->index() > fig.plottable(i)->layer()->index());
        QVERIFY(fig.legend->layer()->index() > fig.plottable(i)->layer()->index());
    }
    const QRectF box_rect = QRectF(box->topLeft->pixelPosition(), box->bottomRight->pixelPosition()).normalized();
    const QRect legend = fig.legend->outerRect();
    // The legend is aligned in the inset layout's rectangle, while the box is placed by shares of
    // the whole axis rectangle, so each is measured against its own frame.
    const QRect inset = fig.axisRect()->insetLayout()->rect();
    const QRect area = fig.axisRect()->rect();
    // In an area 400 pixels wide the box ends 392 pixels from the left; one pixel is allowed for
    // rounding.
    QVERIFY(std::abs(box_rect.right() - (area.left() + 0.98 * area.width())) <= 1.0);
    QVERIFY(std::abs(box_rect.top() - (area.top() + 0.02 * area.height())) <= 1.0);
    // In its corner the legend would cover the box exactly in the rows that must shift.
    QCOMPARE(box_rect.intersects(QRect(inset.topLeft(), legend.size())), shifted);
    QVERIFY2(!box_rect.intersects(legend), qPrintable(QString("box %1,%2 %3x%4, legend %5,%6 %7x%8")
                                                          .arg(box_rect.x())
                                                          .arg(box_rect.y())
                                                          .arg(box_rect.width())
                                                          .arg(box_rect.height())
                                                          .arg(legend.x())
                                                          .arg(legend.y())
                                                          .arg(legend.width())
                                                          .arg(legend.height())));
    // The legend gives way downwards only, so its left edge is the same in all rows.
    QCOMPARE(legend.left(), inset.left());
    if (!shifted) {
        QCOMPARE(legend.top(), inset.top());
        return;
    }
    // Directly under the box, with a gap of at most 3 pixels.
    QVERIFY(legend.top() >= box_rect.bottom() && legend.top() <= box_rect.bottom() + 3);
    // A resize that makes room brings the legend back to its corner.
    fig.set_size(QSize(1400, figure.height()));
    // after_resize() is called by hand to place the legend anew for the new width, and the replot
    // then applies the layout that the last check reads.
    fig.after_resize();
    fig.replot();
    QCOMPARE(fig.legend->outerRect().topLeft(), fig.axisRect()->insetLayout()->rect().topLeft());
}

// Generates main() with an application object, which the panel's widgets need. The .moc include
// below belongs to the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestStatisticsCharts)
#include "test_statistics_charts.moc"
