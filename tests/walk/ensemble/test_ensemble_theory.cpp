// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The laboratory conditions as the window reads them: which combinations are refused and why,
// the number each set of conditions is summed up by, and that number measured on real runs of the
// model against its theory (the whole chain: the kernel's walk, the statistics and the formulas).
#include "walk/files/analysis_tables.h"
#include "walk/files/csv_writer.h"
#include "walk/ensemble/ensemble_run.h"
#include "walk/files/ensemble_tables.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/analysis/trajectory_analysis.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QtTest>

#include <cmath>

namespace {

// The rows of a CSV text after its header (and a "# …" line), cells split at commas.
std::vector<std::vector<std::string>> rows_of(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.starts_with("#")) continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            cells.push_back(line.substr(from, comma - from));
        cells.push_back(line.substr(from));
        rows.push_back(cells);
    }
    return rows;
}

template <typename Write>
std::string csv_text(Write write)
{
    std::string text;
    CsvWriter csv([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    write(csv);
    csv.finish();
    return text;
}

EnsembleConditions make(double EnsembleConditions::*field, double value, double EnsembleConditions::*other = nullptr,
                        double other_value = 0.0)
{
    EnsembleConditions c;
    c.*field = value;
    if (other) c.*other = other_value;
    return c;
}

}  // namespace

Q_DECLARE_METATYPE(EnsembleConditions)
Q_DECLARE_METATYPE(Headline::Kind)

class EnsembleTheoryTest : public QObject {
    Q_OBJECT
private slots:
    void combinations_data()
    {
        using C = EnsembleConditions;
        QTest::addColumn<EnsembleConditions>("conditions");
        QTest::addColumn<QString>("refusal");  // empty: allowed
        QTest::newRow("none") << C{} << "";
        QTest::newRow("walls") << make(&C::wall, 10) << "";
        QTest::newRow("walls and persistence") << make(&C::wall, 10, &C::persistence, 0.9) << "";
        QTest::newRow("walls and traps") << make(&C::wall, 10, &C::trap_exponent, 0.5) << "";
        QTest::newRow("walls and flights") << make(&C::wall, 10, &C::levy_exponent, 1.5) << "";
        QTest::newRow("drift and persistence") << make(&C::drift, -2, &C::persistence, 0.5) << "";
        QTest::newRow("traps aged") << make(&C::trap_exponent, 0.5, &C::ageing_time, 100) << "";
        QTest::newRow("walls too close") << make(&C::wall, 0.2) << "Полуширина ящика";
        QTest::newRow("persistence 1") << make(&C::persistence, 1.0) << "Вероятность сохранить направление";
        QTest::newRow("traps at 1") << make(&C::trap_exponent, 1.0) << "γ = 1";
        QTest::newRow("flights at 1") << make(&C::levy_exponent, 1.0) << "полётов Леви";
        QTest::newRow("flights at 2") << make(&C::levy_exponent, 2.0) << "μ = 2";
        QTest::newRow("drift not finite") << make(&C::drift, std::nan("")) << "Скорость сноса";
        QTest::newRow("two changes of steps")
            << make(&C::persistence, 0.5, &C::levy_exponent, 1.5) << "выберите одно из трёх";
        QTest::newRow("box and sphere") << make(&C::wall, 10, &C::absorbing_radius, 5) << "Стенки и поглощающая сфера";
        QTest::newRow("drift in a box") << make(&C::drift, 1, &C::wall, 10) << "Снос сочетается только";
        QTest::newRow("drift with traps") << make(&C::drift, 1, &C::trap_exponent, 0.5) << "Снос сочетается только";
        QTest::newRow("sphere with persistence")
            << make(&C::absorbing_radius, 5, &C::persistence, 0.5) << "Поглощающая сфера";
        QTest::newRow("ageing alone") << make(&C::ageing_time, 10) << "только с ловушками";
        QTest::newRow("ageing of fast traps")
            << make(&C::trap_exponent, 1.5, &C::ageing_time, 10) << "только при γ < 1";
        QTest::newRow("ageing too long") << make(&C::trap_exponent, 0.5, &C::ageing_time, 2000) << "от 0 до 1000 с";
    }
    void combinations()
    {
        QFETCH(EnsembleConditions, conditions);
        QFETCH(QString, refusal);
        const std::optional<std::string> why = check_conditions(conditions);
        if (refusal.isEmpty()) {
            QVERIFY2(!why, why ? why->c_str() : "");
        } else {
            QVERIFY(why);
            QVERIFY2(QString::fromStdString(*why).contains(refusal), why->c_str());
        }
    }

    void the_summary_names_what_is_on()
    {
        QCOMPARE(conditions_text({}), std::string("без условий"));
        EnsembleConditions c;
        c.trap_exponent = 0.5;
        c.ageing_time = 100;
        QCOMPARE(conditions_text(c), std::string("ловушки γ = 0.5; старение tₐ = 100 с"));
        QCOMPARE(headline_kind(c), Headline::Kind::EXPONENT);
        QCOMPARE(headline_kind(make(&EnsembleConditions::levy_exponent, 2.5)), Headline::Kind::DIFFUSION);
        QCOMPARE(headline_kind(make(&EnsembleConditions::levy_exponent, 1.5)), Headline::Kind::MEDIAN_EXPONENT);
        QCOMPARE(headline_kind(make(&EnsembleConditions::wall, 3, &EnsembleConditions::levy_exponent, 1.5)),
                 Headline::Kind::PLATEAU);
        QVERIFY(headline_signed(headline_kind(make(&EnsembleConditions::drift, -1))));
    }

    void a_power_law_has_its_exponent()
    {
        std::vector<double> t, y;
        for (int i = 1; i <= 50; ++i) {
            t.push_back(0.1 * i);
            y.push_back(3.0 * std::pow(0.1 * i, 0.37));
        }
        QVERIFY(std::fabs(*log_slope(t, y) - 0.37) < 1e-12);
        QVERIFY(!log_slope({1.0}, {1.0}));
    }

    // The tables say what the charts show: with drift the displacement's normal curve is centred on
    // the drifted mean; with traps the time averages have no exact column.
    void the_tables_follow_the_conditions()
    {
        EnsembleSettings settings;
        settings.mode = MovementMode::BROWNIAN_2DD;
        settings.walkers = 2000;
        settings.steps = 100;
        settings.conditions.drift = 5;
        EnsembleStatistics statistics = run_ensemble(settings);
        const int k = settings.steps - 1;
        const double mean = statistics.sums(k).x1 / double(statistics.walkers());
        const auto displacement =
            rows_of(csv_text([&](CsvWriter& csv) { write_displacement_table(statistics, k, csv, true); }));
        QCOMPARE(int(displacement.size()), EnsembleStatistics::histogram_bins);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < displacement.size(); ++i)
            if (std::stod(displacement[i][4]) > std::stod(displacement[peak][4])) peak = i;
        QVERIFY(std::stod(displacement[peak][0]) <= mean + 1e-9 && mean <= std::stod(displacement[peak][1]) + 1e-9);

        settings.conditions = {};
        settings.conditions.trap_exponent = 0.5;
        statistics = run_ensemble(settings);
        const EnsembleTheory theory(settings);
        const KeptTimeAverages kept = kept_time_averages(statistics);
        const auto averages = rows_of(csv_text([&](CsvWriter& csv) {
            write_ensemble_time_average_table(statistics, kept.lags, kept.walker_msd, "x", csv, &theory);
        }));
        QVERIFY(!averages.empty());
        for (const auto& row : averages) QCOMPARE(row.back(), std::string());
    }

    // Each set of conditions, run on the model, measures its number within what the run's own
    // spread allows: the 95 % half-width times 2.5 where the run gives one (a correct model fails
    // about once in 10^4), else the tolerance stated per row.
    void the_measured_number_meets_its_theory_data()
    {
        using C = EnsembleConditions;
        QTest::addColumn<EnsembleConditions>("conditions");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("tolerance");  // relative, where the run gives no interval
        QTest::newRow("free 2D") << C{} << 2 << 200 << 0.0;
        QTest::newRow("walls 2D") << make(&C::wall, 3) << 2 << 400 << 0.0;
        QTest::newRow("walls 1D") << make(&C::wall, 4) << 1 << 600 << 0.0;
        QTest::newRow("sphere 2D") << make(&C::absorbing_radius, 6) << 2 << 400 << 0.0;
        QTest::newRow("sphere 3D") << make(&C::absorbing_radius, 6) << 3 << 400 << 0.0;
        QTest::newRow("drift 2D") << make(&C::drift, 2) << 2 << 200 << 0.0;
        // D_eff from the second half's slope of the mean: its spread over 4 000 walkers of 400
        // steps is about 4 % of D_eff (measured over seeds), plus the ballistic start's bias.
        QTest::newRow("persistence 2D") << make(&C::persistence, 0.5) << 2 << 400 << 0.1;
        // The exponent of the exact curve against the measured one over the last decade.
        QTest::newRow("traps 0.5") << make(&C::trap_exponent, 0.5) << 2 << 1000 << 0.06;
        QTest::newRow("flights 2.5") << make(&C::levy_exponent, 2.5) << 2 << 200 << 0.0;
    }
    void the_measured_number_meets_its_theory()
    {
        QFETCH(EnsembleConditions, conditions);
        QFETCH(int, dimension);
        QFETCH(int, steps);
        QFETCH(double, tolerance);
        EnsembleSettings settings;
        // Gaussian steps, for which the sphere's overshoot correction is exact.
        settings.mode = dimension == 1   ? MovementMode::BROWNIAN_1DD
                        : dimension == 2 ? MovementMode::BROWNIAN_2DD
                                         : MovementMode::BROWNIAN_3D;
        settings.dimension = dimension;
        settings.walkers = 4000;
        settings.steps = steps;
        settings.seed = 20261216;
        settings.threads = 2;
        settings.conditions = conditions;
        const EnsembleStatistics statistics = run_ensemble(settings);
        const Headline h = EnsembleTheory(settings).headline(statistics);
        QVERIFY(h.measured);
        const double allowed = h.half_width_95 ? 2.5 * *h.half_width_95 : tolerance * std::fabs(h.exact);
        QVERIFY2(std::fabs(*h.measured - h.exact) <= allowed,
                 qPrintable(QStringLiteral("%1: measured %2, exact %3, allowed %4")
                                .arg(QString::fromStdString(h.name))
                                .arg(*h.measured)
                                .arg(h.exact)
                                .arg(allowed)));
    }
};

QTEST_GUILESS_MAIN(EnsembleTheoryTest)
#include "test_ensemble_theory.moc"
