// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawn distribution: canvas conversion with its refusals, the density and the sampler.
#include "walk/laws/custom_distribution.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <limits>

using Points = std::vector<SpeedPoint>;

// Checks a hand-drawn speed distribution on its way from canvas pixels to random speeds. The
// conversion tests feed pixel points to convert_canvas_points and look at the outcome, the
// resulting points and the refusal text. The density and sampler tests start from finished pairs
// of speed and height, build a CustomDistribution and compare it with values worked out by hand.
// Each _data slot fills the table for the slot of the same name, which QtTest then runs once per
// row, while sampler_law judges the random draws as a whole.
class TestCustomDistribution : public QObject {
    Q_OBJECT
private slots:
    void density_data();
    void density();
    void sampler_data();
    void sampler();
    void sampler_law();
    void conversion_maps_the_medium_canvas();
    void conversion_refusals_data();
    void conversion_refusals();
    void conversion_of_extreme_integers();
};

void TestCustomDistribution::density_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("expected");
    // Ramp and flat enclose an area of 1, so their heights already are densities. The peak
    // encloses 2, which halves its heights: at speed 2 the line stands at 0.5 and the density is
    // 0.25.
    const Points ramp{{0, 0}, {10, 0.2}}, flat{{2, 0.5}, {4, 0.5}}, peak{{1, 0}, {3, 1}, {5, 0}};
    QTest::newRow("ramp at 5") << ramp << 5.0 << 0.1;
    QTest::newRow("ramp at its last point") << ramp << 10.0 << 0.0;
    QTest::newRow("ramp at 0") << ramp << 0.0 << 0.0;
    // Below the first point the first height is expected to hold, although the area of 1 is
    // counted from 2 to 4.
    QTest::newRow("flat below the first point") << flat << 1.0 << 0.5;
    QTest::newRow("flat inside") << flat << 3.0 << 0.5;
    QTest::newRow("flat at its last point") << flat << 4.0 << 0.0;
    QTest::newRow("flat beyond") << flat << 7.0 << 0.0;
    QTest::newRow("peak at 2") << peak << 2.0 << 0.25;
    QTest::newRow("peak at its apex") << peak << 3.0 << 0.5;
    // The area is 0 here, and dividing by it would give NaN instead of the expected 0.
    QTest::newRow("all heights 0: nothing normalised") << Points{{1, 0}, {2, 0}} << 1.5 << 0.0;
    QTest::newRow("below zero speed") << peak << -0.001 << 0.0;
}

void TestCustomDistribution::density()
{
    QFETCH(Points, points);
    QFETCH(double, v);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a tiny relative error, which leaves no slack around 0: rows
    // expecting 0.0 need an exact zero.
    QCOMPARE(CustomDistribution(points).pdf(v), expected);
}

void TestCustomDistribution::sampler_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("expected");
    const Points flat{{2, 0.5}, {4, 0.5}}, peak{{1, 0}, {3, 1}, {5, 0}};
    QTest::newRow("flat, r = 0.25") << flat << 0.25 << 2.5;
    QTest::newRow("flat, r = 0") << flat << 0.0 << 2.0;
    // C is 0 at speed 1 and 0.5 at speed 3, so r = 0.1 gives 1 + 0.1 / 0.5 * 2 = 1.4. Inverting
    // the sloped density exactly would give about 1.89 instead.
    QTest::newRow("peak, r = 0.1: linear in the area") << peak << 0.1 << 1.4;
    QTest::newRow("peak, r = 0.5") << peak << 0.5 << 3.0;
    QTest::newRow("peak, r = 0.75") << peak << 0.75 << 4.0;
    QTest::newRow("floored at 0.01") << Points{{0, 1}, {1, 1}} << 0.001 << 0.01;
    // Without any area r = 0.4 cannot be located; the start of the last segment is expected,
    // whereas r = 0 stays at the first point.
    QTest::newRow("all heights 0, r > 0") << Points{{1, 0}, {2, 0}, {3, 0}} << 0.4 << 2.0;
    QTest::newRow("all heights 0, r = 0") << Points{{1, 0}, {2, 0}, {3, 0}} << 0.0 << 1.0;
    // C is 0, 0.5, 0.5, 1, so r = 0.5 fits both 2 and 3; the lower speed is expected.
    QTest::newRow("r at the end of a segment") << Points{{1, 1}, {2, 0}, {3, 0}, {4, 1}} << 0.5 << 2.0;
    QTest::newRow("a single pair: its speed") << Points{{3, 0.5}} << 0.7 << 3.0;
    QTest::newRow("zero-area first segment, r = 0: t = 0") << Points{{1, 0}, {2, 0}, {3, 1}} << 0.0 << 1.0;
    // Area 4, so C = 0, 0, 1/8, 5/8, 3/4, 3/4, 7/8, 1 at the speeds 0, 1, 2, 4, 5, 6, 7, 8.
    const Points jagged{{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 0}, {6, 0}, {7, 1}, {8, 0}};
    QTest::newRow("jagged, r = 0: first point, floored") << jagged << 0.0 << 0.01;
    QTest::newRow("jagged, r = 1/16: past the flat start") << jagged << 0.0625 << 1.5;
    QTest::newRow("jagged, r = 3/8") << jagged << 0.375 << 3.0;
    QTest::newRow("jagged, r = 3/4: end of the segment before a flat stretch") << jagged << 0.75 << 5.0;
    // C stays at 3/4 from 5 to 6, so a larger r lands past 6: 6 + (0.8 - 0.75) / 0.125 = 6.4.
    QTest::newRow("jagged, r = 0.8: the flat stretch skipped") << jagged << 0.8 << 6.4;
    QTest::newRow("jagged, r = 0.99") << jagged << 0.99 << 7.92;
}

void TestCustomDistribution::sampler()
{
    QFETCH(Points, points);
    QFETCH(double, r);
    QFETCH(double, expected);
    QCOMPARE(CustomDistribution(points).sample_from_uniform(r), expected);
}

// The law of the drawn speeds: the straight-line interpolation of the points (s_i, C_i), floored at
// 0.01. Heights 0.5, 0.5, 1, 1, 0, 0, 1, 0 at the speeds 0, 1, 2, 4, 5, 6, 7, 8 enclose 4.75.
void TestCustomDistribution::sampler_law()
{
    const CustomDistribution custom({{0, 0.5}, {1, 0.5}, {2, 1}, {4, 1}, {5, 0}, {6, 0}, {7, 1}, {8, 0}});
    const std::vector<std::pair<double, double>> cdf_points{{0, 0},           {1, 0.5 / 4.75},
                                                            {2, 1.25 / 4.75}, {4, 3.25 / 4.75},
                                                            {5, 3.75 / 4.75}, {6, 3.75 / 4.75},
                                                            {7, 4.25 / 4.75}, {8, 1}};
    // At 0.01 this function jumps from 0 to 0.01 * 0.5 / 4.75, about 0.001: the share of draws
    // that the floor collects.
    const auto cdf = [&](double v) {
        if (v < 0.01) return 0.0;
        if (v >= 8.0) return 1.0;
        std::size_t i = 1;
        while (cdf_points[i].first < v) ++i;
        const auto [s0, c0] = cdf_points[i - 1];
        const auto [s1, c1] = cdf_points[i];
        return c0 + (v - s0) / (s1 - s0) * (c1 - c0);
    };
    Rng rng(19);
    std::vector<double> speeds(400000);
    for (double& v : speeds) v = custom.sample(rng);
    const double d = ks_distance(speeds, cdf);
    // For 400000 draws the bound is about 3.2 / sqrt(n), far beyond what chance produces if the
    // law is right.
    QVERIFY2(d < 0.005, qPrintable(QStringLiteral("KS distance %1").arg(d)));
    // Some 420 draws are expected to hit the floor, so the minimum is the floor itself and not a
    // value near it.
    QCOMPARE(*std::min_element(speeds.begin(), speeds.end()), 0.01);
    QVERIFY(*std::max_element(speeds.begin(), speeds.end()) <= 8.0);
}

void TestCustomDistribution::conversion_maps_the_medium_canvas()
{
    // The 580 x 300 canvas of a 1920 x 1080 screen; points recorded out of order, two strokes.
    const std::vector<CanvasPoint> recorded{{290, 150}, {550, 30}, {30, 270}, {82, 126}};
    // The plot area keeps 30 pixels free on each side: x from 30 to 550 becomes speed 0 to 10, and
    // y from 270 up to 30 becomes height 0 to 1. Points come back sorted by speed, so {82, 126},
    // recorded last, is second.
    const Conversion c = convert_canvas_points(recorded, 580, 300);
    QCOMPARE(int(c.outcome), int(ConversionOutcome::SAVED));
    QCOMPARE(c.points.size(), std::size_t(4));
    QCOMPARE(c.points[0].speed, 0.0);   // on the height axis
    QCOMPARE(c.points[0].height, 0.0);  // on the speed axis
    QCOMPARE(c.points[1].speed, 52 * 10.0 / 520);
    QCOMPARE(c.points[1].height, 144 * 1.0 / 240);
    QCOMPARE(c.points[2].speed, 5.0);
    QCOMPARE(c.points[2].height, 0.5);
    QCOMPARE(c.points[3].speed, 10.0);
    QCOMPARE(c.points[3].height, 1.0);  // top edge
    QVERIFY(refusal_text(c.outcome).empty());

    // Heights beyond the plot area are clamped into [0, 1].
    const Conversion clamped = convert_canvas_points({{100, 10}, {200, 290}}, 580, 300);
    QCOMPARE(clamped.points[0].height, 1.0);
    QCOMPARE(clamped.points[1].height, 0.0);
}

void TestCustomDistribution::conversion_refusals_data()
{
    QTest::addColumn<std::vector<CanvasPoint>>("recorded");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("text");
    const auto none = int(ConversionOutcome::NO_POINTS), few = int(ConversionOutcome::TOO_FEW_POINTS);
    const auto repeated = int(ConversionOutcome::NOT_SINGLE_VALUED);
    const QString none_text = QStringLiteral("Нет точек для сохранения");
    const QString few_text = QStringLiteral("Недостаточно точек в допустимом диапазоне");
    const QString repeated_text = QStringLiteral("Функция должна быть однозначной!");
    QTest::newRow("nothing drawn") << std::vector<CanvasPoint>{} << 580 << none << none_text;
    QTest::newRow("a single click") << std::vector<CanvasPoint>{{100, 100}} << 580 << few << few_text;
    // The two points at x = 100 are not neighbours in recording order, so comparing neighbours
    // before sorting would miss them.
    QTest::newRow("two strokes over one column")
        << std::vector<CanvasPoint>{{100, 100}, {120, 90}, {60, 200}, {100, 150}} << 580 << repeated << repeated_text;
    // x = 600 lies beyond the right edge at 550 and is dropped, not clamped as a height would be.
    QTest::newRow("only one point inside the speed range")
        << std::vector<CanvasPoint>{{100, 100}, {600, 100}} << 580 << few << few_text;
    // Two margins of 30 use up all 60 pixels; two points are given so that the refusal comes from
    // the canvas, not from their number.
    QTest::newRow("canvas without a plot area")
        << std::vector<CanvasPoint>{{30, 100}, {31, 100}} << 60 << few << few_text;
}

void TestCustomDistribution::conversion_refusals()
{
    QFETCH(std::vector<CanvasPoint>, recorded);
    QFETCH(int, width);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    const Conversion c = convert_canvas_points(recorded, width, 300);
    QCOMPARE(int(c.outcome), outcome);
    QVERIFY(c.points.empty());
    QCOMPARE(to_qstring(refusal_text(c.outcome)), text);
}

// Coordinates and sizes anywhere in int's range: no overflow on the way to speed and height, and
// the result is still clamped and refused as for ordinary values.
void TestCustomDistribution::conversion_of_extreme_integers()
{
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // The distance from the speed axis, 270 - lo, does not fit into an int; wrapped round, it
    // would turn the highest point into the lowest.
    const Conversion heights = convert_canvas_points({{100, lo}, {200, hi}}, 580, 300);
    QCOMPARE(int(heights.outcome), int(ConversionOutcome::SAVED));
    QCOMPARE(heights.points[0].height, 1.0);
    QCOMPARE(heights.points[1].height, 0.0);
    QCOMPARE(int(convert_canvas_points({{lo, 100}, {hi, 100}, {100, 100}}, 580, 300).outcome),
             int(ConversionOutcome::TOO_FEW_POINTS));
    QCOMPARE(int(convert_canvas_points({{100, 100}, {200, 100}}, lo, lo).outcome),
             int(ConversionOutcome::TOO_FEW_POINTS));
    // x = hi - 30 is the right edge, hence speed 10, yet (hi - 60) * 10 exceeds int on the way.
    const Conversion wide = convert_canvas_points({{30, 100}, {hi - 30, 100}}, hi, hi);
    QCOMPARE(int(wide.outcome), int(ConversionOutcome::SAVED));
    QCOMPARE(wide.points[1].speed, 10.0);
}

// Q_OBJECT is used in a .cpp file, so moc's output has to be included after the class; without it
// the test would not link.
QTEST_APPLESS_MAIN(TestCustomDistribution)
#include "test_custom_distribution.moc"
