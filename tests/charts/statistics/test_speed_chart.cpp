// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed distribution chart: which picture each situation gets, and the scaling of bars and
// curve within it, read back from the plot objects.
#include "charts/kit/chart_style.h"
#include "support/chart_probes.h"
#include "support/chart_test_walks.h"
#include "support/movement_mode_metatype.h"
#include "ui/screen.h"
#include "charts/statistics/speed_chart.h"

#include <QtTest>

#include <cmath>
#include <numbers>

// Seeded walks go from speed_walk() through SpeedChart::update() into a ChartFigure, and the tests
// compare what the figure then holds with table rows, closed formulas or the walk's own counts.
// bars_of() and curve_of() find the plotted objects by type, so null stands for a picture without
// that part. In a fixed mode the curve is scaled to the bars; with a drawn density the bars are
// scaled to the curve. The screen size is overridden before each test because text sizes depend on
// it. Declaring the metatypes lets both types be columns of the data tables.
Q_DECLARE_METATYPE(SpeedChart::Branch)
Q_DECLARE_METATYPE(QCPRange)

namespace {

using Branch = SpeedChart::Branch;

// NONE leaves the choice to the `drawn` flag. The other two values take precedence over it in
// speed_walk() and set up edge cases: a density drawn only from 6 to 7, or one that is zero
// everywhere.
enum class Setup { NONE, HIGH_SPEEDS_IN_FIXED_MODE, FLAT_ZERO_DRAWING };

// A walk of `steps` steps in `mode`; `drawn` sets a drawing (triangle up to 7, or flat zero).
Walk speed_walk(MovementMode mode, int steps, bool drawn, Setup setup)
{
    Walk walk;
    // For the high speeds the steps are taken in CUSTOM, and `mode` is set only after the walk.
    // The fixed mode's chart ends at 5, so it then has recorded speeds between 6 and 7 but none to
    // show.
    walk.set_mode(setup == Setup::HIGH_SPEEDS_IN_FIXED_MODE ? MovementMode::CUSTOM : mode);
    // Fixing the secret mode keeps the guessing rows repeatable; legend_avoids_the_bars() replaces
    // it afterwards with a mode of its own.
    if (mode == MovementMode::GUESSING_EASY || mode == MovementMode::GUESSING_HARD) {
        walk.current_secret_mode = MovementMode::BROWNIAN_2D;
    }
    // The setup is tested before `drawn`: the row with the zero drawing passes drawn = true as
    // well and still gets the flat line, not the triangle. With drawn = false and no setup no
    // distribution is set, which is the custom mode without a drawing.
    if (setup == Setup::HIGH_SPEEDS_IN_FIXED_MODE) walk.set_custom_distribution(drawing({{6.0, 1.0}, {7.0, 1.0}}));
    else if (setup == Setup::FLAT_ZERO_DRAWING) walk.set_custom_distribution(drawing({{0.0, 0.0}, {4.0, 0.0}}));
    else if (drawn) walk.set_custom_distribution(drawing({{0.0, 0.0}, {2.0, 1.0}, {7.0, 0.0}}));
    // A fixed seed repeats the same speeds on each run. With steps = 0 the loop does nothing,
    // which gives the rows without speeds.
    Rng rng(3);
    for (int k = 0; k < steps; ++k) walk.step(rng);
    walk.set_mode(mode);  // the speed histogram follows the mode's range
    return walk;
}

// The search goes by type, so it doesn't depend on the order in which the chart adds its
// plottables. qobject_cast also accepts classes derived from QCPBars. Null means no bars, which
// branches() counts as 0.
QCPBars* bars_of(ChartFigure& fig)
{
    for (int i = 0; i < fig.plottableCount(); ++i)
        if (auto* b = qobject_cast<QCPBars*>(fig.plottable(i))) return b;
    return nullptr;
}

// QCPBars is not a QCPGraph, so the search passes over the bars and finds the curve, whether
// theoretical or drawn.
QCPGraph* curve_of(ChartFigure& fig)
{
    for (int i = 0; i < fig.plottableCount(); ++i)
        if (auto* g = qobject_cast<QCPGraph*>(fig.plottable(i))) return g;
    return nullptr;
}

// The maximum starts from 0, so bars without data give 0.
double tallest(QCPBars* bars)
{
    double m = 0;
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) m = std::max(m, it->value);
    return m;
}

// The densities' closed forms with sigma = 1, written out here for the chart's curve.
double closed_form(MovementMode mode, double v)
{
    using M = MovementMode;
    const double pi = std::numbers::pi;
    // phi is the density of the standard normal law and Phi its distribution function. A normal
    // law with centre m and width s has the density phi((v - m) / s) / s, the form used in the
    // mixtures and cut laws below.
    const auto phi = [pi](double z) { return std::exp(-z * z / 2) / std::sqrt(2 * pi); };
    const auto Phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    switch (mode) {
    case M::BROWNIAN_1D: return std::exp(-v);
    case M::BROWNIAN_1DD: return std::sqrt(2 / pi) * std::exp(-v * v / 2);
    case M::BROWNIAN_2D: return v * std::exp(-v);
    case M::BROWNIAN_2DD: return v * std::exp(-v * v / 2);
    case M::BROWNIAN_3D: return std::sqrt(2 / pi) * v * v * std::exp(-v * v / 2);
    // The divisor makes the area 1: the integral of v^7 * exp(-v^2 / 2) from 0 upwards is 2^3 * 3!
    // = 48.
    case M::BROWNIAN_8D: return std::pow(v, 7) * std::exp(-v * v / 2) / 48;
    // A normal law around 2 with width 0.3, cut off below 1. The cut lies at (1 - 2) / 0.3 =
    // -10/3, so the density is divided by the mass left above it.
    case M::CHEETAH: return v < 1.0 ? 0.0 : phi((v - 2.0) / 0.3) / (0.3 * (1 - Phi(-10.0 / 3)));
    // A mixture: 95 % exponential with rate 20, so with mean 0.05, and 5 % in a narrow normal peak
    // around 2.
    case M::FLY: return 0.95 * 20 * std::exp(-20 * v) + 0.05 * phi((v - 2) / 0.05) / 0.05;
    case M::CRAWLING_FLY: return v > 0.6 ? 0.0 : phi((v - 0.5) / 0.2) / (0.2 * Phi(0.5));
    case M::MOUSE: return 0.85 * phi((v - 0.2) / 0.2) / 0.2 + 0.15 * phi((v - 1.2) / 0.4) / 0.4;
    // A mode without a formula gives 0. A row for it in the density test would make f_max zero and
    // the expected values 0 / 0, which fails the comparison.
    default: return 0.0;
    }
}

// This is the highest sampled point, which can lie a little below the density's true maximum
// between two samples.
double highest(QCPGraph* curve)
{
    double m = 0;
    for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) m = std::max(m, it->value);
    return m;
}

}  // namespace

class TestSpeedChart : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before each test function and each data row, so a screen size set by one
    // row doesn't reach the next. This size is the "medium" row of the scaling test.
    void init() { set_screen_size_override(QSize(1728, 1080)); }
    void branches_data();
    void branches();
    void fixed_mode_scales_curve_to_bars_data();
    void fixed_mode_scales_curve_to_bars();
    void theoretical_curve_is_the_mode_density_data();
    void theoretical_curve_is_the_mode_density();
    void drawn_density_scales_bars();
    void legend_avoids_the_bars();
};

void TestSpeedChart::branches_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("setup");
    QTest::addColumn<Branch>("branch");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<int>("bars");  // number of bars, 0: none
    QTest::addColumn<bool>("curve");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QCPRange>("x");
    QTest::addColumn<QCPRange>("y");  // empty: not checked
    QTest::addColumn<bool>("grid");

    const QString plain = QStringLiteral("Распределение скорости");
    const QString both = QStringLiteral("Наблюдаемое");
    const QStringList theory{both, QStringLiteral("Теоретическое")};
    const QStringList drawn{both, QStringLiteral("Заданное распределение")};
    const int none = int(Setup::NONE);
    // A default range is what branches() takes as "don't check". It stands where the upper limit
    // depends on the sampled heights.
    const QCPRange any;
    QTest::newRow("fixed mode") << MovementMode::BROWNIAN_2D << 300 << false << none << Branch::THEORETICAL_DENSITY
                                << plain << theory << 50 << true << QString() << QCPRange(0, 5) << any << true;
    // Speeds exist, so the branch stays THEORETICAL_DENSITY and not NO_DATA, but with all of them
    // outside the range there is nothing to scale a curve to: no bars, curve or legend.
    QTest::newRow("fixed mode, all speeds above 5")
        << MovementMode::BROWNIAN_2D << 50 << false << int(Setup::HIGH_SPEEDS_IN_FIXED_MODE)
        << Branch::THEORETICAL_DENSITY << plain << QStringList() << 0 << false << QString() << empty_chart_range
        << empty_chart_range << true;
    QTest::newRow("fixed mode, no speeds")
        << MovementMode::CHEETAH << 0 << false << none << Branch::NO_DATA << plain << QStringList() << 0 << false
        << QString() << QCPRange(0, 5) << QCPRange(0, 1) << false;
    QTest::newRow("easy game") << MovementMode::GUESSING_EASY << 300 << false << none << Branch::EASY_GAME
                               << QStringLiteral("Распределение скорости (легкий режим)") << QStringList{both} << 50
                               << false << QString() << QCPRange(0, 5) << any << true;
    QTest::newRow("easy game, no speeds")
        << MovementMode::GUESSING_EASY << 0 << false << none << Branch::EASY_GAME_NO_DATA << plain << QStringList() << 0
        << false << QStringLiteral("Запустите симуляцию\nдля накопления данных") << QCPRange(0, 1) << QCPRange(0, 1)
        << false;
    // The walk has 300 speeds and the chart must still not show them: the hard game replaces the
    // picture with a message.
    QTest::newRow("hard game") << MovementMode::GUESSING_HARD << 300 << false << none << Branch::HARD_GAME << plain
                               << QStringList() << 0 << false << QStringLiteral("Только траектория\nв сложном режиме")
                               << QCPRange(0, 1) << QCPRange(0, 1) << false;
    // The horizontal range ends where the drawing ends, at 7 for the triangle and at 4 for the
    // flat line in the last row, not at the 5 of the other charts with speeds.
    QTest::newRow("custom, drawing, speeds")
        << MovementMode::CUSTOM << 300 << true << none << Branch::DRAWN_DENSITY << plain << drawn << 50 << true
        << QString() << QCPRange(0, 7) << any << true;
    QTest::newRow("custom, drawing, no speeds")
        << MovementMode::CUSTOM << 0 << true << none << Branch::DRAWN_DENSITY_NO_DATA << plain
        << QStringList{QStringLiteral("Заданное распределение")} << 0 << true << QString() << QCPRange(0, 7) << any
        << false;
    QTest::newRow("custom, no drawing, speeds")
        << MovementMode::CUSTOM << 300 << false << none << Branch::NO_DRAWING << plain << QStringList() << 50 << false
        << QString() << QCPRange(0, 5) << any << true;
    QTest::newRow("custom, no drawing, no speeds")
        << MovementMode::CUSTOM << 0 << false << none << Branch::NO_DATA << plain << QStringList() << 0 << false
        << QString() << QCPRange(0, 5) << QCPRange(0, 1) << false;
    // A drawing whose maximum is 0 gives the bars no height to be scaled to. They are still
    // present, all 50, and the vertical range falls back to 0 to 1.
    QTest::newRow("custom, drawing zero everywhere")
        << MovementMode::CUSTOM << 100 << true << int(Setup::FLAT_ZERO_DRAWING) << Branch::DRAWN_DENSITY << plain
        << drawn << 50 << true << QString() << QCPRange(0, 4) << QCPRange(0, 1) << true;
}

void TestSpeedChart::branches()
{
    QFETCH(MovementMode, mode);
    QFETCH(int, steps);
    QFETCH(bool, drawn);
    QFETCH(int, setup);
    QFETCH(Branch, branch);
    QFETCH(QString, title);
    QFETCH(QStringList, legend);
    QFETCH(int, bars);
    QFETCH(bool, curve);
    QFETCH(QString, message);
    QFETCH(QCPRange, x);
    QFETCH(QCPRange, y);
    QFETCH(bool, grid);

    ChartFigure fig(80);
    fig.set_size({500, 300});
    SpeedChart chart(&fig);
    // Drawn twice: the second redraw must not keep anything of the first.
    const Walk walk = speed_walk(mode, steps, drawn, Setup(setup));
    chart.update(walk);
    chart.update(walk);

    QCOMPARE(chart.branch(), branch);
    QCOMPARE(fig.title_element()->text(), title);
    QCOMPARE(fig.xAxis->label(), QStringLiteral("Скорость"));
    QCOMPARE(fig.yAxis->label(), QStringLiteral("Плотность вероятности"));
    QCOMPARE(legend_texts(fig), legend);
    QCOMPARE(bars_of(fig) ? bars_of(fig)->data()->size() : 0, bars);
    QCOMPARE(curve_of(fig) != nullptr, curve);
    if (curve) QCOMPARE(curve_of(fig)->data()->size(), SpeedChart::curve_points);
    // The message is the figure's only item, so a message left over from the first of the two
    // updates would make this 2.
    QCOMPARE(fig.itemCount(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        auto* text = qobject_cast<QCPItemText*>(fig.item(0));
        QCOMPARE(text->text(), message);
        QVERIFY(text->font().italic());
        // The hard game's message is set in 12 points and the easy game's in 10; the first word
        // tells them apart.
        QCOMPARE(text->font().pixelSize(), int(std::lround(fig.px(message.startsWith("Только") ? 12 : 10))));
        QVERIFY(!fig.xAxis->ticks() && !fig.yAxis->tickLabels());
    }
    QCOMPARE(fig.xAxis->range(), x);
    if (y != QCPRange()) QCOMPARE(fig.yAxis->range(), y);
    QCOMPARE(fig.xAxis->grid()->visible(), grid);
}

void TestSpeedChart::fixed_mode_scales_curve_to_bars_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("tick");  // tick labels; the legend 2 less
    QTest::newRow("wide") << QSize(2560, 1440) << 14.0;
    QTest::newRow("medium") << QSize(1728, 1080) << 12.0;
    QTest::newRow("narrow") << QSize(1366, 768) << 10.0;
}

void TestSpeedChart::fixed_mode_scales_curve_to_bars()
{
    QFETCH(QSize, screen);
    QFETCH(double, tick);
    set_screen_size_override(screen);
    ChartFigure fig(80);
    fig.set_size({500, 300});
    SpeedChart chart(&fig);
    // One-dimensional speeds are densest near 0 and thin out towards 5, so the tallest bar and the
    // curve's maximum are both expected at the left edge.
    const Walk walk = speed_walk(MovementMode::BROWNIAN_1D, 2000, false, Setup::NONE);
    chart.update(walk);
    QCPBars* bars = bars_of(fig);
    double area = 0;
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) area += it->value * bars->width();
    QVERIFY(std::abs(area - 1.0) < 1e-9);  // density: speeds above 5.0 are left out of the norm
    const double peak = tallest(bars);
    QVERIFY(std::abs(highest(curve_of(fig)) - peak) < 1e-9 * peak);
    // The 1D density is largest at 0: the curve starts at the tallest bar's height.
    QVERIFY(std::abs(curve_of(fig)->data()->at(0)->value - peak) < 1e-9 * peak);
    // A fifth of headroom above the tallest bar: a peak of 0.9 gives an upper limit of 1.08.
    QVERIFY(std::abs(fig.yAxis->range().upper - 1.2 * peak) < 1e-12);
    QCOMPARE(fig.axisRect()->insetLayout()->insetAlignment(0), Qt::AlignTop | Qt::AlignRight);
    QCOMPARE(fig.xAxis->tickLabelFont().pixelSize(), int(std::lround(fig.px(tick))));
    QCOMPARE(fig.legend->font().pixelSize(), int(std::lround(fig.px(tick - 2))));
    // The title stays at 14 points in each row, while tick labels and legend follow the screen.
    QCOMPARE(fig.title_element()->font().pixelSize(), int(std::lround(fig.px(14))));
}

void TestSpeedChart::theoretical_curve_is_the_mode_density_data()
{
    QTest::addColumn<MovementMode>("mode");
    for (MovementMode mode :
         {MovementMode::BROWNIAN_1D, MovementMode::BROWNIAN_1DD, MovementMode::BROWNIAN_2D, MovementMode::BROWNIAN_2DD,
          MovementMode::BROWNIAN_3D, MovementMode::BROWNIAN_8D, MovementMode::CHEETAH, MovementMode::FLY,
          MovementMode::CRAWLING_FLY, MovementMode::MOUSE})
        QTest::newRow(display_name(mode).data()) << mode;
}

// The curve of every fixed mode is that mode's density on 200 speeds from 0 to 5, scaled so that
// its highest point reaches the tallest bar.
void TestSpeedChart::theoretical_curve_is_the_mode_density()
{
    QFETCH(MovementMode, mode);
    ChartFigure fig(80);
    fig.set_size({500, 300});
    SpeedChart chart(&fig);
    chart.update(speed_walk(mode, 500, false, Setup::NONE));
    QCOMPARE(chart.branch(), Branch::THEORETICAL_DENSITY);
    QCPGraph* curve = curve_of(fig);
    QVERIFY(curve);
    QCOMPARE(curve->data()->size(), 200);
    double f_max = 0;
    // The maximum is taken on the chart's own grid, 5k / 199 with both ends included, not from
    // calculus. For v * exp(-v) the true peak at 1 lies between k = 39 (0.980) and k = 40 (1.005),
    // so the scaled curve touches the tallest bar at a sample.
    for (int k = 0; k < 200; ++k) f_max = std::max(f_max, closed_form(mode, 5.0 * k / 199));
    const double peak = tallest(bars_of(fig));
    for (int k = 0; k < 200; ++k) {
        const double v = 5.0 * k / 199;
        QVERIFY(std::abs(curve->data()->at(k)->key - v) < 1e-12);
        const double expected = peak * closed_form(mode, v) / f_max;
        // The tolerance is relative to the peak, so it also holds for samples where the density is
        // nearly zero.
        QVERIFY2(std::abs(curve->data()->at(k)->value - expected) < 1e-9 * peak,
                 qPrintable(
                     QStringLiteral("at %1: %2, expected %3").arg(v).arg(curve->data()->at(k)->value).arg(expected)));
    }
}

void TestSpeedChart::drawn_density_scales_bars()
{
    ChartFigure fig(80);
    fig.set_size({500, 300});
    SpeedChart chart(&fig);
    const Walk walk = speed_walk(MovementMode::CUSTOM, 500, true, Setup::NONE);
    chart.update(walk);
    // Here the curve sets the scale and the bars adapt, the reverse of the fixed modes.
    const double d_max = highest(curve_of(fig));
    QVERIFY(d_max > 0);
    QVERIFY(std::abs(tallest(bars_of(fig)) - d_max) < 1e-12);
    QVERIFY(std::abs(fig.yAxis->range().upper - 1.2 * d_max) < 1e-12);
    // Bars keep their proportions: compare with the model's counts.
    const auto& counts = walk.speed_histogram().counts();
    // One factor for all bins. With a curve maximum of 0.3 and a largest count of 60 it is 0.005,
    // and a bin of 30 speeds gets the height 0.15.
    const double ratio = d_max / double(walk.speed_histogram().max_count());
    for (int k = 0; k < 50; ++k)
        QVERIFY(std::abs(bars_of(fig)->data()->at(k)->value - counts[std::size_t(k)] * ratio) < 1e-12);
}

void TestSpeedChart::legend_avoids_the_bars()
{
    // Easy game with speeds crowding the left: the legend must not sit on the tall bars.
    ChartFigure fig(80);
    fig.set_size({500, 300});
    SpeedChart chart(&fig);
    Walk walk = speed_walk(MovementMode::GUESSING_EASY, 0, false, Setup::NONE);
    // speed_walk() has set the two-dimensional secret mode, so this must come after it and before
    // the steps. The one-dimensional density falls from its maximum at 0 and puts the tall bars at
    // the left.
    walk.current_secret_mode = MovementMode::BROWNIAN_1D;
    Rng rng(5);
    for (int k = 0; k < 3000; ++k) walk.step(rng);
    chart.update(walk);
    // The legend's rectangle and the axes' pixel mapping are settled by the replot; read earlier,
    // they could belong to an older layout.
    fig.replot();
    QVERIFY(fig.legend->visible());
    const QRect legend = fig.legend->outerRect();
    QCPBars* bars = bars_of(fig);
    for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) {
        // Bars below 30 % of the tallest may pass under the legend; the rest must stay clear of
        // it.
        if (it->value < 0.3 * tallest(bars)) continue;
        // The key is the bar's centre, so half a width goes to each side. Pixel rows grow
        // downwards, and normalized() puts the corners in order whichever way the axes run.
        const QRectF bar =
            QRectF(QPointF(fig.xAxis->coordToPixel(it->key - bars->width() / 2), fig.yAxis->coordToPixel(it->value)),
                   QPointF(fig.xAxis->coordToPixel(it->key + bars->width() / 2), fig.yAxis->coordToPixel(0)))
                .normalized();
        QVERIFY(!bar.intersects(legend));
    }
}

// Supplies main() with an application object. The .moc file included after it is needed because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSpeedChart)
#include "test_speed_chart.moc"
