// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble: exact second moments of every sampler's law against large samples, the kernel's
// draws and laws against Philox's published values and the page's samplers, the directions'
// moments, the vector path against the scalar one, the ensemble's mean squared distance against
// its exact expectation, the slope's 95 % interval, the sums, paths and histogram spans against the
// walkers recomputed one by one, merging and the log-log exponent against hand-filled fixtures,
// bit-identical results for any number of threads, and stopping; the laws whose steps are normal
// vectors; the kept walkers' time averages and their table against δ² written out, and the
// settings line that heads the tables.
#include "walk/files/csv_writer.h"
#include "walk/ensemble/ensemble_draws.h"
#include "walk/ensemble/ensemble_kernel.h"
#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/files/ensemble_tables.h"
#include "walk/files/analysis_tables.h"
#include "walk/analysis/trajectory_analysis.h"
#include "walk/particle/line_fit.h"
#include "walk/laws/speed_moments.h"
#include "walk/laws/speed_sampler.h"
#include "walk/ensemble/kept_time_averages.h"
#include "support/walk_test_support.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

Q_DECLARE_METATYPE(KernelPath)

namespace {

// Drawn distributions whose sampler's law differs from the drawn density: a flat stretch below the
// first point that the sampler never visits, a first point below the floor, a zero segment.
const std::vector<SpeedPoint> drawn_hump{{1.0, 0.0}, {3.0, 1.0}, {5.0, 0.0}};
const std::vector<SpeedPoint> drawn_from_zero{{0.0, 0.9}, {0.005, 0.8}, {2.0, 0.1}, {6.0, 0.5}, {9.5, 0.0}};
const std::vector<SpeedPoint> drawn_gap{{2.0, 0.5}, {3.0, 0.0}, {4.0, 0.0}, {7.0, 0.3}};

int mode_dimension(MovementMode mode) { return mode == MovementMode::CUSTOM ? 2 : traits(mode).dimension; }

void add_fixed_modes()
{
    for (MovementMode mode : all_movement_modes())
        if (traits(mode).speed_source == SpeedSource::OWN_SAMPLER)
            QTest::newRow(std::string(display_name(mode)).c_str()) << mode << std::vector<SpeedPoint>{};
    QTest::newRow("drawn hump") << MovementMode::CUSTOM << drawn_hump;
    QTest::newRow("drawn from zero") << MovementMode::CUSTOM << drawn_from_zero;
    QTest::newRow("drawn with a gap") << MovementMode::CUSTOM << drawn_gap;
}

// sup |F - G| of two samples' empirical distribution functions; equal values (the floors' atoms)
// are passed together.
double ks_two_sample(std::vector<double> a, std::vector<double> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::size_t i = 0, j = 0;
    double d = 0.0;
    while (i < a.size() && j < b.size()) {
        const double x = std::min(a[i], b[j]);
        while (i < a.size() && a[i] == x) ++i;
        while (j < b.size() && b[j] == x) ++j;
        d = std::max(d, std::fabs(double(i) / double(a.size()) - double(j) / double(b.size())));
    }
    return d;
}

// The kernel's statistics of walkers first .. first + count - 1 on one path.
EnsembleStatistics kernel_run(EnsembleSettings s, KernelPath path, std::uint64_t first, std::uint64_t count)
{
    s.kernel = path;
    EnsembleStatistics part = empty_statistics(s);
    const EnsembleKernel kernel(s);
    const std::atomic<bool> stop{false};
    for (std::uint64_t w = first; w < first + count; w += kernel_block_walkers)
        if (!kernel.run(w, std::min(kernel_block_walkers, first + count - w), part, stop)) return {};
    return part;
}

EnsembleStatistics run(MovementMode mode, const std::vector<SpeedPoint>& points, std::uint64_t walkers, int steps,
                       std::uint64_t seed, int threads = 2, int dimension = 0, KernelPath kernel = KernelPath::VECTOR)
{
    EnsembleSettings s;
    s.kernel = kernel;
    s.mode = mode;
    s.dimension = dimension ? dimension : mode_dimension(mode);
    s.dt = 0.1;
    s.custom = CustomDistribution(points);
    s.walkers = walkers;
    s.steps = steps;
    s.seed = seed;
    s.threads = threads;
    return run_ensemble(s);
}

// The walkers of a run recomputed here one by one, straight from their generators: the sums at
// every step in long double, the first coordinate at a few steps, and the first kept paths.
struct Recomputed {
    std::vector<long double> r2, r4, x1, x2, x3, x4;  // per step
    std::vector<long double> abs_x1, abs_x3;          // Σ |x|, Σ |x|³: the scale of the signed sums
    std::vector<std::vector<double>> x_at;            // per chosen step: every walker's x
    std::vector<std::vector<double>> paths;           // walker by walker: every coordinate per step
};

Recomputed recompute(MovementMode mode, int dimension, std::uint64_t walkers, int steps, std::uint64_t seed,
                     const std::vector<int>& chosen_steps)
{
    Recomputed r;
    for (auto* v : {&r.r2, &r.r4, &r.x1, &r.x2, &r.x3, &r.x4, &r.abs_x1, &r.abs_x3})
        v->assign(std::size_t(steps), 0.0L);
    r.x_at.resize(chosen_steps.size());
    const CustomDistribution none;
    for (std::uint64_t w = 0; w < walkers; ++w) {
        std::vector<double> position(std::size_t(dimension), 0.0);
        std::vector<double> step(std::size_t(dimension), 0.0);
        std::vector<double> path;
        for (int k = 0; k < steps; ++k) {
            ensemble_draws::StepDraws draws(seed, w, std::uint32_t(k));
            const double v =
                ensemble_draws::speed_from(mode, 1.0, none, draws, ensemble_draws::direction_draws(dimension));
            switch (dimension) {
            case 1: ensemble_draws::direction_from<1>(draws, v * 0.1, step.data()); break;
            case 2: ensemble_draws::direction_from<2>(draws, v * 0.1, step.data()); break;
            case 3: ensemble_draws::direction_from<3>(draws, v * 0.1, step.data()); break;
            default: ensemble_draws::direction_from<8>(draws, v * 0.1, step.data()); break;
            }
            long double d2 = 0.0L;
            for (int i = 0; i < dimension; ++i) {
                position[std::size_t(i)] += step[std::size_t(i)];
                d2 += (long double)position[std::size_t(i)] * position[std::size_t(i)];
            }
            const long double x = position[0];
            const std::size_t s = std::size_t(k);
            r.r2[s] += d2;
            r.r4[s] += d2 * d2;
            r.x1[s] += x;
            r.x2[s] += x * x;
            r.x3[s] += x * x * x;
            r.x4[s] += x * x * x * x;
            r.abs_x1[s] += std::fabs(x);
            r.abs_x3[s] += std::fabs(x * x * x);
            for (std::size_t c = 0; c < chosen_steps.size(); ++c)
                if (chosen_steps[c] == k) r.x_at[c].push_back(position[0]);
            if (w < std::uint64_t(EnsembleStatistics::kept_paths)) {
                path.insert(path.end(), position.begin(), position.end());
            }
        }
        if (w < std::uint64_t(EnsembleStatistics::kept_paths)) r.paths.push_back(std::move(path));
    }
    return r;
}

// The excess kurtosis of a sample from its central moments, taken about the sample's mean.
double sample_excess_kurtosis(const std::vector<double>& xs)
{
    long double mean = 0.0L;
    for (double x : xs) mean += x;
    mean /= xs.size();
    long double m2 = 0.0L, m4 = 0.0L;
    for (double x : xs) {
        const long double d = x - mean;
        m2 += d * d;
        m4 += d * d * d * d;
    }
    m2 /= xs.size();
    m4 /= xs.size();
    return double(m4 / (m2 * m2)) - 3.0;
}

bool close(long double value, long double reference, long double scale, long double relative = 1e-10L)
{
    return std::fabs(value - reference) <= relative * scale;
}

void add_dimensions()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<int>("dimension");
    QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1;
    QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2;
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D << 3;
    QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8;
}

}  // namespace

class TestEnsemble : public QObject {
    Q_OBJECT
private slots:
    void exact_second_moment_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        add_fixed_modes();
        QTest::newRow("nothing drawn") << MovementMode::CUSTOM << std::vector<SpeedPoint>{};
    }
    // ⟨v²⟩ against the sample mean of v²; the sample grows until 0.5 % is at least six of its
    // standard errors (the fly's rare fast component needs about 3 · 10^7 draws).
    void exact_second_moment()
    {
        QFETCH(MovementMode, mode);
        QFETCH(std::vector<SpeedPoint>, points);
        const CustomDistribution custom(points);
        const double exact = speed_second_moment(mode, 1.0, custom);
        Rng rng(20261215);
        double sum = 0.0, sum2 = 0.0;
        std::uint64_t n = 0;
        const double tolerance = 0.005 * exact;
        for (std::uint64_t target = 1000000;; target *= 2) {
            for (; n < target; ++n) {
                const double v = generate_velocity(mode, 1.0, custom, rng);
                sum += v * v;
                sum2 += v * v * v * v;
            }
            const double mean = sum / double(n);
            const double se = std::sqrt((sum2 / double(n) - mean * mean) / double(n));
            if (6.0 * se <= tolerance || n >= 64000000) break;
        }
        const double mean = sum / double(n);
        if (std::fabs(mean - exact) > tolerance)
            QFAIL(qPrintable(QStringLiteral("exact %1, sample mean %2 over %3 draws")
                                 .arg(exact, 0, 'g', 10)
                                 .arg(mean, 0, 'g', 10)
                                 .arg(n)));
    }

    void known_second_moments()
    {
        // Independent closed forms: the gamma(2, 1) law's 6, a flat drawing's uniform law on [2, 4]
        // (28 / 3), and the hump's two uniform halves (the sampler's law, not the triangle's 29 / 3).
        QCOMPARE(speed_second_moment(MovementMode::BROWNIAN_2D, 1.0, {}), 6.0);
        QCOMPARE(speed_second_moment(MovementMode::BROWNIAN_8D, 2.0, {}), 32.0);
        const CustomDistribution flat({{2.0, 0.5}, {4.0, 0.5}});
        QVERIFY(std::fabs(speed_second_moment(MovementMode::CUSTOM, 1.0, flat) - 28.0 / 3.0) < 1e-12);
        const CustomDistribution hump(drawn_hump);
        const double halves = 0.5 * (1.0 + 3.0 + 9.0) / 3.0 + 0.5 * (9.0 + 15.0 + 25.0) / 3.0;
        QVERIFY(std::fabs(speed_second_moment(MovementMode::CUSTOM, 1.0, hump) - halves) < 1e-12);
        QCOMPARE(speed_second_moment(MovementMode::CUSTOM, 1.0, {}), 2.0);
        // All heights 0: every speed is the second-to-last point's.
        const CustomDistribution flat_zero({{1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}});
        QCOMPARE(speed_second_moment(MovementMode::CUSTOM, 1.0, flat_zero), 4.0);
        QCOMPARE(speed_second_moment(MovementMode::GUESSING_HARD, 1.0, {}), 1.0);
    }

    void gaussian_steps_data()
    {
        QTest::addColumn<MovementMode>("mode");
        for (MovementMode mode : all_movement_modes())
            if (traits(mode).speed_source == SpeedSource::OWN_SAMPLER)
                QTest::newRow(std::string(display_name(mode)).c_str()) << mode;
    }
    // A step that is a normal vector in d dimensions has |step|² / σ² chi-square with d degrees of
    // freedom, so ⟨v⁴⟩ / ⟨v²⟩² = 1 + 2 / d; every other law lies at least 10 % away (the cheetah's
    // narrow law near 1, the gamma's 10/3 in 2D). The flag the sphere's overshoot correction reads
    // says which laws these are.
    void gaussian_steps()
    {
        QFETCH(MovementMode, mode);
        const double d = traits(mode).dimension;
        const double ratio = speed_fourth_moment(mode, 1.3, {}) / std::pow(speed_second_moment(mode, 1.3, {}), 2);
        const double normal = 1.0 + 2.0 / d;
        QCOMPARE(::gaussian_steps(mode), std::fabs(ratio - normal) < 0.02 * normal);
    }

    // The draws are Philox4x32-10 in the documented layout: Random123's known-answer vectors
    // (kat_vectors in its distribution; the same values in Salmon et al., SC 2011) with the counter
    // (walker low, walker high, step, block) and the key (seed low, seed high).
    void draws_are_philox()
    {
        using ensemble_draws::block_draws;
        const auto zero = block_draws(0, 0, 0, 0);
        QCOMPARE(zero[0], 0xe169c58d6627e8d5ull);
        QCOMPARE(zero[1], 0x9b00dbd8bc57ac4cull);
        const auto ones = block_draws(~0ull, ~0ull, 0xffffffffu, 0xffffffffu);
        QCOMPARE(ones[0], 0x41c83b0e408f276dull);
        QCOMPARE(ones[1], 0x6d5451fda20bc7c6ull);
        const auto pi = block_draws(0x299f31d0a4093822ull, 0x85a308d3243f6a88ull, 0x13198a2eu, 0x03707344u);
        QCOMPARE(pi[0], 0x94fdccebd16cfe09ull);
        QCOMPARE(pi[1], 0x24126ea15001e420ull);
        ensemble_draws::StepDraws draws(0x299f31d0a4093822ull, 0x85a308d3243f6a88ull, 0x13198a2eu);
        QCOMPARE(draws[2 * 0x03707344u + 1], pi[1]);
        QCOMPARE(draws[2 * 0x03707344u], pi[0]);
    }

    void kernel_speed_laws_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        add_fixed_modes();
        QTest::newRow("nothing drawn") << MovementMode::CUSTOM << std::vector<SpeedPoint>{};
    }
    // The kernel draws each law by other variates than the page's sampler (Box-Muller for the
    // ziggurat, exponentials for Laplace and chi-square): its speeds have the exact ⟨v²⟩ (within 5
    // standard errors of 10^6 draws) and the page sampler's distribution (two-sample
    // Kolmogorov-Smirnov distance of 2 · 10^5 draws each below 1.95 √(2 / n), the 0.1 % level).
    void kernel_speed_laws()
    {
        QFETCH(MovementMode, mode);
        QFETCH(std::vector<SpeedPoint>, points);
        const CustomDistribution custom(points);
        const int n = 1000000, compared = 200000;
        std::vector<double> kernel_speeds, page_speeds;
        double sum = 0.0, sum2 = 0.0;
        for (int i = 0; i < n; ++i) {
            // Walker i's step i % 7, its speed taken after a 2D direction's draw.
            ensemble_draws::StepDraws draws(31337, std::uint64_t(i), std::uint32_t(i % 7));
            const double v = ensemble_draws::speed_from(mode, 1.0, custom, draws, 1);
            sum += v * v;
            sum2 += v * v * v * v;
            if (i < compared) kernel_speeds.push_back(v);
        }
        Rng rng(4242);
        for (int i = 0; i < compared; ++i) page_speeds.push_back(generate_velocity(mode, 1.0, custom, rng));
        const double exact = speed_second_moment(mode, 1.0, custom);
        const double mean = sum / n, se = std::sqrt((sum2 / n - mean * mean) / n);
        QVERIFY2(std::fabs(mean - exact) <= 5.0 * se,
                 qPrintable(QStringLiteral("exact %1, kernel's %2, standard error %3").arg(exact).arg(mean).arg(se)));
        const double distance = ks_two_sample(kernel_speeds, page_speeds);
        QVERIFY2(distance < 1.95 * std::sqrt(2.0 / compared), qPrintable(QStringLiteral("distance %1").arg(distance)));
    }

    void one_step_direction_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        QTest::addColumn<int>("dimension");
        QTest::newRow("1D") << MovementMode::BROWNIAN_1D << std::vector<SpeedPoint>{} << 1;
        QTest::newRow("2D") << MovementMode::BROWNIAN_2D << std::vector<SpeedPoint>{} << 2;
        QTest::newRow("3D") << MovementMode::BROWNIAN_3D << std::vector<SpeedPoint>{} << 3;
        QTest::newRow("8D") << MovementMode::BROWNIAN_8D << std::vector<SpeedPoint>{} << 8;
        QTest::newRow("cheetah in 2D") << MovementMode::CHEETAH << std::vector<SpeedPoint>{} << 2;
        QTest::newRow("drawn hump in 3D") << MovementMode::CUSTOM << drawn_hump << 3;
        QTest::newRow("mouse in 8D") << MovementMode::MOUSE << std::vector<SpeedPoint>{} << 8;
    }
    // The direction is uniform whatever the law: after one step x = v e_x with e uniform on the
    // sphere of d dimensions, independent of v, so E x = 0, E x² / E r² = E e_x² = 1 / d and
    // E x⁴ / E r⁴ = E e_x⁴ = 3 / (d (d + 2)) (e = g / |g| for a standard normal vector g, whose
    // length and direction are independent: E g_x⁴ = 3 = E e_x⁴ E |g|⁴ and E |g|⁴ = d (d + 2)).
    // Each ratio's mean over 20 seeds of 5 000 walkers lies within 5 standard errors of the seeds'
    // spread.
    void one_step_direction()
    {
        QFETCH(MovementMode, mode);
        QFETCH(std::vector<SpeedPoint>, points);
        QFETCH(int, dimension);
        const int seeds = 20;
        std::vector<double> mean_x, second, fourth;
        for (int seed = 1; seed <= seeds; ++seed) {
            const EnsembleStatistics stats = run(mode, points, 5000, 1, std::uint64_t(seed), 2, dimension);
            const StepSums& sums = stats.sums(0);
            mean_x.push_back(sums.x1 / double(stats.walkers()));
            second.push_back(sums.x2 / sums.r2);
            fourth.push_back(sums.x4 / sums.r4);
        }
        const double d = dimension;
        for (auto [values, exact] : {std::pair{&mean_x, 0.0}, {&second, 1.0 / d}, {&fourth, 3.0 / (d * (d + 2.0))}}) {
            double m = 0.0, m2 = 0.0;
            for (double x : *values) m += x / seeds;
            for (double x : *values) m2 += (x - m) * (x - m);
            const double se = std::sqrt(m2 / (seeds - 1) / seeds);
            QVERIFY2(std::fabs(m - exact) <= 5.0 * se + 1e-12,
                     qPrintable(QStringLiteral("mean %1, exact %2, standard error %3").arg(m).arg(exact).arg(se)));
        }
    }

    void vector_and_scalar_paths_agree_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<quint64>("first");
        for (MovementMode mode : all_movement_modes())
            if (traits(mode).speed_source == SpeedSource::OWN_SAMPLER)
                QTest::newRow(std::string(display_name(mode)).c_str())
                    << mode << std::vector<SpeedPoint>{} << traits(mode).dimension << quint64(0);
        QTest::newRow("drawn hump") << MovementMode::CUSTOM << drawn_hump << 2 << quint64(0);
        QTest::newRow("drawn from zero") << MovementMode::CUSTOM << drawn_from_zero << 1 << quint64(0);
        QTest::newRow("drawn with a gap in 3D") << MovementMode::CUSTOM << drawn_gap << 3 << quint64(0);
        QTest::newRow("nothing drawn in 8D") << MovementMode::CUSTOM << std::vector<SpeedPoint>{} << 8 << quint64(0);
        QTest::newRow("walkers across 2^32")
            << MovementMode::BROWNIAN_2D << std::vector<SpeedPoint>{} << 2 << quint64((1ull << 32) - 150);
        QTest::newRow("a guessing mode: speed 1")
            << MovementMode::GUESSING_EASY << std::vector<SpeedPoint>{} << 2 << quint64(0);
    }
    // Both paths take the same draws and the same operations, the vector path with Highway's
    // logarithm (at most 4 ulp off) and the scalar one with the C library's, each displacement
    // thus within about 10 ulp (1e-15 relative) of the other's, and the sums over walkers added in
    // another order. Over 200 steps of 300 walkers (two whole blocks and a short one) the per-step
    // sums and the paths agree within 1e-10 relative to their scale, where one wrong draw, lane or
    // branch would differ in the first digits; a histogram count moves only when a coordinate lies
    // within those ulps of a bin's edge.
    void vector_and_scalar_paths_agree()
    {
        QFETCH(MovementMode, mode);
        QFETCH(std::vector<SpeedPoint>, points);
        QFETCH(int, dimension);
        QFETCH(quint64, first);
        EnsembleSettings s;
        s.mode = mode;
        s.dimension = dimension;
        s.custom = CustomDistribution(points);
        s.walkers = first + 300;
        s.steps = 200;
        s.seed = 77;
        const EnsembleStatistics vec = kernel_run(s, KernelPath::VECTOR, first, 300);
        const EnsembleStatistics sca = kernel_run(s, KernelPath::SCALAR, first, 300);
        QCOMPARE(vec.walkers(), std::uint64_t(300));
        QCOMPARE(sca.walkers(), std::uint64_t(300));
        const double tolerance = 1e-10, n = 300.0;
        const auto close = [&](double a, double b, double scale) { return std::fabs(a - b) <= tolerance * scale; };
        long long moved = 0;
        for (int k = 0; k < s.steps; ++k) {
            const StepSums &a = vec.sums(k), &b = sca.sums(k);
            QVERIFY2(b.r2 > 0.0 || mode == MovementMode::GUESSING_EASY, qPrintable(QString::number(k)));
            QVERIFY2(
                close(a.r2, b.r2, b.r2) && close(a.r4, b.r4, b.r4) && close(a.x2, b.x2, b.x2) &&
                    close(a.x4, b.x4, b.x4) && close(a.x1, b.x1, std::sqrt(n * b.x2)) &&
                    close(a.x3, b.x3, std::sqrt(n * b.x2 * b.x4)),
                qPrintable(
                    QStringLiteral("step %1: r² sums %2 and %3").arg(k).arg(a.r2, 0, 'g', 17).arg(b.r2, 0, 'g', 17)));
            for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i)
                moved += std::llabs((long long)(vec.histogram(k)[i]) - (long long)(sca.histogram(k)[i]));
        }
        QVERIFY2(moved <= 2, qPrintable(QStringLiteral("%1 counts moved").arg(moved)));
        QVERIFY(close(vec.slope_sum(), sca.slope_sum(), std::sqrt(n * sca.slope_square_sum())));
        QVERIFY(close(vec.slope_square_sum(), sca.slope_square_sum(), sca.slope_square_sum()));
        QCOMPARE(vec.paths().size(), sca.paths().size());
        for (std::size_t w = 0; w < vec.paths().size(); ++w) {
            const std::vector<double>&a = vec.paths()[w], &b = sca.paths()[w];
            QCOMPARE(a.size(), b.size());
            double scale = 0.0;
            for (double x : b) scale = std::max(scale, std::fabs(x));
            for (std::size_t i = 0; i < a.size(); ++i) QVERIFY(close(a[i], b[i], scale));
        }
    }

    void mean_matches_expectation_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        add_fixed_modes();
    }
    // 10^4 walkers of 100 steps: the mean squared distance within 4 standard errors of
    // ⟨v²⟩ dt (t + dt) at several steps.
    void mean_matches_expectation()
    {
        QFETCH(MovementMode, mode);
        QFETCH(std::vector<SpeedPoint>, points);
        const EnsembleStatistics stats = run(mode, points, 10000, 100, 7);
        QCOMPARE(stats.walkers(), std::uint64_t(10000));
        for (int k : {0, 4, 19, 49, 99}) {
            const double mean = stats.mean_r2(k), se = stats.standard_error_r2(k), exact = stats.expected_r2(k);
            QVERIFY(se > 0.0);
            if (std::fabs(mean - exact) > 4.0 * se)
                QFAIL(qPrintable(QStringLiteral("step %1: mean %2, exact %3, standard error %4")
                                     .arg(k)
                                     .arg(mean)
                                     .arg(exact)
                                     .arg(se)));
        }
        const auto slope = stats.slope();
        QVERIFY(slope);
        const double exact_slope = stats.expected_v2() * stats.dt();
        QVERIFY2(std::fabs(slope->slope - exact_slope) <= 4.0 * slope->standard_error,
                 qPrintable(QStringLiteral("slope %1, exact %2").arg(slope->slope).arg(exact_slope)));
    }

    // 100 seeded ensembles of 200 walkers: the 95 % interval of D covers the exact D in about 95.
    void interval_covers_exact_diffusion_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::newRow("2D dry friction") << MovementMode::BROWNIAN_2D;
        QTest::newRow("mouse") << MovementMode::MOUSE;
        QTest::newRow("1D viscous friction") << MovementMode::BROWNIAN_1DD;
    }
    void interval_covers_exact_diffusion()
    {
        QFETCH(MovementMode, mode);
        const int d = mode_dimension(mode);
        int covered = 0;
        for (std::uint64_t seed = 1; seed <= 100; ++seed) {
            const EnsembleStatistics stats = run(mode, {}, 200, 100, seed);
            const auto slope = stats.slope();
            QVERIFY(slope);
            const double exact = exact_diffusion(stats.expected_v2(), stats.dt(), d);
            const double estimate = slope->slope / (2.0 * d), half = slope->half_width_95 / (2.0 * d);
            if (std::fabs(estimate - exact) <= half) ++covered;
        }
        QVERIFY2(covered >= 85, qPrintable(QStringLiteral("covered %1 of 100").arg(covered)));
    }

    // The slope from the walkers' own slopes is the least-squares slope of the mean curve.
    void slope_is_the_fit_of_the_mean_curve()
    {
        const EnsembleStatistics stats = run(MovementMode::CHEETAH, {}, 300, 57, 3);
        LineFit fit;
        for (int k = 0; k < stats.steps(); ++k) fit.add(stats.time(k), stats.mean_r2(k));
        QVERIFY(std::fabs(stats.slope()->slope - fit.slope()) <= 1e-9 * std::fabs(fit.slope()));
    }

    void student_quantiles()
    {
        for (auto [degrees, table] : {std::pair{1.0, 12.7062},
                                      {2.0, 4.3027},
                                      {3.0, 3.1824},
                                      {5.0, 2.5706},
                                      {10.0, 2.2281},
                                      {30.0, 2.0423},
                                      {199.0, 1.9720},
                                      {1e6, 1.9600}})
            QVERIFY2(std::fabs(student_t_95(degrees) - table) < 1.5e-3,
                     qPrintable(QStringLiteral("%1: %2").arg(degrees).arg(student_t_95(degrees))));
    }

    // A small hand-checked fixture: 5 walkers of one step.
    void sums_of_a_fixture()
    {
        EnsembleStatistics stats(1, 0.5, 1, 4.0, 5);
        // Expected law at step 0: variance 4 · 0.5 · 0.5 = 1, so bins of width 0.2 from -5.
        for (double x : {1.0, 2.0, 3.0, 4.0, 10.0}) {
            stats.record(0, x * x, x);
            stats.end_walker();
        }
        QCOMPARE(stats.walkers(), std::uint64_t(5));
        QCOMPARE(stats.mean_r2(0), 130.0 / 5.0);
        // r² = 1, 4, 9, 16, 100: sample variance (10354 - 130² / 5) / 4 = 1743.5.
        QVERIFY(std::fabs(stats.standard_error_r2(0) - std::sqrt(1743.5 / 5.0)) < 1e-12);
        // Deviations from 4: -3, -2, -1, 0, 6: m2 = 10, m4 = 278.8.
        QVERIFY(std::fabs(*stats.excess_kurtosis(0) - (278.8 / 100.0 - 3.0)) < 1e-12);
        QCOMPARE(stats.histogram_left(0), -5.0);
        QVERIFY(std::fabs(stats.histogram_width(0) - 0.2) < 1e-15);
        const std::uint32_t* counts = stats.histogram(0);
        // 1, 2, 3 and 4 fall in bins 30, 35, 40 and 45; 10 lies outside.
        std::uint32_t total = 0;
        for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i) total += counts[i];
        QCOMPARE(total, 4u);
        QCOMPARE(counts[30], 1u);
        QCOMPARE(counts[45], 1u);
        QVERIFY(!stats.slope());  // one step: no line
    }

    // Parts merged hold the sums of all their walkers. Five walkers of two steps, at x and 2x for
    // x = 1, 2, 3, 4, 10 (1D, so r² = x²), are filled as two parts and merged into an empty
    // statistics, as the run merges its blocks; every sum is checked against its value written
    // out by hand and against the same walkers filled at once.
    void merge_keeps_every_sum()
    {
        const double xs[] = {1.0, 2.0, 3.0, 4.0, 10.0};
        const auto fill = [&](EnsembleStatistics& stats, int first, int end) {
            for (int w = first; w < end; ++w) {
                for (int k = 0; k < 2; ++k) {
                    const double x = xs[w] * (k + 1);
                    stats.record(k, x * x, x);
                }
                stats.end_walker();
            }
        };
        EnsembleStatistics merged(2, 0.5, 1, 4.0, 5), first(2, 0.5, 1, 4.0, 5), second(2, 0.5, 1, 4.0, 5),
            at_once(2, 0.5, 1, 4.0, 5);
        fill(first, 0, 2);
        fill(second, 2, 5);
        fill(at_once, 0, 5);
        merged.merge(std::move(first));
        merged.merge(std::move(second));

        QCOMPARE(merged.walkers(), std::uint64_t(5));
        // Step 0: Σx = 20, Σx² = 130, Σx³ = 1100, Σx⁴ = 10354; step 1 scales them by 2, 4, 8, 16.
        for (int k = 0; k < 2; ++k) {
            const double s = k + 1.0;
            const StepSums& sums = merged.sums(k);
            QCOMPARE(sums.x1, 20.0 * s);
            QCOMPARE(sums.x2, 130.0 * s * s);
            QCOMPARE(sums.x3, 1100.0 * s * s * s);
            QCOMPARE(sums.x4, 10354.0 * s * s * s * s);
            QCOMPARE(sums.r2, 130.0 * s * s);
            QCOMPARE(sums.r4, 10354.0 * s * s * s * s);
            // Deviations from the mean 4 s: m2 = 10 s², m4 = 278.8 s⁴, whatever the scale.
            QVERIFY(std::fabs(*merged.excess_kurtosis(k) - (278.8 / 100.0 - 3.0)) < 1e-12);
            QVERIFY(std::memcmp(merged.histogram(k), at_once.histogram(k),
                                sizeof(std::uint32_t) * EnsembleStatistics::histogram_bins) == 0);
        }
        // Each walker's slope: r² from x² at t = 0 to 4 x² at t = 0.5, so 6 x²; their mean 6 · 26.
        QCOMPARE(merged.slope_sum(), 6.0 * 130.0);
        QCOMPARE(merged.slope_square_sum(), 36.0 * 10354.0);
        QCOMPARE(merged.slope()->slope, 156.0);
        QCOMPARE(merged.slope()->standard_error, at_once.slope()->standard_error);
        // 1, 2, 3 and 4 in bins 30, 35, 40 and 45 of step 0 (bins of 0.2 from -5); 10 outside.
        QCOMPARE(merged.histogram(0)[30] + merged.histogram(0)[35] + merged.histogram(0)[40] + merged.histogram(0)[45],
                 4u);
    }

    void log_log_exponent_of_a_power_law_data()
    {
        QTest::addColumn<double>("power");
        QTest::newRow("ballistic, t²") << 2.0;
        QTest::newRow("diffusive, t") << 1.0;
        QTest::newRow("subdiffusive, √t") << 0.5;
    }
    // A mean r² ∝ t^p gives α = p. The first record, after the first step but at t = 0, has a
    // positive r² and no logarithm of its time: it is left out, not allowed to spoil the fit.
    void log_log_exponent_of_a_power_law()
    {
        QFETCH(double, power);
        EnsembleStatistics stats(50, 0.1, 2, 1.0, 2);
        for (int walker = 0; walker < 2; ++walker) {
            stats.record(0, 0.01, 0.1);
            for (int k = 1; k < 50; ++k) {
                const double r2 = (walker + 1) * 3.0 * std::pow(k * 0.1, power);
                stats.record(k, r2, std::sqrt(r2));
            }
            stats.end_walker();
        }
        const std::optional<double> alpha = stats.log_log_exponent();
        QVERIFY(alpha);
        QVERIFY2(std::fabs(*alpha - power) < 1e-12, qPrintable(QString::number(*alpha, 'g', 17)));
        // Two steps leave one record with t > 0: no line.
        EnsembleStatistics two(2, 0.1, 2, 1.0, 1);
        two.record(0, 0.01, 0.1);
        two.record(1, 0.04, 0.2);
        two.end_walker();
        QVERIFY(!two.log_log_exponent());
    }

    void walkers_recomputed_data() { add_dimensions(); }
    // The run against its walkers recomputed one by one from their own draws: the sums at every
    // step, the first coordinate's kurtosis, and the kept paths, which hold positions (not steps).
    // Blocks of 128 walkers make the 300 here three blocks, the last one short, merged from two
    // threads.
    void walkers_recomputed()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        constexpr std::uint64_t walkers = 300;
        constexpr int steps = 1000;
        const std::vector<int> chosen{0, 99, 999};
        const EnsembleStatistics stats = run(mode, {}, walkers, steps, 4242, 2, dimension);
        const Recomputed r = recompute(mode, dimension, walkers, steps, 4242, chosen);
        QCOMPARE(stats.walkers(), walkers);
        for (int k = 0; k < steps; ++k) {
            const StepSums& s = stats.sums(k);
            const std::size_t i = std::size_t(k);
            const bool all = close(s.r2, r.r2[i], r.r2[i]) && close(s.r4, r.r4[i], r.r4[i]) &&
                             close(s.x1, r.x1[i], r.abs_x1[i]) && close(s.x2, r.x2[i], r.x2[i]) &&
                             close(s.x3, r.x3[i], r.abs_x3[i]) && close(s.x4, r.x4[i], r.x4[i]);
            if (!all)
                QFAIL(qPrintable(
                    QStringLiteral(
                        "step %1: Σr² %2 / %3, Σr⁴ %4 / %5, Σx %6 / %7, Σx² %8 / %9, Σx³ %10 / %11, Σx⁴ %12 / %13")
                        .arg(k)
                        .arg(s.r2, 0, 'g', 17)
                        .arg(double(r.r2[i]), 0, 'g', 17)
                        .arg(s.r4, 0, 'g', 17)
                        .arg(double(r.r4[i]), 0, 'g', 17)
                        .arg(s.x1, 0, 'g', 17)
                        .arg(double(r.x1[i]), 0, 'g', 17)
                        .arg(s.x2, 0, 'g', 17)
                        .arg(double(r.x2[i]), 0, 'g', 17)
                        .arg(s.x3, 0, 'g', 17)
                        .arg(double(r.x3[i]), 0, 'g', 17)
                        .arg(s.x4, 0, 'g', 17)
                        .arg(double(r.x4[i]), 0, 'g', 17)));
        }
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const double reference = sample_excess_kurtosis(r.x_at[c]);
            const std::optional<double> kurtosis = stats.excess_kurtosis(chosen[c]);
            QVERIFY(kurtosis);
            QVERIFY2(std::fabs(*kurtosis - reference) < 1e-9,
                     qPrintable(QStringLiteral("step %1: kurtosis %2, of the walkers themselves %3")
                                    .arg(chosen[c])
                                    .arg(*kurtosis, 0, 'g', 17)
                                    .arg(reference, 0, 'g', 17)));
        }
        // The run's vector path takes Highway's logarithm: the paths agree to rounding.
        QCOMPARE(stats.paths().size(), r.paths.size());
        for (std::size_t w = 0; w < r.paths.size(); ++w) {
            const std::vector<double>&a = stats.paths()[w], &b = r.paths[w];
            QCOMPARE(a.size(), b.size());
            double scale = 0.0;
            for (double x : b) scale = std::max(scale, std::fabs(x));
            for (std::size_t i = 0; i < a.size(); ++i)
                QVERIFY2(close(a[i], b[i], scale),
                         qPrintable(QStringLiteral("path of walker %1, entry %2").arg(w).arg(i)));
        }
    }

    void histogram_spans_the_first_coordinate_data() { add_dimensions(); }
    // Each step's histogram spans ±5 standard deviations of the first coordinate in every
    // dimension: its width against the spread of the walkers' own x (in 1D r² and x² agree, and
    // the row is the control).
    void histogram_spans_the_first_coordinate()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        constexpr std::uint64_t walkers = 4000;
        const std::vector<int> chosen{0, 9, 99};
        const EnsembleStatistics stats = run(mode, {}, walkers, 100, 11, 2, dimension);
        const Recomputed r = recompute(mode, dimension, walkers, 100, 11, chosen);
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const int k = chosen[c];
            long double sum = 0.0L, sum2 = 0.0L;
            for (double x : r.x_at[c]) sum += x, sum2 += (long double)x * x;
            const double sd = double(std::sqrt(sum2 / walkers - (sum / walkers) * (sum / walkers)));
            const double span = stats.histogram_width(k) * EnsembleStatistics::histogram_bins;
            const double reach = span / 2.0 / sd;
            QVERIFY2(std::fabs(reach / EnsembleStatistics::histogram_reach - 1.0) < 0.1,
                     qPrintable(QStringLiteral("step %1: the histogram reaches %2 standard deviations of x")
                                    .arg(k)
                                    .arg(reach)));
        }
    }

    // The same seed gives bit-identical statistics and paths with 1, 2 and 3 threads; another seed
    // does not.
    void same_seed_same_result_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<std::vector<SpeedPoint>>("points");
        QTest::addColumn<KernelPath>("kernel");
        QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1 << std::vector<SpeedPoint>{} << KernelPath::VECTOR;
        QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2 << std::vector<SpeedPoint>{} << KernelPath::VECTOR;
        QTest::newRow("3D") << MovementMode::BROWNIAN_3D << 3 << std::vector<SpeedPoint>{} << KernelPath::VECTOR;
        QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8 << std::vector<SpeedPoint>{} << KernelPath::VECTOR;
        // Lanes that leave the vectors for the scalar rejection loop, and the drawn law's search.
        QTest::newRow("crawling fly") << MovementMode::CRAWLING_FLY << 2 << std::vector<SpeedPoint>{}
                                      << KernelPath::VECTOR;
        QTest::newRow("drawn hump") << MovementMode::CUSTOM << 2 << drawn_hump << KernelPath::VECTOR;
        QTest::newRow("2D, scalar path") << MovementMode::BROWNIAN_2D << 2 << std::vector<SpeedPoint>{}
                                         << KernelPath::SCALAR;
    }
    void same_seed_same_result()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        QFETCH(std::vector<SpeedPoint>, points);
        QFETCH(KernelPath, kernel);
        // Blocks of 128 walkers: 700 walkers are 6 blocks, the last one short (and its last
        // vector partly empty).
        const EnsembleStatistics one = run(mode, points, 700, 1000, 99, 1, dimension, kernel);
        for (int threads : {2, 3}) {
            const EnsembleStatistics many = run(mode, points, 700, 1000, 99, threads, dimension, kernel);
            QCOMPARE(many.walkers(), one.walkers());
            QVERIFY(std::memcmp(&one.sums(0), &many.sums(0), sizeof(StepSums) * 1000) == 0);
            QVERIFY(std::memcmp(one.histogram(0), many.histogram(0),
                                sizeof(std::uint32_t) * 1000 * EnsembleStatistics::histogram_bins) == 0);
            QCOMPARE(many.slope_sum(), one.slope_sum());
            QCOMPARE(many.slope_square_sum(), one.slope_square_sum());
            QCOMPARE(many.paths(), one.paths());
        }
        QCOMPARE(one.paths().size(), std::size_t(EnsembleStatistics::kept_paths));
        for (const auto& path : one.paths()) QCOMPARE(path.size(), std::size_t(1000 * dimension));
        const EnsembleStatistics other = run(mode, points, 700, 1000, 100, 2, dimension, kernel);
        QVERIFY(other.slope_sum() != one.slope_sum());
    }

    // Stopping keeps a leading run of whole blocks and ends every worker; destroying a running
    // ensemble stops and joins it.
    void stop_keeps_what_is_done()
    {
        EnsembleSettings s;
        s.walkers = 100000;
        s.steps = 10000;
        s.threads = 2;
        {
            EnsembleRun run(s);
            // A block takes well under a second; the limit only keeps a broken run from hanging.
            const QDeadlineTimer limit(60000);
            while (run.walkers_done() == 0 && !limit.hasExpired()) std::this_thread::yield();
            QVERIFY2(run.walkers_done() > 0, "no block merged within a minute");
            run.stop();
            QVERIFY(run.finished());
            const EnsembleStatistics kept = run.snapshot();
            QCOMPARE(kept.walkers(), run.walkers_done());
            QVERIFY(kept.walkers() < s.walkers);
            QCOMPARE(kept.walkers() % block_walkers(s.steps), std::uint64_t(0));
            QVERIFY(kept.mean_r2(9999) > 0.0);
            run.stop();  // a second stop does nothing
        }
        {
            EnsembleRun run(s);  // destroyed at once, while running
        }
        s.walkers = 3;
        s.steps = 5;
        EnsembleRun small(s);
        small.wait();
        QVERIFY(small.finished());
        QCOMPARE(small.snapshot().walkers(), std::uint64_t(3));
    }

    void csv_table()
    {
        const EnsembleStatistics stats = run(MovementMode::BROWNIAN_2DD, {}, 50, 3, 5);
        std::string text;
        CsvWriter csv([&](std::string_view piece) {
            text += piece;
            return true;
        });
        write_ensemble_table(stats, csv);
        QVERIFY(csv.finish());
        const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("t [с],mean_r2 [ед.²],standard_error [ед.²],expected_r2 [ед.²]"));
        const QStringList row = lines[3].split(',');
        QCOMPARE(row.size(), 4);
        QCOMPARE(row[0].toDouble(), stats.time(2));
        QCOMPARE(row[1].toDouble(), stats.mean_r2(2));
        QCOMPARE(row[2].toDouble(), stats.standard_error_r2(2));
        // Rayleigh: ⟨v²⟩ = 2, so 2 · 0.1 · (0.2 + 0.1).
        QVERIFY(std::fabs(row[3].toDouble() - 0.06) < 1e-15);
    }

    // The kept walkers' δ² against the definition written out (origin as point 0, every window of
    // τ steps), their mean, and the table: the settings line, one column per walker, the ensemble's
    // ⟨r²⟩ after τ steps and ⟨v²⟩ dt² τ. 3D, so that every coordinate of the kept paths counts.
    void kept_time_averages_and_their_table()
    {
        const EnsembleStatistics stats = run(MovementMode::BROWNIAN_3D, {}, 100, 40, 9);
        const KeptTimeAverages kept = kept_time_averages(stats);
        QCOMPARE(kept.lags, log_spaced_lags(40));
        QCOMPARE(kept.walker_msd.size(), std::size_t(EnsembleStatistics::kept_paths));
        const int d = 3;
        for (std::size_t w = 0; w < kept.walker_msd.size(); ++w)
            for (std::size_t j = 0; j < kept.lags.size(); ++j) {
                const std::vector<double>& path = stats.paths()[w];
                auto at = [&](std::size_t i, int c) { return i == 0 ? 0.0 : path[(i - 1) * d + std::size_t(c)]; };
                const std::size_t lag = kept.lags[j];
                double sum = 0.0;
                for (std::size_t i = 0; i + lag <= 40; ++i)
                    for (int c = 0; c < d; ++c) sum += (at(i + lag, c) - at(i, c)) * (at(i + lag, c) - at(i, c));
                const double expected = sum / double(41 - lag);
                QVERIFY2(std::fabs(kept.walker_msd[w][j] - expected) <= 1e-12 * expected,
                         qPrintable(QStringLiteral("walker %1, lag %2: %3 vs %4")
                                        .arg(w)
                                        .arg(lag)
                                        .arg(kept.walker_msd[w][j], 0, 'g', 17)
                                        .arg(expected, 0, 'g', 17)));
            }

        std::string text;
        CsvWriter csv([&](std::string_view piece) {
            text += piece;
            return true;
        });
        write_ensemble_time_average_table(stats, kept.lags, kept.walker_msd, "настройки", csv);
        QVERIFY(csv.finish());
        const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + int(kept.lags.size()));
        QCOMPARE(lines[0], QStringLiteral("# настройки"));
        const QStringList header = lines[1].split(',');
        QCOMPARE(header.size(), 2 + EnsembleStatistics::kept_paths + 3);
        QCOMPARE(header[2], QStringLiteral("delta2_1 [ед.²]"));
        QCOMPARE(header.back(), QStringLiteral("expected [ед.²]"));
        const std::size_t j = kept.lags.size() - 1;
        const QStringList row = lines.back().split(',');
        QCOMPARE(row[0].toULongLong(), kept.lags[j]);
        double mean = 0.0;
        for (int w = 0; w < EnsembleStatistics::kept_paths; ++w) {
            QCOMPARE(row[2 + w].toDouble(), kept.walker_msd[std::size_t(w)][j]);
            mean += kept.walker_msd[std::size_t(w)][j] / EnsembleStatistics::kept_paths;
        }
        QVERIFY(std::fabs(row[22].toDouble() - mean) <= 1e-12 * mean);
        QVERIFY(std::fabs(kept.mean[j] - mean) <= 1e-12 * mean);
        QCOMPARE(row[23].toDouble(), stats.mean_r2(int(kept.lags[j]) - 1));
        // Maxwell speeds in 3D: ⟨v²⟩ = 3σ² = 3, so 3 · 0.01 · τ.
        QVERIFY(std::fabs(row[24].toDouble() - 0.03 * double(kept.lags[j])) < 1e-12);

        // Walkers not yet done are left out.
        EnsembleStatistics partial(8, 0.1, 2, 1.0, 3);
        for (std::uint64_t w : {0, 2}) partial.path_storage(w).assign(16, double(w + 1));
        QCOMPARE(kept_time_averages(partial).walker_msd.size(), std::size_t(2));
    }

    // The line that heads the window's tables names everything a run depends on, and a drawn
    // distribution's points read back as the same doubles.
    void settings_line()
    {
        EnsembleSettings s;
        s.mode = MovementMode::CUSTOM;
        s.dimension = 2;
        s.dt = 0.3;
        s.walkers = 10000;
        s.steps = 1000;
        s.seed = 18446744073709551615ull;
        s.custom = CustomDistribution({{0.1, 0.2}, {1.0 / 3.0, 0.7}, {9.5, 0.0}});
        const QString text = QString::fromStdString(ensemble_settings_text(s));
        for (const QString& part : {QStringLiteral("; d = 2;"), QStringLiteral("; dt = 0.3 с;"),
                                    QStringLiteral("; sigma = 1;"), QStringLiteral("частиц: 10000;"),
                                    QStringLiteral("шагов: 1000;"), QStringLiteral("зерно: 18446744073709551615")})
            QVERIFY2(text.contains(part), qPrintable(text));
        QVERIFY(text.startsWith(QString::fromStdString(std::string(display_name(MovementMode::CUSTOM)))));
        const QStringList points = text.section(QStringLiteral("(скорость:высота): "), 1).split(' ');
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[1].section(':', 0, 0).toDouble(), 1.0 / 3.0);
        QCOMPARE(points[1].section(':', 1).toDouble(), 0.7);
        QVERIFY(
            !QString::fromStdString(ensemble_settings_text(EnsembleSettings{})).contains(QStringLiteral("скорость")));
    }
};

QTEST_APPLESS_MAIN(TestEnsemble)
#include "test_ensemble.moc"
