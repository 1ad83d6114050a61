// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The time-averaged analysis of one trajectory: δ² against a brute-force double loop and against its
// exact expectation over walks simulated here, the increments' 95 % interval's coverage of the exact
// slope on the model's own walks, the velocity autocorrelation and Green–Kubo sum on hand fixtures,
// the page's fit and its naive interval, the exact spread of that fit against a Monte-Carlo of
// walks simulated here, the fourth moments of the Brownian laws against their samplers, and the
// ergodicity-breaking parameter against its double sum, its limit and Gaussian simulations in 1, 2, 3
// and 8 dimensions, with the standard error stated for 20 walkers against the spread of groups.
#include "walk/particle/line_fit.h"
#include "walk/laws/speed_moments.h"
#include "walk/laws/speed_sampler.h"
#include "walk/analysis/trajectory_analysis.h"
#include "walk/particle/walk.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <random>

namespace {

// An isotropic walk written here, independent of the model: speeds from `speed`, directions from
// normalised normal vectors. Flat records, the origin left out.
template <class Speed>
std::vector<double> simulate(std::mt19937_64& rng, int d, std::size_t steps, double dt, Speed speed)
{
    std::normal_distribution<double> normal;
    const std::size_t dims = std::size_t(d);
    std::vector<double> flat(steps * dims), pos(dims, 0.0), g(dims);
    for (std::size_t i = 0; i < steps; ++i) {
        double norm = 0.0;
        do {
            norm = 0.0;
            for (double& x : g) {
                x = normal(rng);
                norm += x * x;
            }
        } while (!(norm > 0.0));
        const double length = speed(rng) * dt / std::sqrt(norm);
        for (int c = 0; c < d; ++c)
            flat[i * std::size_t(d) + std::size_t(c)] = pos[std::size_t(c)] += g[std::size_t(c)] * length;
    }
    return flat;
}

// gamma(2, 1) speeds, the law of BROWNIAN_2D: ⟨v²⟩ = 6, ⟨v⁴⟩ = 120.
auto gamma_speed = [](std::mt19937_64& rng) { return std::gamma_distribution<double>(2.0, 1.0)(rng); };

// A walk of independent normal(0, 1) coordinate steps, flat records, the origin left out.
std::vector<double> gaussian_walk(std::mt19937_64& rng, int d, std::size_t steps)
{
    std::normal_distribution<double> normal;
    std::vector<double> flat(steps * std::size_t(d)), pos(std::size_t(d), 0.0);
    for (std::size_t i = 0; i < steps; ++i)
        for (std::size_t c = 0; c < std::size_t(d); ++c) flat[i * std::size_t(d) + c] = pos[c] += normal(rng);
    return flat;
}

// δ² by its definition, with the origin as point 0.
double brute_msd(const std::vector<double>& flat, int d, std::size_t lag)
{
    const std::size_t n = flat.size() / std::size_t(d);
    auto at = [&](std::size_t i, int c) { return i == 0 ? 0.0 : flat[(i - 1) * std::size_t(d) + std::size_t(c)]; };
    double sum = 0.0;
    for (std::size_t i = 0; i + lag <= n; ++i)
        for (int c = 0; c < d; ++c) sum += (at(i + lag, c) - at(i, c)) * (at(i + lag, c) - at(i, c));
    return sum / double(n + 1 - lag);
}

}  // namespace

class TestTrajectoryAnalysis : public QObject {
    Q_OBJECT
private slots:
    void lags_data();
    void lags();
    void msd_matches_brute_force_data();
    void msd_matches_brute_force();
    void msd_spectral_matches_brute_force_data();
    void msd_spectral_matches_brute_force();
    void msd_spectral_of_a_long_drifting_walk();
    void msd_expectation_over_simulated_walks();
    void increments_interval_covers_exact_slope_data();
    void increments_interval_covers_exact_slope();
    void velocity_autocorrelation_of_fixtures();
    void naive_fit_is_the_pages_fit();
    void page_fit_spread_closed_form();
    void page_fit_spread_against_monte_carlo();
    void fourth_moments_data();
    void fourth_moments();
    void ergodicity_breaking_closed_forms();
    void ergodicity_breaking_against_gaussian_walks_data();
    void ergodicity_breaking_against_gaussian_walks();
    void ergodicity_breaking_error_of_twenty_walkers();
};

void TestTrajectoryAnalysis::lags_data()
{
    QTest::addColumn<qulonglong>("steps");
    QTest::addColumn<int>("min_count");
    QTest::addColumn<int>("max_count");
    QTest::newRow("3 steps: none") << 3ull << 0 << 0;
    QTest::newRow("4 steps: lag 1") << 4ull << 1 << 1;
    QTest::newRow("1 000") << 1000ull << 16 << 25;
    QTest::newRow("10^6") << 1000000ull << 45 << 55;
}

void TestTrajectoryAnalysis::lags()
{
    QFETCH(qulonglong, steps);
    QFETCH(int, min_count);
    QFETCH(int, max_count);
    const auto lags = log_spaced_lags(steps);
    QVERIFY2(int(lags.size()) >= min_count && int(lags.size()) <= max_count, qPrintable(QString::number(lags.size())));
    if (lags.empty()) return;
    QCOMPARE(lags.front(), std::size_t(1));
    QCOMPARE(lags.back(), std::size_t(steps / 4));
    for (std::size_t j = 1; j < lags.size(); ++j) {
        QVERIFY(lags[j] > lags[j - 1]);
        // Never sparser than 10 per decade, up to the rounding to whole steps.
        QVERIFY2(double(lags[j]) <= (double(lags[j - 1]) + 0.5) * std::pow(10.0, 0.1) + 0.5,
                 qPrintable(QString("%1 after %2").arg(lags[j]).arg(lags[j - 1])));
    }
}

void TestTrajectoryAnalysis::msd_matches_brute_force_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<int>("steps");
    QTest::newRow("1D, 37 steps") << 1 << 37;
    QTest::newRow("2D, 4 steps") << 2 << 4;
    QTest::newRow("3D, 200 steps") << 3 << 200;
    // Long enough for several blocks and two threads.
    QTest::newRow("8D, 20 000 steps") << 8 << 20000;
}

void TestTrajectoryAnalysis::msd_matches_brute_force()
{
    QFETCH(int, dimension);
    QFETCH(int, steps);
    std::mt19937_64 rng(11);
    const auto flat = simulate(rng, dimension, std::size_t(steps), 0.1, gamma_speed);
    std::vector<std::size_t> lags = log_spaced_lags(std::size_t(steps));
    lags.push_back(std::size_t(steps));  // the one window from the origin to the end
    const auto one = time_averaged_msd(flat, dimension, lags, 1);
    const auto two = time_averaged_msd(flat, dimension, lags, 2);
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const double expected = brute_msd(flat, dimension, lags[j]);
        QVERIFY2(std::fabs(one[j] - expected) <= 1e-12 * expected,
                 qPrintable(
                     QString("lag %1: %2 vs %3").arg(lags[j]).arg(one[j], 0, 'g', 17).arg(expected, 0, 'g', 17)));
        QCOMPARE(std::memcmp(&one[j], &two[j], sizeof(double)), 0);  // the same bits on two threads
    }
}

void TestTrajectoryAnalysis::msd_spectral_matches_brute_force_data()
{
    QTest::addColumn<int>("dimension");
    QTest::addColumn<int>("steps");
    QTest::newRow("1D, 5 steps") << 1 << 5;
    QTest::newRow("2D, 3 000 steps") << 2 << 3000;
    QTest::newRow("3D, 1 001 steps") << 3 << 1001;
    QTest::newRow("8D, 5 000 steps") << 8 << 5000;
}

// The sums through the FFT (forced, at sizes where the automatic choice would not take them) against
// the double loop: within the 10⁻¹⁰ their error bound admits, times 10 for the loop's own rounding;
// lags the bound refuses are summed directly and match it exactly the same way. Same bits on two
// threads.
void TestTrajectoryAnalysis::msd_spectral_matches_brute_force()
{
    QFETCH(int, dimension);
    QFETCH(int, steps);
    std::mt19937_64 rng(31);
    const auto flat = simulate(rng, dimension, std::size_t(steps), 0.1, gamma_speed);
    std::vector<std::size_t> lags = log_spaced_lags(std::size_t(steps));
    lags.push_back(std::size_t(steps) / 2 + 1);
    lags.push_back(std::size_t(steps));
    const auto one = time_averaged_msd(flat, dimension, lags, 1, MsdMethod::spectral);
    const auto two = time_averaged_msd(flat, dimension, lags, 2, MsdMethod::spectral);
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const double expected = brute_msd(flat, dimension, lags[j]);
        QVERIFY2(std::fabs(one[j] - expected) <= 1e-9 * expected,
                 qPrintable(
                     QString("lag %1: %2 vs %3").arg(lags[j]).arg(one[j], 0, 'g', 17).arg(expected, 0, 'g', 17)));
        QCOMPARE(std::memcmp(&one[j], &two[j], sizeof(double)), 0);
    }
    // Lag 0 and lags beyond the walk have no windows.
    const std::vector<std::size_t> none{0, std::size_t(steps) + 1};
    for (double v : time_averaged_msd(flat, dimension, none, 1, MsdMethod::spectral)) QVERIFY(std::isnan(v));
}

// 2·10⁵ steps in 2D with a drift of 30 per step beside unit normal noise: the positions reach 6·10⁶,
// so the sums of x² reach about 10¹⁸ while δ²(1) is about 900 — undetrended, the FFT's rounding (≈ ε log₂ P of
// those sums) would swamp the short lags. Against a long-double double loop at a few lags, to 10⁻⁹.
void TestTrajectoryAnalysis::msd_spectral_of_a_long_drifting_walk()
{
    std::mt19937_64 rng(32);
    std::normal_distribution<double> normal;
    const std::size_t steps = 200000;
    const int d = 2;
    std::vector<double> flat(steps * d);
    double x = 0.0, y = 0.0;
    for (std::size_t i = 0; i < steps; ++i) {
        flat[2 * i] = x += 30.0 + normal(rng);
        flat[2 * i + 1] = y += normal(rng);
    }
    const std::vector<std::size_t> lags{1, 7, 150, 4000, 50000};
    const auto msd = time_averaged_msd(flat, d, lags, 2, MsdMethod::spectral);
    auto at = [&](std::size_t i, int c) { return i == 0 ? 0.0L : (long double)flat[(i - 1) * d + std::size_t(c)]; };
    for (std::size_t j = 0; j < lags.size(); ++j) {
        long double sum = 0.0L;
        for (std::size_t i = 0; i + lags[j] <= steps; ++i)
            for (int c = 0; c < d; ++c) sum += (at(i + lags[j], c) - at(i, c)) * (at(i + lags[j], c) - at(i, c));
        const double expected = double(sum / (long double)(steps + 1 - lags[j]));
        QVERIFY2(std::fabs(msd[j] - expected) <= 1e-9 * expected,
                 qPrintable(
                     QString("lag %1: %2 vs %3").arg(lags[j]).arg(msd[j], 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }
}

// E δ²(τ) = ⟨v²⟩ dt² τ: the mean over 400 walks simulated here, within 4 standard errors of it.
void TestTrajectoryAnalysis::msd_expectation_over_simulated_walks()
{
    std::mt19937_64 rng(12);
    const int walks = 400, d = 2;
    const std::size_t steps = 400;
    const double dt = 0.1;
    const auto lags = log_spaced_lags(steps);
    std::vector<double> sum(lags.size()), square(lags.size());
    for (int w = 0; w < walks; ++w) {
        const auto msd = time_averaged_msd(simulate(rng, d, steps, dt, gamma_speed), d, lags);
        for (std::size_t j = 0; j < lags.size(); ++j) {
            sum[j] += msd[j];
            square[j] += msd[j] * msd[j];
        }
    }
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const double mean = sum[j] / walks, se = std::sqrt((square[j] / walks - mean * mean) / (walks - 1));
        const double exact = expected_time_averaged_msd(6.0, dt, double(lags[j]));
        QVERIFY2(std::fabs(mean - exact) < 4.0 * se,
                 qPrintable(QString("lag %1: %2 vs %3 ± %4").arg(lags[j]).arg(mean).arg(exact).arg(se)));
    }
}

void TestTrajectoryAnalysis::increments_interval_covers_exact_slope_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::newRow("2D dry") << MovementMode::BROWNIAN_2D;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D;
    QTest::newRow("mouse") << MovementMode::MOUSE;
}

// 100 seeded walks of 10³ steps of the model itself: the 95 % interval covers ⟨v²⟩ dt in at least 90
// (a correct interval misses 5 on average; 10 or more misses has probability 0.03).
void TestTrajectoryAnalysis::increments_interval_covers_exact_slope()
{
    QFETCH(MovementMode, mode);
    Walk walk;
    walk.set_mode(mode);
    walk.set_dimension(traits(mode).dimension);
    const double exact = speed_second_moment(mode, Walk::sigma, {}) * walk.dt();
    Rng rng(13);
    int covered = 0;
    for (int w = 0; w < 100; ++w) {
        walk.reset();
        walk.advance(rng, 1000);
        const auto a = analyse_trajectory(walk.trajectory_flat(), walk.dimension(), walk.dt());
        QVERIFY(a.increments);
        if (std::fabs(a.increments->slope - exact) <= a.increments->half_width_95) ++covered;
    }
    QVERIFY2(covered >= 90, qPrintable(QString::number(covered)));
}

// Hand fixtures: a 1D walk going +1, -1, +1, ... (C(k) = (-1)^k / dt² exactly, the Green–Kubo sum
// with lags 1..10 gives dt (1 + 2 Σ (-1)^k) / dt² = (1 - 0) / dt: the pairs cancel), and one going +1
// always (C(k) = 1 / dt²: the sum is (1 + 20) / dt).
void TestTrajectoryAnalysis::velocity_autocorrelation_of_fixtures()
{
    const double dt = 0.5;
    std::vector<double> zigzag, straight;
    for (int i = 0; i < 50; ++i) {
        zigzag.push_back(i % 2 == 0 ? 1.0 : 0.0);
        straight.push_back(i + 1.0);
    }
    const auto z = analyse_trajectory(zigzag, 1, dt), s = analyse_trajectory(straight, 1, dt);
    QCOMPARE(z.velocity_autocorrelation.size(), velocity_lags + 1);
    for (std::size_t k = 0; k <= velocity_lags; ++k) {
        QCOMPARE(z.velocity_autocorrelation[k], (k % 2 ? -1.0 : 1.0) / (dt * dt));
        QCOMPARE(s.velocity_autocorrelation[k], 1.0 / (dt * dt));
    }
    QCOMPARE(z.green_kubo_slope, 1.0 / dt);
    QCOMPARE(s.green_kubo_slope, 21.0 / dt);
    // Every increment is 1 long: slope 1 / dt, no spread. δ² of the straight walk is τ² (α = 2),
    // of the zigzag 0 or 1 (α not defined where δ² is 0).
    QCOMPARE(s.increments->slope, 1.0 / dt);
    QCOMPARE(s.increments->standard_error, 0.0);
    for (double alpha : s.exponent) QVERIFY(std::fabs(alpha - 2.0) < 1e-12);
}

// The slope is the page's own (the same LineFit over the same records, bit for bit); the naive
// error against a fixture: points (0, 0), (1, 1), (2, 0), (3, 1) give slope 0.2, SSR 0.8, Sxx 5,
// SE = √(0.8 / 2 / 5) and t(2) = 4.3027.
void TestTrajectoryAnalysis::naive_fit_is_the_pages_fit()
{
    Walk walk;
    Rng rng(14);
    walk.advance(rng, 500);
    const auto fit = naive_line_fit(walk.msd_times(), walk.msd_values(), fit_first_record);
    QVERIFY(fit);
    QCOMPARE(fit->slope, walk.msd_fit().slope());

    const std::vector<double> t{9.0, 0.0, 1.0, 2.0, 3.0}, s{9.0, 0.0, 1.0, 0.0, 1.0};
    const auto hand = naive_line_fit(t, s, 1);
    QVERIFY(std::fabs(hand->slope - 0.2) < 1e-15);
    QVERIFY(std::fabs(hand->standard_error - std::sqrt(0.08)) < 1e-15);
    QVERIFY(std::fabs(hand->half_width_95 - 4.302652729749464 * std::sqrt(0.08)) < 1e-12);
    QVERIFY(!naive_line_fit(t, s, 3));
}

// Two records from `first` on: the slope is (r²(n + 1) - r²(n)) / dt = (2 r(n)·ξ + |ξ|²) / dt with
// n = first + 1 steps, whose variance is (4 n a² / d + b - a²) / dt².
void TestTrajectoryAnalysis::page_fit_spread_closed_form()
{
    const double v2 = 6.0, v4 = 120.0, dt = 0.1, a = v2 * dt * dt, b = v4 * std::pow(dt, 4);
    for (int d : {1, 2, 8}) {
        const double n = 21.0;
        const double expected = std::sqrt(4.0 * n * a * a / d + b - a * a) / dt;
        QVERIFY(std::fabs(page_fit_slope_sd(v2, v4, dt, d, 22, 20) - expected) < 1e-12 * expected);
    }
}

// The spread of the page's fitted slope over 3 000 walks simulated here, against the exact value
// (the standard deviation's own relative error is about 1 / √(2 · 3000) times a kurtosis factor).
void TestTrajectoryAnalysis::page_fit_spread_against_monte_carlo()
{
    std::mt19937_64 rng(15);
    const int walks = 3000, d = 2;
    const std::size_t steps = 300;
    const double dt = 0.1;
    double sum = 0.0, square = 0.0;
    for (int w = 0; w < walks; ++w) {
        const auto flat = simulate(rng, d, steps, dt, gamma_speed);
        LineFit fit;
        for (std::size_t k = fit_first_record; k < steps; ++k)
            fit.add(double(k) * dt, flat[k * 2] * flat[k * 2] + flat[k * 2 + 1] * flat[k * 2 + 1]);
        sum += fit.slope();
        square += fit.slope() * fit.slope();
    }
    const double mean = sum / walks, sd = std::sqrt((square - sum * sum / walks) / (walks - 1));
    const double exact_sd = page_fit_slope_sd(6.0, 120.0, dt, d, steps, fit_first_record);
    QVERIFY2(std::fabs(sd / exact_sd - 1.0) < 0.06, qPrintable(QString("%1 vs %2").arg(sd).arg(exact_sd)));
    QVERIFY2(std::fabs(mean - 6.0 * dt) < 4.0 * exact_sd / std::sqrt(walks), qPrintable(QString::number(mean)));
}

void TestTrajectoryAnalysis::fourth_moments_data()
{
    QTest::addColumn<MovementMode>("mode");
    for (MovementMode mode :
         {MovementMode::BROWNIAN_1D, MovementMode::BROWNIAN_1DD, MovementMode::BROWNIAN_2D, MovementMode::BROWNIAN_2DD,
          MovementMode::BROWNIAN_3D, MovementMode::BROWNIAN_8D, MovementMode::CHEETAH, MovementMode::MOUSE})
        QTest::newRow(std::string(display_name(mode)).c_str()) << mode;
}

// Each law's ⟨v⁴⟩ against the mean of v⁴ over 400 000 draws of its sampler from another seed,
// within 5 standard errors (from the sample's v⁸).
void TestTrajectoryAnalysis::fourth_moments()
{
    QFETCH(MovementMode, mode);
    Rng rng(16);
    const int n = 400000;
    double sum = 0.0, square = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v4 = std::pow(generate_velocity(mode, 1.0, {}, rng), 4);
        sum += v4;
        square += v4 * v4;
    }
    const double mean = sum / n, se = std::sqrt((square / n - mean * mean) / (n - 1));
    const double exact = speed_fourth_moment(mode, 1.0, {});
    QVERIFY2(std::fabs(mean - exact) < 5.0 * se + 2e-3 * exact,
             qPrintable(QString("%1 vs %2 ± %3").arg(mean).arg(exact).arg(se)));
}

void TestTrajectoryAnalysis::ergodicity_breaking_closed_forms()
{
    // The double sum Σ_i Σ_j (τ - |i - j|)₊² written out.
    for (auto [lag, steps] : {std::pair<std::size_t, std::size_t>{3, 10}, {10, 12}, {7, 200}}) {
        const double tau = double(lag), windows = double(steps + 1 - lag);
        double sum = 0.0;
        for (std::size_t i = 0; i + lag <= steps; ++i)
            for (std::size_t j = 0; j + lag <= steps; ++j) {
                const double overlap = std::max(0.0, tau - std::fabs(double(i) - double(j)));
                sum += overlap * overlap;
            }
        const double expected = 2.0 * sum / (windows * windows * tau * tau);
        for (int d : {1, 3})
            QVERIFY(std::fabs(brownian_ergodicity_breaking(lag, steps, d) - expected / d) < 1e-12 * expected);
    }
    // The limit 4τ / (3 d T) for 1 ≪ τ ≪ T.
    const double eb = brownian_ergodicity_breaking(1000, 1000000, 2), limit = 4.0 * 1000 / (3.0 * 2 * 1e6);
    QVERIFY2(std::fabs(eb / limit - 1.0) < 2e-3, qPrintable(QString("%1 vs %2").arg(eb).arg(limit)));
    const std::vector<double> values{1.0, 2.0, 3.0};
    QCOMPARE(*ergodicity_breaking(values), 1.0 / 4.0);  // sample variance 1 over mean² 4
    QVERIFY(!ergodicity_breaking(std::vector<double>{5.0}));
}

// 3 000 walks of 400 Gaussian steps in d dimensions (each coordinate normal(0, 1) per step,
// simulated here): EB of their δ² at τ = 8 and 40 against the exact Gaussian value, whose d
// coordinates divide the one-coordinate value by d, within 4 of its standard errors (√(2 / n) of a
// variance, times 1.5 for the tails of δ²).
void TestTrajectoryAnalysis::ergodicity_breaking_against_gaussian_walks_data()
{
    QTest::addColumn<int>("d");
    for (int d : {1, 2, 3, 8}) QTest::newRow(qPrintable(QString("%1D").arg(d))) << d;
}

void TestTrajectoryAnalysis::ergodicity_breaking_against_gaussian_walks()
{
    QFETCH(int, d);
    std::mt19937_64 rng(17);
    const int walks = 3000;
    const std::size_t steps = 400;
    const std::vector<std::size_t> lags{8, 40};
    std::vector<std::vector<double>> values(lags.size());
    for (int w = 0; w < walks; ++w) {
        const std::vector<double> flat = gaussian_walk(rng, d, steps);
        const auto msd = time_averaged_msd(flat, d, lags);
        for (std::size_t j = 0; j < lags.size(); ++j) values[j].push_back(msd[j]);
    }
    for (std::size_t j = 0; j < lags.size(); ++j) {
        const double measured = *ergodicity_breaking(values[j]),
                     exact = brownian_ergodicity_breaking(lags[j], steps, d);
        QVERIFY2(std::fabs(measured / exact - 1.0) < 4.0 * 1.5 * std::sqrt(2.0 / walks),
                 qPrintable(QString("τ %1: %2 vs %3").arg(lags[j]).arg(measured).arg(exact)));
    }
}

// The window reads EB from 20 walkers: 1 000 such groups of Gaussian walks in 2D (200 steps,
// τ = 20, simulated here), the spread of their EB against the standard error it states. The spread
// of a standard deviation from 1 000 groups is about 1 / √2000 of it; δ²'s tails add some.
void TestTrajectoryAnalysis::ergodicity_breaking_error_of_twenty_walkers()
{
    std::mt19937_64 rng(23);
    const int groups = 1000, walkers = 20, d = 2;
    const std::size_t steps = 200;
    const std::vector<std::size_t> lag{20};
    std::vector<double> estimates;
    double stated = 0.0;
    for (int g = 0; g < groups; ++g) {
        std::vector<double> values;
        for (int w = 0; w < walkers; ++w) values.push_back(time_averaged_msd(gaussian_walk(rng, d, steps), d, lag)[0]);
        estimates.push_back(*ergodicity_breaking(values));
    }
    stated = *ergodicity_breaking_standard_error(brownian_ergodicity_breaking(20, steps, d), walkers);
    double mean = 0.0;
    for (double e : estimates) mean += e / groups;
    double variance = 0.0;
    for (double e : estimates) variance += (e - mean) * (e - mean) / (groups - 1);
    const double spread = std::sqrt(variance);
    QVERIFY2(std::fabs(spread / stated - 1.0) < 0.2,
             qPrintable(QString("spread %1, stated %2").arg(spread).arg(stated)));
    QVERIFY(!ergodicity_breaking_standard_error(0.1, 1));
}

QTEST_APPLESS_MAIN(TestTrajectoryAnalysis)
#include "test_trajectory_analysis.moc"
