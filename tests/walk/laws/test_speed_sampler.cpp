// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed samplers against the exact law of what they return (folds, floors and the 0.001 shift
// included), with fixed seeds.
#include "walk/laws/speed_sampler.h"
#include "walk/particle/walk.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

constexpr std::size_t sample_size = 400000;
const double pi = std::numbers::pi;

double normal_pdf(double z) { return std::exp(-z * z / 2.0) / std::sqrt(2.0 * pi); }

// E|X| for X ~ normal(m, s).
double folded_normal_mean(double m, double s)
{
    return s * std::sqrt(2.0 / pi) * std::exp(-m * m / (2.0 * s * s)) + m * (1.0 - 2.0 * normal_cdf(-m / s));
}

// P(|X| <= v) for X ~ normal(m, s), then the floor at 0.01 moves the mass below 0.01 onto 0.01.
double folded_floored_cdf(double v, double m, double s)
{
    if (v < 0.01) return 0.0;
    return normal_cdf((v - m) / s) - normal_cdf((-v - m) / s);
}

// CDF of the speed each sampler returns, sigma = 1.
double sampler_cdf(MovementMode mode, double v)
{
    using M = MovementMode;
    if (v < 0.0) return 0.0;
    switch (mode) {
    case M::BROWNIAN_1D: return 1.0 - std::exp(-v);
    case M::BROWNIAN_1DD: return std::erf(v / std::sqrt(2.0));
    case M::BROWNIAN_2D: return 1.0 - std::exp(-v) * (1.0 + v);
    case M::BROWNIAN_2DD: return 1.0 - std::exp(-v * v / 2.0);
    case M::BROWNIAN_3D: return std::erf(v / std::sqrt(2.0)) - std::sqrt(2.0 / pi) * v * std::exp(-v * v / 2.0);
    case M::BROWNIAN_8D: {
        const double x = v * v / 2.0;
        return 1.0 - std::exp(-x) * (1.0 + x + x * x / 2.0 + x * x * x / 6.0);
    }
    case M::CHEETAH: {
        if (v < 1.0) return 0.0;
        const double cut = normal_cdf((1.0 - 2.0) / 0.3);
        return (normal_cdf((v - 2.0) / 0.3) - cut) / (1.0 - cut);
    }
    case M::FLY: {
        const double exponential_part = v < 0.001 ? 0.0 : 1.0 - std::exp(-(v - 0.001) / 0.05);
        return 0.95 * exponential_part + 0.05 * folded_floored_cdf(v, 2.0, 0.05);
    }
    case M::CRAWLING_FLY:
        if (v < 0.01) return 0.0;
        if (v >= 0.6) return 1.0;
        return normal_cdf((v - 0.5) / 0.2) / normal_cdf(0.5);
    case M::MOUSE: return 0.85 * folded_floored_cdf(v, 0.2, 0.2) + 0.15 * folded_floored_cdf(v, 1.2, 0.4);
    case M::CUSTOM: return 1.0 - std::exp(-v);  // nothing drawn: exponential with mean 1
    default: return v >= 1.0 ? 1.0 : 0.0;
    }
}

std::vector<double> draw(MovementMode mode, quint64 seed, const CustomDistribution& custom = {})
{
    Rng rng(seed);
    std::vector<double> speeds(sample_size);
    for (double& v : speeds) v = generate_velocity(mode, 1.0, custom, rng);
    return speeds;
}

double mean(const std::vector<double>& xs)
{
    double s = 0.0;
    for (double x : xs) s += x;
    return s / double(xs.size());
}

double standard_deviation(const std::vector<double>& xs)
{
    const double m = mean(xs);
    double s = 0.0;
    for (double x : xs) s += (x - m) * (x - m);
    return std::sqrt(s / double(xs.size() - 1));
}

}  // namespace

class TestSpeedSampler : public QObject {
    Q_OBJECT
private slots:
    void law_data();
    void law();
    void narrow_features_data();
    void narrow_features();
    void drawn_distribution_law();
    void effective_mode_rule_data();
    void effective_mode_rule();
    void hidden_mode_drives_the_walk();
    void standard_normal_law();
};

void TestSpeedSampler::law_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("expected_mean");
    QTest::addColumn<double>("lowest");   // no speed below this
    QTest::addColumn<double>("highest");  // no speed above this
    using M = MovementMode;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("BROWNIAN_1D") << M::BROWNIAN_1D << 1.0 << 0.0 << inf;
    QTest::newRow("BROWNIAN_1DD") << M::BROWNIAN_1DD << std::sqrt(2.0 / pi) << 0.0 << inf;
    QTest::newRow("BROWNIAN_2D") << M::BROWNIAN_2D << 2.0 << 0.0 << inf;
    QTest::newRow("BROWNIAN_2DD") << M::BROWNIAN_2DD << std::sqrt(pi / 2.0) << 0.0 << inf;
    QTest::newRow("BROWNIAN_3D") << M::BROWNIAN_3D << 2.0 * std::sqrt(2.0 / pi) << 0.0 << inf;
    QTest::newRow("BROWNIAN_8D") << M::BROWNIAN_8D << std::sqrt(2.0) * std::tgamma(4.5) / 6.0 << 0.0 << inf;
    // The mean of normal(2, 0.3) cut below at 1.0 lies 0.3 phi(10/3) / (1 - Phi(-10/3)) above 2.
    QTest::newRow("CHEETAH") << M::CHEETAH << 2.0 + 0.3 * normal_pdf(10.0 / 3.0) / (1.0 - normal_cdf(-10.0 / 3.0))
                             << 1.0 << inf;
    QTest::newRow("FLY") << M::FLY << 0.95 * 0.051 + 0.05 * 2.0 << 0.001 << inf;
    // Normal(0.5, 0.2) cut above at 0.6, then E(0.01 - X)+ = 0.2 (z Phi(z) + phi(z)) with
    // z = -2.45 added by the floor.
    QTest::newRow("CRAWLING_FLY") << M::CRAWLING_FLY
                                  << 0.5 - 0.2 * normal_pdf(0.5) / normal_cdf(0.5) +
                                         0.2 * (-2.45 * normal_cdf(-2.45) + normal_pdf(-2.45)) / normal_cdf(0.5)
                                  << 0.01 << 0.6;
    // The floor lifts |x| < 0.01 of the slow part, whose density at 0 is phi(1) / 0.2: by about
    // 0.85 * phi(1) / 0.2 * 0.01^2.
    QTest::newRow("MOUSE") << M::MOUSE
                           << 0.85 * folded_normal_mean(0.2, 0.2) + 0.15 * folded_normal_mean(1.2, 0.4) +
                                  0.85 * normal_pdf(1.0) / 0.2 * 1e-4
                           << 0.01 << inf;
    QTest::newRow("CUSTOM, nothing drawn") << M::CUSTOM << 1.0 << 0.0 << inf;
}

// At n = 400 000 a correct sampler's KS distance is about 0.0015 and exceeds 0.005 with a
// probability below 1e-8, while doubling FLY's burst width or widening MOUSE's fast part from 0.4
// to 0.5 gives about 0.0085; features too narrow for the distance are held by narrow_features. The
// mean is held to five standard errors.
void TestSpeedSampler::law()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, expected_mean);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const std::vector<double> speeds = draw(mode, 20240601 + quint64(mode));
    const double d = ks_distance(speeds, [mode](double v) { return sampler_cdf(mode, v); });
    QVERIFY2(d < 0.005, qPrintable(QStringLiteral("KS distance %1").arg(d)));
    const auto [lo, hi] = std::minmax_element(speeds.begin(), speeds.end());
    QVERIFY2(*lo >= lowest, qPrintable(QString::number(*lo)));
    QVERIFY2(*hi <= highest, qPrintable(QString::number(*hi)));
    const double m = mean(speeds);
    const double error = standard_deviation(speeds) / std::sqrt(double(speeds.size()));
    QVERIFY2(std::fabs(m - expected_mean) < 5.0 * error, qPrintable(QStringLiteral("mean %1, expected %2 ± %3")
                                                                        .arg(m, 0, 'g', 7)
                                                                        .arg(expected_mean, 0, 'g', 7)
                                                                        .arg(5.0 * error)));
}

void TestSpeedSampler::narrow_features_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("share");  // of the speeds v with lo <= v <= hi
    using M = MovementMode;
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("FLY: the burst at 2, one sd each side")
        << M::FLY << 1.95 << 2.05 << 0.05 * (normal_cdf(1.0) - normal_cdf(-1.0));
    QTest::newRow("FLY: the bulk, one mean above the shift")
        << M::FLY << 0.001 << 0.051 << 0.95 * (1.0 - std::exp(-1.0));
    QTest::newRow("CHEETAH: just above the cut")
        << M::CHEETAH << 1.0 << 1.1 << (normal_cdf(-3.0) - normal_cdf(-10.0 / 3.0)) / (1.0 - normal_cdf(-10.0 / 3.0));
    QTest::newRow("CRAWLING_FLY: the atom at 0.01")
        << M::CRAWLING_FLY << 0.01 << 0.01 << normal_cdf(-2.45) / normal_cdf(0.5);
    QTest::newRow("CRAWLING_FLY: just below the cut")
        << M::CRAWLING_FLY << 0.55 << 0.6 << (normal_cdf(0.5) - normal_cdf(0.25)) / normal_cdf(0.5);
    QTest::newRow("MOUSE: the atom at 0.01")
        << M::MOUSE << 0.01 << 0.01
        << 0.85 * (normal_cdf(-0.95) - normal_cdf(-1.05)) + 0.15 * (normal_cdf(-2.975) - normal_cdf(-3.025));
    QTest::newRow("MOUSE: the fast part's tail") << M::MOUSE << 1.8 << inf << 0.15 * (1.0 - normal_cdf(1.5));
}

// The share of speeds in a window around each narrow feature, within five standard deviations of
// the count.
void TestSpeedSampler::narrow_features()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(double, share);
    const std::vector<double> speeds = draw(mode, 20240601 + quint64(mode));
    const double n = double(speeds.size());
    const double count =
        double(std::count_if(speeds.begin(), speeds.end(), [&](double v) { return lo <= v && v <= hi; }));
    const double expected = n * share;
    QVERIFY2(std::fabs(count - expected) < 5.0 * std::sqrt(expected * (1.0 - share)),
             qPrintable(QStringLiteral("%1 speeds, expected %2").arg(count).arg(expected)));
}

void TestSpeedSampler::drawn_distribution_law()
{
    // Speed linear in the cumulative area within a segment: the CDF interpolates (1, 0), (3, 0.5),
    // (5, 1) linearly, which the exact inverse of the trapezoids would not.
    const CustomDistribution custom({{1, 0}, {3, 1}, {5, 0}});
    const std::vector<double> speeds = draw(MovementMode::CUSTOM, 7, custom);
    const double d = ks_distance(speeds, [](double v) {
        if (v < 1.0) return 0.0;
        if (v < 3.0) return (v - 1.0) / 4.0;
        return std::min(1.0, 0.5 + (v - 3.0) / 4.0);
    });
    QVERIFY2(d < 0.005, qPrintable(QStringLiteral("KS distance %1").arg(d)));
}

void TestSpeedSampler::effective_mode_rule_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<bool>("guessing");
    QTest::addColumn<int>("secret");  // -1: none
    QTest::addColumn<MovementMode>("expected");
    using M = MovementMode;
    QTest::newRow("hard game, hidden cheetah") << M::GUESSING_HARD << true << int(M::CHEETAH) << M::CHEETAH;
    QTest::newRow("easy game, hidden fly") << M::GUESSING_EASY << true << int(M::FLY) << M::FLY;
    QTest::newRow("left the game for 1D") << M::BROWNIAN_1D << false << int(M::CHEETAH) << M::BROWNIAN_1D;
    QTest::newRow("game without hidden mode") << M::GUESSING_EASY << true << -1 << M::GUESSING_EASY;
    QTest::newRow("no game") << M::MOUSE << false << -1 << M::MOUSE;
}

void TestSpeedSampler::effective_mode_rule()
{
    QFETCH(MovementMode, mode);
    QFETCH(bool, guessing);
    QFETCH(int, secret);
    QFETCH(MovementMode, expected);
    const std::optional<MovementMode> hidden = secret < 0 ? std::nullopt : std::optional(MovementMode(secret));
    QCOMPARE(int(effective_mode(mode, guessing, hidden)), int(expected));
}

void TestSpeedSampler::hidden_mode_drives_the_walk()
{
    Rng rng(99);
    Walk walk;
    walk.set_mode(MovementMode::GUESSING_HARD);
    QVERIFY(walk.guessing_mode());
    for (int i = 0; i < 1000; ++i) QCOMPARE(walk.generate_velocity(rng), 1.0);  // no hidden mode yet

    walk.current_secret_mode = MovementMode::CHEETAH;
    for (int i = 0; i < 5000; ++i) walk.step(rng);
    QVERIFY(*std::min_element(walk.velocities().begin(), walk.velocities().end()) >= 1.0);

    // Leaving the game for BROWNIAN_1D: the stored hidden mode no longer counts.
    walk.set_mode(MovementMode::BROWNIAN_1D);
    QVERIFY(!walk.guessing_mode());
    std::vector<double> speeds(sample_size);
    for (double& v : speeds) v = walk.generate_velocity(rng);
    QVERIFY(ks_distance(speeds, [](double v) { return sampler_cdf(MovementMode::BROWNIAN_1D, v); }) < 0.005);
}

void TestSpeedSampler::standard_normal_law()
{
    // The ziggurat behind every normal draw, including its tail beyond 3.44 and its wedges.
    Rng rng(12345);
    std::vector<double> xs(1000000);
    for (double& x : xs) x = standard_normal(rng);
    QVERIFY(ks_distance(xs, normal_cdf) < 0.005);
    const double tail = double(std::count_if(xs.begin(), xs.end(), [](double x) { return std::fabs(x) > 3.5; }));
    const double expected_tail = 2.0 * normal_cdf(-3.5) * double(xs.size());  // about 465
    QVERIFY2(std::fabs(tail - expected_tail) < 6.0 * std::sqrt(expected_tail),
             qPrintable(QStringLiteral("%1 beyond 3.5, expected %2").arg(tail).arg(expected_tail)));
}

QTEST_APPLESS_MAIN(TestSpeedSampler)
#include "test_speed_sampler.moc"
