// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The laboratory conditions' theory: the walls' two sums against each other and their limits, the
// sphere's Bessel zeros, S(0) = 1, ∫f = 1 - S, the mean exit time as ∫S, persistence against its
// double sum, the renewal function against its own scheme at double resolution, its asymptotes and
// a Monte-Carlo, the stable law's median at μ = 2 (a Gaussian). Against walks simulated here (not
// the model's kernel): walls with the program's step laws, the sphere's effective radius, the
// Lévy flight's median. Every simulation has a fixed seed; bounds are stated from its standard
// error.
#include "walk/ensemble/condition_theory.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

enum class StepLaw { GAUSSIAN, EXPONENTIAL_SPEED, GAMMA_SPEED };

// A step of rms length 1 in d dimensions: Gaussian coordinates, or a uniform direction times a
// speed of exponential (⟨v²⟩ = 2) or gamma(2, 1) (⟨v²⟩ = 6) law, scaled.
struct Stepper {
    Stepper(int dimension, StepLaw step_law) : d(dimension), law(step_law) {}
    int d;
    StepLaw law;
    std::normal_distribution<double> normal;
    std::exponential_distribution<double> exponential{1.0};
    std::gamma_distribution<double> gamma{2.0, 1.0};

    void operator()(std::mt19937_64& rng, std::vector<double>& step)
    {
        double norm = 0.0;
        for (double& x : step) {
            x = normal(rng);
            norm += x * x;
        }
        if (law == StepLaw::GAUSSIAN) {
            for (double& x : step) x /= std::sqrt(double(d));
            return;
        }
        const double speed =
            law == StepLaw::EXPONENTIAL_SPEED ? exponential(rng) / std::sqrt(2.0) : gamma(rng) / std::sqrt(6.0);
        for (double& x : step) x *= speed / std::sqrt(norm);
    }
};

// Specular reflection into [-L, L], as often as it takes.
double fold(double x, double L)
{
    for (;;) {
        if (x > L) x = 2.0 * L - x;
        else if (x < -L) x = -2.0 * L - x;
        else return x;
    }
}

}  // namespace

Q_DECLARE_METATYPE(StepLaw)

class TestConditionTheory : public QObject {
    Q_OBJECT
private slots:
    void walls_sums_agree_and_limits();
    void walls_against_walks_data();
    void walls_against_walks();
    void bessel_zeros();
    void sphere_identities_data();
    void sphere_identities();
    void sphere_effective_radius_against_walks_data();
    void sphere_effective_radius_against_walks();
    void persistence_against_double_sum();
    void renewal_converges_and_meets_asymptotes_data();
    void renewal_converges_and_meets_asymptotes();
    void renewal_against_monte_carlo_data();
    void renewal_against_monte_carlo();
    void levy_constants();
    void levy_median_against_walks_data();
    void levy_median_against_walks();
    void finite_inside_ranges();
    void bad_input_is_refused();
};

// The images converge fast at small D t / L², the cosines at large: both are exact, so they agree
// to rounding where both converge. t = 0 gives 0 (the series' Σ(-1)ⁿ/n² = -π²/12 cancels L²/3);
// the plateau d L²/3; early on the free 2 d D t.
void TestConditionTheory::walls_sums_agree_and_limits()
{
    for (int d : {1, 2, 3, 8})
        for (double tau : {0.01, 0.03, 0.1, 0.3, 1.0}) {
            const double images = walls_msd_images(d, 2.0, 0.5, tau * 8.0),
                         series = walls_msd_series(d, 2.0, 0.5, tau * 8.0);
            QVERIFY2(std::abs(images - series) < 1e-13 * series, qPrintable(QString("d=%1 τ=%2").arg(d).arg(tau)));
            QCOMPARE(walls_msd(d, 2.0, 0.5, tau * 8.0), tau < 0.1 ? images : series);
        }
    QCOMPARE(walls_msd(2, 3.0, 1.0, 0.0), 0.0);
    QVERIFY(std::abs(walls_msd_series(1, 1.0, 1.0, 0.0)) < 1e-9);  // the series at t = 0, slowly
    QCOMPARE(walls_plateau(3, 3.0), 9.0);
    QCOMPARE(walls_msd(3, 3.0, 1.0, std::numeric_limits<double>::infinity()), 9.0);
    QVERIFY(std::abs(walls_msd(3, 3.0, 1.0, 1e4) - 9.0) < 1e-12);
    QVERIFY(std::abs(walls_msd(2, 10.0, 1.0, 1.0) - 4.0) < 1e-8);  // 2 d D t, walls 7 σ away: e^(-25)
}

// Each coordinate of the walled walk is the free coordinate folded; simulated here for the laws of
// the program farthest from and nearest to a Gaussian. The largest |⟨r²⟩ - line| over the records
// up to five relaxation times (L² / (π² D)), over the plateau. The sample mean of r² at the
// plateau has standard error √(d · 4/45) L² / √W = 0.9 / √(d W) of the plateau (uniform x:
// Var x² = 4 L⁴ / 45), 0.2 % / √d for W = 2·10⁵: the maximum over the records stays below 1 % for
// a correct line at W = 2·10⁵ (about 2.5 % at the 25 000 walkers of L = 20). What exceeds that is
// the walk's departure, stated in the header: the bounds are the departure measured here plus the
// sampling's margin; Gaussian steps, for which the line is exact, must meet the sampling's alone.
void TestConditionTheory::walls_against_walks_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<StepLaw>("law");
    QTest::addColumn<double>("L");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("1D Laplace L=2") << 1 << StepLaw::EXPONENTIAL_SPEED << 2.0 << 0.17;
    QTest::newRow("1D Laplace L=5") << 1 << StepLaw::EXPONENTIAL_SPEED << 5.0 << 0.045;
    QTest::newRow("1D Laplace L=20") << 1 << StepLaw::EXPONENTIAL_SPEED << 20.0 << 0.03;
    QTest::newRow("2D gamma L=2") << 2 << StepLaw::GAMMA_SPEED << 2.0 << 0.08;
    QTest::newRow("2D gamma L=5") << 2 << StepLaw::GAMMA_SPEED << 5.0 << 0.02;
    QTest::newRow("3D Gaussian L=2") << 3 << StepLaw::GAUSSIAN << 2.0 << 0.01;
}

void TestConditionTheory::walls_against_walks()
{
    QFETCH(int, d);
    QFETCH(StepLaw, law);
    QFETCH(double, L);
    QFETCH(double, tolerance);
    const double D = 1.0 / (2.0 * d);  // rms step 1, dt = 1
    const int steps = int(std::ceil(5.0 * L * L / (pi * pi * D))) + 2;
    const int walkers = 200000 / std::max(1, steps / 50);
    std::mt19937_64 rng(20260 + d);
    Stepper stepper(d, law);
    const auto dims = static_cast<std::size_t>(d);
    std::vector<double> sum(static_cast<std::size_t>(steps), 0.0), pos(dims), step(dims);
    for (int w = 0; w < walkers; ++w) {
        std::fill(pos.begin(), pos.end(), 0.0);
        for (int k = 0; k < steps; ++k) {
            stepper(rng, step);
            double r2 = 0.0;
            for (int c = 0; c < d; ++c) {
                pos[std::size_t(c)] = fold(pos[std::size_t(c)] + step[std::size_t(c)], L);
                r2 += pos[std::size_t(c)] * pos[std::size_t(c)];
            }
            sum[std::size_t(k)] += r2;
        }
    }
    double worst = 0.0;
    for (int k = 0; k < steps; ++k)
        worst = std::max(worst,
                         std::abs(sum[std::size_t(k)] / walkers - walls_msd(d, L, D, k + 1.0)) / walls_plateau(d, L));
    qInfo("largest departure %.4f of the plateau (%d walkers, %d steps)", worst, walkers, steps);
    QVERIFY2(worst < tolerance, qPrintable(QString::number(worst)));
}

// Published values (Abramowitz & Stegun, table 9.5): j_{0,1}, j_{0,2}, j_{3,1}, j_{3,2}; every
// zero a root, none skipped (McMahon's spacing tends to π).
void TestConditionTheory::bessel_zeros()
{
    const auto z2 = sphere_bessel_zeros(2, 300);
    QVERIFY(std::abs(z2[0] - 2.404825557695773) < 1e-13);
    QVERIFY(std::abs(z2[1] - 5.520078110286311) < 1e-13);
    const auto z8 = sphere_bessel_zeros(8, 300);
    QVERIFY(std::abs(z8[0] - 6.380161895923984) < 1e-13);
    QVERIFY(std::abs(z8[1] - 9.761023129981670) < 1e-12);
    for (const auto* z : {&z2, &z8})
        for (std::size_t i = 1; i < z->size(); ++i) {
            QVERIFY(std::abs(std::cyl_bessel_j(z == &z2 ? 0.0 : 3.0, (*z)[i])) < 1e-12);
            // No zero skipped or found twice: the spacing is near π, and tends to it.
            const double spacing = (*z)[i] - (*z)[i - 1];
            QVERIFY(spacing > 2.9 && spacing < 3.5);
            if (i >= 20) QVERIFY(std::abs(spacing - pi) < 0.01);
        }
    QCOMPARE(sphere_bessel_zeros(3, 2)[1], 2.0 * pi);
}

// S(0) = 1 and S falls; ∫₀ᵗ f = 1 - S(t) (Simpson on a fine grid); ∫₀^∞ S = R²/(2dD), from the
// restricted mean at large t and from Simpson of S; the restricted mean is continuous where the
// short-time branch hands over; the slowest mode dominates late: S ≈ A₁ e^(-j₁² D t / R²), whose
// rate the log-slope of S shows.
void TestConditionTheory::sphere_identities_data()
{
    QTest::addColumn<int>("d");
    for (int d : {1, 2, 3, 8}) QTest::newRow(qPrintable(QString("%1D").arg(d))) << d;
}

void TestConditionTheory::sphere_identities()
{
    QFETCH(int, d);
    const double R = 2.0, D = 0.7, scale = R * R / D;
    QCOMPARE(sphere_survival(d, R, D, 0.0), 1.0);
    QCOMPARE(sphere_first_passage_density(d, R, D, 0.0), 0.0);
    QCOMPARE(sphere_restricted_mean(d, R, D, 0.0), 0.0);
    double previous = 1.0;
    for (double tau = 1e-4; tau < 5.0; tau *= 1.1) {
        const double s = sphere_survival(d, R, D, tau * scale);
        QVERIFY(s <= previous + 1e-12 && s >= 0.0);
        previous = s;
    }
    // Simpson's rule on [0, t] with 20 000 intervals: error ≪ 1e-9 for these smooth integrands.
    auto simpson = [&](auto&& fn, double t) {
        const int n = 20000;
        const double h = t / n;
        double sum = fn(0.0) + fn(t);
        for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * fn(i * h);
        return sum * h / 3.0;
    };
    for (double tau : {0.01, 0.05, 0.2, 1.0}) {
        const double t = tau * scale;
        const double mass = simpson([&](double s) { return sphere_first_passage_density(d, R, D, s); }, t);
        QVERIFY2(std::abs(mass - (1.0 - sphere_survival(d, R, D, t))) < 1e-9, qPrintable(QString::number(tau)));
        const double area = simpson([&](double s) { return sphere_survival(d, R, D, s); }, t);
        QVERIFY2(std::abs(area - sphere_restricted_mean(d, R, D, t)) < 1e-9 * scale, qPrintable(QString::number(tau)));
    }
    const double mean = sphere_mean_exit_time(d, R, D);
    QCOMPARE(mean, R * R / (2.0 * d * D));
    QVERIFY(std::abs(sphere_restricted_mean(d, R, D, 50.0 * scale) - mean) < 1e-12 * mean);
    QCOMPARE(sphere_restricted_mean(d, R, D, std::numeric_limits<double>::infinity()), mean);
    const double handover = scale / 240.0;
    QVERIFY(std::abs(sphere_restricted_mean(d, R, D, handover * 1.0001) - handover * 1.0001) < 1e-12 * scale);
    const double j1 = sphere_bessel_zeros(d, 1)[0];
    const double slope =
        std::log(sphere_survival(d, R, D, 3.0 * scale) / sphere_survival(d, R, D, 2.0 * scale)) / scale;
    QVERIFY(std::abs(slope + j1 * j1 * D / (R * R)) < 1e-9);
}

// Walks from the centre in rms-step units, each until the first step ending at |r| ≥ R; the mean
// number of steps against R_eff² (the continuum's mean exit time R_eff² / (2 d D) with D = 1/(2d),
// dt = 1). 20 000 walkers: Var N ≈ (0.3-0.7) E[N]² here, so the mean's standard error is about
// 0.5 %. Gaussian steps, whose overshoot constant this is: within 2 % (4 standard errors; the
// sphere's curvature adds a little at R = 5). The program's speed laws overshoot more (their
// projected steps have heavier tails): measured 3-10 % short with the Gaussian constant, so they
// are held to 11 % and to doing better than the uncorrected R, which misses by 7-25 %.
void TestConditionTheory::sphere_effective_radius_against_walks_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<StepLaw>("law");
    QTest::addColumn<double>("R");
    for (int d : {2, 3})
        for (StepLaw law : {StepLaw::GAUSSIAN, StepLaw::EXPONENTIAL_SPEED, StepLaw::GAMMA_SPEED})
            for (double R : {5.0, 10.0})
                QTest::newRow(qPrintable(QString("%1D law %2 R=%3").arg(d).arg(int(law)).arg(R))) << d << law << R;
}

void TestConditionTheory::sphere_effective_radius_against_walks()
{
    QFETCH(int, d);
    QFETCH(StepLaw, law);
    QFETCH(double, R);
    std::mt19937_64 rng(777 + d * 10 + int(law));
    Stepper stepper(d, law);
    const auto dims = static_cast<std::size_t>(d);
    std::vector<double> pos(dims), step(dims);
    const int walkers = 20000;
    double sum = 0.0, sum2 = 0.0;
    for (int w = 0; w < walkers; ++w) {
        std::fill(pos.begin(), pos.end(), 0.0);
        long long n = 0;
        for (double r2 = 0.0; r2 < R * R;) {
            stepper(rng, step);
            r2 = 0.0;
            for (int c = 0; c < d; ++c) r2 += (pos[std::size_t(c)] += step[std::size_t(c)]) * pos[std::size_t(c)];
            ++n;
        }
        sum += double(n);
        sum2 += double(n) * double(n);
    }
    const double mean = sum / walkers, error = std::sqrt((sum2 / walkers - mean * mean) / walkers);
    const double effective = sphere_effective_radius(d, R, 1.0);
    const double predicted = effective * effective;
    qInfo("mean steps %.3f ± %.3f, R_eff² %.3f (%+.2f %%), R² %.1f", mean, error, predicted,
          100.0 * (predicted / mean - 1.0), R * R);
    const double tolerance = law == StepLaw::GAUSSIAN ? 0.02 : 0.11;
    QVERIFY2(std::abs(predicted / mean - 1.0) < tolerance, qPrintable(QString::number(predicted / mean)));
    QVERIFY(std::abs(predicted / mean - 1.0) < std::abs(R * R / mean - 1.0));
}

// The double sum Σ_i Σ_j ⟨v_i v_j u_i·u_j⟩ term by term, for p up to 1 - 1e-9 and n across the
// direct-sum / closed-form boundary; p = 0 gives n ⟨v²⟩ dt²; D from ⟨r²⟩ / (2 d n dt) at large n.
void TestConditionTheory::persistence_against_double_sum()
{
    const double v1 = 1.3, v2 = 2.5, dt = 0.1;
    for (double p : {0.0, 0.3, 0.9, 0.99, 0.999999, 1.0 - 1e-9})
        for (long long n : {0LL, 1LL, 2LL, 7LL, 64LL, 65LL, 300LL, 5000LL}) {
            long double sum = 0.0L;
            for (long long k = 1; k < n; ++k) sum += (long double)(n - k) * std::pow((long double)p, (long double)k);
            const double exact = double((long double)n * v2 * dt * dt + 2.0L * v1 * v1 * dt * dt * sum);
            const double got = persistent_msd(v1, v2, dt, p, n);
            QVERIFY2(std::abs(got - exact) <= 1e-12 * exact,
                     qPrintable(QString("p=%1 n=%2: %3 vs %4").arg(p).arg(n).arg(got).arg(exact)));
        }
    QCOMPARE(persistent_msd(v1, v2, dt, 0.0, 40), 40 * v2 * dt * dt);
    const double big = 1e12;
    for (int d : {1, 3}) {
        const double D = persistent_diffusion(v1, v2, dt, 0.8, d);
        QVERIFY(std::abs(persistent_msd(v1, v2, dt, 0.8, (long long)big) / (2.0 * d * big * dt) - D) < 1e-9 * D);
    }
}

// The scheme at twice the resolution (every spacing halved) differs by less than 5e-7 relative at
// every t up to 10⁶ tau0: its error is far below the 1e-6 promised. At 10⁶ tau0 the two-term
// asymptote is within its next term: for γ > 2 that is O(t^(2-γ)) (≤ 1e-3 here), for γ = 2 it is
// O(ln t / t), for γ < 1 the next order, O(t^(3γ - 2)) relative to t^γ... bounded by the stated
// relative tolerance; the leading term alone is also checked where it dominates.
void TestConditionTheory::renewal_converges_and_meets_asymptotes_data()
{
    QTest::addColumn<double>("gamma");
    QTest::addColumn<double>("two_terms_tolerance");  // relative, at t = 10⁶ tau0
    QTest::newRow("0.1") << 0.1 << 1e-7;
    QTest::newRow("0.3") << 0.3 << 1e-7;
    QTest::newRow("0.5") << 0.5 << 1e-6;
    QTest::newRow("0.7") << 0.7 << 3e-4;
    QTest::newRow("1.5") << 1.5 << 1e-5;
    QTest::newRow("2") << 2.0 << 1e-9;
    QTest::newRow("2.5") << 2.5 << 1e-8;
    QTest::newRow("3") << 3.0 << 1e-9;
}

void TestConditionTheory::renewal_converges_and_meets_asymptotes()
{
    QFETCH(double, gamma);
    QFETCH(double, two_terms_tolerance);
    const double tau0 = 0.01;
    const TrapRenewal table(gamma, tau0, 1e6 * tau0), finer(gamma, tau0, 1e6 * tau0, 2);
    double worst = 0.0;
    for (double x = 1.001; x <= 1e6; x *= 1.013) {
        const double a = table.mean_steps(x * tau0), b = finer.mean_steps(x * tau0);
        worst = std::max(worst, std::abs(a - b) / b);
    }
    QVERIFY2(worst < 5e-7, qPrintable(QString::number(worst)));
    QCOMPARE(table.mean_steps(0.999 * tau0), 0.0);
    QVERIFY(std::abs(table.mean_steps(1.5 * tau0) - (1.0 - std::pow(1.5, -gamma))) < 1e-15);  // one step at most
    const double t = 1e6 * tau0, m = table.mean_steps(t);
    QVERIFY2(std::abs(m / trap_mean_steps_two_terms(gamma, tau0, t) - 1.0) < two_terms_tolerance,
             qPrintable(QString::number(m / trap_mean_steps_two_terms(gamma, tau0, t) - 1.0)));
    if (gamma > 2.0) QVERIFY(std::abs(m / trap_mean_steps_asymptote(gamma, tau0, t) - 1.0) < 0.1);
    // The free functions keep a table of their own and agree with this one.
    QVERIFY(std::abs(trap_mean_steps(gamma, tau0, 300.0 * tau0) - table.mean_steps(300.0 * tau0)) <
            1e-7 * table.mean_steps(300.0 * tau0));
    QVERIFY(std::abs(trap_mean_steps_aged(gamma, tau0, 100.0 * tau0, 50.0 * tau0) -
                     (table.mean_steps(150.0 * tau0) - table.mean_steps(100.0 * tau0))) < 1e-6);
}

// Renewal processes of Pareto waits simulated here (τ = tau0 U^(-1/γ)): the mean count by t and
// between t_a and t_a + t against the table; 10⁵ walkers, bound 4.5 standard errors of the mean.
void TestConditionTheory::renewal_against_monte_carlo_data()
{
    QTest::addColumn<double>("gamma");
    for (double g : {0.3, 0.8, 1.5, 2.5}) QTest::newRow(qPrintable(QString::number(g))) << g;
}

void TestConditionTheory::renewal_against_monte_carlo()
{
    QFETCH(double, gamma);
    const double tau0 = 2.0, t_a = 40.0;
    const std::vector<double> times{1.5, 3.7, 11.0, 60.0, 300.0};
    const TrapRenewal table(gamma, tau0, 1000.0);
    std::mt19937_64 rng(4242);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int walkers = 100000;
    std::vector<double> sum(times.size() * 2), sum2(times.size() * 2);
    for (int w = 0; w < walkers; ++w) {
        std::vector<double> renewals;
        for (double T = 0.0;;) {
            T += tau0 * std::pow(1.0 - uniform(rng), -1.0 / gamma);
            if (T > t_a + 300.0 * tau0) break;
            renewals.push_back(T);
        }
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double t = times[i] * tau0;
            const auto by = [&](double s) {
                return double(std::upper_bound(renewals.begin(), renewals.end(), s) - renewals.begin());
            };
            const double plain = by(t), aged = by(t_a + t) - by(t_a);
            sum[i] += plain;
            sum2[i] += plain * plain;
            sum[i + times.size()] += aged;
            sum2[i + times.size()] += aged * aged;
        }
    }
    for (std::size_t i = 0; i < 2 * times.size(); ++i) {
        const double t = times[i % times.size()] * tau0;
        const double exact = i < times.size() ? table.mean_steps(t) : table.mean_steps_aged(t_a, t);
        const double mean = sum[i] / walkers, error = std::sqrt((sum2[i] / walkers - mean * mean) / walkers);
        QVERIFY2(std::abs(mean - exact) < 4.5 * error + 1e-12, qPrintable(QString("t=%1 %2: %3 ± %4 vs %5")
                                                                              .arg(t)
                                                                              .arg(i < times.size() ? "" : "aged")
                                                                              .arg(mean)
                                                                              .arg(error)
                                                                              .arg(exact)));
    }
}

// C_1(1.5) = Γ(-1/2) cos(3π/4) = √(2π); in 3D E|cos θ|^μ = 1/(μ + 1) (cos θ uniform on [-1, 1]);
// the median at μ = 2 is Gaussian (variance 2 per coordinate): √2 · 0.67449 in 1D, √(4 ln 2) in 2D
// (the Rayleigh median).
void TestConditionTheory::levy_constants()
{
    QVERIFY(std::abs(levy_tail_constant(1, 1.5) - std::sqrt(2.0 * pi)) < 1e-13);
    for (double mu : {0.5, 1.0, 1.3, 1.9})
        QVERIFY(std::abs(levy_tail_constant(3, mu) / levy_tail_constant(1, mu) - 1.0 / (mu + 1.0)) < 1e-13);
    QVERIFY(std::abs(levy_tail_constant(1, 1.0) - pi / 2.0) < 1e-12);
    QVERIFY(std::abs(levy_stable_median(1, 2.0) - std::sqrt(2.0) * 0.6744897501960817) < 1e-8);
    QVERIFY(std::abs(levy_stable_median(2, 2.0) - std::sqrt(4.0 * std::log(2.0))) < 1e-8);
    QCOMPARE(levy_step_second_moment(3.0, 2.0), 12.0);
    QVERIFY(std::isinf(levy_step_second_moment(1.5, 2.0)));
}

// Flights of n = 1000 Pareto steps (μ = 1.5, l0 = 0.7) in uniform directions, simulated here. The
// sample median's standard error from the order statistics (the ranks W/2 ± √W/2 span ±1 of
// them); the limit is approached from below, as the header states: the bound is the observed gap
// plus 4 standard errors.
void TestConditionTheory::levy_median_against_walks_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<double>("gap");
    QTest::newRow("1D") << 1 << 0.03;
    QTest::newRow("2D") << 2 << 0.055;
    QTest::newRow("3D") << 3 << 0.055;
}

void TestConditionTheory::levy_median_against_walks()
{
    QFETCH(int, d);
    QFETCH(double, gap);
    const double mu = 1.5, l0 = 0.7;
    const int steps = 1000, walkers = 20000;
    std::mt19937_64 rng(99 + d);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> normal;
    const auto dims = static_cast<std::size_t>(d);
    std::vector<double> distance(walkers), pos(dims), dir(dims);
    for (int w = 0; w < walkers; ++w) {
        std::fill(pos.begin(), pos.end(), 0.0);
        for (int k = 0; k < steps; ++k) {
            double norm = 0.0;
            for (double& x : dir) {
                x = normal(rng);
                norm += x * x;
            }
            const double length = l0 * std::pow(1.0 - uniform(rng), -1.0 / mu) / std::sqrt(norm);
            for (int c = 0; c < d; ++c) pos[std::size_t(c)] += dir[std::size_t(c)] * length;
        }
        double r2 = 0.0;
        for (double x : pos) r2 += x * x;
        distance[std::size_t(w)] = std::sqrt(r2);
    }
    std::sort(distance.begin(), distance.end());
    const double median = distance[walkers / 2];
    const int spread = int(std::sqrt(double(walkers)) / 2.0);
    const double error = 0.5 * (distance[walkers / 2 + spread] - distance[walkers / 2 - spread]);
    const double limit = levy_median_distance(d, mu, l0, steps);
    qInfo("median %.4f ± %.4f, stable limit %.4f (%+.2f %%)", median, error, limit, 100.0 * (median / limit - 1.0));
    QVERIFY2(median < limit + 4.0 * error && median > limit * (1.0 - gap) - 4.0 * error,
             qPrintable(QString("%1 ± %2 vs %3").arg(median).arg(error).arg(limit)));
}

// Inside the documented ranges nothing is NaN or infinite (t = +inf only where stated), across
// the dimensions and twelve decades of time.
void TestConditionTheory::finite_inside_ranges()
{
    for (int d : {1, 2, 3, 8})
        for (double t = 1e-6; t < 1e6; t *= 3.7) {
            for (double v : {walls_msd(d, 0.5, 2.0, t), sphere_survival(d, 0.5, 2.0, t),
                             sphere_first_passage_density(d, 0.5, 2.0, t), sphere_restricted_mean(d, 0.5, 2.0, t),
                             trap_mean_steps_asymptote(0.5, 0.1, t), trap_mean_steps_asymptote(1.0, 0.1, t),
                             trap_mean_steps_two_terms(1.7, 0.1, t)})
                QVERIFY2(std::isfinite(v) && v >= 0.0, qPrintable(QString("d=%1 t=%2").arg(d).arg(t)));
        }
    for (double g : {0.1, 1.0, 3.0}) {
        const TrapRenewal table(g, 0.5, 0.5 * 1e7);
        for (double t = 0.0; t <= 0.5 * 1e7; t = t * 2.0 + 0.01) QVERIFY(std::isfinite(table.mean_steps(t)));
    }
    for (int d : {1, 2, 3, 8})
        for (double mu : {1.05, 1.5, 1.99, 2.0, 2.5, 3.0})
            QVERIFY(std::isfinite(levy_median_distance(d, mu, 0.3, 1e4)));
    QCOMPARE(peclet_number(-2.0, 3.0, 0.5), 12.0);
}

void TestConditionTheory::bad_input_is_refused()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, walls_msd(4, 1.0, 1.0, 1.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, walls_msd(1, 0.0, 1.0, 1.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sphere_survival(2, 1.0, 1.0, -1.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, sphere_survival(2, 1.0, std::nan(""), 1.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, persistent_msd(1.0, 2.0, 0.1, 1.0, 10));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, persistent_msd(1.0, 0.5, 0.1, 0.5, 10));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TrapRenewal(0.0, 1.0, 10.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TrapRenewal(0.5, 1.0, 1e8));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TrapRenewal(0.5, 1.0, 10.0).mean_steps(11.0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, levy_median_distance(2, 1.5, 1.0, 0.5));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, levy_tail_constant(2, 2.0));
}

QTEST_APPLESS_MAIN(TestConditionTheory)
#include "test_condition_theory.moc"
