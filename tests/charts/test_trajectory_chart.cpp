// The trajectory chart: its windows, equal scale through layout and resizes, the empty charts,
// the axes kind per mode, and incremental drawing against drawing from scratch.
#include "charts/chart_style.h"
#include "support/chart_test_walks.h"
#include "support/movement_mode_metatype.h"
#include "charts/path_plot.h"
#include "charts/plot_limits.h"
#include "ui/screen.h"
#include "charts/series_line.h"
#include "charts/space_view.h"
#include "charts/trajectory_chart.h"

#include <QtTest>

// Feeds generated walks to a TrajectoryChart and checks the axis ranges, labels, visible parts and
// rendered pixels that result. Most slots fetch a table row, build a walk and pass it to
// ShownChart::draw, which updates the chart, lets pending events run and replots before anything
// is read back. The window tests call the limit functions directly, and the last two slots render
// plottables in a bare ChartFigure without showing a widget. The slots share just the screen size
// set in initTestCase; walks, charts and random generators are local to each. Interval is declared
// a metatype because table rows carry it through QVariant.
Q_DECLARE_METATYPE(Interval)

namespace {

// A shown chart of a given size, redrawn from `walk` and laid out.
struct ShownChart {
    // Waits until the window is exposed, so the first draw meets a widget that already has its
    // real size. QVERIFY returns from the constructor alone: a failure is recorded, but the
    // calling slot carries on.
    explicit ShownChart(QSize size = {700, 500})
    {
        chart.resize(size);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
    }
    void draw(const Walk& walk, int i = 0, int j = 1)
    {
        // The order matters: the update hands over the records, the events deliver pending layout
        // and resizes, and the replot then works with the final axis rectangle. Replotting before
        // the events could leave ranges fitted to an old size.
        chart.update_trajectory_plot(walk, i, j);
        QCoreApplication::processEvents();
        chart.figure()->replot();
    }
    QImage image() { return chart.grab().toImage(); }
    TrajectoryChart chart;
};

void verify_equal_scale(ChartFigure& fig)
{
    // Data units per pixel on each axis. A range of 2.2 over 440 px gives 0.005, and the other
    // axis must give the same whatever its length. The ratio is compared rather than the
    // difference, so the tolerance holds for small and large walks alike.
    const double ux = fig.xAxis->range().size() / fig.axisRect()->width();
    const double uy = fig.yAxis->range().size() / fig.axisRect()->height();
    QVERIFY2(std::abs(ux / uy - 1.0) < 1e-9, qPrintable(QString("ux %1 uy %2").arg(ux).arg(uy)));
}

// Checks each record as the plot holds it, after projection. An empty path has nothing to check
// and passes, which the "empty" row relies on.
void verify_contains(ChartFigure& fig, const PathPlot& path)
{
    for (std::size_t k = 0; k < path.size(); ++k) {
        QVERIFY(fig.xAxis->range().contains(path.point(k).x()));
        QVERIFY(fig.yAxis->range().contains(path.point(k).y()));
    }
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot of the same name without the ending, which then runs once per row.
class TestTrajectoryChart : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so sizes taken from the screen do not depend on the machine
    // running the tests.
    void initTestCase() { set_screen_size_override(QSize(1728, 1080)); }

    void square_window_data();
    void square_window();
    void cube_window_sides();
    void equal_scale_after_layout_and_resize_data();
    void equal_scale_after_layout_and_resize();
    void empty_chart_data();
    void empty_chart();
    void time_series_is_tight_and_retimed();
    void projection_labels_and_axes_kind();
    void incremental_drawing_equals_drawing_at_once_data();
    void incremental_drawing_equals_drawing_at_once();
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
    // A single record has no extent, so it gets 0.5 on each side: 0.3 becomes -0.2..0.8.
    QTest::newRow("single record") << Interval{0.3, 0.3} << Interval{-0.4, -0.4} << Interval{-0.2, 0.8}
                                   << Interval{-0.9, 0.1};
    // The longer extent sets the side for both axes: 2 plus 5 % at each end is 2.2. The shorter
    // one keeps its centre, 0.5, and reaches 1.1 either way, giving -0.6..1.6.
    QTest::newRow("2 by 1") << Interval{0, 2} << Interval{0, 1} << Interval{-0.1, 2.1} << Interval{-0.6, 1.6};
    // 5 % of 0.5 would be 0.025, but the padding expected here is 0.05 at each end, so the side is
    // 0.6. The y window spreads it around 0.1.
    QTest::newRow("pad floor") << Interval{0, 0.5} << Interval{0, 0.2} << Interval{-0.05, 0.55}
                               << Interval{-0.2, 0.4};
    // One constant coordinate is enough to raise the padding to 0.5 for both: the side is 3 + 2 *
    // 0.5 = 4, centred on x = 1 and y = 1.5.
    QTest::newRow("constant x") << Interval{1, 1} << Interval{0, 3} << Interval{-1, 3} << Interval{-0.5, 3.5};
}

void TestTrajectoryChart::square_window()
{
    QFETCH(Interval, x);
    QFETCH(Interval, y);
    QFETCH(Interval, wx);
    QFETCH(Interval, wy);
    // The leading :: is needed: inside this class the plain name finds the test slot, which hides
    // the free function under test.
    const PlaneWindow w = ::square_window(x, y);
    QVERIFY(std::abs(w.x.lo - wx.lo) < 1e-12 && std::abs(w.x.hi - wx.hi) < 1e-12);
    QVERIFY(std::abs(w.y.lo - wy.lo) < 1e-12 && std::abs(w.y.hi - wy.hi) < 1e-12);
}

void TestTrajectoryChart::cube_window_sides()
{
    const auto cube = cube_window({Interval{0, 4}, Interval{1, 3}, Interval{-1, 0}});
    // The extents are 4, 2 and 1. The largest sets the side for all three axes, 1.1 * 4 = 4.4,
    // while each axis stays centred on its own data.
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
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2 << 400;
    QTest::newRow("2D single record") << MovementMode::BROWNIAN_2D << 2 << 1;
    QTest::newRow("8D projection") << MovementMode::BROWNIAN_8D << 8 << 400;
    QTest::newRow("3D walk on plane axes") << MovementMode::CUSTOM << 3 << 400;
    QTest::newRow("empty") << MovementMode::BROWNIAN_2D << 2 << 0;
}

void TestTrajectoryChart::equal_scale_after_layout_and_resize()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, dimension);
    QFETCH(int, steps);
    const Walk walk = walk_of(mode, steps, dimension);
    ShownChart shown;
    // Coordinates 2 and 5 both exist in the 8D row alone. The 2- and 3-dimensional walks get the
    // same call, so the chart must choose its coordinates by mode and not index their records with
    // 5.
    shown.draw(walk, 2, 5);
    ChartFigure& fig = *shown.chart.figure();
    verify_equal_scale(fig);
    verify_contains(fig, *shown.chart.path());
    // One tall and one wide shape, so that each axis in turn is the one that must widen. Widening
    // may only add room: the records have to stay inside.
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
    // Drawing 30 records before the reset gives the chart labels, a line and a marker that the
    // empty redraw has to clear away.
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
        // Equal scale on a plot that is not square widens one axis beyond -10..10. The other must
        // stay at exactly -10, or the window would be larger than needed.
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
    // Ten records 0.1 apart end at 9 * 0.1 = 0.9. Neither axis has a margin: the value range runs
    // from the smallest to the largest record.
    QCOMPARE(fig.xAxis->range(), QCPRange(0, 0.9));
    QCOMPARE(fig.yAxis->range(), QCPRange(*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end())));
    QCOMPARE(fig.xAxis->label(), QStringLiteral("Время"));
    QCOMPARE(fig.yAxis->label(), QStringLiteral("Координата X"));
    QVERIFY(!shown.chart.end_marker()->visible());
    QCOMPARE(shown.chart.series()->pen().color().alpha(), 179);
    QCOMPARE(shown.chart.series()->pen().widthF(), fig.px(2.0));

    walk.set_dt(0.5);  // all records are re-timed at the next redraw
    shown.draw(walk);
    // The same ten records now end at 9 * 0.5 = 4.5, and record 3 moves to 1.5. The number of
    // records is unchanged, so the chart has to notice the new step by itself.
    QCOMPARE(fig.xAxis->range(), QCPRange(0, 4.5));
    QCOMPARE(shown.chart.series()->time(3), 1.5);

    // A single record gets a non-empty range around it.
    const Walk one = walk_of(MovementMode::BROWNIAN_1D, 1);
    // With one record the smallest and largest values coincide, and QCPAxis::setRange ignores a
    // range of zero size.
    shown.draw(one);
    QVERIFY(fig.xAxis->range().size() > 0 && fig.xAxis->range().contains(0.0));
    QVERIFY(fig.yAxis->range().size() > 0 && fig.yAxis->range().contains(one.trajectory_flat()[0]));
}

void TestTrajectoryChart::projection_labels_and_axes_kind()
{
    ShownChart shown;
    const Walk eight = walk_of(MovementMode::BROWNIAN_8D, 50);
    // Choosing the same coordinate twice is allowed and puts every record on the diagonal.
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
    // The expected cube is worked out from the records themselves: each axis is centred on its own
    // midpoint, and all three share a side of 1.1 times the largest extent.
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
    for (const Interval& axis : shown.chart.space_view()->limits()) QVERIFY(std::abs(axis.size() - 1.1 * extent_max) < 1e-12);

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
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    for (const Interval& axis : shown.chart.space_view()->limits()) QCOMPARE(axis, (Interval{-10, 10}));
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
    // Declared before the chart, so it is destroyed after it; this matters to a chart that still
    // refers to the walk's own records.
    Walk walk = walk_of(mode, 0);
    Rng rng(11);
    ShownChart growing;
    if (in_place) growing.chart.read_records_in_place();
    for (int k = 0; k < 600; ++k) {
        walk.step(rng);
        growing.chart.update_trajectory_plot(walk, 0, 1);
        // Renders at k = 0, 7, ..., 595, so each later one takes in seven new records. The draw
        // repeats the update with no new record, which must change nothing.
        if (k % 7 == 0) growing.draw(walk);  // some redraws render, as when steps outrun the screen
    }
    // The last render in the loop was at k = 595; this one brings in the remaining four records.
    growing.draw(walk);
    // The reference does not call read_records_in_place, so the rows that do also compare the two
    // ways of reading.
    ShownChart at_once;
    at_once.draw(walk);
    const QImage a = growing.image(), b = at_once.image();
    QVERIFY(differing_share(a, b) < 0.002);
    // Makes sure the growing walk really forced rebuilds; otherwise the pictures could agree
    // without that route being used.
    if (mode == MovementMode::BROWNIAN_2D) QVERIFY(growing.chart.path()->rebuild_count() > 1);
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
    // Built by hand to be a drag: no button changes, but the left one is held. The pointer moves
    // 60 px right and 40 px down, and at half a degree per pixel the default 30 and -60 degrees
    // become 50 and -90.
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
    QTest::newRow("random walk") << 0;
    QTest::newRow("smooth growth") << 1;
    QTest::newRow("jumps and flat stretches") << 2;
}

// A series with far more records than pixel columns is drawn column by column; the reference is a
// path through every record, drawn by the same raster.
void TestTrajectoryChart::dense_series_equals_line_through_every_record()
{
    QFETCH(int, shape);
    // 20000 records across a 600 px picture put more than 33 in each pixel column.
    constexpr int n = 20000;
    std::vector<double> values(n), flat;
    Rng rng(5);
    std::normal_distribution<double> normal;
    for (int k = 0; k < n; ++k) {
        if (shape == 0) values[k] = (k ? values[k - 1] : 0.0) + normal(rng);
        if (shape == 1) values[k] = 0.002 * k + 0.05 * normal(rng);
        // Stretches of 3000 records alternate between a sawtooth of 0 to 6 and a constant 40, so
        // at k = 3000 the value jumps from 3 to 40 within one step.
        if (shape == 2) values[k] = (k / 3000) % 2 ? 40.0 : double(k % 7);
        // Time and value are interleaved for PathPlot, two numbers per record. The 0.1 must match
        // the step given to sync_uniform, or the two lines would be spread differently along x.
        flat.push_back(0.1 * k);
        flat.push_back(values[k]);
    }
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const auto render = [&](bool column_by_column) {
        // A new figure for each call, so a picture holds one of the two lines and not both. The
        // figure owns the plottables created on its axes and deletes them.
        ChartFigure fig(100.0);
        fig.set_size(QSize(600, 400));
        const QPen pen(QColor(0, 0, 255, 179), fig.px(2.0));
        if (column_by_column) {
            auto* series = new SeriesLine(fig.xAxis, fig.yAxis);
            series->sync_uniform(values, 0.1);
            series->setPen(pen);
        } else {
            auto* path = new PathPlot(fig.xAxis, fig.yAxis);
            path->sync(flat, 2, 0, 1);
            path->setPen(pen);
        }
        fig.xAxis->setRange(0, 0.1 * (n - 1));
        // One unit of room at each end keeps the thick line from being cut off at its extremes.
        fig.yAxis->setRange(*lo - 1, *hi + 1);
        return fig.toPixmap(600, 400).toImage();
    };
    const QImage columns = render(true), every_record = render(false);
    // Antialiasing differs at the tips of the columns; the same line one pixel off differs in over
    // 2 % of the pixels.
    QVERIFY2(differing_share(columns, every_record) < 0.012,
             qPrintable(QString::number(differing_share(columns, every_record))));
}

// Records far outside the shown ranges (a zoomed view, a detached copy) are clipped, not
// converted to pixel indices that overflow; the part inside is still drawn.
void TestTrajectoryChart::points_far_outside_the_ranges_are_clipped()
{
    std::vector<double> values(5000, 0.0), flat{0, 0, 1e300, -1e300, -3e15, 2e9, 5, 5};
    // At 0.1 per record the spikes stand at times 200 and 300.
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
    // The first view covers the start of the series, the second squeezes all of it into one pixel
    // column, and the third lies between the two spikes.
    for (const QCPRange x : {QCPRange(-10, 10), QCPRange(-1e12, 1e12), QCPRange(240, 260)}) {
        fig.xAxis->setRange(x);
        fig.yAxis->setRange(-10, 10);
        const QImage image = fig.toPixmap(400, 300).toImage();
        QVERIFY(!image.isNull());
    }
    fig.xAxis->setRange(0, 500);
    fig.yAxis->setRange(-10, 10);
    const QImage image = fig.toPixmap(400, 300).toImage();
    // The flat part of the series runs along y = 0, and the path leaves the origin towards
    // (1e300, -1e300) in its true direction: steeply, as the axes' scales are.
    const QColor level(image.pixel(int(fig.xAxis->coordToPixel(100)), int(fig.yAxis->coordToPixel(0))));
    // An exact match is possible because the pen is opaque and the line is level and wider than a
    // pixel.
    QCOMPARE(level, QColor(0, 0, 255));
    const QPoint on_path(int(fig.xAxis->coordToPixel(5)), int(fig.yAxis->coordToPixel(-5)));
    // The bounds are loose here because the line is slanted and the position is cut to whole
    // pixels, so the pixel may lie on the antialiased rim. 40 px to the right the background must
    // be untouched.
    QVERIFY(QColor(image.pixel(on_path)).blue() > 200 && QColor(image.pixel(on_path)).red() < 100);
    QCOMPARE(QColor(image.pixel(on_path + QPoint(40, 0))), QColor(Qt::white));
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestTrajectoryChart)
#include "test_trajectory_chart.moc"
