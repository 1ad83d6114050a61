// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's result box, read number by number: every line of the box for the free
// walk and under each laboratory condition, with the answer hidden and revealed, against a value
// this test computes itself from the run's settings and statistics. A line the table does not
// know, or a line missing, fails too, so no number of the box goes unread.
#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/ensemble/result_text.h"
#include "walk/laws/speed_moments.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <map>

namespace {

using C = EnsembleConditions;

// The runs the table reads, by name: small, seeded, and each with what its lines need (the sphere
// with walkers both absorbed and still walking, the drift with u ≠ 1 so that u and u² differ, at
// least two dimensions wherever a formula has d in it).
EnsembleSettings case_settings(const QString& name)
{
    EnsembleSettings s;
    s.mode = MovementMode::BROWNIAN_2DD;
    s.dimension = 2;
    s.dt = 0.1;
    s.walkers = 400;
    s.steps = 100;
    s.seed = 4520261218;
    s.threads = 2;
    if (name.startsWith("free 3D") || name.startsWith("sphere")) {
        s.mode = MovementMode::BROWNIAN_3D;
        s.dimension = 3;
    }
    if (name.startsWith("sphere")) s.conditions.absorbing_radius = 6.0;
    if (name.startsWith("drift")) s.conditions.drift = 0.5;
    if (name.startsWith("walls")) s.conditions.wall = 3.0;
    if (name.startsWith("persistence")) s.conditions.persistence = 0.6;
    if (name.startsWith("traps")) s.conditions.trap_exponent = 0.6;
    if (name.startsWith("flights 1.5")) s.conditions.levy_exponent = 1.5;
    if (name.startsWith("flights 2.5")) s.conditions.levy_exponent = 2.5;
    return s;
}

struct Case {
    EnsembleSettings settings;
    EnsembleStatistics statistics;
};

const Case& run_of(const QString& name)
{
    static std::map<QString, Case> runs;
    auto it = runs.find(name);
    if (it == runs.end()) {
        const EnsembleSettings s = case_settings(name);
        it = runs.emplace(name, Case{s, run_ensemble(s)}).first;
    }
    return it->second;
}

// ⟨v²⟩ and ⟨v⟩ of the run's law, and the lengths the conditions are given in.
double v2_of(const EnsembleSettings& s) { return speed_second_moment(s.mode, s.sigma, s.custom); }
double rms_step_of(const EnsembleSettings& s) { return std::sqrt(v2_of(s)) * s.dt; }
double free_D(const EnsembleSettings& s) { return v2_of(s) * s.dt / (2.0 * s.dimension); }

// Student's t at 97.5 % for ν degrees of freedom (Cornish–Fisher; exact to 1e-6 for ν ≥ 100).
double t_975(double nu)
{
    const double z = 1.959963984540054;
    return z + (z * z * z + z) / (4.0 * nu) + (5 * std::pow(z, 5) + 16 * std::pow(z, 3) + 3 * z) / (96.0 * nu * nu);
}

// The slope of the mean r² on t by least squares, and its 95 % half width from the walkers' slopes.
std::pair<double, double> msd_slope(const EnsembleStatistics& s)
{
    std::vector<double> t, y;
    for (int k = 0; k < s.steps(); ++k) t.push_back(s.time(k)), y.push_back(s.mean_r2(k));
    double tm = 0.0, ym = 0.0;
    for (std::size_t i = 0; i < t.size(); ++i) tm += t[i] / t.size(), ym += y[i] / t.size();
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < t.size(); ++i) sxx += (t[i] - tm) * (t[i] - tm), sxy += (t[i] - tm) * (y[i] - ym);
    const double n = double(s.walkers());
    const double variance = (s.slope_square_sum() - s.slope_sum() * s.slope_sum() / n) / (n - 1.0);
    return {sxy / sxx, t_975(n - 1.0) * std::sqrt(variance / n)};
}

// The least-squares slope of ln y on ln t over the points with y > 0.
double log_fit(const std::vector<double>& t, const std::vector<double>& y)
{
    std::vector<double> x, v;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (y[i] > 0.0) x.push_back(std::log(t[i])), v.push_back(std::log(y[i]));
    double xm = 0.0, vm = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) xm += x[i] / x.size(), vm += v[i] / x.size();
    double sxx = 0.0, sxv = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) sxx += (x[i] - xm) * (x[i] - xm), sxv += (x[i] - xm) * (v[i] - vm);
    return sxv / sxx;
}

// The headline's measured value, half width and exact value, each computed here from the run.
struct Numbers {
    double measured = 0.0, half = 0.0, exact = 0.0;
};

Numbers headline_numbers(const QString& name, const Case& c)
{
    const EnsembleSettings& s = c.settings;
    const EnsembleStatistics& st = c.statistics;
    const int d = s.dimension, n_steps = s.steps;
    const double n = double(st.walkers()), step = rms_step_of(s), t_end = n_steps * s.dt;
    Numbers x;
    if (name.startsWith("free") || name.startsWith("flights 2.5")) {
        const auto [slope, half] = msd_slope(st);
        x.measured = slope / (2.0 * d);
        x.half = half / (2.0 * d);
        if (name.startsWith("free")) {
            x.exact = free_D(s);
        } else {
            // Pareto lengths from ℓ0 = ⟨v⟩ dt (μ − 1)/μ: ⟨ℓ²⟩ = ℓ0² μ / (μ − 2).
            const double mu = s.conditions.levy_exponent;
            const double l0 = speed_first_moment(s.mode, s.sigma, s.custom) * s.dt * (mu - 1.0) / mu;
            x.exact = l0 * l0 * mu / (mu - 2.0) / (2.0 * d * s.dt);
        }
    } else if (name.startsWith("sphere")) {
        double sum = 0.0, square = 0.0, absorbed = 0.0;
        for (int k = 0; k < n_steps; ++k) {
            const double t = (k + 1) * s.dt, m = double(st.absorbed(k));
            sum += m * t, square += m * t * t, absorbed += m;
        }
        sum += (n - absorbed) * t_end, square += (n - absorbed) * t_end * t_end;
        x.measured = sum / n;
        x.half = 1.96 * std::sqrt((square - sum * sum / n) / (n - 1.0) / n);
        x.exact = EnsembleTheory(s).headline(st).exact;  // the continuum's integral, read in its own tests
    } else if (name.startsWith("drift")) {
        x.measured = st.mean_x(n_steps - 1);
        x.half = 1.96 * std::sqrt(st.variance_x(n_steps - 1) / n);
        x.exact = s.conditions.drift * step * t_end;
    } else if (name.startsWith("walls")) {
        const int first = n_steps - n_steps / 10;
        double sum = 0.0;
        for (int k = first; k < n_steps; ++k) sum += st.mean_r2(k);
        x.measured = sum / (n_steps - first) / (step * step);
        x.half = 1.96 * st.standard_error_r2(n_steps - 1) / (step * step);
        x.exact = d * s.conditions.wall * s.conditions.wall / 3.0;
    } else if (name.startsWith("persistence")) {
        const int first = n_steps / 2, last = n_steps - 1;
        x.measured = (st.mean_r2(last) - st.mean_r2(first)) / ((last - first) * s.dt) / (2.0 * d);
        const double p = s.conditions.persistence, v1 = speed_first_moment(s.mode, s.sigma, s.custom);
        x.exact = (v2_of(s) + 2.0 * v1 * v1 * p / (1.0 - p)) * s.dt / (2.0 * d);
    } else if (name.startsWith("traps")) {
        const EnsembleTheory theory(s);
        std::vector<double> t, measured, exact;
        for (int k = n_steps / 10 - 1; k < n_steps; ++k) {
            t.push_back((k + 1) * s.dt);
            measured.push_back(st.mean_r2(k));
            exact.push_back(*theory.r2(k));
        }
        x.measured = log_fit(t, measured);
        x.exact = log_fit(t, exact);
    } else if (name.startsWith("flights 1.5")) {
        std::vector<double> t, median;
        for (int k : st.quantile_records())
            if (k + 1 >= n_steps / 10 && st.median_distance(k)) {
                t.push_back((k + 1) * s.dt);
                median.push_back(*st.median_distance(k));
            }
        x.measured = log_fit(t, median);
        x.exact = 1.0 / s.conditions.levy_exponent;
    }
    return x;
}

// A number as the box writes it: digits with an optional sign and decimals.
const QString N = QStringLiteral("([-+]?[0-9]+(?:\\.[0-9]+)?)");

struct Row {
    QString name;     // the case, and the line's place in its box
    QString box;      // the case's name: settings and view
    int line = 0;     // 0-based line of the box
    QString pattern;  // the whole line, `N` where a number stands
    QList<double> expected;
};

// The views the boxes are read in: the prediction is 25 % above the exact value.
ResultView view_of(const QString& box, double exact)
{
    ResultView view;
    if (box.contains("predicted") || box.contains("hidden")) view.prediction = 1.25 * exact;
    view.answer_hidden = box.contains("hidden");
    view.log_axes = box.contains("log");
    return view;
}

std::vector<Row> table()
{
    std::vector<Row> rows;
    const auto box = [&](const QString& name, const std::vector<std::pair<QString, QList<double>>>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back({QStringLiteral("%1 / line %2").arg(name).arg(i + 1), name, int(i),
                            QString(lines[i].first).replace("N", N), lines[i].second});
    };
    // `conditions` reads the condition's value as its one number.
    const auto conditions_box = [&](const QString& name, const QString& conditions, double value,
                                    const QString& headline, bool interval,
                                    const std::vector<std::pair<QString, QList<double>>>& extra) {
        const Case& c = run_of(name);
        const Numbers x = headline_numbers(name, c);
        const double walkers = double(c.statistics.walkers());
        std::vector<std::pair<QString, QList<double>>> lines;
        lines.push_back({"Условия: " + conditions, {value}});
        const QString measured = interval ? "N, N %: \\[N; N\\]" : "N";
        QList<double> measured_values = interval
                                            ? QList<double>{x.measured, 95, x.measured - x.half, x.measured + x.half}
                                            : QList<double>{x.measured};
        if (name.endsWith("hidden")) {
            box(name, {{"Условия: " + conditions, {value}},
                       {"Ваш прогноз: " + headline + " = N", {1.25 * x.exact}},
                       {"Теория и измерение скрыты до «Показать ответ»", {}},
                       {"Частиц рассчитано: N", {walkers}}});
            return;
        }
        if (name.endsWith("predicted")) {
            lines.push_back({"Прогноз: N │ измерено: " + measured + " │ теория: N",
                             QList<double>{1.25 * x.exact} + measured_values + QList<double>{x.exact}});
            lines.push_back({"Ошибка прогноза: \\+N %", {25.0}});
        } else {
            lines.push_back({headline + ": измерено " + measured, measured_values});
            lines.push_back({headline + " по теории: N", {x.exact}});
        }
        lines.push_back({".+", {}});  // how the theory's value is obtained: a fixed text, no number of the run
        for (const auto& line : extra) lines.push_back(line);
        lines.push_back({"Частиц рассчитано: N", {walkers}});
        box(name, lines);
    };

    // The free walk in two and three dimensions, each view.
    for (const QString name : {"free 2D", "free 2D log", "free 3D predicted log", "free 3D hidden"}) {
        const Case& c = run_of(name);
        const Numbers x = headline_numbers(name, c);
        const int d = c.settings.dimension;
        const double walkers = double(c.statistics.walkers()), slope = 2.0 * d * x.measured;
        if (name.endsWith("hidden")) {
            box(name, {{"Ваш прогноз: D = N", {1.25 * x.exact}},
                       {"Точное и измеренное D скрыты до «Показать ответ»", {}},
                       {"Частиц рассчитано: N", {walkers}}});
            continue;
        }
        std::vector<std::pair<QString, QList<double>>> lines;
        if (name.contains("predicted")) {
            lines.push_back({"Прогноз: N │ измерено: N, N %: \\[N; N\\] │ точное: N",
                             {1.25 * x.exact, x.measured, 95, x.measured - x.half, x.measured + x.half, x.exact}});
            lines.push_back({"Ошибка прогноза: \\+N %", {25.0}});
        }
        lines.push_back({"Наклон: N", {slope}});
        lines.push_back({"D = наклон ÷ N = N, N %: \\[N; N\\]",
                         {2.0 * d, x.measured, 95, x.measured - x.half, x.measured + x.half}});
        lines.push_back({"D точное = ⟨v²⟩·dt ÷ N = N", {2.0 * d, x.exact}});
        lines.push_back({"Наклон ÷ N \\(как «D ≈» на странице\\): N", {2, slope / 2.0}});
        if (name.contains("log")) {
            std::vector<double> t, y;
            for (int k = 1; k < c.statistics.steps(); ++k)
                t.push_back(c.statistics.time(k)), y.push_back(c.statistics.mean_r2(k));
            lines.push_back({"Показатель α \\(r² ∝ t\\^α\\): N", {log_fit(t, y)}});
        }
        lines.push_back({"Частиц рассчитано: N", {walkers}});
        box(name, lines);
    }

    // The sphere: the walkers still walking, the exit time without and with the overshoot.
    for (const QString name : {"sphere", "sphere predicted", "sphere hidden"}) {
        const Case& c = run_of(name);
        const EnsembleSettings& s = c.settings;
        const int d = s.dimension;
        std::uint64_t absorbed = 0;
        for (int k = 0; k < s.steps; ++k) absorbed += c.statistics.absorbed(k);
        const double walking = double(c.statistics.walkers() - absorbed);
        const double R = s.conditions.absorbing_radius * rms_step_of(s);
        // From the centre the mean exit time is R²/(2dD), with the effective radius once it overshoots.
        const double R_eff = EnsembleTheory(s).effective_radius();
        conditions_box(name, "сфера R = N", s.conditions.absorbing_radius, "⟨min\\(T, t_конец\\)⟩", true,
                       {{"Ещё блуждают: N из N \\(N %\\)",
                         {walking, double(c.statistics.walkers()), 100.0 * walking / double(c.statistics.walkers())}},
                        {"⟨T⟩ без ограничения: R²/\\(NdD\\) = N с; с поправкой на перескок N с",
                         {2, R * R / (2.0 * d * free_D(s)), R_eff * R_eff / (2.0 * d * free_D(s))}}});
    }
    // Drift: ⟨x⟩ at the end and the Péclet number u²t/D.
    for (const QString name : {"drift", "drift predicted", "drift hidden"}) {
        const Case& c = run_of(name);
        const EnsembleSettings& s = c.settings;
        const double u = s.conditions.drift * rms_step_of(s), t = s.steps * s.dt;
        conditions_box(name, "снос u = N", s.conditions.drift, "⟨x⟩ в конце", true,
                       {{"Число Пекле u²t/D в конце: N", {u * u * t / free_D(s)}}});
    }
    conditions_box("walls", "стенки L = N", 3.0, "плато ⟨r²⟩/s²", true, {});
    conditions_box("persistence predicted", "настойчивость p = N", 0.6, "D_эфф", false, {});
    conditions_box("traps", "ловушки γ = N", 0.6, "α \\(⟨r²⟩ ∝ t\\^α\\)", false, {});
    conditions_box("flights 1.5", "полёты Леви μ = N", 1.5, "β \\(медиана \\|r\\| ∝ t\\^β\\)", false, {});
    conditions_box("flights 2.5 predicted", "полёты Леви μ = N", 2.5, "D", true, {});
    return rows;
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> all = table();
    return all;
}

QStringList box_lines(const QString& box)
{
    const Case& c = run_of(box);
    const EnsembleTheory theory(c.settings);
    const ResultView view = view_of(box, headline_numbers(box, c).exact);
    QStringList lines;
    for (const std::string& line : ensemble_result_lines(theory, c.statistics, view))
        lines << QString::fromStdString(line);
    return lines;
}

// Whether `shown`, a number the box wrote, is `expected` rounded to the decimals it was written with.
bool shown_as(const QString& shown, double expected)
{
    const qsizetype point = shown.indexOf('.');
    const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    const double unit = std::pow(10.0, -decimals);
    return std::fabs(shown.toDouble() - expected) <= 0.5 * unit * (1.0 + 1e-9) + 1e-12 * std::fabs(expected);
}

}  // namespace

class ResultTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The fixtures show the faults they are meant to: walkers absorbed and walkers left, and
        // not as many of one as of the other.
        std::uint64_t absorbed = 0;
        const Case& sphere = run_of("sphere");
        for (int k = 0; k < sphere.settings.steps; ++k) absorbed += sphere.statistics.absorbed(k);
        QVERIFY(absorbed > 0 && absorbed < sphere.statistics.walkers());
        QVERIFY(2 * absorbed != sphere.statistics.walkers());
        const Case& drift = run_of("drift");
        QVERIFY(std::fabs(drift.settings.conditions.drift * rms_step_of(drift.settings) - 1.0) > 0.1);
    }

    void every_number_of_every_line_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<double>>("expected");
        for (const Row& row : rows())
            QTest::newRow(row.name.toUtf8()) << row.box << row.line << row.pattern << row.expected;
    }
    // The line reads as the table writes it, and each number in it is the value computed here.
    void every_number_of_every_line()
    {
        QFETCH(QString, box);
        QFETCH(int, line);
        QFETCH(QString, pattern);
        QFETCH(QList<double>, expected);
        const QStringList lines = box_lines(box);
        QVERIFY2(line < lines.size(), qPrintable(lines.join('\n')));
        const QRegularExpressionMatch match = QRegularExpression("^" + pattern + "$").match(lines[line]);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("«%1» does not read as «%2»").arg(lines[line], pattern)));
        QCOMPARE(match.lastCapturedIndex(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(shown_as(match.captured(i + 1), expected[i]),
                     qPrintable(QStringLiteral("number %1 of «%2»: expected %3")
                                    .arg(i + 1)
                                    .arg(lines[line])
                                    .arg(expected[i], 0, 'g', 10)));
    }

    // Each box has exactly the lines the table reads: none left unread, none missing.
    void no_line_goes_unread()
    {
        std::map<QString, int> counted;
        for (const Row& row : rows()) ++counted[row.box];
        for (const auto& [box, count] : counted) QCOMPARE(box_lines(box).size(), count);
    }

    // While the answer is hidden, no number of the theory or of the measurement is in the box:
    // only the prediction and the walkers done.
    void hidden_box_holds_nothing_of_the_answer()
    {
        for (const QString box : {"free 3D hidden", "sphere hidden", "drift hidden"}) {
            const Case& c = run_of(box);
            const Numbers x = headline_numbers(box, c);
            const QString text = box_lines(box).join('\n');
            for (double secret : {x.exact, x.measured}) {
                const QRegularExpression number(N);
                for (auto it = number.globalMatch(text); it.hasNext();) {
                    const QString shown = it.next().captured(1);
                    QVERIFY2(!shown.contains('.') || !shown_as(shown, secret), qPrintable(text));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(ResultTextTest)
#include "test_result_text.moc"
