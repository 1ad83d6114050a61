// The speed samplers against the exact law of what they return (folds, floors and the 0.001 shift
// included), with fixed seeds.
#include "walk/speed_sampler.h"
#include "walk/walk.h"
#include "walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

// Draws large samples of speeds from generate_velocity and measures how far their empirical
// distribution lies from a closed-form CDF. sampler_cdf restates the expected laws independently,
// draw fills the samples from a freshly seeded Rng, and ks_distance turns the two into one number
// held against a threshold. The remaining tests check which mode is in force during and after a
// guessing game, first as the plain rule and then through a Walk, and the normal generator by
// itself. Sigma is 1 in both draw and sampler_cdf, so the two must change together.
constexpr std::size_t sample_size = 200000;
const double pi = std::numbers::pi;

// P(|X| <= v) for X ~ normal(m, s), then the floor at 0.01 moves the mass below 0.01 onto 0.01.
double folded_floored_cdf(double v, double m, double s)
{
    // The jump at 0.01 is the floor's atom: for m = s = 0.2 the CDF goes from 0 to about 0.024
    // there. ks_distance evaluates just below each sample as well, so it needs this strict
    // comparison.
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
    // Chi law with 8 degrees of freedom: v²/2 is gamma distributed with shape 4, which gives the
    // four terms of the exponential series, x^k / k! for k = 0 to 3.
    case M::BROWNIAN_8D: {
        const double x = v * v / 2.0;
        return 1.0 - std::exp(-x) * (1.0 + x + x * x / 2.0 + x * x * x / 6.0);
    }
    case M::CHEETAH: {
        if (v < 1.0) return 0.0;
        // Normal(2, 0.3) conditioned on v >= 1: the mass below the cut, about 0.0004, is removed
        // and the rest rescaled to 1.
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
        // Conditioned on v below 0.6, which is 0.5 standard deviations above the mean, hence the
        // divisor. Unlike the mouse's law nothing is folded: negative draws also land on the
        // floor, an atom of about 0.010.
        return normal_cdf((v - 0.5) / 0.2) / normal_cdf(0.5);
    case M::MOUSE:
        return 0.85 * folded_floored_cdf(v, 0.2, 0.2) + 0.15 * folded_floored_cdf(v, 1.2, 0.4);
    case M::CUSTOM: return 1.0 - std::exp(-v);  // nothing drawn: exponential with mean 1
    default: return v >= 1.0 ? 1.0 : 0.0;
    }
}

std::vector<double> draw(MovementMode mode, quint64 seed, const CustomDistribution& custom = {})
{
    // A new generator per call keeps a row's sample the same whichever rows run before it.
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

}  // namespace

class TestSpeedSampler : public QObject {
    Q_OBJECT
private slots:
    void law_data();
    void law();
    void drawn_distribution_law();
    void effective_mode_rule_data();
    void effective_mode_rule();
    void hidden_mode_drives_the_walk();
    void standard_normal_law();
};

void TestSpeedSampler::law_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<double>("expected_mean");  // NaN: not given
    QTest::addColumn<double>("lowest");         // no speed below this
    QTest::addColumn<double>("highest");        // no speed above this
    using M = MovementMode;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    QTest::newRow("BROWNIAN_1D") << M::BROWNIAN_1D << 1.0 << 0.0 << inf;
    QTest::newRow("BROWNIAN_1DD") << M::BROWNIAN_1DD << std::sqrt(2.0 / pi) << 0.0 << inf;
    QTest::newRow("BROWNIAN_2D") << M::BROWNIAN_2D << 2.0 << 0.0 << inf;
    QTest::newRow("BROWNIAN_2DD") << M::BROWNIAN_2DD << std::sqrt(pi / 2.0) << 0.0 << inf;
    QTest::newRow("BROWNIAN_3D") << M::BROWNIAN_3D << 2.0 * std::sqrt(2.0 / pi) << 0.0 << inf;
    QTest::newRow("BROWNIAN_8D") << M::BROWNIAN_8D << std::sqrt(2.0) * std::tgamma(4.5) / 6.0 << 0.0 << inf;
    // The cut at 1 raises the true mean by only about 0.0005, far inside the tolerance of 0.02.
    QTest::newRow("CHEETAH") << M::CHEETAH << 2.0 << 1.0 << inf;
    // The exponential part has mean 0.05 + 0.001; the whole comes to about 0.148.
    QTest::newRow("FLY") << M::FLY << 0.95 * 0.051 + 0.05 * 2.0 << 0.001 << inf;
    QTest::newRow("CRAWLING_FLY") << M::CRAWLING_FLY << nan << 0.01 << 0.6;
    QTest::newRow("MOUSE") << M::MOUSE << nan << 0.01 << inf;
    QTest::newRow("CUSTOM, nothing drawn") << M::CUSTOM << 1.0 << 0.0 << inf;
}

void TestSpeedSampler::law()
{
    QFETCH(MovementMode, mode);
    QFETCH(double, expected_mean);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const std::vector<double> speeds = draw(mode, 20240601 + quint64(mode));
    const double d = ks_distance(speeds, [mode](double v) { return sampler_cdf(mode, v); });
    // For 200000 samples the distance is typically a few thousandths at most; by the asymptotic
    // law a correct sampler exceeds 0.01 with probability about 2 exp(-40).
    QVERIFY2(d < 0.01, qPrintable(QStringLiteral("KS distance %1").arg(d)));
    // The extremes need their own check: one stray speed moves the KS distance by only 1/200000.
    const auto [lo, hi] = std::minmax_element(speeds.begin(), speeds.end());
    QVERIFY2(*lo >= lowest, qPrintable(QString::number(*lo)));
    QVERIFY2(*hi <= highest, qPrintable(QString::number(*hi)));
    if (!std::isnan(expected_mean)) {
        const double m = mean(speeds);
        // One percent of the mean, but never tighter than 0.01: FLY gets 0.01 and BROWNIAN_8D,
        // with mean 2.74, gets 0.027.
        QVERIFY2(std::fabs(m - expected_mean) < 0.01 * std::max(1.0, expected_mean),
                 qPrintable(QStringLiteral("mean %1, expected %2").arg(m).arg(expected_mean)));
    }
}

void TestSpeedSampler::drawn_distribution_law()
{
    // Speed linear in the cumulative area within a segment: the CDF interpolates (1, 0), (3, 0.5),
    // (5, 1) linearly, which the exact inverse of the trapezoids would not.
    const CustomDistribution custom({{1, 0}, {3, 1}, {5, 0}});
    const std::vector<double> speeds = draw(MovementMode::CUSTOM, 7, custom);
    const double d = ks_distance(speeds, [](double v) {
        if (v < 1.0) return 0.0;
        // At v = 2 this gives 0.25, where exact integration of the triangle would give 0.125, so
        // the threshold separates the two readings clearly.
        if (v < 3.0) return (v - 1.0) / 4.0;
        return std::min(1.0, 0.5 + (v - 3.0) / 4.0);
    });
    QVERIFY2(d < 0.01, qPrintable(QStringLiteral("KS distance %1").arg(d)));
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
    // A hidden mode that is still stored must not win once the guessing flag is off.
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
    // The table carries the optional as an int, so a negative value has to become nullopt before
    // any cast to the enum.
    const std::optional<MovementMode> hidden = secret < 0 ? std::nullopt : std::optional(MovementMode(secret));
    QCOMPARE(int(effective_mode(mode, guessing, hidden)), int(expected));
}

void TestSpeedSampler::hidden_mode_drives_the_walk()
{
    Rng rng(99);
    Walk walk;
    walk.set_mode(MovementMode::GUESSING_HARD);
    walk.guessing_mode = true;
    for (int i = 0; i < 1000; ++i) QCOMPARE(walk.generate_velocity(rng), 1.0);  // no hidden mode yet

    walk.current_secret_mode = MovementMode::CHEETAH;
    for (int i = 0; i < 5000; ++i) walk.step(rng);
    QVERIFY(*std::min_element(walk.velocities().begin(), walk.velocities().end()) >= 1.0);

    // Leaving the game for BROWNIAN_1D: the stored hidden mode no longer counts.
    walk.set_mode(MovementMode::BROWNIAN_1D);
    // current_secret_mode stays CHEETAH on purpose; only the mode and this flag change.
    walk.guessing_mode = false;
    std::vector<double> speeds(sample_size);
    for (double& v : speeds) v = walk.generate_velocity(rng);
    // Had the cheetah still been driving, no speed would fall below 1, where this law has 63 % of
    // its mass.
    QVERIFY(ks_distance(speeds, [](double v) { return sampler_cdf(MovementMode::BROWNIAN_1D, v); }) < 0.01);
}

void TestSpeedSampler::standard_normal_law()
{
    // The ziggurat behind every normal draw, including its tail beyond 3.44 and its wedges.
    Rng rng(12345);
    std::vector<double> xs(1000000);
    for (double& x : xs) x = standard_normal(rng);
    QVERIFY(ks_distance(xs, normal_cdf) < 0.005);
    // Counted separately because the tail holds only about 0.0005 of the mass: losing it entirely
    // would still pass the KS threshold of 0.005.
    const double tail = double(std::count_if(xs.begin(), xs.end(), [](double x) { return std::fabs(x) > 3.5; }));
    const double expected_tail = 2.0 * normal_cdf(-3.5) * double(xs.size());  // about 465
    // A rare-event count has a standard deviation near its square root, here about 21.6, so counts
    // from roughly 336 to 594 pass.
    QVERIFY2(std::fabs(tail - expected_tail) < 6.0 * std::sqrt(expected_tail),
             qPrintable(QStringLiteral("%1 beyond 3.5, expected %2").arg(tail).arg(expected_tail)));
}

// Runs the slots without creating an application object, so tests added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(TestSpeedSampler)
#include "test_speed_sampler.moc"
