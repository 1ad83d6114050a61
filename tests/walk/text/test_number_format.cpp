// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Numbers as the user reads them: printf's fixed notation in the C locale, exact halves to even.
#include "walk/text/number_format.h"

#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void rounding_table_data();
    void rounding_table();
    void agrees_with_printf();
};

void TestNumberFormat::rounding_table_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // Exact binary halves go to the even digit; Qt's own fixed formatting rounds them up.
    QTest::newRow("dt 0.125") << 0.125 << 2 << "0.12";
    QTest::newRow("dt 0.375") << 0.375 << 2 << "0.38";
    QTest::newRow("accuracy 1 of 16") << 1.0 / 16.0 * 100.0 << 1 << "6.2";
    QTest::newRow("accuracy 3 of 16") << 3.0 / 16.0 * 100.0 << 1 << "18.8";
    QTest::newRow("2.5 whole") << 2.5 << 0 << "2";
    QTest::newRow("3.5 whole") << 3.5 << 0 << "4";
    QTest::newRow("negative half") << -0.125 << 2 << "-0.12";
    // Not halves: 1.005 is stored a little below, 0.15 a little above.
    QTest::newRow("1.005 stored below") << 1.005 << 2 << "1.00";
    QTest::newRow("0.15 stored above") << 0.15 << 1 << "0.1";
    QTest::newRow("two thirds") << 200.0 / 3.0 << 1 << "66.7";
    QTest::newRow("speed 1.0x") << 1.0 << 1 << "1.0";
    QTest::newRow("D with four decimals") << 0.05 << 4 << "0.0500";
    QTest::newRow("minus zero kept") << -0.00001 << 2 << "-0.00";
    QTest::newRow("time 0") << 0.0 << 2 << "0.00";
    QTest::newRow("large") << 123456789.0 << 1 << "123456789.0";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "inf";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 2 << "-inf";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "nan";
    QTest::newRow("decimals clamped below") << 2.75 << -3 << "3";
    // Beyond 10^8 and up to the largest double, and more decimals than a double holds.
    QTest::newRow("10^15 and a quarter") << 1e15 + 0.25 << 2 << "1000000000000000.25";
    QTest::newRow("2^70") << std::ldexp(1.0, 70) << 1 << "1180591620717411303424.0";
    QTest::newRow("17 decimals") << 0.1 << 17 << "0.10000000000000001";
    QTest::newRow("decimals clamped above") << 0.1 << 25 << "0.10000000000000001";
    QTest::newRow("largest double, whole")
        << std::numeric_limits<double>::max() << 0
        << QString(
               "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
               "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
               "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
               "168738177180919299881250404026184124858368");
}

void TestNumberFormat::rounding_table()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(format_fixed(value, decimals)), text);
}

// Random doubles of every magnitude the interface shows, and values on exact halves of the last
// digit, against the C library itself; then every magnitude a double has, with up to 17 decimals,
// and more decimals asked for than 17 (written as 17).
void TestNumberFormat::agrees_with_printf()
{
    std::setlocale(LC_NUMERIC, "C");
    std::mt19937_64 gen(20250117);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-8, 8), digits(0, 6);
    char expected[400];
    for (int i = 0; i < 20000; ++i) {
        const int d = digits(gen);
        double v = mantissa(gen) * std::pow(10.0, exponent(gen));
        if (i % 2 == 0) v = (std::round(v * std::pow(10.0, d) * 2.0) + 1.0) / 2.0 / std::pow(10.0, d);
        std::snprintf(expected, sizeof expected, "%.*f", d, v);
        QCOMPARE(format_fixed(v, d), std::string(expected));
    }
    std::uniform_int_distribution<int> any_exponent(-30, 308), any_digits(0, 17), beyond(18, 40);
    for (int i = 0; i < 5000; ++i) {
        const int d = any_digits(gen);
        const double v = mantissa(gen) * std::pow(10.0, any_exponent(gen));
        std::snprintf(expected, sizeof expected, "%.*f", d, v);
        QCOMPARE(format_fixed(v, d), std::string(expected));
        std::snprintf(expected, sizeof expected, "%.*f", 17, v);
        QCOMPARE(format_fixed(v, beyond(gen)), std::string(expected));
    }
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
