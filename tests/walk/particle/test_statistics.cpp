// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Histogram edges against literal numbers, incremental counts and the least-squares fit against
// direct recomputation.
#include "walk/particle/histogram.h"
#include "walk/particle/line_fit.h"
#include "walk/laws/random_source.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The bin of v by comparisons with the edges alone; -1 outside.
int reference_bin(const Histogram& h, double v)
{
    // NaN fails both comparisons, so the negated form sends it to -1 with the values outside.
    // Testing v < lo || v > hi instead would let it fall through to the last bin.
    if (!(v >= h.lo() && v <= h.hi())) return -1;
    // Bins are half-open, so a value on an inner edge belongs to the bin above it: with 0..5 in 5
    // bins, 2.0 is in bin 2, not bin 1.
    for (int k = 0; k < h.bin_count(); ++k)
        if (h.edge(k) <= v && v < h.edge(k + 1)) return k;
    return h.bin_count() - 1;  // v == hi
}

// Every edge, its two neighbouring doubles, the range's ends and values outside it.
std::vector<double> awkward_values(const Histogram& h)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The range is closed at both ends, so the doubles next to lo and hi on the outer side are the
    // nearest values that must be rejected.
    std::vector<double> values{h.lo() - 1.0,
                               h.hi() + 0.01,
                               std::nextafter(h.hi(), inf),
                               std::nextafter(h.lo(), -inf),
                               std::nan(""),
                               inf,
                               -inf};
    for (int i = 0; i <= h.bin_count(); ++i) {
        const double e = h.edge(i);
        // One step either side of an edge is where a bin index computed by division can round to
        // the wrong side.
        values.insert(values.end(), {e, std::nextafter(e, -inf), std::nextafter(e, inf)});
    }
    return values;
}

struct DirectFit {
    double slope, intercept;
};

// The first pass finds the means, the second sums products of deviations from them; the line then
// passes through the mean point. The times must not all be equal, or stt is 0. For (2, 5) and
// (2.1, 4.2) the means are 2.05 and 4.6, stt = 0.005, sts = -0.04, so the slope is -8 and the
// intercept 4.6 + 8 * 2.05 = 21.
DirectFit two_pass_fit(const std::vector<double>& t, const std::vector<double>& s)
{
    long double mt = 0, ms = 0;
    for (std::size_t i = 0; i < t.size(); ++i) mt += t[i], ms += s[i];
    mt /= t.size();
    ms /= s.size();
    long double stt = 0, sts = 0;
    for (std::size_t i = 0; i < t.size(); ++i) stt += (t[i] - mt) * (t[i] - mt), sts += (t[i] - mt) * (s[i] - ms);
    const long double slope = sts / stt;
    return {double(slope), double(ms - slope * mt)};
}

}  // namespace

// Qt Test runs the private slots as tests and takes the rows of a test from the slot of the same
// name plus _data, so such a pair has to be renamed together.
class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    void edges_data();
    void edges();
    void bins_follow_the_edges_data();
    void bins_follow_the_edges();
    void recount_equals_incremental_counts();
    void fit_equals_two_pass_least_squares_data();
    void fit_equals_two_pass_least_squares();
    void fit_through_two_points();
};

void TestStatistics::edges_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("bins");
    // Runs parallel to the next column: edges[k] is the literal expected for edge number
    // indices[k], so both lists need the same length.
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QList<double>>("edges");
    QTest::addColumn<double>("width");
    QTest::newRow("speed 0..5, 5 bins") << 0.0 << 5.0 << 5 << QList<int>{0, 1, 2, 3, 4, 5}
                                        << QList<double>{0, 1, 2, 3, 4, 5} << 1.0;
    QTest::newRow("coordinate -10..10, 5 bins")
        << -10.0 << 10.0 << 5 << QList<int>{0, 1, 2, 3, 4, 5} << QList<double>{-10, -6, -2, 2, 6, 10} << 4.0;
    QTest::newRow("coordinate -10..10, 50 bins") << -10.0 << 10.0 << 50 << QList<int>{1, 24, 25, 26, 49, 50}
                                                 << QList<double>{-9.6, -0.4, 0, 0.4, 9.6, 10} << 0.4;
    // 5/7 has no exact double, so these edges carry rounding: edge 3 is 15/7 = 2.142857...
    QTest::newRow("speed 0..5, 7 bins") << 0.0 << 5.0 << 7 << QList<int>{1, 3, 6, 7}
                                        << QList<double>{0.7142857142857143, 2.142857142857143, 4.285714285714286, 5}
                                        << 0.7142857142857143;
    QTest::newRow("drawn 0..7, 50 bins") << 0.0 << 7.0 << 50 << QList<int>{1, 10, 49, 50}
                                         << QList<double>{0.14, 1.4, 6.86, 7} << 0.14;
}

void TestStatistics::edges()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, bins);
    QFETCH(QList<int>, indices);
    QFETCH(QList<double>, edges);
    QFETCH(double, width);
    const Histogram h(lo, hi, bins);
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const double edge = edges[k];
        // Relative for edges beyond 1 in size, absolute below that; a purely relative bound would
        // demand an exact match for the edge at 0.
        QVERIFY2(std::fabs(h.edge(indices[k]) - edge) <= 1e-12 * std::max(1.0, std::fabs(edge)),
                 qPrintable(QStringLiteral("edge %1: %2").arg(indices[k]).arg(h.edge(indices[k]), 0, 'g', 17)));
    }
    // QCOMPARE compares doubles with a small relative tolerance, so the decimal literal need not
    // match to the last bit.
    QCOMPARE(h.bin_width(), width);
}

void TestStatistics::bins_follow_the_edges_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("bins");
    for (int bins : {5, 7, 13, 29, 49, 50}) {
        QTest::addRow("speed 0..5, %d bins", bins) << 0.0 << 5.0 << bins;
        QTest::addRow("coordinate -10..10, %d bins", bins) << -10.0 << 10.0 << bins;
        QTest::addRow("drawn 0..9.8275862, %d bins", bins) << 0.0 << 57 * 10.0 / 58 << bins;
        QTest::addRow("drawn 0..0.0192, %d bins", bins) << 0.0 << 10 * 10.0 / 520 << bins;
    }
}

void TestStatistics::bins_follow_the_edges()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, bins);
    Histogram h(lo, hi, bins);
    QCOMPARE(h.edge(0), lo);
    QCOMPARE(h.edge(bins), hi);
    // Strictly rising edges leave no bin empty of values and let reference_bin match at most one
    // bin.
    for (int i = 0; i < bins; ++i) QVERIFY(h.edge(i) < h.edge(i + 1));

    std::vector<double> values = awkward_values(h);
    Rng rng{std::uint64_t(bins)};
    // Reaches 1 beyond the range on both sides: for 0..5 the span is -1..6, so about 2 in 7 values
    // should be dropped.
    for (int i = 0; i < 2000; ++i) values.push_back(lo - 1.0 + uniform01(rng) * (hi - lo + 2.0));

    std::vector<std::uint64_t> expected(std::size_t(bins), 0);
    std::uint64_t inside = 0;
    for (double v : values) {
        const int k = reference_bin(h, v);
        QCOMPARE(h.bin_of(v), k);
        // Values outside, NaN included, enter neither the bins nor the total, so add() has to
        // ignore them.
        if (k >= 0) ++expected[std::size_t(k)], ++inside;
        h.add(v);
    }
    // The upper limit closes the last bin instead of opening another: 5.0 in 0..5 with 5 bins goes
    // to bin 4.
    QCOMPARE(h.bin_of(hi), bins - 1);
    QCOMPARE(h.counts(), expected);
    QCOMPARE(h.counted(), inside);
    QCOMPARE(h.max_count(), *std::max_element(expected.begin(), expected.end()));
}

void TestStatistics::recount_equals_incremental_counts()
{
    Rng rng(3);
    std::vector<double> values;
    Histogram incremental(-10.0, 10.0, 50);
    for (int i = 0; i < 50000; ++i) {
        // With a standard deviation of 12 against a half-range of 10, about 40 % of the values
        // fall outside.
        values.push_back(12.0 * standard_normal(rng));
        incremental.add(values.back());
    }
    Histogram fresh(-10.0, 10.0, 50);
    // A leftover count that recount() must discard; if it only added, the total would be one too
    // high.
    fresh.add(3.0);
    fresh.recount(values);
    QCOMPARE(fresh.counts(), incremental.counts());
    QCOMPARE(fresh.counted(), incremental.counted());
    QCOMPARE(fresh.max_count(), incremental.max_count());
    QVERIFY(fresh.counted() < values.size());  // the wide sample reaches outside the range

    fresh.clear();
    QCOMPARE(fresh.counted(), std::uint64_t(0));
    QCOMPARE(fresh.max_count(), std::uint64_t(0));
    // Clearing zeroes the counts but keeps all 50 bins.
    QCOMPARE(fresh.counts(), std::vector<std::uint64_t>(50, 0));
}

void TestStatistics::fit_equals_two_pass_least_squares_data()
{
    QTest::addColumn<double>("t0");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<int>("n");
    // A long walk: 10^7 records up to t = 10^6. A late window: times near 10^6 with a small
    // spread, where raw sums of squares lose most digits of the slope.
    QTest::newRow("10^7 records") << 2.0 << 0.1 << 10'000'000;
    // Times run from 10^6 to about 10^6 + 1000: t * t is near 10^12, while the mean squared
    // deviation is only about 83 000.
    QTest::newRow("late window") << 1e6 << 0.01 << 100'000;
}

void TestStatistics::fit_equals_two_pass_least_squares()
{
    QFETCH(double, t0);
    QFETCH(double, spacing);
    QFETCH(int, n);
    Rng rng(11);
    const auto count = std::size_t(n);
    std::vector<double> t(count), s(count);
    LineFit fit;
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = t0 + spacing * double(i);
        s[i] = 1e4 + 0.37 * t[i] + 50.0 * standard_normal(rng);
        fit.add(t[i], s[i]);
    }
    const DirectFit direct = two_pass_fit(t, s);
    QCOMPARE(fit.count(), std::uint64_t(n));
    QCOMPARE(fit.first_t(), t.front());
    QCOMPARE(fit.last_t(), t.back());
    QVERIFY2(std::fabs(fit.slope() - direct.slope) < 1e-9 * std::fabs(direct.slope),
             qPrintable(QStringLiteral("%1 vs %2").arg(fit.slope(), 0, 'g', 17).arg(direct.slope, 0, 'g', 17)));
    // The intercept is the small difference of large terms: in the late window slope * t is about
    // 370 000 against an intercept near 10 000. A tiny slope error is multiplied by t, so the
    // tolerance scales with that product too.
    const double scale = std::fabs(direct.intercept) + std::fabs(direct.slope) * t.back();
    QVERIFY2(std::fabs(fit.intercept() - direct.intercept) < 1e-9 * scale,
             qPrintable(QStringLiteral("%1 vs %2").arg(fit.intercept(), 0, 'g', 17).arg(direct.intercept, 0, 'g', 17)));

    fit.clear();
    QCOMPARE(fit.count(), std::uint64_t(0));
}

void TestStatistics::fit_through_two_points()
{
    LineFit fit;
    // Two points determine the line exactly, here slope -0.8 / 0.1 = -8 and intercept 21, so it
    // must pass through both: 21 - 16 = 5 and 21 - 16.8 = 4.2.
    fit.add(2.0, 5.0);
    fit.add(2.1, 4.2);  // falling: a negative slope
    QVERIFY(std::fabs(fit.slope() - (4.2 - 5.0) / 0.1) < 1e-12);
    QVERIFY(std::fabs(fit.intercept() + fit.slope() * 2.0 - 5.0) < 1e-12);
    QVERIFY(std::fabs(fit.intercept() + fit.slope() * 2.1 - 4.2) < 1e-12);
}

QTEST_APPLESS_MAIN(TestStatistics)
#include "test_statistics.moc"
