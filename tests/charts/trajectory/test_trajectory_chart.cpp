// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory chart: its windows, equal scale through layout and resizes, the empty charts,
// the axes kind per mode, the 3D view's projection, the line raster against QPainter's and the
// chart library's own lines, incremental and progressive drawing against drawing from scratch.
#include "charts/kit/chart_style.h"
#include "support/chart_test_walks.h"
#include "support/movement_mode_metatype.h"
#include "charts/trajectory/path_plot.h"
#include "charts/kit/plot_limits.h"
#include "ui/screen.h"
#include "charts/kit/series_line.h"
#include "charts/trajectory/space_view.h"
#include "charts/trajectory/thick_line_raster.h"
#include "charts/trajectory/trajectory_chart.h"

#include <QPainter>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Interval)
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// A shown chart of a given size, redrawn from `walk` and laid out.
struct ShownChart {
    explicit ShownChart(QSize size = {700, 500})
    {
        chart.resize(size);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
    }
    void draw(const Walk& walk, int i = 0, int j = 1)
    {
        chart.update_trajectory_plot(walk, i, j);
        QCoreApplication::processEvents();
        chart.figure()->replot();
    }
    QImage image() { return chart.grab().toImage(); }
    TrajectoryChart chart;
};

void verify_equal_scale(ChartFigure& fig)
{
    const double ux = fig.xAxis->range().size() / fig.axisRect()->width();
    const double uy = fig.yAxis->range().size() / fig.axisRect()->height();
    QVERIFY2(std::abs(ux / uy - 1.0) < 1e-9, qPrintable(QString("ux %1 uy %2").arg(ux).arg(uy)));
}

// A line drawn by QPainter with a round-capped, round-joined pen: the independent reference for
// the raster every path and series is drawn with. `under` is the picture it is drawn over.
QImage painted_polyline(const QImage& under, const QList<QPointF>& points, const QPen& pen)
{
    QImage image = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen round(pen);
    round.setCapStyle(Qt::RoundCap);
    round.setJoinStyle(Qt::RoundJoin);
    p.setPen(round);
    p.drawPolyline(points.constData(), int(points.size()));
    return image;
}

// The chart library's own line through the same points with the same pen, every point kept:
// the reference for the lines we draw in a chart, as the library's bars are for our bars.
QCPCurve* library_line(ChartFigure& fig, const QList<QPointF>& points, QPen pen)
{
    auto* curve = new QCPCurve(fig.xAxis, fig.yAxis);
    QVector<double> xs, ys;
    for (const QPointF& p : points) xs.append(p.x()), ys.append(p.y());
    curve->setData(xs, ys);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    curve->setPen(pen);
    return curve;
}

// How a blue line compares with the reference, both drawn over `under`: the coverage of each pixel
// is read back from the red channel, which the line scales by 1 - alpha * coverage. A line one
// pixel off differs by more than 0.3 in a fifth to two thirds of its pixels, a line one pixel
// wider has a fifth to a third more ink.
struct LineAgreement {
    double off_share = 0;  // share of the line's pixels whose coverage differs by more than 0.3
    double ink_ratio = 0;  // total coverage over the reference's: the line's width times its length
    QString text() const
    {
        return QStringLiteral("%1 of the line's pixels off, ink ratio %2")
            .arg(off_share, 0, 'f', 4)
            .arg(ink_ratio, 0, 'f', 3);
    }
};

LineAgreement compare_lines(const QImage& ours, const QImage& reference, const QImage& under, double alpha)
{
    double ink = 0, reference_ink = 0;
    long line = 0, off = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const double u = std::max(1, qRed(under.pixel(x, y)));
            const double c = (u - qRed(ours.pixel(x, y))) / (u * alpha);
            const double r = (u - qRed(reference.pixel(x, y))) / (u * alpha);
            ink += c;
            reference_ink += r;
            if (std::max(c, r) > 0.05) {
                ++line;
                off += std::abs(c - r) > 0.3;
            }
        }
    return {double(off) / double(std::max(1L, line)), ink / reference_ink};
}

void verify_agreement(const LineAgreement& a, double most_off = 0.12)
{
    QVERIFY2(a.off_share < most_off, qPrintable(a.text()));
    QVERIFY2(std::abs(a.ink_ratio - 1.0) < 0.15, qPrintable(a.text()));
}

void verify_contains(ChartFigure& fig, const PathPlot& path)
{
    for (std::size_t k = 0; k < path.size(); ++k) {
        QVERIFY(fig.xAxis->range().contains(path.point(k).x()));
        QVERIFY(fig.yAxis->range().contains(path.point(k).y()));
    }
}

}  // namespace

class TestTrajectoryChart : public QObject {
    Q_OBJECT
private slots:
    void init() { set_screen_size_override(QSize(1728, 1080)); }

    void square_window_data();
    void square_window();
    void cube_window_sides();
    void equal_scale_after_layout_and_resize_data();
    void equal_scale_after_layout_and_resize();
    void empty_chart_data();
    void empty_chart();
    void time_series_is_tight_and_retimed();
    void projection_labels_and_axes_kind();
    void thick_line_matches_the_painter_data();
    void thick_line_matches_the_painter();
    void plane_path_matches_the_library_line();
    void space_view_projection_data();
    void space_view_projection();
    void space_view_draws_the_path_where_it_projects();
    void incremental_drawing_equals_drawing_at_once_data();
    void incremental_drawing_equals_drawing_at_once();
    void progressive_rebuild_equals_drawing_at_once_data();
    void progressive_rebuild_equals_drawing_at_once();
    void stretched_picture_shows_the_path_data();
    void stretched_picture_shows_the_path();
    void rebuild_interrupted_safely();
    void rebuild_finishes_on_its_own_data();
    void rebuild_finishes_on_its_own();
    void view_survives_redraws();
    void dense_series_equals_line_through_every_record_data();
    void dense_series_equals_line_through_every_record();
    void points_far_outside_the_ranges_are_clipped();
};

void TestTrajectoryChart::square_window_data()
{
    QTest::addColumn<Interval>("x");
    QTest::addColumn<Interval>("y");
    QTest::addColumn<Interval>("wx");
    QTest::addColumn<Interval>("wy");
    QTest::newRow("single record") << Interval{0.3, 0.3} << Interval{-0.4, -0.4} << Interval{-0.2, 0.8}
                                   << Interval{-0.9, 0.1};
    QTest::newRow("2 by 1") << Interval{0, 2} << Interval{0, 1} << Interval{-0.1, 2.1} << Interval{-0.6, 1.6};
    QTest::newRow("pad floor") << Interval{0, 0.5} << Interval{0, 0.2} << Interval{-0.05, 0.55} << Interval{-0.2, 0.4};
    QTest::newRow("constant x") << Interval{1, 1} << Interval{0, 3} << Interval{-1, 3} << Interval{-0.5, 3.5};
}

void TestTrajectoryChart::square_window()
{
    QFETCH(Interval, x);
    QFETCH(Interval, y);
    QFETCH(Interval, wx);
    QFETCH(Interval, wy);
    const PlaneWindow w = ::square_window(x, y);
    QVERIFY(std::abs(w.x.lo - wx.lo) < 1e-12 && std::abs(w.x.hi - wx.hi) < 1e-12);
    QVERIFY(std::abs(w.y.lo - wy.lo) < 1e-12 && std::abs(w.y.hi - wy.hi) < 1e-12);
}

void TestTrajectoryChart::cube_window_sides()
{
    const auto cube = cube_window({Interval{0, 4}, Interval{1, 3}, Interval{-1, 0}});
    for (const Interval& axis : cube) QCOMPARE(axis.size(), 4.4);
    QCOMPARE(cube[1].centre(), 2.0);
    QCOMPARE(cube[2].centre(), -0.5);
    const auto single = cube_window({Interval{1, 1}, Interval{2, 2}, Interval{3, 3}});
    QCOMPARE(single[0].lo, 0.5);
    QCOMPARE(single[2].hi, 3.5);
}

void TestTrajectoryChart::equal_scale_after_layout_and_resize_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("tick");
    const QSize medium(1728, 1080);
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2 << 400 << medium << 100.0 << 12.0;
    QTest::newRow("2D single record") << MovementMode::BROWNIAN_2D << 2 << 1 << medium << 100.0 << 12.0;
    QTest::newRow("8D projection") << MovementMode::BROWNIAN_8D << 8 << 400 << medium << 100.0 << 12.0;
    QTest::newRow("3D walk on plane axes") << MovementMode::CUSTOM << 3 << 400 << medium << 100.0 << 12.0;
    QTest::newRow("empty") << MovementMode::BROWNIAN_2D << 2 << 0 << medium << 100.0 << 12.0;
    QTest::newRow("2D, wide") << MovementMode::BROWNIAN_2D << 2 << 400 << QSize(2560, 1440) << 120.0 << 14.0;
    QTest::newRow("2D, narrow") << MovementMode::BROWNIAN_2D << 2 << 400 << QSize(1366, 768) << 80.0 << 10.0;
}

void TestTrajectoryChart::equal_scale_after_layout_and_resize()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, dimension);
    QFETCH(int, steps);
    QFETCH(QSize, screen);
    QFETCH(double, dpi);
    QFETCH(double, tick);
    set_screen_size_override(screen);
    const Walk walk = walk_of(mode, steps, dimension);
    ShownChart shown;
    shown.draw(walk, 2, 5);
    ChartFigure& fig = *shown.chart.figure();
    QCOMPARE(fig.dpi(), dpi);
    QCOMPARE(shown.chart.space_view()->dpi(), dpi);
    QCOMPARE(fig.xAxis->tickLabelFont().pixelSize(), int(std::lround(tick * dpi / 72.0)));
    QCOMPARE(fig.title_element()->font().pixelSize(), int(std::lround(14 * dpi / 72.0)));
    verify_equal_scale(fig);
    verify_contains(fig, *shown.chart.path());
    for (QSize size : {QSize(420, 760), QSize(900, 300)}) {
        shown.chart.resize(size);
        QCoreApplication::processEvents();
        fig.replot();
        verify_equal_scale(fig);
        verify_contains(fig, *shown.chart.path());
    }
}

void TestTrajectoryChart::empty_chart_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<bool>("equal");
    QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1 << false;
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2 << true;
    QTest::newRow("3D on plane axes") << MovementMode::CUSTOM << 3 << true;
    QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8 << true;
}

void TestTrajectoryChart::empty_chart()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, dimension);
    QFETCH(bool, equal);
    ShownChart shown;
    Walk walk = walk_of(mode, 30, dimension);
    shown.draw(walk);
    walk.reset();
    shown.draw(walk);
    ChartFigure& fig = *shown.chart.figure();
    QCOMPARE(fig.xAxis->label(), QString());
    QCOMPARE(fig.yAxis->label(), QString());
    QCOMPARE(fig.title_element()->text(), QStringLiteral("Траектория частицы"));
    QVERIFY(fig.xAxis->grid()->visible());
    QVERIFY(!shown.chart.path()->visible() && !shown.chart.series()->visible());
    QVERIFY(!shown.chart.end_marker()->visible());
    if (equal) {
        verify_equal_scale(fig);
        QVERIFY(fig.xAxis->range().lower <= -10 && fig.xAxis->range().upper >= 10);
        QVERIFY(fig.yAxis->range().lower <= -10 && fig.yAxis->range().upper >= 10);
        QVERIFY(std::abs(fig.xAxis->range().lower + 10) < 1e-9 || std::abs(fig.yAxis->range().lower + 10) < 1e-9);
    } else {
        QCOMPARE(fig.xAxis->range(), QCPRange(0, 10));
        QCOMPARE(fig.yAxis->range(), QCPRange(-10, 10));
    }
}

void TestTrajectoryChart::time_series_is_tight_and_retimed()
{
    Walk walk = walk_of(MovementMode::BROWNIAN_1D, 10);
    ShownChart shown;
    shown.draw(walk);
    ChartFigure& fig = *shown.chart.figure();
    const auto& xs = walk.trajectory_flat();
    QCOMPARE(fig.xAxis->range(), QCPRange(0, 0.9));
    QCOMPARE(fig.yAxis->range(),
             QCPRange(*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end())));
    QCOMPARE(fig.xAxis->label(), QStringLiteral("Время"));
    QCOMPARE(fig.yAxis->label(), QStringLiteral("Координата X"));
    QVERIFY(!shown.chart.end_marker()->visible());
    QCOMPARE(shown.chart.series()->pen().color().alpha(), 179);
    QCOMPARE(shown.chart.series()->pen().widthF(), fig.px(2.0));

    walk.set_dt(0.5);  // all records are re-timed at the next redraw
    shown.draw(walk);
    QCOMPARE(fig.xAxis->range(), QCPRange(0, 4.5));
    QCOMPARE(shown.chart.series()->time(3), 1.5);

    // A single record gets a non-empty range around it.
    const Walk one = walk_of(MovementMode::BROWNIAN_1D, 1);
    shown.draw(one);
    QVERIFY(fig.xAxis->range().size() > 0 && fig.xAxis->range().contains(0.0));
    QVERIFY(fig.yAxis->range().size() > 0 && fig.yAxis->range().contains(one.trajectory_flat()[0]));
}

void TestTrajectoryChart::projection_labels_and_axes_kind()
{
    ShownChart shown;
    const Walk eight = walk_of(MovementMode::BROWNIAN_8D, 50);
    shown.draw(eight, 3, 3);
    QCOMPARE(shown.chart.figure()->xAxis->label(), QStringLiteral("X3"));
    QCOMPARE(shown.chart.figure()->yAxis->label(), QStringLiteral("X3"));
    const QPointF last = shown.chart.path()->point(49);
    QCOMPARE(last.x(), last.y());  // the diagonal
    QCOMPARE(last.x(), eight.trajectory(49)[3]);
    QCOMPARE(shown.chart.end_marker()->data()->at(0)->key, last.x());

    const Walk space = walk_of(MovementMode::BROWNIAN_3D, 50);
    shown.draw(space);
    QVERIFY(shown.chart.shows_space_view());
    QVERIFY(shown.chart.space_view()->shows_axis_labels());
    double extent_max = 0;
    for (int c = 0; c < 3; ++c) {
        double lo = 1e300, hi = -1e300;
        for (std::size_t k = 0; k < 50; ++k) {
            lo = std::min(lo, space.trajectory(k)[c]);
            hi = std::max(hi, space.trajectory(k)[c]);
        }
        extent_max = std::max(extent_max, hi - lo);
        QVERIFY(std::abs(shown.chart.space_view()->limits()[c].centre() - (lo + hi) / 2) < 1e-12);
    }
    for (const Interval& axis : shown.chart.space_view()->limits())
        QVERIFY(std::abs(axis.size() - 1.1 * extent_max) < 1e-12);

    // The same 3D walk under CUSTOM goes back to the plane axes, first two coordinates.
    Walk custom = walk_of(MovementMode::BROWNIAN_3D, 50);
    custom.set_mode(MovementMode::CUSTOM);
    shown.draw(custom);
    QVERIFY(!shown.chart.shows_space_view());
    QCOMPARE(shown.chart.path()->point(49).y(), custom.trajectory(49)[1]);
    QCOMPARE(shown.chart.figure()->xAxis->label(), QStringLiteral("X"));

    Walk empty3d = walk_of(MovementMode::BROWNIAN_3D, 0);
    shown.draw(empty3d);
    QVERIFY(!shown.chart.space_view()->shows_axis_labels());
    for (const Interval& axis : shown.chart.space_view()->limits()) QCOMPARE(axis, (Interval{-10, 10}));
}

void TestTrajectoryChart::thick_line_matches_the_painter_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("alpha");
    const double two_pt = 2.0 * 100.0 / 72.0;  // the paths' 2 pt at 100 dpi
    QTest::newRow("horizontal on pixel centres") << QList<QPointF>{{10.5, 40.5}, {150.5, 40.5}} << two_pt << 1.0;
    QTest::newRow("horizontal between rows") << QList<QPointF>{{10, 40}, {150, 40}} << two_pt << 1.0;
    QTest::newRow("vertical, 1 px") << QList<QPointF>{{40.3, 10}, {40.3, 110}} << 1.0 << 1.0;
    QTest::newRow("shallow") << QList<QPointF>{{5, 10}, {155, 52.7}} << two_pt << 1.0;
    QTest::newRow("diagonal") << QList<QPointF>{{10, 10}, {110, 110}} << two_pt << 1.0;
    QTest::newRow("steep, 5 px") << QList<QPointF>{{60.2, 5}, {83.9, 115}} << 5.0 << 1.0;
    // Wide pens reach far from the skeleton: nothing but the line may be inked in their tiles.
    QTest::newRow("short, 6 px") << QList<QPointF>{{20.5, 30}, {45, 41.3}} << 6.0 << 1.0;
    QTest::newRow("bent, 11 px") << QList<QPointF>{{30, 90}, {70, 30}, {120, 95}} << 11.0 << 0.5;
    QTest::newRow("zigzag with sharp turns")
        << QList<QPointF>{{10, 100}, {40, 20}, {70, 100}, {100, 20}, {130, 100}, {150, 60}} << 4.0 << 1.0;
    QList<QPointF> walk{{80, 60}};
    Rng rng(3);
    std::normal_distribution<double> normal(0.0, 6.0);
    for (int k = 0; k < 400; ++k)
        walk.append({std::clamp(walk.back().x() + normal(rng), 8.0, 152.0),
                     std::clamp(walk.back().y() + normal(rng), 8.0, 112.0)});
    QTest::newRow("translucent walk crossing itself") << walk << two_pt << 0.5;
    QTest::newRow("walk, 1 px") << walk << 1.0 << 1.0;
}

// The raster against QPainter's own antialiased line with the same pen: the same place, the same
// width, the same ends and corners, crossings composited once.
void TestTrajectoryChart::thick_line_matches_the_painter()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, width);
    QFETCH(double, alpha);
    QColor colour(0, 0, 255);
    colour.setAlphaF(alpha);
    QImage white(160, 120, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);

    ThickLineRaster raster;
    raster.reset(white.size(), width, colour);
    raster.add_polyline(points.constData(), std::size_t(points.size()));
    QImage ours = white;
    {
        QPainter p(&ours);
        raster.paint(p, QPointF(0, 0));
    }
    verify_agreement(compare_lines(ours, painted_polyline(white, points, QPen(colour, width)), white, alpha));
}

// The plane path inside a chart lies where the chart library draws the same line: at the pixels
// the axes give its records, as the end marker and the fit lines.
void TestTrajectoryChart::plane_path_matches_the_library_line()
{
    const Walk walk = walk_of(MovementMode::BROWNIAN_2D, 300);
    ChartFigure fig(100.0);
    fig.set_size(QSize(600, 400));
    auto* path = new PathPlot(fig.xAxis, fig.yAxis);
    const QPen pen(QColor(0, 0, 255, 128), fig.px(2.0));
    path->setPen(pen);
    path->sync(walk.trajectory_flat(), 2, 0, 1);
    fig.xAxis->setRange(with_default_margins({path->x_extent().lo, path->x_extent().hi}));
    fig.yAxis->setRange(with_default_margins({path->y_extent().lo, path->y_extent().hi}));
    const QImage ours = fig.toPixmap(600, 400).toImage();
    path->setVisible(false);
    const QImage under = fig.toPixmap(600, 400).toImage();
    QList<QPointF> points;
    for (std::size_t k = 0; k < path->size(); ++k) points.append(path->point(k));
    library_line(fig, points, pen);
    verify_agreement(compare_lines(ours, fig.toPixmap(600, 400).toImage(), under, pen.color().alphaF()));
}

void TestTrajectoryChart::space_view_projection_data()
{
    // Orthographic view of the empty cube -10..10: a point at 10 on one axis lies half the box's
    // scale from the centre, along that axis's direction on screen (y grows downwards).
    QTest::addColumn<double>("elevation");
    QTest::addColumn<double>("azimuth");
    QTest::addColumn<QList<double>>("point");
    QTest::addColumn<QPointF>("offset");  // in half scales
    const double s = std::sqrt(3.0) / 2.0;
    QTest::newRow("front: x to the right") << 0.0 << -90.0 << QList<double>{10, 0, 0} << QPointF(1, 0);
    QTest::newRow("front: y along the view") << 0.0 << -90.0 << QList<double>{0, 10, 0} << QPointF(0, 0);
    QTest::newRow("front: z up") << 0.0 << -90.0 << QList<double>{0, 0, 10} << QPointF(0, -1);
    QTest::newRow("side: y to the right") << 0.0 << 0.0 << QList<double>{0, 10, 0} << QPointF(1, 0);
    QTest::newRow("side: x along the view") << 0.0 << 0.0 << QList<double>{10, 0, 0} << QPointF(0, 0);
    QTest::newRow("back: x to the left") << 0.0 << 90.0 << QList<double>{10, 0, 0} << QPointF(-1, 0);
    QTest::newRow("from above: y up") << 90.0 << -90.0 << QList<double>{0, 10, 0} << QPointF(0, -1);
    QTest::newRow("from above: z along the view") << 90.0 << -90.0 << QList<double>{0, 0, -10} << QPointF(0, 0);
    QTest::newRow("from below: y down") << -90.0 << -90.0 << QList<double>{0, 10, 0} << QPointF(0, 1);
    QTest::newRow("default view, x") << 30.0 << -60.0 << QList<double>{10, 0, 0} << QPointF(s, 0.25);
    QTest::newRow("default view, y") << 30.0 << -60.0 << QList<double>{0, 10, 0} << QPointF(0.5, -s / 2);
    QTest::newRow("default view, z") << 30.0 << -60.0 << QList<double>{0, 0, 10} << QPointF(0, -s);
    QTest::newRow("default view, corner")
        << 30.0 << -60.0 << QList<double>{-10, -10, -10} << QPointF(-s - 0.5, -0.25 + s / 2 + s);
}

void TestTrajectoryChart::space_view_projection()
{
    QFETCH(double, elevation);
    QFETCH(double, azimuth);
    QFETCH(QList<double>, point);
    QFETCH(QPointF, offset);
    // At 72 dpi a point is a pixel: the title takes 28 px, leaving a 600 x 600 plot whose centre is
    // (300, 328) and whose box spans 0.85 * 600 / sqrt(3) px per cube side.
    SpaceView view(72.0);
    view.resize(600, 628);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.set_view(elevation, azimuth);
    const double half = 0.5 * 0.85 * 600 / std::sqrt(3.0);
    const QPointF expected = QPointF(300, 328) + offset * half;
    const QPointF got = view.project({point[0], point[1], point[2]});
    QVERIFY2(std::abs(got.x() - expected.x()) < 1e-9 && std::abs(got.y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("(%1, %2), expected (%3, %4)")
                            .arg(got.x())
                            .arg(got.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

// The path in space is drawn through the projected records: on the segment between them the view
// is blue, a few pixels beside it not, and the end point is red.
void TestTrajectoryChart::space_view_draws_the_path_where_it_projects()
{
    Walk walk = walk_of(MovementMode::BROWNIAN_3D, 2);
    ShownChart shown;
    shown.draw(walk);
    SpaceView& view = *shown.chart.space_view();
    const auto at = [&](std::size_t k) {
        const auto p = walk.trajectory(k);
        return view.project({p[0], p[1], p[2]});
    };
    const QImage image = view.grab().toImage();
    const QPointF a = at(0), b = at(1);
    QVERIFY(QLineF(a, b).length() > 40);
    const QPointF normal = QLineF(a, b).normalVector().unitVector().p2() - a;
    const auto bluish = [&](QPointF p) {
        const QColor c = image.pixelColor(p.toPoint());
        return c.blue() - c.red() > 60;
    };
    for (double t : {0.25, 0.4, 0.6}) {
        const QPointF on = a + t * (b - a);
        QVERIFY2(bluish(on), qPrintable(QStringLiteral("%1, %2").arg(on.x()).arg(on.y())));
        QVERIFY(!bluish(on + 8 * normal) && !bluish(on - 8 * normal));
    }
    const QColor end = image.pixelColor(b.toPoint());
    QVERIFY(end.red() > 200 && end.green() < 80 && end.blue() < 80);
}

void TestTrajectoryChart::incremental_drawing_equals_drawing_at_once_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<bool>("in_place");
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << false;
    QTest::newRow("1D") << MovementMode::BROWNIAN_1D << false;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D << false;
    QTest::newRow("8D") << MovementMode::BROWNIAN_8D << false;
    QTest::newRow("2D read in place") << MovementMode::BROWNIAN_2D << true;
    QTest::newRow("1D read in place") << MovementMode::BROWNIAN_1D << true;
    QTest::newRow("8D read in place") << MovementMode::BROWNIAN_8D << true;
}

void TestTrajectoryChart::incremental_drawing_equals_drawing_at_once()
{
    QFETCH(MovementMode, mode);
    QFETCH(bool, in_place);
    Walk walk = walk_of(mode, 0);
    Rng rng(11);
    ShownChart growing;
    if (in_place) growing.chart.read_records_in_place();
    for (int k = 0; k < 600; ++k) {
        walk.step(rng);
        growing.chart.update_trajectory_plot(walk, 0, 1);
        if (k % 7 == 0) growing.draw(walk);  // some redraws render, as when steps outrun the screen
    }
    growing.draw(walk);
    ShownChart at_once;
    at_once.draw(walk);
    const QImage a = growing.image(), b = at_once.image();
    QVERIFY(differing_share(a, b) < 0.002);
    if (mode == MovementMode::BROWNIAN_2D) QVERIFY(growing.chart.path()->rebuild_count() > 1);
}

void TestTrajectoryChart::progressive_rebuild_equals_drawing_at_once_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<bool>("in_place");
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << false;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D << false;
    QTest::newRow("8D read in place") << MovementMode::BROWNIAN_8D << true;
}

// New limits are rebuilt a slice per redraw while the old picture is shown stretched; once the
// rebuild has caught up, the picture is the one drawn at once.
void TestTrajectoryChart::progressive_rebuild_equals_drawing_at_once()
{
    QFETCH(MovementMode, mode);
    QFETCH(bool, in_place);
    Walk walk = walk_of(mode, 3000);
    Rng rng(13);
    ShownChart growing;
    if (in_place) growing.chart.read_records_in_place();
    growing.chart.path()->set_rebuild_slice(150, 1e6);
    growing.chart.space_view()->set_rebuild_slice(150, 1e6);
    const auto redraw = [&] {
        growing.draw(walk);
        growing.chart.space_view()->repaint();
    };
    const auto stretched = [&] {
        return growing.chart.path()->shows_stretched() || growing.chart.space_view()->shows_stretched();
    };
    redraw();
    const double dt = walk.dt();
    int stretched_redraws = 0;
    for (int k = 0; k < 300; ++k) {
        // Long steps now and then reach new extremes: the limits move, often during a rebuild.
        walk.set_dt(k % 40 == 0 ? 30 * dt : dt);
        walk.step(rng);
        redraw();
        stretched_redraws += stretched();
    }
    QVERIFY2(stretched_redraws > 20, qPrintable(QString::number(stretched_redraws)));
    for (int k = 0; k < 200 && stretched(); ++k) redraw();
    QVERIFY(!stretched());
    ShownChart at_once;
    at_once.draw(walk);
    at_once.chart.space_view()->repaint();
    const QImage a = growing.image(), b = at_once.image();
    QVERIFY2(differing_share(a, b) < 0.002, qPrintable(QString::number(differing_share(a, b))));
}

void TestTrajectoryChart::stretched_picture_shows_the_path_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D;
}

// While a rebuild is under way the old picture, scaled to the new limits, and the records it lacks
// show the path where the rebuilt picture will: nearly every inked pixel of either lies within a
// pixel of ink in the other, the long new segment included.
void TestTrajectoryChart::stretched_picture_shows_the_path()
{
    QFETCH(MovementMode, mode);
    Walk walk = walk_of(mode, 3000);
    Rng rng(29);
    ShownChart growing;
    growing.chart.path()->set_rebuild_slice(1, 1e6);
    growing.chart.space_view()->set_rebuild_slice(1, 1e6);
    const auto redraw = [&] {
        growing.draw(walk);
        growing.chart.space_view()->repaint();
    };
    redraw();
    const double dt = walk.dt();
    walk.set_dt(100 * dt);
    walk.step(rng);
    walk.set_dt(dt);
    for (int k = 0; k < 5; ++k) walk.step(rng);
    redraw();
    QVERIFY(growing.chart.path()->shows_stretched() || growing.chart.space_view()->shows_stretched());
    ShownChart at_once;
    at_once.draw(walk);
    at_once.chart.space_view()->repaint();
    const QImage stretched = growing.image(), rebuilt = at_once.image();
    QCOMPARE(stretched.size(), rebuilt.size());
    // Path pixels: clearly bluer than they are red (the grid is grey, the end marker red).
    const auto blue = [](const QImage& image, int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qBlue(c) > qRed(c) + 40;
    };
    const auto near_blue = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.rect().contains(x + dx, y + dy) && blue(image, x + dx, y + dy)) return true;
        return false;
    };
    long ink[2] = {0, 0}, lone[2] = {0, 0};
    for (int y = 0; y < stretched.height(); ++y)
        for (int x = 0; x < stretched.width(); ++x) {
            if (blue(stretched, x, y)) {
                ++ink[0];
                lone[0] += !near_blue(rebuilt, x, y);
            }
            if (blue(rebuilt, x, y)) {
                ++ink[1];
                lone[1] += !near_blue(stretched, x, y);
            }
        }
    const QString text =
        QString("inked %1 / %2, without a counterpart %3 / %4").arg(ink[0]).arg(ink[1]).arg(lone[0]).arg(lone[1]);
    QVERIFY2(ink[0] > 500 && ink[1] > 500, qPrintable(text));
    QVERIFY2(lone[0] < ink[0] / 50 && lone[1] < ink[1] / 20, qPrintable(text));
}

// A reset, a change between the plane and the 3D view, a resize or the chart's end while a rebuild
// is under way leave nothing behind that a later redraw or the chart's end could trip over.
void TestTrajectoryChart::rebuild_interrupted_safely()
{
    for (const MovementMode mode : {MovementMode::BROWNIAN_2D, MovementMode::BROWNIAN_3D}) {
        const MovementMode other =
            mode == MovementMode::BROWNIAN_2D ? MovementMode::BROWNIAN_3D : MovementMode::BROWNIAN_2D;
        Walk walk = walk_of(mode, 4000);
        Rng rng(17);
        auto shown = std::make_unique<ShownChart>();
        shown->chart.read_records_in_place();
        shown->chart.path()->set_rebuild_slice(100, 1e6);
        shown->chart.space_view()->set_rebuild_slice(100, 1e6);
        const auto redraw = [&] {
            shown->draw(walk);
            shown->chart.space_view()->repaint();
        };
        const auto stretched = [&] {
            return shown->chart.path()->shows_stretched() || shown->chart.space_view()->shows_stretched();
        };
        const auto jump = [&] {
            walk.set_dt(100.0);
            walk.step(rng);
            walk.set_dt(0.1);
            redraw();
            QVERIFY(stretched());
        };
        redraw();
        jump();
        // A reset: the records shrink under the rebuild.
        walk.reset();
        redraw();
        QVERIFY(!stretched());
        for (int k = 0; k < 4000; ++k) walk.step(rng);
        redraw();
        jump();
        // The other kind of axes, and back; the walk is emptied by the change of dimension.
        walk.set_mode(other);
        walk.set_dimension(traits(other).dimension);
        redraw();
        for (int k = 0; k < 4000; ++k) walk.step(rng);
        redraw();
        jump();
        walk.set_mode(mode);
        walk.set_dimension(traits(mode).dimension);
        for (int k = 0; k < 4000; ++k) walk.step(rng);
        redraw();
        jump();
        // A new size, then the chart's end, with the rebuild's next redraw still pending.
        shown->chart.resize(640, 480);
        redraw();
        jump();
        shown.reset();
        QTest::qWait(50);
    }
}

void TestTrajectoryChart::rebuild_finishes_on_its_own_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D;
}

// Under the default slice, new limits over more records than one redraw can take in are rebuilt
// a frame at a time with no redraw asked for from outside, and the picture then swaps to the
// rebuilt raster: the one drawn at once, after a single rebuild.
void TestTrajectoryChart::rebuild_finishes_on_its_own()
{
    QFETCH(MovementMode, mode);
    Walk walk = walk_of(mode, 1000000);
    Rng rng(31);
    ShownChart growing;
    const auto redraw = [&] {
        growing.draw(walk);
        growing.chart.space_view()->repaint();
    };
    const auto stretched = [&] {
        return growing.chart.path()->shows_stretched() || growing.chart.space_view()->shows_stretched();
    };
    const auto rebuilds = [&] {
        return growing.chart.path()->rebuild_count() + growing.chart.space_view()->rebuild_count();
    };
    redraw();
    QVERIFY(!stretched());
    const long long before = rebuilds();
    const double dt = walk.dt();
    walk.set_dt(5000 * dt);  // far beyond the walk so far
    walk.step(rng);
    walk.set_dt(dt);
    redraw();
    QVERIFY(stretched());
    QTRY_VERIFY_WITH_TIMEOUT(!stretched(), 20000);
    QCOMPARE(rebuilds(), before + 1);
    ShownChart at_once;
    at_once.draw(walk);
    at_once.chart.space_view()->repaint();
    const QImage a = growing.image(), b = at_once.image();
    QVERIFY2(differing_share(a, b) < 0.002, qPrintable(QString::number(differing_share(a, b))));
}

void TestTrajectoryChart::view_survives_redraws()
{
    ShownChart shown;
    Walk walk = walk_of(MovementMode::BROWNIAN_3D, 20);
    shown.draw(walk);
    SpaceView& view = *shown.chart.space_view();
    QCOMPARE(view.elevation(), SpaceView::default_elevation);
    QCOMPARE(view.azimuth(), SpaceView::default_azimuth);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 140), view.mapToGlobal(QPointF(160, 140)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QCOMPARE(view.elevation(), 50.0);
    QCOMPARE(view.azimuth(), -90.0);
    walk.reset();
    shown.draw(walk);
    QCOMPARE(view.elevation(), 50.0);
}

void TestTrajectoryChart::dense_series_equals_line_through_every_record_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("records");
    QTest::newRow("random walk") << 0 << 5000;
    QTest::newRow("smooth growth") << 1 << 5000;
    QTest::newRow("jumps and flat stretches") << 2 << 5000;
    QTest::newRow("random walk, fewer records than columns") << 0 << 400;
}

// A series with far more records than pixel columns is drawn column by column: the same picture as
// the line through every record drawn by the same raster, and in the place and of the width of the
// chart library's line through every record.
void TestTrajectoryChart::dense_series_equals_line_through_every_record()
{
    QFETCH(int, shape);
    QFETCH(int, records);
    std::vector<double> values(std::size_t(records), 0.0), flat;
    Rng rng(5);
    std::normal_distribution<double> normal;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (shape == 0) values[k] = (k ? values[k - 1] : 0.0) + normal(rng);
        if (shape == 1) values[k] = 40.0 * double(k) / double(records) + 0.05 * normal(rng);
        if (shape == 2) values[k] = (k / (values.size() / 7)) % 2 ? 40.0 : double(k % 7);
        flat.push_back(0.1 * double(k));
        flat.push_back(values[k]);
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    ChartFigure fig(100.0);
    fig.set_size(QSize(600, 400));
    fig.xAxis->setRange(0, 0.1 * (records - 1));
    fig.yAxis->setRange(*lo - 1, *hi + 1);
    const QPen pen(QColor(0, 0, 255, 179), fig.px(2.0));
    const auto render = [&](QCPAbstractPlottable* line) {
        const QImage image = fig.toPixmap(600, 400).toImage();
        line->setVisible(false);
        return image;
    };
    auto* series = new SeriesLine(fig.xAxis, fig.yAxis);
    series->sync_uniform(values, 0.1);
    series->setPen(pen);
    const QImage columns = render(series);
    auto* path = new PathPlot(fig.xAxis, fig.yAxis);
    path->sync(flat, 2, 0, 1);
    path->setPen(pen);
    const QImage every_record = render(path);
    const QImage under = fig.toPixmap(600, 400).toImage();
    QList<QPointF> points;
    for (std::size_t k = 0; k < values.size(); ++k) points.append({0.1 * double(k), values[k]});
    const QImage library = render(library_line(fig, points, pen));
    // Antialiasing differs at the tips of the columns; the same line one pixel off differs in over
    // 2 % of the pixels.
    QVERIFY2(differing_share(columns, every_record) < 0.012,
             qPrintable(QString::number(differing_share(columns, every_record))));
    // The column extents stand for the union of many short thick segments: their rims differ more.
    verify_agreement(compare_lines(columns, library, under, pen.color().alphaF()), 0.2);
}

// Records far outside the shown ranges (a zoomed view, a detached copy) are clipped, not
// converted to pixel indices that overflow; the part inside is still drawn.
void TestTrajectoryChart::points_far_outside_the_ranges_are_clipped()
{
    std::vector<double> values(5000, 0.0), flat{0, 0, 1e300, -1e300, -3e15, 2e9, 5, 5};
    values[2000] = 1e300;
    values[3000] = -1e300;
    ChartFigure fig(100.0);
    fig.set_size(QSize(400, 300));
    auto* series = new SeriesLine(fig.xAxis, fig.yAxis);
    series->sync_uniform(values, 0.1);
    auto* path = new PathPlot(fig.xAxis, fig.yAxis);
    path->sync(flat, 2, 0, 1);
    const QPen pen(QColor(0, 0, 255), fig.px(2.0));
    series->setPen(pen);
    path->setPen(pen);
    // Wherever the view lies, the series' flat part shows along y = 0 at a time it covers.
    for (const auto& [x, t] :
         {std::pair{QCPRange(-10, 10), 5.0}, {QCPRange(-1e12, 1e12), 250.0}, {QCPRange(240, 260), 250.0}}) {
        fig.xAxis->setRange(x);
        fig.yAxis->setRange(-10, 10);
        const QImage image = fig.toPixmap(400, 300).toImage();
        const QColor at(image.pixel(int(fig.xAxis->coordToPixel(t)), int(fig.yAxis->coordToPixel(0))));
        QVERIFY2(at.blue() > 200 && at.red() < 100,
                 qPrintable(QString("%1..%2: %3").arg(x.lower).arg(x.upper).arg(at.name())));
    }
    fig.xAxis->setRange(0, 500);
    fig.yAxis->setRange(-10, 10);
    const QImage image = fig.toPixmap(400, 300).toImage();
    // The flat part of the series runs along y = 0, and the path leaves the origin towards
    // (1e300, -1e300) in its true direction: steeply, as the axes' scales are.
    const QColor level(image.pixel(int(fig.xAxis->coordToPixel(100)), int(fig.yAxis->coordToPixel(0))));
    QCOMPARE(level, QColor(0, 0, 255));
    const QPoint on_path(int(fig.xAxis->coordToPixel(5)), int(fig.yAxis->coordToPixel(-5)));
    QVERIFY(QColor(image.pixel(on_path)).blue() > 200 && QColor(image.pixel(on_path)).red() < 100);
    QCOMPARE(QColor(image.pixel(on_path + QPoint(40, 0))), QColor(Qt::white));
}

QTEST_MAIN(TestTrajectoryChart)
#include "test_trajectory_chart.moc"
