// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble kernel under the laboratory conditions: the free walk's exact numbers unchanged,
// bit-identical results for any number of threads and the two paths within rounding under every
// condition, and each condition against its closed form and against an independent simulation
// written here (std::mt19937_64 walkers following ensemble_conditions.h, not the kernel's code).
#include "walk/ensemble/ensemble_kernel.h"
#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/laws/random_source.h"
#include "walk/laws/speed_moments.h"
#include "walk/laws/speed_sampler.h"
#include "support/walk_test_support.h"

#include <QDeadlineTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

Q_DECLARE_METATYPE(KernelPath)
Q_DECLARE_METATYPE(EnsembleConditions)

namespace {

// BROWNIAN_2D with σ = 1: speeds gamma(2, 1), ⟨v⟩ = 2, ⟨v²⟩ = 6; dt = 0.1, so the rms step is
// s = √6 dt.
constexpr double dt = 0.1;
const double rms_step = std::sqrt(6.0) * dt;

EnsembleSettings settings(const EnsembleConditions& c, int dimension, std::uint64_t walkers, int steps,
                          std::uint64_t seed, KernelPath path = KernelPath::VECTOR, int threads = 2)
{
    EnsembleSettings s;
    s.mode = dimension == 1   ? MovementMode::BROWNIAN_1D
             : dimension == 3 ? MovementMode::BROWNIAN_3D
                              : MovementMode::BROWNIAN_2D;
    s.dimension = dimension;
    s.dt = dt;
    s.walkers = walkers;
    s.steps = steps;
    s.seed = seed;
    s.kernel = path;
    s.threads = threads;
    s.conditions = c;
    return s;
}

EnsembleConditions walls(double l)
{
    EnsembleConditions c;
    c.wall = l;
    return c;
}
EnsembleConditions sphere(double r)
{
    EnsembleConditions c;
    c.absorbing_radius = r;
    return c;
}
EnsembleConditions drift(double u)
{
    EnsembleConditions c;
    c.drift = u;
    return c;
}
EnsembleConditions persistence(double p)
{
    EnsembleConditions c;
    c.persistence = p;
    return c;
}
EnsembleConditions traps(double g, double ageing = 0.0)
{
    EnsembleConditions c;
    c.trap_exponent = g;
    c.ageing_time = ageing;
    return c;
}
EnsembleConditions levy(double mu)
{
    EnsembleConditions c;
    c.levy_exponent = mu;
    return c;
}

void add_every_condition()
{
    QTest::addColumn<EnsembleConditions>("conditions");
    QTest::newRow("walls") << walls(3.0);
    QTest::newRow("sphere") << sphere(6.0);
    QTest::newRow("drift") << drift(1.0);
    QTest::newRow("persistence") << persistence(0.9);
    QTest::newRow("drift and persistence") << [] {
        EnsembleConditions c = drift(-2.0);
        c.persistence = 0.5;
        return c;
    }();
    QTest::newRow("traps 0.5") << traps(0.5);
    QTest::newRow("traps 1.5 with walls") << [] {
        EnsembleConditions c = traps(1.5);
        c.wall = 4.0;
        return c;
    }();
    QTest::newRow("traps 0.5 aged") << traps(0.5, 100.0);
    QTest::newRow("levy 1.5") << levy(1.5);
    QTest::newRow("levy 2.5") << levy(2.5);
}

// The kernel's statistics of walkers first .. first + count - 1, block by block on one thread.
EnsembleStatistics kernel_run(const EnsembleSettings& s, std::uint64_t first, std::uint64_t count)
{
    EnsembleStatistics part = empty_statistics(s);
    const EnsembleKernel kernel(s);
    const std::atomic<bool> stop{false};
    for (std::uint64_t w = first; w < first + count; w += kernel_block_walkers)
        if (!kernel.run(w, std::min(kernel_block_walkers, first + count - w), part, stop)) return {};
    return part;
}

// The independent simulation: 2D walkers with gamma(2, 1) speeds (or Pareto lengths for Lévy
// flights) in uniform directions, walls reflected one crossing at a time, the sphere, traps with
// ageing, all from std::mt19937_64. Per record: Σ r², Σ r⁴, the absorptions, the walkers not yet
// moved, and every walker's |r| at the chosen records.
struct Simulated {
    std::vector<double> r2, r4, absorbed, unmoved;
    std::vector<std::vector<double>> distances;
};

Simulated simulate(const EnsembleConditions& c, std::uint64_t walkers, int steps, std::uint64_t seed,
                   const std::vector<int>& chosen = {})
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::gamma_distribution<double> gamma(2.0, 1.0);
    const auto open_uniform = [&] { return 1.0 - uniform(rng); };  // in (0, 1]
    Simulated out{std::vector<double>(std::size_t(steps)), std::vector<double>(std::size_t(steps)),
                  std::vector<double>(std::size_t(steps)), std::vector<double>(std::size_t(steps)),
                  std::vector<std::vector<double>>(chosen.size())};
    const double wall = c.wall * rms_step, radius = c.absorbing_radius * rms_step;
    const double mu = c.levy_exponent, l0 = 2.0 * dt * (mu - 1.0) / mu;
    const double pi = 3.14159265358979323846;
    for (std::uint64_t w = 0; w < walkers; ++w) {
        double x = 0.0, y = 0.0, next = 0.0;
        bool alive = true, moved = false;
        if (c.has_traps()) {
            const auto wait = [&] { return dt * std::pow(open_uniform(), -1.0 / c.trap_exponent); };
            next = wait();
            while (next <= c.ageing_time) next += wait();
        }
        for (int k = 0; k < steps; ++k) {
            bool jumps = alive;
            if (c.has_traps() && next > c.ageing_time + (k + 1) * dt) jumps = false;
            if (c.has_traps() && jumps) next += dt * std::pow(open_uniform(), -1.0 / c.trap_exponent);
            if (jumps) {
                moved = true;
                const double length = c.has_levy_flights() ? l0 * std::pow(open_uniform(), -1.0 / mu) : gamma(rng) * dt;
                const double angle = 2.0 * pi * uniform(rng);
                x += length * std::cos(angle);
                y += length * std::sin(angle);
                for (double* q : {&x, &y})
                    while (c.has_walls() && std::fabs(*q) > wall) *q = *q > 0.0 ? 2.0 * wall - *q : -2.0 * wall - *q;
            }
            const double r2 = x * x + y * y;
            if (c.has_absorbing_sphere() && alive && r2 >= radius * radius) {
                alive = false;
                out.absorbed[std::size_t(k)] += 1.0;
            }
            out.r2[std::size_t(k)] += r2;
            out.r4[std::size_t(k)] += r2 * r2;
            if (!moved) out.unmoved[std::size_t(k)] += 1.0;
            for (std::size_t i = 0; i < chosen.size(); ++i)
                if (chosen[i] == k) out.distances[i].push_back(std::sqrt(r2));
        }
    }
    return out;
}

// |mean r²(k) of the kernel - that of the simulation| in combined standard errors.
double r2_deviation(const EnsembleStatistics& model, const Simulated& sim, double n_sim, int k)
{
    const double m = sim.r2[std::size_t(k)] / n_sim;
    const double variance = (sim.r4[std::size_t(k)] / n_sim - m * m) / (n_sim - 1.0);
    const double se = std::hypot(model.standard_error_r2(k), std::sqrt(std::max(variance, 0.0)));
    return std::fabs(model.mean_r2(k) - m) / se;
}

// A record's sample quantile (the lower order statistic).
double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

}  // namespace

class TestEnsembleConditions : public QObject {
    Q_OBJECT

private slots:
    // With every condition off the numbers are those of the free walk's kernel as it was before
    // the conditions existed, to the bit (hexadecimal values recorded from that build). The vector
    // path's bits depend on the instruction set (Highway's logarithm per target): recorded on AVX3,
    // in the optimised build. A sanitizer's build compiles at another optimisation level, where the
    // compiler may fuse other multiplies and adds into one rounding: there the values hold to 1e-12.
    void default_is_unchanged_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<KernelPath>("path");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<quint64>("histogram_hash");
        QTest::newRow("2D vector") << MovementMode::BROWNIAN_2D << 2 << KernelPath::VECTOR
                                   << QList<double>{0x1.173300e905e97p+4, 0x1.d58deb631a727p+11, -0x1.d1fc92a4076bcp+5,
                                                    0x1.87975c5ba1068p+7, -0x1.4a9a6eaae9d59p+2, -0x1.87eb1990b697bp+3}
                                   << quint64(52057139951999424ull);
        QTest::newRow("1D scalar") << MovementMode::BROWNIAN_1D << 1 << KernelPath::SCALAR
                                   << QList<double>{0x1.6cb37731e2e14p+2, 0x1.0d1238087fe9p+10,  0x1.6de37eeb2c7b4p+3,
                                                    0x1.b89d15143badap+5, -0x1.53cc44822aed9p+0, -0x1.4p+3}
                                   << quint64(12097131250150594073ull);
        QTest::newRow("3D vector") << MovementMode::BROWNIAN_3D << 3 << KernelPath::VECTOR
                                   << QList<double>{0x1.27a5bc506bfc3p+3, 0x1.d7e0c9da1001ep+10, -0x1.4f0a9a9cbbea2p+5,
                                                    0x1.84f53f9b167b4p+6, -0x1.417bf758c5d34p+1, -0x1.c48c6001f0abfp+2}
                                   << quint64(8314374410833904836ull);
        QTest::newRow("mouse scalar") << MovementMode::MOUSE << 2 << KernelPath::SCALAR
                                      << QList<double>{0x1.b8a121504019dp-1,  0x1.650e93dc197bcp+7,
                                                       -0x1.1099e39bbb259p+4, 0x1.268c22d497379p+3,
                                                       -0x1.27cd63cce813bp+0, -0x1.632fb66a4d031p+1}
                                      << quint64(4338241894041647069ull);
        QTest::newRow("8D vector") << MovementMode::BROWNIAN_8D << 8 << KernelPath::VECTOR
                                   << QList<double>{0x1.9473976ed6da6p+4, 0x1.25b0285474395p+12, -0x1.44decce01decep+5,
                                                    0x1.d866b8db84c62p+7, -0x1.2c893c5df9228p+1, -0x1.c48c6001f0abfp+2}
                                   << quint64(17936677614203543594ull);
    }
    void default_is_unchanged()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        QFETCH(KernelPath, path);
        QFETCH(QList<double>, values);
        QFETCH(quint64, histogram_hash);
        if (path == KernelPath::VECTOR && std::strcmp(vector_kernel_target(), "AVX3") != 0)
            QSKIP("the vector path's bits were recorded on AVX3");
        EnsembleSettings s;
        s.mode = mode;
        s.dimension = dimension;
        s.kernel = path;
        s.walkers = 300;
        s.steps = 200;
        s.seed = 2024;
        s.threads = 2;
        QVERIFY(!s.conditions.any());
        const EnsembleStatistics st = run_ensemble(s);
        quint64 hash = 0;
        for (int k = 0; k < 200; ++k)
            for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i) hash = hash * 1000003ull + st.histogram(k)[i];
        const QList<double> got{st.sums(0).r2,
                                st.sums(199).r2,
                                st.sums(199).x1,
                                st.slope_sum(),
                                st.paths()[19][std::size_t(199 * dimension)],
                                st.histogram_left(199)};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        const double tolerance = 1e-12;
#else
        const double tolerance = 0.0;
#endif
        for (qsizetype i = 0; i < values.size(); ++i)
            QVERIFY2(std::fabs(got[i] - values[i]) <= tolerance * std::fabs(values[i]),
                     qPrintable(QStringLiteral("value %1: %2").arg(i).arg(got[i], 0, 'a', 13)));
        QCOMPARE(hash, histogram_hash);
        QCOMPARE(st.absorbed_total(), std::uint64_t(0));
        QVERIFY(st.quantile_records().empty());
    }

    // Under every condition: 1, 2 and 3 threads give the same bits (700 walkers: five whole blocks
    // and a short one); the scalar path (the reference) and the vector one agree within 1e-10 of
    // the sums' scale (the logarithms and exponentials differ by a few ulp; one wrong draw, mask or
    // lane would differ in the first digits); absorptions agree exactly, and a distance quantile
    // within one bin of the log histogram.
    void threads_and_paths_agree_data() { add_every_condition(); }
    void threads_and_paths_agree()
    {
        QFETCH(EnsembleConditions, conditions);
        const EnsembleStatistics one = run_ensemble(settings(conditions, 2, 700, 300, 99, KernelPath::VECTOR, 1));
        for (int threads : {2, 3}) {
            const EnsembleStatistics many =
                run_ensemble(settings(conditions, 2, 700, 300, 99, KernelPath::VECTOR, threads));
            QVERIFY(std::memcmp(&one.sums(0), &many.sums(0), sizeof(StepSums) * 300) == 0);
            QVERIFY(std::memcmp(one.histogram(0), many.histogram(0),
                                sizeof(std::uint32_t) * 300 * EnsembleStatistics::histogram_bins) == 0);
            QCOMPARE(many.slope_sum(), one.slope_sum());
            QCOMPARE(many.paths(), one.paths());
            for (int k = 0; k < 300; ++k) QCOMPARE(many.absorbed(k), one.absorbed(k));
            for (int k : one.quantile_records()) QCOMPARE(many.median_distance(k), one.median_distance(k));
        }
        for (int dimension : {1, 2, 3}) {
            const EnsembleSettings s = settings(conditions, dimension, 300, 200, 77);
            EnsembleSettings scalar_settings = s;
            scalar_settings.kernel = KernelPath::SCALAR;
            const EnsembleStatistics vec = kernel_run(s, 0, 300);
            const EnsembleStatistics sca = kernel_run(scalar_settings, 0, 300);
            QCOMPARE(vec.walkers(), std::uint64_t(300));
            const auto close = [](double a, double b, double scale) { return std::fabs(a - b) <= 1e-10 * scale; };
            for (int k = 0; k < 200; ++k) {
                const StepSums &a = vec.sums(k), &b = sca.sums(k);
                QVERIFY2(close(a.r2, b.r2, b.r2) && close(a.r4, b.r4, b.r4) &&
                             close(a.x1, b.x1, std::sqrt(300.0 * b.x2)) && close(a.x2, b.x2, b.x2),
                         qPrintable(
                             QStringLiteral("%1D step %2: %3 and %4").arg(dimension).arg(k).arg(a.r2).arg(b.r2)));
                QCOMPARE(vec.absorbed(k), sca.absorbed(k));
            }
            for (int k : sca.quantile_records())
                QVERIFY(std::fabs(std::log(*vec.median_distance(k) / *sca.median_distance(k))) <=
                        1.01 * std::log1p(sca.distance_resolution()));
            for (std::size_t w = 0; w < vec.paths().size(); ++w) {
                QCOMPARE(vec.paths()[w].size(), std::size_t(200 * dimension));
                double scale = 0.0;
                for (double x : sca.paths()[w]) scale = std::max(scale, std::fabs(x));
                for (std::size_t i = 0; i < vec.paths()[w].size(); ++i)
                    QVERIFY(close(vec.paths()[w][i], sca.paths()[w][i], scale + 1.0));
            }
        }
    }

    // Walls at ±L s reflect: every kept coordinate lies within them at every record, and once the
    // box is the histogram's span every walker is counted in it. Long after the walkers have
    // crossed the box (L = 3: about 36 steps of D t from wall to wall), the density is uniform on
    // the box, so ⟨r²⟩ = d L² s² / 3 (the mean of x² over [-L s, L s] is L² s² / 3); both that and the
    // independent simulation lie within 4.5 combined standard errors (a 1e-5 chance each).
    void walls_reflect_data()
    {
        QTest::addColumn<KernelPath>("path");
        QTest::newRow("vector") << KernelPath::VECTOR;
        QTest::newRow("scalar") << KernelPath::SCALAR;
    }
    void walls_reflect()
    {
        QFETCH(KernelPath, path);
        const EnsembleConditions c = walls(3.0);
        const int steps = 600;
        const std::uint64_t n = 4000;
        const EnsembleStatistics model = run_ensemble(settings(c, 2, n, steps, 31, path));
        const double wall = 3.0 * rms_step;
        for (const auto& p : model.paths())
            for (double x : p) QVERIFY(std::fabs(x) <= wall);
        for (int k = 0; k < steps; ++k) {
            QVERIFY(model.histogram_left(k) >= -wall * (1.0 + 1e-12));
            if (std::fabs(model.histogram_left(k) + wall) > 1e-12) continue;
            std::uint64_t counted = 0;
            for (int i = 0; i < EnsembleStatistics::histogram_bins; ++i) counted += model.histogram(k)[i];
            QCOMPARE(counted, n);
        }
        const Simulated sim = simulate(c, n, steps, 5);
        for (int k : {0, 10, 50, steps - 1})
            QVERIFY2(r2_deviation(model, sim, double(n), k) < 4.5, qPrintable(QString::number(k)));
        const double uniform_box = 2.0 * wall * wall / 3.0;
        QVERIFY(std::fabs(model.mean_r2(steps - 1) - uniform_box) < 4.5 * model.standard_error_r2(steps - 1));
    }

    // The absorbing sphere: the survival curve (walkers not absorbed by record k, from the
    // per-record counts) against the independent simulation's, within 4.5 combined binomial standard
    // errors √(S (1 - S) / n) at a few records; absorbed walkers stay put (their kept paths constant
    // after absorption, beyond R s).
    void sphere_survival_data() { walls_reflect_data(); }
    void sphere_survival()
    {
        QFETCH(KernelPath, path);
        const EnsembleConditions c = sphere(5.0);
        const int steps = 300;
        const std::uint64_t n = 4000;
        const EnsembleStatistics model = run_ensemble(settings(c, 2, n, steps, 41, path));
        const Simulated sim = simulate(c, n, steps, 6);
        double model_absorbed = 0.0, sim_absorbed = 0.0;
        for (int k = 0; k < steps; ++k) {
            model_absorbed += double(model.absorbed(k));
            sim_absorbed += sim.absorbed[std::size_t(k)];
            if (k % 50 != 49) continue;
            const double a = 1.0 - model_absorbed / double(n), b = 1.0 - sim_absorbed / double(n);
            const double se = std::sqrt(a * (1.0 - a) / double(n) + b * (1.0 - b) / double(n));
            QVERIFY2(std::fabs(a - b) < 4.5 * se + 1e-12,
                     qPrintable(QStringLiteral("record %1: %2 and %3").arg(k).arg(a).arg(b)));
        }
        QCOMPARE(model.absorbed_total(), std::uint64_t(model_absorbed));
        QVERIFY(model.absorbed_total() > n / 2);
        const double radius2 = 25.0 * rms_step * rms_step;
        for (const auto& p : model.paths()) {
            for (int k = 0; k + 1 < steps; ++k) {
                const double r2 = p[std::size_t(2 * k)] * p[std::size_t(2 * k)] +
                                  p[std::size_t(2 * k + 1)] * p[std::size_t(2 * k + 1)];
                if (r2 < radius2) continue;
                QCOMPARE(p[std::size_t(2 * steps - 2)], p[std::size_t(2 * k)]);
                break;
            }
        }
    }

    // Drift u: the same walkers as the free walk's (the condition's draws never move the law's),
    // shifted by u s dt per step: each kept path's first coordinate exceeds the free one by
    // u s dt (k + 1) to rounding, the others are the same. So ⟨x⟩ = u s (k + 1) dt within 4.5
    // standard errors, and Var x is the free walk's (k + 1) ⟨v²⟩ dt² / d within 4.5 of its standard
    // error √((m4 - Var²) / n) (m4 the sample's fourth central moment).
    void drift_shifts_data() { walls_reflect_data(); }
    void drift_shifts()
    {
        QFETCH(KernelPath, path);
        const int steps = 300;
        const std::uint64_t n = 3000;
        const double u = -1.5;
        const EnsembleStatistics model = run_ensemble(settings(drift(u), 2, n, steps, 51, path));
        const EnsembleStatistics free = run_ensemble(settings({}, 2, n, steps, 51, path));
        for (std::size_t w = 0; w < model.paths().size(); ++w)
            for (int k = 0; k < steps; ++k) {
                const double shift = u * rms_step * dt * (k + 1);
                QVERIFY(std::fabs(model.paths()[w][std::size_t(2 * k)] - free.paths()[w][std::size_t(2 * k)] - shift) <
                        1e-9);
                QVERIFY(std::fabs(model.paths()[w][std::size_t(2 * k + 1)] - free.paths()[w][std::size_t(2 * k + 1)]) <
                        1e-9);
            }
        for (int k : {0, 20, steps - 1}) {
            const StepSums& s = model.sums(k);
            const double nn = double(n), m = s.x1 / nn;
            const double var = s.x2 / nn - m * m;
            const double m4 = s.x4 / nn - 4.0 * m * s.x3 / nn + 6.0 * m * m * s.x2 / nn - 3.0 * m * m * m * m;
            const double expected_mean = u * rms_step * dt * (k + 1);
            QVERIFY(std::fabs(m - expected_mean) < 4.5 * std::sqrt(var / nn));
            const double expected_var = (k + 1) * 6.0 * dt * dt / 2.0;
            QVERIFY2(std::fabs(var - expected_var) < 4.5 * std::sqrt((m4 - var * var) / nn),
                     qPrintable(QStringLiteral("record %1: %2 against %3").arg(k).arg(var).arg(expected_var)));
            // The histogram is centred on the drifted mean.
            QVERIFY(std::fabs(model.histogram_left(k) +
                              EnsembleStatistics::histogram_bins / 2.0 * model.histogram_width(k) - expected_mean) <
                    1e-12);
        }
    }

    // Persistence p: directions correlated as p^j after j steps, lengths independent, so
    // ⟨r²(n)⟩ = n ⟨v²⟩ dt² + 2 ⟨v⟩² dt² Σ_{k=1}^{n-1} (n - k) p^k (the persistent random walk,
    // e.g. Hughes, "Random Walks and Random Environments" I, § 2.4; ⟨u_i · u_j⟩ = p^|i-j|). With
    // ⟨v⟩ and ⟨v²⟩ of each law (1D: exponential, 1 and 2; 2D: gamma(2), 2 and 6; 3D: chi(3),
    // 2√(2/π) and 3), within 4.5 standard errors at a few records.
    void persistence_correlates_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<double>("p");
        QTest::addColumn<KernelPath>("path");
        QTest::newRow("1D, 0.5, vector") << 1 << 0.5 << KernelPath::VECTOR;
        QTest::newRow("2D, 0.9, vector") << 2 << 0.9 << KernelPath::VECTOR;
        QTest::newRow("2D, 0.9, scalar") << 2 << 0.9 << KernelPath::SCALAR;
        QTest::newRow("3D, 0.7, vector") << 3 << 0.7 << KernelPath::VECTOR;
    }
    void persistence_correlates()
    {
        QFETCH(int, dimension);
        QFETCH(double, p);
        QFETCH(KernelPath, path);
        const int steps = 200;
        const EnsembleStatistics model = run_ensemble(settings(persistence(p), dimension, 4000, steps, 61, path));
        const double v1 = dimension == 1 ? 1.0 : dimension == 2 ? 2.0 : 2.0 * std::sqrt(2.0 / 3.14159265358979323846);
        const double v2 = dimension == 1 ? 2.0 : dimension == 2 ? 6.0 : 3.0;
        for (int k : {0, 1, 5, 30, steps - 1}) {
            const int n = k + 1;
            double sum = 0.0;
            for (int j = 1; j < n; ++j) sum += (n - j) * std::pow(p, j);
            const double exact = n * v2 * dt * dt + 2.0 * v1 * v1 * dt * dt * sum;
            QVERIFY2(std::fabs(model.mean_r2(k) - exact) < 4.5 * model.standard_error_r2(k),
                     qPrintable(QStringLiteral("record %1: %2 against %3").arg(k).arg(model.mean_r2(k)).arg(exact)));
        }
    }

    // Traps with exponent γ: a walker has not moved by record k while its first waiting time
    // exceeds (k + 1) dt, P = ((k + 1) dt / dt)^(-γ) = (k + 1)^(-γ) exactly (the Pareto tail), within
    // 4.5 binomial standard errors; ⟨r²⟩ and (with ageing, whose first step has no closed form at
    // finite t_a) the fraction not moved against the independent simulation's.
    void traps_wait_data()
    {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<double>("ageing");
        QTest::addColumn<KernelPath>("path");
        QTest::newRow("0.5, vector") << 0.5 << 0.0 << KernelPath::VECTOR;
        QTest::newRow("0.5, scalar") << 0.5 << 0.0 << KernelPath::SCALAR;
        QTest::newRow("1.5, vector") << 1.5 << 0.0 << KernelPath::VECTOR;
        QTest::newRow("0.5 aged 100, vector") << 0.5 << 100.0 << KernelPath::VECTOR;
        QTest::newRow("0.5 aged 100, scalar") << 0.5 << 100.0 << KernelPath::SCALAR;
    }
    void traps_wait()
    {
        QFETCH(double, gamma);
        QFETCH(double, ageing);
        QFETCH(KernelPath, path);
        const EnsembleConditions c = traps(gamma, ageing);
        const int steps = 200;
        const std::uint64_t n = 3000;
        // Walker by walker, so that "not moved" (r² = 0 at a record) can be counted.
        const EnsembleSettings s = settings(c, 2, n, steps, 71, path);
        const EnsembleKernel kernel(s);
        EnsembleStatistics one = empty_statistics(s), all = empty_statistics(s);
        const std::atomic<bool> stop{false};
        std::vector<double> unmoved(std::size_t(steps), 0.0);
        for (std::uint64_t w = 0; w < n; ++w) {
            one.clear();
            QVERIFY(kernel.run(w, 1, one, stop));
            for (int k = 0; k < steps; ++k)
                if (one.sums(k).r2 == 0.0) unmoved[std::size_t(k)] += 1.0;
            all.merge(EnsembleStatistics(one));
        }
        const Simulated sim = simulate(c, n, steps, 7);
        for (int k : {0, 1, 9, 99, steps - 1}) {
            const double a = unmoved[std::size_t(k)] / double(n), b = sim.unmoved[std::size_t(k)] / double(n);
            if (ageing == 0.0) {
                const double exact = std::pow(k + 1.0, -gamma);
                QVERIFY2(std::fabs(a - exact) < 4.5 * std::sqrt(exact * (1.0 - exact) / double(n)) + 1e-12,
                         qPrintable(QStringLiteral("record %1: %2 against %3").arg(k).arg(a).arg(exact)));
            }
            const double se = std::sqrt(a * (1.0 - a) / double(n) + b * (1.0 - b) / double(n));
            QVERIFY2(std::fabs(a - b) < 4.5 * se + 1e-12,
                     qPrintable(QStringLiteral("record %1: %2 and %3").arg(k).arg(a).arg(b)));
            if (k > 0) QVERIFY2(r2_deviation(all, sim, double(n), k) < 4.5, qPrintable(QString::number(k)));
        }
    }

    // Lévy flights: lengths ℓ0 U^(-1/μ) with ℓ0 = ⟨v⟩ dt (μ - 1) / μ. From the kept paths' steps
    // (20 walkers x 2000): for μ = 2.5 the mean length is ⟨v⟩ dt within 4.5 standard errors (its
    // variance ℓ0² μ / (μ - 2) - ⟨ℓ⟩² is finite); for both the lengths follow the Pareto law
    // (Kolmogorov-Smirnov distance below 1.95 / √n, a 0.1 % level). The median distance at the
    // quantile records lies between the independent simulation's quantiles at 1/2 ∓ 4.5 √(1/(4 n) +
    // 1/(4 n)) (the order statistics' spread), widened by the histogram's resolution.
    void levy_flights_data()
    {
        QTest::addColumn<double>("mu");
        QTest::addColumn<KernelPath>("path");
        QTest::newRow("2.5, vector") << 2.5 << KernelPath::VECTOR;
        QTest::newRow("2.5, scalar") << 2.5 << KernelPath::SCALAR;
        QTest::newRow("1.5, vector") << 1.5 << KernelPath::VECTOR;
    }
    void levy_flights()
    {
        QFETCH(double, mu);
        QFETCH(KernelPath, path);
        const EnsembleConditions c = levy(mu);
        const int steps = 2000;
        const std::uint64_t n = 4000;
        const EnsembleStatistics model = run_ensemble(settings(c, 2, n, steps, 81, path));
        const double l0 = 2.0 * dt * (mu - 1.0) / mu;
        std::vector<double> lengths;
        for (const auto& p : model.paths()) {
            double x = 0.0, y = 0.0;
            for (int k = 0; k < steps; ++k) {
                lengths.push_back(std::hypot(p[std::size_t(2 * k)] - x, p[std::size_t(2 * k + 1)] - y));
                x = p[std::size_t(2 * k)];
                y = p[std::size_t(2 * k + 1)];
            }
        }
        const double count = double(lengths.size());
        const double ks = ks_distance(lengths, [&](double x) { return x < l0 ? 0.0 : 1.0 - std::pow(x / l0, -mu); });
        QVERIFY2(ks < 1.95 / std::sqrt(count), qPrintable(QString::number(ks)));
        if (mu > 2.0) {
            double sum = 0.0;
            for (double l : lengths) sum += l;
            const double sd = std::sqrt(l0 * l0 * mu / (mu - 2.0) - 4.0 * dt * dt);
            QVERIFY(std::fabs(sum / count - 2.0 * dt) < 4.5 * sd / std::sqrt(count));
        }
        const std::vector<int>& records = model.quantile_records();
        QVERIFY(records.size() >= 30 && records.size() <= 40);
        QCOMPARE(records.back(), steps - 1);
        const std::vector<int> chosen{records[5], records[records.size() / 2], records.back()};
        const Simulated sim = simulate(c, n, steps, 8, chosen);
        const double spread = 4.5 * std::sqrt(0.5 / double(n));
        const double widen = 1.0 + model.distance_resolution();
        QVERIFY(model.distance_resolution() < 0.012);
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            const double median = *model.median_distance(chosen[i]);
            const double low = quantile(sim.distances[i], 0.5 - spread) / widen;
            const double high = quantile(sim.distances[i], 0.5 + spread) * widen;
            QVERIFY2(
                median >= low && median <= high,
                qPrintable(
                    QStringLiteral("record %1: %2 outside [%3, %4]").arg(chosen[i]).arg(median).arg(low).arg(high)));
        }
        QVERIFY(!model.median_distance(records.back() - 1).has_value() ||
                std::count(records.begin(), records.end(), records.back() - 1));
    }

    // Stopping a conditioned run (traps in a box) mid-way keeps whole blocks and ends every worker.
    void stop_under_conditions()
    {
        EnsembleConditions c = traps(0.5);
        c.wall = 10.0;
        const EnsembleSettings s = settings(c, 2, 100000, 10000, 3);
        EnsembleRun run(s);
        const QDeadlineTimer limit(60000);
        while (run.walkers_done() == 0 && !limit.hasExpired()) std::this_thread::yield();
        QVERIFY2(run.walkers_done() > 0, "no block merged within a minute");
        run.stop();
        QVERIFY(run.finished());
        const EnsembleStatistics kept = run.snapshot();
        QVERIFY(kept.walkers() < s.walkers);
        QCOMPARE(kept.walkers() % block_walkers(s.steps), std::uint64_t(0));
    }

    // ⟨v⟩ of each Brownian law in closed form against a large sample of the page's own sampler
    // (within 4.5 standard errors), and the sampled laws' averages reproducible.
    void speed_first_moment_data()
    {
        QTest::addColumn<MovementMode>("mode");
        for (MovementMode m :
             {MovementMode::BROWNIAN_1D, MovementMode::BROWNIAN_1DD, MovementMode::BROWNIAN_2D,
              MovementMode::BROWNIAN_2DD, MovementMode::BROWNIAN_3D, MovementMode::BROWNIAN_8D, MovementMode::MOUSE})
            QTest::newRow(std::string(display_name(m)).c_str()) << m;
    }
    void speed_first_moment()
    {
        QFETCH(MovementMode, mode);
        const CustomDistribution none;
        const double mean = ::speed_first_moment(mode, 1.3, none);
        QCOMPARE(::speed_first_moment(mode, 1.3, none), mean);
        Rng rng(12345);
        const int draws = 1 << 20;
        double sum = 0.0, square = 0.0;
        for (int d = 0; d < draws; ++d) {
            const double v = generate_velocity(mode, 1.3, none, rng);
            sum += v;
            square += v * v;
        }
        const double m = sum / draws, sd = std::sqrt(square / draws - m * m);
        // The sampled laws' own average is of 2^18 draws: both errors count.
        const double se = sd * std::sqrt(1.0 / draws + (mode == MovementMode::MOUSE ? 1.0 / (1 << 18) : 0.0));
        QVERIFY2(std::fabs(mean - m) < 4.5 * se, qPrintable(QStringLiteral("%1 against %2").arg(mean).arg(m)));
    }
};

QTEST_GUILESS_MAIN(TestEnsembleConditions)
#include "test_ensemble_conditions.moc"
