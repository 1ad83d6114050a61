// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The samplers' exact laws: the likelihood against what the samplers draw (atoms included), its
// zeros where a mode cannot go, and its accuracy far in the tails.
#include "walk/laws/speed_likelihood.h"
#include "walk/laws/speed_sampler.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr double minus_inf = -std::numeric_limits<double>::infinity();

// The density of the continuous part at v (the atom's point itself has length 0).
double density(MovementMode mode, double v)
{
    if (v == speed_floor) v = std::nextafter(v, 1.0);
    return std::exp(speed_log_likelihood(mode, v, 1.0));
}

double atom(MovementMode mode) { return std::exp(speed_log_likelihood(mode, speed_floor, 1.0)); }

// Integral of the density over [a, b], composite Simpson with n (even) intervals. The ends are
// taken just inside, so that a jump at an end (a cut, the shift) belongs to the neighbouring bin.
double integral(MovementMode mode, double a, double b, int n = 400)
{
    const double h = (b - a) / n;
    double sum = density(mode, std::nextafter(a, b)) + density(mode, std::nextafter(b, a));
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * density(mode, a + i * h);
    return sum * h / 3.0;
}

// Bin edges from 0 to `hi` in steps of 0.05, with the laws' jumps (the shift 0.001, the floor,
// the cuts 0.6 and 1.0) among them so that every bin's integrand is smooth.
std::vector<double> edges(double hi)
{
    std::set<double> e{0.0, 0.001, speed_floor};
    for (int i = 1; i * 0.05 <= hi + 1e-12; ++i) e.insert(i * 0.05);
    return {e.begin(), e.end()};
}

long double log_normal_density(long double v, long double m, long double s)
{
    const long double z = (v - m) / s;
    return -0.5L * z * z - 0.5L * std::log(2.0L * 3.14159265358979323846264338327950288L) - std::log(s);
}

// Φ in long double, whose range reaches far below double's.
long double Phi_l(long double z) { return 0.5L * std::erfc(-z / std::sqrt(2.0L)); }

}  // namespace

class TestSpeedLikelihood : public QObject {
    Q_OBJECT
private slots:
    void law_of_the_sampler_data();
    void law_of_the_sampler();
    void impossible_speeds_data();
    void impossible_speeds();
    void exact_values_data();
    void exact_values();
};

void TestSpeedLikelihood::law_of_the_sampler_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("hi");  // the bins end here; the rest is one bin
    // Every law of its own, so that a new one is held here too.
    for (MovementMode mode : all_movement_modes())
        if (traits(mode).speed_source == SpeedSource::OWN_SAMPLER)
            QTest::newRow(std::string(display_name(mode)).c_str())
                << mode << (mode == MovementMode::BROWNIAN_8D ? 7.0 : 5.0);
}

// Chi-square of 200 000 draws against the law's probabilities of about 100 bins, the atom at the
// floor and the rest beyond `hi`; and the law's total mass (density plus atom) is 1.
void TestSpeedLikelihood::law_of_the_sampler()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, hi);
    constexpr int n = 200000;
    Rng rng(7700 + quint64(mode));
    const CustomDistribution none;
    std::vector<double> speeds(n);
    for (double& v : speeds) v = generate_velocity(mode, 1.0, none, rng);

    const std::vector<double> e = edges(hi);
    std::vector<double> expected, observed;
    double mass = atom(mode);
    expected.push_back(mass);
    observed.push_back(double(std::count(speeds.begin(), speeds.end(), speed_floor)));
    for (std::size_t k = 0; k + 1 < e.size(); ++k) {
        const double p = integral(mode, e[k], e[k + 1]);
        mass += p;
        expected.push_back(p);
        observed.push_back(double(std::count_if(speeds.begin(), speeds.end(), [&](double v) {
            return v != speed_floor && v >= e[k] && v < e[k + 1];
        })));
    }
    const double tail = integral(mode, hi, 40.0, 20000);
    expected.push_back(tail);
    observed.push_back(double(std::count_if(speeds.begin(), speeds.end(), [&](double v) { return v >= hi; })));
    mass += tail;
    QVERIFY2(std::fabs(mass - 1.0) < 1e-6, qPrintable(QStringLiteral("total mass %1").arg(mass, 0, 'g', 12)));

    // Cells expected to hold fewer than 5 draws are pooled into one.
    double chi2 = 0.0, pooled_expected = 0.0, pooled_observed = 0.0;
    int cells = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const double m = expected[k] * n;
        if (m < 5.0) {
            pooled_expected += m;
            pooled_observed += observed[k];
            continue;
        }
        chi2 += (observed[k] - m) * (observed[k] - m) / m;
        ++cells;
    }
    if (pooled_expected >= 5.0) {
        chi2 += (pooled_observed - pooled_expected) * (pooled_observed - pooled_expected) / pooled_expected;
        ++cells;
    } else {
        QVERIFY2(pooled_observed <= 5.0 + 5.0 * pooled_expected, qPrintable(QString::number(pooled_observed)));
    }
    // df + 6 standard deviations of the chi-square law: a correct law fails this about once in a
    // billion runs; a missed fold, floor or weight exceeds it many times over.
    const double df = cells - 1;
    QVERIFY2(chi2 < df + 6.0 * std::sqrt(2.0 * df),
             qPrintable(QStringLiteral("chi2 %1 with %2 degrees of freedom").arg(chi2).arg(df)));
}

void TestSpeedLikelihood::impossible_speeds_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("v");
    using M = MovementMode;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    QTest::newRow("cheetah below its cut") << M::CHEETAH << std::nextafter(1.0, 0.0);
    QTest::newRow("cheetah at the floor") << M::CHEETAH << speed_floor;
    QTest::newRow("crawling fly above its cut") << M::CRAWLING_FLY << std::nextafter(0.6, 1.0);
    QTest::newRow("crawling fly below its floor") << M::CRAWLING_FLY << 0.005;
    QTest::newRow("mouse below its floor") << M::MOUSE << std::nextafter(speed_floor, 0.0);
    QTest::newRow("fly below its shift") << M::FLY << 0.0009;
    QTest::newRow("2D exactly at the floor (no atom)") << M::BROWNIAN_2D << speed_floor;
    QTest::newRow("2DD exactly at the floor (no atom)") << M::BROWNIAN_2DD << speed_floor;
    QTest::newRow("2D at 0") << M::BROWNIAN_2D << 0.0;
    QTest::newRow("negative") << M::BROWNIAN_1D << -1e-300;
    QTest::newRow("NaN") << M::MOUSE << nan;
    QTest::newRow("infinite") << M::BROWNIAN_1D << inf;
    QTest::newRow("custom: no fixed law") << M::CUSTOM << 1.0;
    QTest::newRow("guessing mode: no law") << M::GUESSING_HARD << 1.0;
}

void TestSpeedLikelihood::impossible_speeds()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, v);
    QCOMPARE(speed_log_likelihood(mode, v, 1.0), minus_inf);
}

void TestSpeedLikelihood::exact_values_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("expected");  // the log-likelihood, worked out in long double
    using M = MovementMode;
    const long double l2 = std::log(2.0L);
    QTest::newRow("crawling fly's atom: P(X < 0.01 | X <= 0.6)")
        << M::CRAWLING_FLY << speed_floor << double(std::log(Phi_l(-2.45L) / Phi_l(0.5L)));
    QTest::newRow("mouse's atom, both components")
        << M::MOUSE << speed_floor
        << double(std::log(0.85L * (Phi_l(-0.95L) - Phi_l(-1.05L)) + 0.15L * (Phi_l(-2.975L) - Phi_l(-3.025L))));
    // About 0.05 * e^-792: far below the smallest double, still finite in log space.
    QTest::newRow("fly's atom from the peak at 2")
        << M::FLY << speed_floor << double(std::log(0.05L * (Phi_l(-39.8L) - Phi_l(-40.2L))));
    QTest::newRow("1D at 0 (|Laplace| keeps its density there)") << M::BROWNIAN_1D << 0.0 << 0.0;
    QTest::newRow("fly just above its floor: exponential part only")
        << M::FLY << 0.02 << double(std::log(0.95L * 20.0L) - 20.0L * (0.02L - 0.001L));
    QTest::newRow("crawling fly at its cut")
        << M::CRAWLING_FLY << 0.6 << double(log_normal_density(0.6L, 0.5L, 0.2L) - std::log(Phi_l(0.5L)));
    QTest::newRow("cheetah at its cut") << M::CHEETAH << 1.0
                                        << double(log_normal_density(1.0L, 2.0L, 0.3L) - std::log(Phi_l(10.0L / 3.0L)));
    // Densities that underflow in double: e^-9400 and e^-6800.
    QTest::newRow("mouse far out: the fast component's tail")
        << M::MOUSE << 40.0 << double(std::log(0.15L) + log_normal_density(40.0L, 1.2L, 0.4L));
    QTest::newRow("cheetah far out") << M::CHEETAH << 37.0
                                     << double(log_normal_density(37.0L, 2.0L, 0.3L) - std::log(Phi_l(10.0L / 3.0L)));
    QTest::newRow("8D far out") << M::BROWNIAN_8D << 200.0
                                << double(-std::log(48.0L) + 7.0L * std::log(200.0L) - 20000.0L);
    QTest::newRow("2D at 1") << M::BROWNIAN_2D << 1.0 << -1.0;
    QTest::newRow("1DD at 1") << M::BROWNIAN_1DD << 1.0
                              << double(0.5L * (l2 - std::log(3.14159265358979323846L)) - 0.5L);
}

void TestSpeedLikelihood::exact_values()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, v);
    QFETCH(double, expected);
    const double got = speed_log_likelihood(mode, v, 1.0);
    QVERIFY2(std::fabs(got - expected) <= 1e-9 * std::max(1.0, std::fabs(expected)),
             qPrintable(QStringLiteral("%1, expected %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

QTEST_APPLESS_MAIN(TestSpeedLikelihood)
#include "test_speed_likelihood.moc"
