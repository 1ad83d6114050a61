// The ensemble: exact second moments of every sampler's law against large samples, the ensemble's
// mean squared distance against its exact expectation, the slope's 95 % interval, bit-identical
// results for any number of threads, and stopping.
#include "walk/csv_writer.h"
#include "walk/ensemble_run.h"
#include "walk/ensemble_statistics.h"
#include "walk/ensemble_tables.h"
#include "walk/line_fit.h"
#include "walk/speed_moments.h"
#include "walk/speed_sampler.h"
#include "walk_test_support.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <string>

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

EnsembleStatistics run(MovementMode mode, const std::vector<SpeedPoint>& points, std::uint64_t walkers, int steps,
                       std::uint64_t seed, int threads = 2, int dimension = 0)
{
    EnsembleSettings s;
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
            QFAIL(qPrintable(QStringLiteral("exact %1, sample mean %2 over %3 draws").arg(exact, 0, 'g', 10).arg(mean, 0, 'g', 10).arg(n)));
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
                QFAIL(qPrintable(QStringLiteral("step %1: mean %2, exact %3, standard error %4").arg(k).arg(mean).arg(exact).arg(se)));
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
        for (auto [degrees, table] : {std::pair{1.0, 12.7062}, {2.0, 4.3027}, {3.0, 3.1824}, {5.0, 2.5706},
                                      {10.0, 2.2281}, {30.0, 2.0423}, {199.0, 1.9720}, {1e6, 1.9600}})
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

    // The same seed gives bit-identical statistics and paths with 1, 2 and 3 threads; another seed
    // does not.
    void same_seed_same_result_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::newRow("1D") << MovementMode::BROWNIAN_1D << 1;
        QTest::newRow("2D") << MovementMode::BROWNIAN_2D << 2;
        QTest::newRow("3D") << MovementMode::BROWNIAN_3D << 3;
        QTest::newRow("8D") << MovementMode::BROWNIAN_8D << 8;
    }
    void same_seed_same_result()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        // 1000 steps make blocks of 131 walkers: 700 walkers are 6 blocks, the last one short.
        const EnsembleStatistics one = run(mode, {}, 700, 1000, 99, 1, dimension);
        for (int threads : {2, 3}) {
            const EnsembleStatistics many = run(mode, {}, 700, 1000, 99, threads, dimension);
            QCOMPARE(many.walkers(), one.walkers());
            QVERIFY(std::memcmp(&one.sums(0), &many.sums(0), sizeof(StepSums) * 1000) == 0);
            QVERIFY(std::memcmp(one.histogram(0), many.histogram(0),
                                sizeof(std::uint32_t) * 1000 * EnsembleStatistics::histogram_bins) == 0);
            QCOMPARE(many.slope_sum(), one.slope_sum());
            QCOMPARE(many.slope_square_sum(), one.slope_square_sum());
            QCOMPARE(many.paths(), one.paths());
        }
        QCOMPARE(one.paths().size(), std::size_t(EnsembleStatistics::kept_paths));
        for (const auto& path : one.paths()) QCOMPARE(path.size(), std::size_t(2000));
        const EnsembleStatistics other = run(mode, {}, 700, 1000, 100, 2, dimension);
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
            while (run.walkers_done() == 0) std::this_thread::yield();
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
};

QTEST_APPLESS_MAIN(TestEnsemble)
#include "test_ensemble.moc"
