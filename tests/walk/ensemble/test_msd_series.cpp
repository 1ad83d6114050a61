// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The series the ensemble's charts draw, as the model hands them: the mean square with its band,
// the drift-corrected mean, the theory's line for the conditions (none while the answer is hidden,
// none where theory has none), the squared medians of Lévy flights, and the time averages' lines.
#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/ensemble/msd_series.h"
#include "walk/analysis/trajectory_analysis.h"
#include "walk/laws/speed_moments.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(EnsembleConditions)

namespace {

EnsembleSettings settings_with(const EnsembleConditions& conditions, std::uint64_t walkers = 2000)
{
    EnsembleSettings s;
    s.mode = MovementMode::BROWNIAN_2DD;
    s.dimension = 2;
    s.dt = 0.1;
    s.walkers = walkers;
    s.steps = 100;
    s.seed = 4520261218;
    s.threads = 2;
    s.conditions = conditions;
    return s;
}

EnsembleConditions with(double EnsembleConditions::*field, double value)
{
    EnsembleConditions c;
    c.*field = value;
    return c;
}

}  // namespace

class MsdSeriesTest : public QObject {
    Q_OBJECT
private slots:
    // Under a strong drift the plain mean is dominated by (u t)²; the corrected mean is the random
    // part alone, n ⟨v²⟩ dt², within a wide statistical margin (its relative error is about
    // 1/√(walkers) ≈ 2 % here), and so is its theory line, exactly.
    void the_drift_corrected_mean_is_the_random_part()
    {
        const EnsembleSettings s = settings_with(with(&EnsembleConditions::drift, 2.0));
        const EnsembleStatistics statistics = run_ensemble(s);
        const EnsembleTheory theory(s);
        const MsdSeries plain = ensemble_msd_series(statistics, theory, {});
        const MsdSeries corrected = ensemble_msd_series(statistics, theory, {false, true, true});
        const double v2 = speed_second_moment(s.mode, s.sigma, s.custom), step2 = v2 * s.dt * s.dt;
        const std::size_t last = corrected.t.size() - 1;
        const double n = double(s.steps), ut = 2.0 * std::sqrt(step2) * s.steps * s.dt;
        QVERIFY(plain.mean[last] > 0.9 * (n * step2 + ut * ut));
        QVERIFY2(std::fabs(corrected.mean[last] - n * step2) < 0.15 * n * step2,
                 qPrintable(QString::number(corrected.mean[last] / (n * step2))));
        QCOMPARE(corrected.theory[last], n * step2);
        QCOMPARE(corrected.lower, corrected.mean);  // no band: no standard error is kept for it
        QCOMPARE(corrected.upper, corrected.mean);
        QCOMPARE(plain.theory[last], n * step2 + ut * ut);
    }

    void theory_lines_data()
    {
        QTest::addColumn<EnsembleConditions>("conditions");
        QTest::addColumn<bool>("has_line");
        QTest::addColumn<bool>("medians");
        QTest::addColumn<bool>("time_average_line");
        QTest::newRow("free") << EnsembleConditions{} << true << false << true;
        QTest::newRow("walls") << with(&EnsembleConditions::wall, 3.0) << true << false << false;
        QTest::newRow("sphere") << with(&EnsembleConditions::absorbing_radius, 5.0) << false << false << false;
        QTest::newRow("drift") << with(&EnsembleConditions::drift, 0.5) << true << false << true;
        QTest::newRow("flights 1.5") << with(&EnsembleConditions::levy_exponent, 1.5) << false << true << false;
        QTest::newRow("flights 2.5") << with(&EnsembleConditions::levy_exponent, 2.5) << true << false << true;
    }
    // Which lines each run gets, and that hiding the answer empties every line of theory while the
    // measured series stay as they were; on logarithmic axes no point at t = 0 and a band above 0.
    void theory_lines()
    {
        QFETCH(EnsembleConditions, conditions);
        QFETCH(bool, has_line);
        QFETCH(bool, medians);
        QFETCH(bool, time_average_line);
        const EnsembleSettings s = settings_with(conditions, 300);
        const EnsembleStatistics statistics = run_ensemble(s);
        const EnsembleTheory theory(s);
        const MsdSeries shown = ensemble_msd_series(statistics, theory, {});
        QCOMPARE(shown.t.size(), std::size_t(s.steps));
        QCOMPARE(shown.theory.size(), has_line ? std::size_t(s.steps) : std::size_t(0));
        QCOMPARE(shown.theory_in_legend, has_line);
        QCOMPARE(shown.theory_label, conditions.any() ? theory.r2_label() : std::string("Теория"));
        QCOMPARE(shown.medians, medians);
        QCOMPARE(!shown.median.empty(), medians);
        QCOMPARE(!shown.median_theory.empty(), medians);
        for (std::size_t k = 0; k < shown.t.size(); ++k) QCOMPARE(shown.mean[k], statistics.mean_r2(int(k)));

        const MsdSeries hidden = ensemble_msd_series(statistics, theory, {false, false, false});
        QVERIFY(hidden.theory.empty() && hidden.theory_t.empty() && hidden.median_theory.empty());
        QCOMPARE(hidden.mean, shown.mean);
        QCOMPARE(hidden.median, shown.median);

        const MsdSeries log = ensemble_msd_series(statistics, theory, {true, false, true});
        QCOMPARE(log.t.size(), std::size_t(s.steps - 1));
        QVERIFY(log.t.front() > 0.0);
        for (double lower : log.lower) QVERIFY(lower > 0.0);

        const KeptTimeAverages kept = kept_time_averages(statistics);
        const TimeAverageSeries averages = ensemble_time_average_series(statistics, theory, kept.lags, true);
        QCOMPARE(averages.exact_shown, time_average_line);
        QCOMPARE(averages.exact.size(), time_average_line ? kept.lags.size() : std::size_t(0));
        QCOMPARE(averages.ensemble.size(), kept.lags.size());
        for (std::size_t j = 0; j < kept.lags.size(); ++j) {
            QCOMPARE(averages.tau[j], double(kept.lags[j]) * s.dt);
            QCOMPARE(averages.ensemble[j], statistics.mean_r2(int(kept.lags[j]) - 1));
        }
        if (!conditions.any())
            QCOMPARE(averages.exact.back(),
                     speed_second_moment(s.mode, s.sigma, s.custom) * s.dt * s.dt * double(kept.lags.back()));
        const TimeAverageSeries hidden_averages = ensemble_time_average_series(statistics, theory, kept.lags, false);
        QVERIFY(!hidden_averages.exact_shown && hidden_averages.exact.empty());
    }

    // Before any walker is done nothing is drawn, but the lines keep their legend entries.
    void nothing_before_the_first_walker()
    {
        const EnsembleSettings s = settings_with({});
        const MsdSeries empty = ensemble_msd_series(empty_statistics(s), EnsembleTheory(s), {});
        QVERIFY(empty.t.empty() && empty.theory.empty());
        QVERIFY(empty.theory_in_legend);
    }
};

QTEST_GUILESS_MAIN(MsdSeriesTest)
#include "test_msd_series.moc"
