// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Theoretical densities: exact values and total mass.
#include "walk/laws/speed_density.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <limits>

#include <cmath>
#include <numbers>

namespace {

const double e = std::numbers::e;
const double sqrt_2_over_pi = std::sqrt(2.0 / std::numbers::pi);
// Density of the standard normal law. For a law with deviation s the callers standardise the speed
// first and divide by s themselves, as in phi(0.0) / 0.3.
double phi(double z) { return std::exp(-z * z / 2.0) / std::sqrt(2.0 * std::numbers::pi); }

}  // namespace

// Compares theoretical_pdf with closed formulas at chosen speeds, then checks its behaviour at the
// borders and its integral. The point values fix the shape and the cuts of each law, the zero
// tests cover negative, NaN and huge speeds for all modes, and the mass test would reveal a wrong
// normalising factor. Expected values are built from phi and normal_cdf, not copied as decimals.
class TestSpeedDensity : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void zero_below_zero_speed();
    void zero_far_in_the_tail();
    void total_mass_data();
    void total_mass();
};

void TestSpeedDensity::values_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("expected");
    using M = MovementMode;
    // The cheetah's normal law has mean 2 and deviation 0.3 and is cut below 1, at (1 - 2) / 0.3 =
    // -10/3. The crawling fly's has 0.5 and 0.2 and is cut above 0.6, at 0.5 deviations. Dividing
    // by the kept share makes up for these cuts.
    const double cheetah_kept = 1.0 - normal_cdf(-10.0 / 3.0);
    const double crawling_kept = normal_cdf(0.5);
    QTest::newRow("1D at 0") << M::BROWNIAN_1D << 0.0 << 1.0;
    QTest::newRow("1D at 1") << M::BROWNIAN_1D << 1.0 << 1.0 / e;
    QTest::newRow("1DD at 0") << M::BROWNIAN_1DD << 0.0 << sqrt_2_over_pi;
    QTest::newRow("2D at 0") << M::BROWNIAN_2D << 0.0 << 0.0;
    QTest::newRow("2D at 1") << M::BROWNIAN_2D << 1.0 << 1.0 / e;
    QTest::newRow("2DD at 1") << M::BROWNIAN_2DD << 1.0 << std::exp(-0.5);
    QTest::newRow("3D at 1") << M::BROWNIAN_3D << 1.0 << sqrt_2_over_pi * std::exp(-0.5);
    // From v^7 * exp(-v^2 / 2) / 48: at v = 2 the factor is 128 / 48 = 8/3.
    QTest::newRow("8D at 2") << M::BROWNIAN_8D << 2.0 << 8.0 / 3.0 * std::exp(-2.0);
    QTest::newRow("cheetah below the cut") << M::CHEETAH << 0.99 << 0.0;
    // The cut itself still belongs to the law, here and for the crawling fly at 0.6.
    QTest::newRow("cheetah at the cut") << M::CHEETAH << 1.0 << phi(-10.0 / 3.0) / (0.3 * cheetah_kept);
    QTest::newRow("cheetah at 2") << M::CHEETAH << 2.0 << phi(0.0) / (0.3 * cheetah_kept);
    QTest::newRow("crawling fly at 0.5") << M::CRAWLING_FLY << 0.5 << phi(0.0) / (0.2 * crawling_kept);
    QTest::newRow("crawling fly at the cut") << M::CRAWLING_FLY << 0.6 << phi(0.5) / (0.2 * crawling_kept);
    QTest::newRow("crawling fly above the cut") << M::CRAWLING_FLY << 0.61 << 0.0;
    QTest::newRow("crawling fly at 0") << M::CRAWLING_FLY << 0.0 << phi(-2.5) / (0.2 * crawling_kept);
    // A mixture: 0.95 of an exponential law with rate 20, hence 19 at speed 0, and 0.05 of a
    // normal law with mean 2 and deviation 0.05, whose weight and deviation cancel.
    QTest::newRow("fly at 0") << M::FLY << 0.0 << 19.0 + phi(-40.0);
    QTest::newRow("fly at 2") << M::FLY << 2.0 << phi(0.0) + 19.0 * std::exp(-40.0);
    QTest::newRow("mouse at 0.2") << M::MOUSE << 0.2 << 0.85 * phi(0.0) / 0.2 + 0.15 * phi(-2.5) / 0.4;
    QTest::newRow("easy game") << M::GUESSING_EASY << 1.5 << 0.0;
    QTest::newRow("hard game") << M::GUESSING_HARD << 2.0 << 0.0;
    QTest::newRow("custom, nothing drawn") << M::CUSTOM << 1.0 << 0.0;
}

void TestSpeedDensity::values()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, v);
    QFETCH(double, expected);
    const double f = theoretical_pdf(mode, v, 1.0, {});
    // The tolerance is absolute up to 1 and relative above it, so the fly's 19 may be off by
    // 1.9e-11.
    QVERIFY2(std::fabs(f - expected) <= 1e-12 * std::max(1.0, expected),
             qPrintable(QStringLiteral("f(%1) = %2, expected %3").arg(v).arg(f, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestSpeedDensity::zero_below_zero_speed()
{
    const CustomDistribution drawn({{0.0, 1.0}, {2.0, 1.0}});
    for (MovementMode mode : all_movement_modes()) {
        QCOMPARE(theoretical_pdf(mode, -0.001, 1.0, drawn), 0.0);
        // NaN makes every ordered comparison false, so a plain v < 0 test would let it through.
        QCOMPARE(theoretical_pdf(mode, std::nan(""), 1.0, drawn), 0.0);
    }
    // Speed 0 itself is allowed. This also shows that the drawn law is not empty, which would make
    // its zeros above meaningless.
    QVERIFY(theoretical_pdf(MovementMode::CUSTOM, 0.0, 1.0, drawn) > 0.0);
}

// Where a power of v overflows and the exponential underflows, the density is 0, not inf x 0.
void TestSpeedDensity::zero_far_in_the_tail()
{
    const CustomDistribution drawn({{0.0, 1.0}, {2.0, 1.0}});
    // At 2.5e151 the square is still finite while v^7 overflows, so the 8D product would be inf *
    // 0 = NaN, and NaN fails the comparison with 0.
    for (MovementMode mode : all_movement_modes())
        for (double v :
             {1e40, 2.5e151, 1e200, std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity()})
            QVERIFY2(theoretical_pdf(mode, v, 1.0, drawn) == 0.0,
                     qPrintable(QStringLiteral("%1 at %2").arg(to_qstring(display_name(mode))).arg(v)));
}

void TestSpeedDensity::total_mass_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("mass");
    using M = MovementMode;
    for (M mode : {M::BROWNIAN_1D, M::BROWNIAN_1DD, M::BROWNIAN_2D, M::BROWNIAN_2DD, M::BROWNIAN_3D, M::BROWNIAN_8D,
                   M::CHEETAH, M::FLY})
        QTest::newRow(qPrintable(to_qstring(display_name(mode)))) << mode << 1.0;
    // Nothing is renormalised for the cut at v < 0.
    QTest::newRow("MOUSE") << M::MOUSE << 0.85 * normal_cdf(1.0) + 0.15 * normal_cdf(3.0);
    // The upper cut is made up for by the division, but the part below speed 0 is simply missing,
    // which leaves a mass of about 0.991.
    QTest::newRow("CRAWLING_FLY") << M::CRAWLING_FLY << 1.0 - normal_cdf(-2.5) / normal_cdf(0.5);
}

void TestSpeedDensity::total_mass()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, mass);
    // Midpoint rule on [0, 30]; the step is small against the narrowest feature (0.05) and the
    // two jumps cost at most h times their height.
    const double h = 1e-4;
    double sum = 0.0;
    for (int i = 0; i < 300000; ++i) sum += theoretical_pdf(mode, (i + 0.5) * h, 1.0, {});
    QVERIFY2(std::fabs(sum * h - mass) < 1e-3,
             qPrintable(QStringLiteral("mass %1, expected %2").arg(sum * h).arg(mass)));
}

QTEST_APPLESS_MAIN(TestSpeedDensity)
#include "test_speed_density.moc"
