// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// CSV text of the charts' data: exact round trip of every double, independence of the locale,
// pieces of bounded size, and a sink that fails.
#include "walk/files/csv_writer.h"
#include "walk/laws/random_source.h"

#include <QtTest>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Gathers what a CsvWriter hands to its ByteSink, so that the tests can judge both the joined text
// and how it was cut into pieces. The sink made by collect() appends each piece to one Collected
// and tracks the piece count and the largest size. A test fills cells, closes each row with
// end_row(), and calls finish() before it looks at the text. split() then takes long output apart
// again into lines and cells.
struct Collected {
    std::string text;
    std::size_t pieces = 0;
    std::size_t largest = 0;
};

// The sink keeps a reference to `out`, so the Collected has to outlive the writer; the tests
// declare it before the CsvWriter for that reason.
ByteSink collect(Collected& out)
{
    return [&out](std::string_view piece) {
        out.text += piece;
        ++out.pieces;
        out.largest = std::max(out.largest, piece.size());
        return true;
    };
}

std::vector<std::string> split(const std::string& s, char by)
{
    // Starts with one empty part, so back() is valid from the first character. Empty parts are
    // kept: "a\nb\n" split by '\n' gives "a", "b" and "".
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == by) parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

}  // namespace

class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    void text_of_a_small_table();
    void every_double_reads_back_exactly();
    void locale_does_not_matter();
    void long_table_in_bounded_pieces();
    void failing_sink_stops_the_writing();
};

void TestCsvWriter::text_of_a_small_table()
{
    Collected out;
    CsvWriter csv(collect(out));
    const std::vector<std::string> names{"step", "t", "x"};
    csv.header(names);
    csv.whole(1);
    csv.number(0.1);
    csv.number(-0.0);
    csv.end_row();
    csv.blank();
    csv.blank();
    csv.number(2.0);
    csv.end_row();
    // The same million twice: whole() writes all its digits, number() the shorter "1e+06".
    csv.whole(1000000);
    csv.number(1e6);
    csv.number(std::numeric_limits<double>::quiet_NaN());
    csv.end_row();
    QVERIFY(csv.finish());
    QCOMPARE(QString::fromStdString(out.text), QStringLiteral("step,t,x\n1,0.1,-0\n,,2\n1000000,1e+06,nan\n"));
}

void TestCsvWriter::every_double_reads_back_exactly()
{
    std::vector<double> values{1.0 / 3.0,
                               0.1 + 0.2,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               -123456789.123456789,
                               5e-324,
                               2.0 / 3.0 * 1e-300};
    Rng rng(11);
    // Random bit patterns reach all exponents and both signs, which evenly drawn values would not.
    // Infinities and NaNs are dropped, since a NaN's bits cannot be recovered from the text "nan".
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    Collected out;
    CsvWriter csv(collect(out));
    for (std::size_t i = 0; i < values.size(); i += 3) {
        // Rows of three cells; the inner bound lets the last row be shorter when the count is not
        // a multiple of three.
        for (std::size_t j = i; j < std::min(i + 3, values.size()); ++j) csv.number(values[j]);
        csv.end_row();
    }
    QVERIFY(csv.finish());

    std::size_t k = 0;
    for (const std::string& line : split(out.text, '\n')) {
        if (line.empty()) continue;
        for (const std::string& cell : split(line, ',')) {
            double back = 0.0;
            const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), back);
            // The end pointer matters as much as the error code: from_chars would accept "1.5x"
            // and stop at the x.
            QVERIFY(result.ec == std::errc() && result.ptr == cell.data() + cell.size());
            // Compared as bits, because == would take -0.0 for 0.0.
            QVERIFY2(std::memcmp(&back, &values[k], sizeof back) == 0, cell.c_str());
            ++k;
        }
    }
    QCOMPARE(k, values.size());
}

void TestCsvWriter::locale_does_not_matter()
{
    // A locale with a decimal comma, if the system has one; the text stays the same.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    Collected out;
    CsvWriter csv(collect(out));
    csv.number(2.5);
    csv.whole(-1234567);
    csv.end_row();
    QVERIFY(csv.finish());
    std::setlocale(LC_ALL, before.c_str());
    QCOMPARE(QString::fromStdString(out.text), QStringLiteral("2.5,-1234567\n"));
    // Skipped only after the comparison, so a wrong text still fails on a system without such a
    // locale.
    if (!switched) QSKIP("no locale with a decimal comma installed; C locale checked only");
}

void TestCsvWriter::long_table_in_bounded_pieces()
{
    Collected out;
    CsvWriter csv(collect(out));
    // A header name longer than a piece's spare room goes out in one piece of its own.
    const std::string long_name(500, 'n');
    csv.header({"a", long_name, "b"});
    constexpr int rows = 200000;
    for (int i = 0; i < rows; ++i) {
        csv.whole(i);
        // The value's text has 24 characters, as long as a double's shortest form gets. A row is
        // thus about 200 bytes and the table about 41 MB, which needs over 600 pieces under the
        // limit below.
        for (int j = 0; j < 8; ++j) csv.number(-1.2345678901234567e-300);
        csv.end_row();
    }
    QVERIFY(csv.finish());
    QVERIFY(out.pieces > 100);
    QVERIFY2(out.largest <= (1 << 16) + 64, qPrintable(QString::number(out.largest)));
    const std::vector<std::string> lines = split(out.text, '\n');
    QCOMPARE(lines.size(), std::size_t(rows + 2));  // header, rows, and the empty rest after the last "\n"
    QCOMPARE(lines.front(), "a," + long_name + ",b");
    std::string last_row = std::to_string(rows - 1);
    for (int j = 0; j < 8; ++j) last_row += ",-1.2345678901234568e-300";  // the nearest double
    // The header is lines[0], so the row written for i stands at lines[i + 1].
    QCOMPARE(lines[rows], last_row);
}

void TestCsvWriter::failing_sink_stops_the_writing()
{
    std::size_t calls = 0;
    CsvWriter csv([&calls](std::string_view) { return ++calls < 3; });  // the third piece fails
    for (int i = 0; i < 100000; ++i) {
        csv.number(i * 0.5);
        csv.end_row();
    }
    QVERIFY(!csv.finish());
    // Exactly three calls: neither the remaining rows, well over half a million bytes in all, nor
    // finish() may offer the sink anything after its refusal.
    QCOMPARE(calls, std::size_t(3));
}

QTEST_APPLESS_MAIN(TestCsvWriter)
#include "test_csv_writer.moc"
