// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The charts' data tables read back: headers per dimension, exact numbers, the fit's rows, the
// coordinate histogram's bins.
#include "walk/files/chart_tables.h"
#include "walk/files/csv_writer.h"
#include "walk/particle/walk.h"
#include "support/walk_test_support.h"

#include <QRegularExpression>
#include <QtTest>

#include <charconv>
#include <numeric>
#include <string>

namespace {

using Table = std::vector<std::vector<std::string>>;

// The rows of what `write` produces, split at commas (the header is row 0).
template <typename Write>
Table table_of(const Walk& walk, Write write)
{
    std::string text;
    CsvWriter csv([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    write(walk, csv);
    // The writer is told the table is over before the text is split, so the loop below reads
    // finished output.
    csv.finish();
    Table rows;
    std::string cell;
    std::vector<std::string> row;
    for (char c : text) {
        // Quotes mean nothing here, so this suits only tables whose cells hold no comma. A row is
        // stored at its newline: "a,b\n1,2\n" gives two rows, and text after the last newline
        // would be dropped.
        if (c == ',' || c == '\n') {
            row.push_back(cell);
            cell.clear();
            // The exchange hands over the filled row and leaves an empty one for the next line.
            if (c == '\n') rows.push_back(std::exchange(row, {}));
        } else {
            cell += c;
        }
    }
    return rows;
}

double number(const std::string& cell)
{
    // from_chars leaves v alone when it can't read a number, so an empty or wordy cell stays NaN
    // and fails a comparison with any finite value. It ignores the locale, and also whatever
    // follows the number.
    double v = std::nan("");
    std::from_chars(cell.data(), cell.data() + cell.size(), v);
    return v;
}

// A walk of the given mode in that mode's own dimension. The fixed seed makes it repeatable, and
// dt is left at its default, which the time checks below rely on being 0.1.
Walk walked(MovementMode mode, int steps, quint64 seed = 17)
{
    Walk walk;
    walk.set_mode(mode);
    walk.set_dimension(traits(mode).dimension);
    Rng rng(seed);
    for (int i = 0; i < steps; ++i) walk.step(rng);
    return walk;
}

}  // namespace

// Each slot sends a walk or a hand-made bin table through a writer into text, then compares the
// split cells with the source values or with numbers worked out in the test.
class TestChartTables : public QObject {
    Q_OBJECT
private slots:
    void trajectory_data();
    void trajectory();
    void msd_without_and_with_fit();
    void times_read_as_meant();
    void position_bins();
    void heights_and_curve_columns();
};

// One row per naming scheme: up to three dimensions the axes are x, y, z, while eight dimensions
// are numbered x0 to x7.
void TestChartTables::trajectory_data()
{
    QTest::addColumn<MovementMode>("mode");
    QTest::addColumn<QString>("header");
    QTest::newRow("1D") << MovementMode::BROWNIAN_1D << QStringLiteral("step,t [с],x [ед.]");
    QTest::newRow("2D") << MovementMode::MOUSE << QStringLiteral("step,t [с],x [ед.],y [ед.]");
    QTest::newRow("3D") << MovementMode::BROWNIAN_3D << QStringLiteral("step,t [с],x [ед.],y [ед.],z [ед.]");
    QTest::newRow("8D") << MovementMode::BROWNIAN_8D
                        << QStringLiteral(
                               "step,t [с],x0 [ед.],x1 [ед.],x2 [ед.],x3 [ед.],x4 [ед.],x5 [ед.],x6 [ед.],x7 [ед.]");
}

void TestChartTables::trajectory()
{
    QFETCH(MovementMode, mode);
    QFETCH(QString, header);
    Walk walk = walked(mode, 30);
    walk.set_dt(0.25);  // times follow the current dt, as on the chart
    const Table rows = table_of(walk, write_trajectory_table);
    // Joins the header cells again; starting from the first cell keeps a comma from leading the
    // string.
    QCOMPARE(QString::fromStdString(std::accumulate(std::next(rows[0].begin()), rows[0].end(), rows[0][0],
                                                    [](std::string a, const std::string& b) { return a + "," + b; })),
             header);
    QCOMPARE(rows.size(), std::size_t(31));
    for (std::size_t i = 0; i < 30; ++i) {
        const auto& row = rows[i + 1];
        QCOMPARE(row[0], std::to_string(i + 1));
        // Steps count from 1 but times from 0, so the first row is step 1 at t = 0 and the last is
        // step 30 at t = 7.25.
        QCOMPARE(number(row[1]), double(i) * 0.25);
        const std::span<const double> position = walk.trajectory(i);
        QCOMPARE(row.size(), position.size() + 2);
        for (std::size_t k = 0; k < position.size(); ++k) QCOMPARE(number(row[k + 2]), position[k]);
    }
}

void TestChartTables::msd_without_and_with_fit()
{
    // 21 records: the fit needs two records from the 21st on.
    const auto write_msd = [](const Walk& w, CsvWriter& csv) {
        write_msd_table(w.msd_times(), w.msd_values(), shown_msd_fit(w), w.time_decimals(), csv);
    };
    const Walk short_walk = walked(MovementMode::BROWNIAN_2D, 21);
    // With 21 records only index 20 is past the skipped start, and one point defines no line; the
    // table must then have no fit column at all.
    QVERIFY(!shown_msd_fit(short_walk));
    Table rows = table_of(short_walk, write_msd);
    QCOMPARE(rows[0], (std::vector<std::string>{"t [с]", "r2 [ед.²]"}));
    QCOMPARE(rows.size(), std::size_t(22));

    const Walk walk = walked(MovementMode::BROWNIAN_2D, 60);
    rows = table_of(walk, write_msd);
    QCOMPARE(rows[0], (std::vector<std::string>{"t [с]", "r2 [ед.²]", "fit [ед.²]"}));
    QCOMPARE(rows.size(), std::size_t(61));
    // The least-squares line over records 20..59, worked out here in two passes.
    double mt = 0, ms = 0;
    for (std::size_t i = 20; i < 60; ++i) mt += walk.msd_times()[i] / 40, ms += walk.msd_values()[i] / 40;
    double stt = 0, sts = 0;
    for (std::size_t i = 20; i < 60; ++i) {
        stt += (walk.msd_times()[i] - mt) * (walk.msd_times()[i] - mt);
        sts += (walk.msd_times()[i] - mt) * (walk.msd_values()[i] - ms);
    }
    // A least-squares line passes through the mean point (mt, ms), which fixes the intercept.
    const double slope = sts / stt, intercept = ms - slope * mt;
    for (std::size_t i = 0; i < 60; ++i) {
        const auto& row = rows[i + 1];
        // One decimal, with a bare ".0" cut off: i = 25 gives "2.5", i = 10 gives "1".
        QCOMPARE(row[0],
                 QString::number(i / 10.0, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$"))).toStdString());
        QVERIFY(std::fabs(number(row[0]) - walk.msd_times()[i]) < 1e-12);
        QCOMPARE(number(row[1]), walk.msd_values()[i]);
        // Records before the fit's range keep an empty third cell, so these rows are as wide as
        // the header.
        if (i < 20) {
            QCOMPARE(row[2], std::string());
        } else {
            const double expected = slope * walk.msd_times()[i] + intercept;
            // The tolerance is relative for values above 1 and absolute below, since the two
            // computations may round differently.
            QVERIFY(std::fabs(number(row[2]) - expected) < 1e-9 * std::max(1.0, std::fabs(expected)));
        }
    }
}

// Times are sums of dt: written as the decimals they stand for, without the sum's binary noise,
// with as many decimals as the finest dt used (0.1, then 0.25: two), in every table with times.
void TestChartTables::times_read_as_meant()
{
    Walk walk = walked(MovementMode::BROWNIAN_2D, 2000);
    QVERIFY(walk.msd_times()[3] != 0.3);  // the noise is there: 0.1 + 0.1 + 0.1
    const auto write_msd = [](const Walk& w, CsvWriter& csv) {
        write_msd_table(w.msd_times(), w.msd_values(), std::nullopt, w.time_decimals(), csv);
    };
    Table rows = table_of(walk, write_msd);
    // Row 0 is the header, so row 4 is record 3, at 0.3, and row 998 is record 997, at 99.7.
    QCOMPARE(rows[4][0], std::string("0.3"));
    QCOMPARE(rows[998][0], std::string("99.7"));
    QCOMPARE(rows[1][0], std::string("0"));
    QCOMPARE(rows[11][0], std::string("1"));
    for (std::size_t i = 0; i < 2000; ++i) {
        // Exactly the decimal i / 10, whatever the sum's rounding.
        const std::string expected =
            (i % 10 ? QStringLiteral("%1.%2").arg(i / 10).arg(i % 10) : QString::number(i / 10)).toStdString();
        // The expected text comes from integer division and remainder, so no binary rounding can
        // enter it: 997 gives "99.7", 1000 gives "100".
        QCOMPARE(rows[i + 1][0], expected);
    }
    walk.set_dt(0.25);
    Rng rng(3);
    for (int k = 0; k < 3; ++k) walk.step(rng);
    QCOMPARE(walk.time_decimals(), 2);
    rows = table_of(walk, write_msd);
    // The first step after the change is still recorded at 200, the sum of 2000 steps of 0.1; the
    // new dt shows from the next record on. Two decimals are a limit, not a fixed width, so "200"
    // and "200.5" carry no trailing zeros.
    QCOMPARE(rows[2001][0], std::string("200"));
    QCOMPARE(rows[2002][0], std::string("200.25"));
    QCOMPARE(rows[2003][0], std::string("200.5"));
    walk.reset();
    // The decimal count must survive a reset; it does not fall back to one.
    QCOMPARE(walk.time_decimals(), 2);

    // The trajectory's times i x dt, at dt's own decimals.
    walk.set_dt(0.1);
    walk.reset();
    for (int k = 0; k < 40; ++k) walk.step(rng);
    rows = table_of(walk, write_trajectory_table);
    // In doubles 3 × 0.1 is 0.30000000000000004, so a product needs the same rounding as a sum.
    QCOMPARE(rows[4][1], std::string("0.3"));
    QCOMPARE(rows[30][1], std::string("2.9"));
}

void TestChartTables::position_bins()
{
    const auto write_position = [](const Walk& w, CsvWriter& csv) {
        write_bin_table(bins_of(w.position_histogram(), length_unit, length_density_unit), csv);
    };
    Walk walk;
    // A walk with no steps still gives a valid table: the header and no bins.
    QCOMPARE(table_of(walk, write_position), (Table{{"left [ед.]", "right [ед.]", "count"}}));

    walk = walked(MovementMode::BROWNIAN_2D, 400);
    walk.set_bin_count(5);
    const Table rows = table_of(walk, write_position);
    QCOMPARE(rows.size(), std::size_t(6));
    std::uint64_t total = 0;
    for (int k = 0; k < 5; ++k) {
        const auto& row = rows[std::size_t(k) + 1];
        // Five bins of width 4 cover -10 to 10: the first runs from -10 to -6, the last from 6 to
        // 10.
        QCOMPARE(number(row[0]), -10.0 + 4.0 * k);
        QCOMPARE(number(row[1]), -10.0 + 4.0 * (k + 1));
        QCOMPARE(std::stoull(row[2]), walk.position_histogram().counts()[std::size_t(k)]);
        total += std::stoull(row[2]);
    }
    // The written counts must add up to what the histogram says it counted, so no bin is lost or
    // written twice.
    QCOMPARE(total, walk.position_histogram().counted());
}

void TestChartTables::heights_and_curve_columns()
{
    // The heights are densities, count ÷ (total × width): 3 / (4 × 0.5) = 1.5 and 1 / (4 × 0.5) =
    // 0.5. The values are given by position, so they depend on the order of BinTable's fields.
    BinTable table{{0.0, 0.5}, {0.5, 1.0}, {3, 1}, {1.5, 0.5}, {}, {}, {}};  // no curve, no units
    const Walk unused;
    // The table is captured by reference, so the changes made to it below show in the next call.
    // The walk is there only because table_of passes one.
    const auto write = [&table](const Walk&, CsvWriter& csv) { write_bin_table(table, csv); };
    QCOMPARE(table_of(unused, write),
             (Table{{"left", "right", "count", "height"}, {"0", "0.5", "3", "1.5"}, {"0.5", "1", "1", "0.5"}}));
    // Filling the curve adds a fifth column, one value per bin; the edges take one unit, height
    // and curve share the other.
    table.curve = {1.25, 0.1};
    table.edge_unit = speed_unit;
    table.density_unit = speed_density_unit;
    QCOMPARE(table_of(unused, write)[0],
             (std::vector<std::string>{"left [ед./с]", "right [ед./с]", "count", "height [с/ед.]", "curve [с/ед.]"}));
    // Without units the brackets must vanish from the header too, while the curve column stays.
    table.edge_unit = table.density_unit = {};
    QCOMPARE(table_of(unused, write)[0], (std::vector<std::string>{"left", "right", "count", "height", "curve"}));
    QCOMPARE(table_of(unused, write)[2], (std::vector<std::string>{"0.5", "1", "1", "0.5", "0.1"}));
}

QTEST_APPLESS_MAIN(TestChartTables)
#include "test_chart_tables.moc"
