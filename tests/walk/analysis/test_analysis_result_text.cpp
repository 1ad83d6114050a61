// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory analysis window's result box, read number by number against values this test
// computes itself from the walk's records: the page's fit and its naive interval, the real spread
// of that fit from the law (summed here term by term), the increments' estimate, the Green–Kubo
// sum and the exact value; short walks, a changed dt and a mode that may not be analysed too.
#include "walk/analysis/analysis_result_text.h"
#include "walk/laws/random_source.h"
#include "walk/laws/speed_moments.h"
#include "walk/particle/walk.h"

#include <QtTest>

#include <cmath>
#include <map>

namespace {

// Student's t at 97.5 % for ν degrees of freedom (Cornish–Fisher to 1/ν⁴: within 1e-5 from ν = 9 on).
double t_975(double nu)
{
    // Powers of the normal 97.5 % quantile, each made from the one before by two more factors of
    // z, feed the correction terms g1 to g4.
    const double z = 1.959963984540054, z3 = z * z * z, z5 = z3 * z * z, z7 = z5 * z * z, z9 = z7 * z * z;
    const double g1 = (z3 + z) / 4.0, g2 = (5 * z5 + 16 * z3 + 3 * z) / 96.0,
                 g3 = (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384.0,
                 g4 = (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160.0;
    // The corrections vanish as nu grows, leaving z. At nu = 9, which the ten-step walk needs, the
    // sum is about 2.262 against z = 1.960.
    return z + g1 / nu + g2 / (nu * nu) + g3 / (nu * nu * nu) + g4 / (nu * nu * nu * nu);
}

struct Case {
    std::unique_ptr<Walk> walk;
    TrajectoryAnalysis analysis;
};

// The walks the table reads: viscous Brownian steps, seeded.
const Case& case_of(const QString& name)
{
    // Each walk is simulated once and kept, so the expected numbers and the box text come from the
    // same records. References handed out stay valid because inserting into a std::map does not
    // move its elements.
    static std::map<QString, Case> cases;
    auto it = cases.find(name);
    if (it != cases.end()) return it->second;
    auto walk = std::make_unique<Walk>();
    // Only the 1D and 3D prefixes are tested; the other names, "2D short" and "2D dt changed"
    // among them, fall through to 2.
    const int d = name.startsWith("1D") ? 1 : name.startsWith("3D") ? 3 : 2;
    walk->set_mode(d == 1   ? MovementMode::BROWNIAN_1DD
                   : d == 2 ? MovementMode::BROWNIAN_2DD
                            : MovementMode::BROWNIAN_3D);
    walk->set_dimension(d);
    walk->set_dt(0.1);
    Rng rng(4520261218);
    // Ten steps are too few for the page's fit, which brings out the box's "not enough steps"
    // line.
    const int steps = name.contains("short") ? 10 : 400;
    for (int i = 0; i < steps; ++i) {
        // With 400 steps the change comes before step index 200: half the walk is made at 0.1,
        // half at 0.2.
        if (name.contains("dt changed") && i == steps / 2) walk->set_dt(0.2);
        walk->step(rng);
    }
    // The analysis takes one dt for the whole walk, the one in force at the end, and must run
    // before the walk is moved into the map.
    TrajectoryAnalysis analysis = analyse_trajectory(walk->trajectory_flat(), d, walk->dt());
    return cases.emplace(name, Case{std::move(walk), std::move(analysis)}).first->second;
}

// box_lines hands these same moments to the code under test, so this test checks what the box does
// with them, not the moments themselves.
double v2_of(const Walk& w) { return speed_second_moment(w.effective_mode(), Walk::sigma, w.custom_distribution()); }
double v4_of(const Walk& w) { return speed_fourth_moment(w.effective_mode(), Walk::sigma, w.custom_distribution()); }

// The page's fit over the records from fit_first_record on: slope and its naive 95 % half width.
std::pair<double, double> page_fit(const Walk& w)
{
    const auto& t = w.msd_times();
    const auto& y = w.msd_values();
    // Needs at least three records past first: with fewer, m - 2 leaves no degrees of freedom, and
    // with fewer than first records the unsigned subtraction wraps. table() checks this before
    // calling.
    const std::size_t first = fit_first_record, m = t.size() - first;
    double tm = 0.0, ym = 0.0;
    for (std::size_t i = first; i < t.size(); ++i) tm += t[i] / double(m), ym += y[i] / double(m);
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = first; i < t.size(); ++i) sxx += (t[i] - tm) * (t[i] - tm), sxy += (t[i] - tm) * (y[i] - ym);
    const double slope = sxy / sxx;
    double ssr = 0.0;
    for (std::size_t i = first; i < t.size(); ++i) {
        const double r = y[i] - ym - slope * (t[i] - tm);
        ssr += r * r;
    }
    // Two fitted parameters leave m - 2 degrees of freedom. The formula takes the residuals as
    // independent, which successive r² of one walk are not; hence "naive".
    return {slope, t_975(double(m) - 2.0) * std::sqrt(ssr / (double(m) - 2.0) / sxx)};
}

// The fitted slope's standard deviation from the law, summed over every pair of records: record k
// is r² after k + 1 steps, Cov(r²(n), r²(n')) = Var r²(min(n, n')).
double page_fit_sd(const Walk& w)
{
    const std::size_t first = fit_first_record, records = w.record_count();
    const int d = w.dimension();
    // Mean square and mean fourth power of one step's length: a = ⟨|Δr|²⟩, b = ⟨|Δr|⁴⟩.
    const double dt = w.dt(), a = v2_of(w) * dt * dt, b = v4_of(w) * std::pow(dt, 4);
    // r² is the sum of the n squared step lengths, giving n(b - a²), plus twice the dot products
    // of distinct steps, giving 2n(n - 1)a²/d for isotropic independent steps. At n = 1 only b -
    // a² remains.
    const auto var_r2 = [&](double n) { return n * (b - a * a) + 2.0 * n * (n - 1.0) * a * a / d; };
    double tm = 0.0;
    // Record k is placed at k·dt though it follows k + 1 steps; a constant shift in time leaves
    // the slope and its spread unchanged.
    for (std::size_t k = first; k < records; ++k) tm += double(k) * dt / double(records - first);
    double sxx = 0.0;
    for (std::size_t k = first; k < records; ++k) sxx += (double(k) * dt - tm) * (double(k) * dt - tm);
    double variance = 0.0;
    // The slope is a weighted sum of the records with weights (t - tm) / sxx, so its variance is
    // the double sum of weight times weight times covariance. The cost grows with the square of
    // the record count.
    for (std::size_t j = first; j < records; ++j)
        for (std::size_t k = first; k < records; ++k)
            variance +=
                (double(j) * dt - tm) * (double(k) * dt - tm) / (sxx * sxx) * var_r2(double(std::min(j, k) + 1));
    return std::sqrt(variance);
}

// The steps Δr, one vector per step, from the positions.
std::vector<std::vector<double>> increments(const Walk& w)
{
    const int d = w.dimension();
    const std::vector<double>& flat = w.trajectory_flat();
    std::vector<std::vector<double>> out;
    // The records leave out the origin, so the first step is measured from zero: 2D positions (1,
    // 0), (1, 2) give steps (1, 0), (0, 2).
    std::vector<double> previous(std::size_t(d), 0.0);
    for (std::size_t i = 0; i + std::size_t(d) <= flat.size(); i += std::size_t(d)) {
        std::vector<double> delta(static_cast<std::size_t>(d));
        for (int c = 0; c < d; ++c) delta[std::size_t(c)] = flat[i + std::size_t(c)] - previous[std::size_t(c)];
        previous.assign(flat.begin() + std::ptrdiff_t(i), flat.begin() + std::ptrdiff_t(i) + d);
        out.push_back(delta);
    }
    return out;
}

double dot(const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

// One number, as one capture: the fraction's group is non-capturing, so captures line up one to
// one with a row's expected values. Exponent notation does not match.
const QString N = QStringLiteral("([-+]?[0-9]+(?:\\.[0-9]+)?)");

// One line of one box: `line` counts from 0 while the row's name counts from 1, and `expected`
// holds the numbers in the order the pattern captures them.
struct Row {
    QString name, walk, pattern;
    int line;
    QList<double> expected;
};

// Lines must be pushed in the order the box prints them, since a row's position becomes the index
// looked up there. In the patterns a capital Latin N stands for a number, and literal brackets,
// bars and plus signs are escaped.
std::vector<Row> table()
{
    std::vector<Row> rows;
    for (const QString name : {"2D", "1D", "3D", "2D short", "2D dt changed"}) {
        const Case& c = case_of(name);
        const Walk& w = *c.walk;
        const int d = w.dimension();
        const double dt = w.dt();
        std::vector<std::pair<QString, QList<double>>> lines;
        lines.push_back({"Шагов: N, dt = N с, размерность N", {double(w.steps()), dt, double(d)}});
        lines.push_back({"Все D — наклон ⟨r²⟩ ÷ N, как «D ≈» на странице; коэффициент диффузии в ND — ещё ÷ N\\.",
                         {2, double(d), double(d)}});
        lines.push_back({"", {}});
        if (w.record_count() >= fit_first_record + 3) {
            const auto [slope, naive] = page_fit(w);
            // The box's D is half the slope in every dimension, so the interval and the spread are
            // halved with it.
            const double D = slope / 2.0, half = naive / 2.0, sd = page_fit_sd(w) / 2.0;
            lines.push_back({"«D ≈» страницы \\(МНК по r²\\(t\\)\\): N", {D}});
            lines.push_back(
                {"   наивный N % МНК \\(как в электронной таблице\\): \\[N; N\\]", {95, D - half, D + half}});
            // This spread comes from the law rather than from the residuals, so the normal factor
            // 1.96 applies instead of Student's t.
            lines.push_back({"   реальный разброс этой оценки \\(из закона\\): σ = N, N % ≈ ± N", {sd, 95, 1.96 * sd}});
            lines.push_back({"   наивная полуширина занижена в N раз", {1.96 * sd / half}});
        } else {
            lines.push_back({"«D ≈» страницы: — \\(нужно не меньше N шагов\\)", {23}});
        }
        lines.push_back({"", {}});
        const std::vector<std::vector<double>> steps = increments(w);
        const double n = double(steps.size());
        double sum = 0.0, square = 0.0;
        for (const auto& s : steps) sum += dot(s, s), square += dot(s, s) * dot(s, s);
        // Sample deviation of the squared step lengths with n - 1 in the divisor: squares 1 and 3
        // give sum 4, square 10, and √((10 - 8) / 1) ≈ 1.41.
        const double mean = sum / n, sd = std::sqrt((square - sum * sum / n) / (n - 1.0));
        const double D = mean / dt / 2.0, se = sd / std::sqrt(n) / dt / 2.0, half = t_975(n - 1.0) * se;
        lines.push_back({"По приращениям ⟨\\|Δr\\|²⟩ ÷ \\(NΔt\\): N ± N", {2, D, se}});
        lines.push_back({"   N %: \\[N; N\\]", {95, D - half, D + half}});
        // C(k) = mean over the pairs of v(i)·v(i + k), v = Δr / dt.
        double green_kubo = 0.0;
        // A walk of n steps has pairs only up to lag n - 1, so ten steps allow at most 9. An empty
        // walk would wrap the subtraction.
        const std::size_t lags = std::min(velocity_lags, steps.size() - 1);
        for (std::size_t k = 0; k <= lags; ++k) {
            double c_k = 0.0;
            for (std::size_t i = 0; i + k < steps.size(); ++i) c_k += dot(steps[i], steps[i + k]) / (dt * dt);
            c_k /= double(steps.size() - k);
            // Lag 0 enters at half weight. For uncorrelated steps the other lags average to zero
            // and dt times the sum tends to ⟨v²⟩·dt / 2, the exact value on the next line of the
            // box.
            green_kubo += (k == 0 ? 0.5 : 1.0) * c_k;
        }
        lines.push_back(
            {"Грин–Кубо Δt·\\(C\\(N\\)/N \\+ Σ C\\(k\\), k ≤ N\\): N", {0, 2, double(lags), dt * green_kubo}});
        lines.push_back({"Точное ⟨v²⟩·Δt ÷ N: N", {2, v2_of(w) * dt / 2.0}});
        if (name.contains("dt changed"))
            lines.push_back({"⚠ dt менялся во время прогулки: точные значения — для нынешнего dt\\.", {}});
        // Placeholders are expanded here, after all lines are collected, so the numbering includes
        // the blank ones.
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back({QStringLiteral("%1 / line %2").arg(name).arg(i + 1), name,
                            QString(lines[i].first).replace("N", N), int(i), lines[i].second});
    }
    return rows;
}

// Built on first use and shared by the number check and the line count.
const std::vector<Row>& rows()
{
    static const std::vector<Row> all = table();
    return all;
}

QStringList box_lines(const QString& name)
{
    const Case& c = case_of(name);
    QStringList lines;
    for (const std::string& line :
         analysis_result_lines(*c.walk, c.analysis, true, v2_of(*c.walk), [&] { return v4_of(*c.walk); }))
        lines << QString::fromStdString(line);
    return lines;
}

// Accepts half a unit of the last decimal shown: "1.25" has two decimals, so it may differ from
// the expected value by 0.005, and a whole number by 0.5. The small extra terms absorb
// floating-point error at a rounding tie.
bool shown_as(const QString& shown, double expected)
{
    const qsizetype point = shown.indexOf('.');
    const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    return std::fabs(shown.toDouble() - expected) <=
           0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9) + 1e-9 * std::fabs(expected);
}

}  // namespace

class AnalysisResultTextTest : public QObject {
    Q_OBJECT
private slots:
    void every_number_of_every_line_data()
    {
        QTest::addColumn<QString>("walk");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<double>>("expected");
        for (const Row& row : rows())
            QTest::newRow(row.name.toUtf8()) << row.walk << row.line << row.pattern << row.expected;
    }
    void every_number_of_every_line()
    {
        QFETCH(QString, walk);
        QFETCH(int, line);
        QFETCH(QString, pattern);
        QFETCH(QList<double>, expected);
        const QStringList lines = box_lines(walk);
        // Guards the index below: a box that is too short fails with its full text printed.
        QVERIFY2(line < lines.size(), qPrintable(lines.join('\n')));
        // Anchored at both ends, so extra text on a line fails, and a blank row matches only an
        // empty line.
        const QRegularExpressionMatch match = QRegularExpression("^" + pattern + "$").match(lines[line]);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("«%1» does not read as «%2»").arg(lines[line], pattern)));
        // A pattern without numbers reports index 0, which agrees with its empty list; otherwise
        // each captured number must have an expected value.
        QCOMPARE(match.lastCapturedIndex(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(shown_as(match.captured(i + 1), expected[i]),
                     qPrintable(QStringLiteral("number %1 of «%2»: expected %3")
                                    .arg(i + 1)
                                    .arg(lines[line])
                                    .arg(expected[i], 0, 'g', 10)));
    }

    // Each box has exactly the lines the table reads.
    void no_line_goes_unread()
    {
        // Rows are counted by case, not by row name. Without this check a line added at the end of
        // the box would pass unnoticed, as the rows look up only the lines they know.
        std::map<QString, int> counted;
        for (const Row& row : rows()) ++counted[row.walk];
        for (const auto& [walk, count] : counted) QCOMPARE(box_lines(walk).size(), count);
    }

    // A mode whose walk may not be analysed: one line, and the law's fourth moment is not asked for.
    void a_mode_that_may_not_be_analysed()
    {
        const Case& c = case_of("2D");
        // Set by the callable itself, so it stays false only if the fourth moment is never
        // requested.
        bool asked = false;
        const std::vector<std::string> lines =
            analysis_result_lines(*c.walk, c.analysis, false, 1.0, [&] { return asked = true, 1.0; });
        QCOMPARE(lines, std::vector<std::string>{"Анализ недоступен в этом режиме."});
        QVERIFY(!asked);
    }
};

QTEST_GUILESS_MAIN(AnalysisResultTextTest)
#include "test_analysis_result_text.moc"
