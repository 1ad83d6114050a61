// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a student's prediction: a decimal point or comma, blanks around; refused otherwise.
#include "walk/ensemble/prediction.h"

#include <QtTest>

// Checks how typed text becomes a prediction and how far that prediction lies from an exact value.
// A table of texts, each with its expected number or NaN for a refusal, runs row by row through
// the parser in its default mode, which takes no negatives; a separate test turns negatives on.
// The relative error is checked as a signed fraction, with no result when the exact value is zero.
class PredictionParseTest : public QObject {
    Q_OBJECT
private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");  // NaN: refused
        const double none = std::nan("");
        QTest::newRow("comma") << "0,05" << 0.05;
        QTest::newRow("point and blanks") << "  0.3\t" << 0.3;
        QTest::newRow("exponent") << "5e-2" << 0.05;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("two commas") << "0,0,5" << none;
        QTest::newRow("unit after") << "0.05 ед²/с" << none;
        QTest::newRow("negative") << "-1" << none;
        QTest::newRow("infinite") << "inf" << none;
        QTest::newRow("not a number") << "nan" << none;
    }
    void a_signed_number_where_negatives_are_allowed()
    {
        QCOMPARE(parse_prediction("-1,5", true), std::optional<double>(-1.5));
        // U+2212 is the typographic minus and must read like the ASCII one: -2 with the flag,
        // refused without it.
        QCOMPARE(parse_prediction("\u2212"
                                  "2",
                                  true),
                 std::optional<double>(-2.0));
        QVERIFY(
            !parse_prediction("\u2212"
                              "2"));
        QVERIFY(!parse_prediction("--2", true));
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> got = parse_prediction(text.toStdString());
        if (std::isnan(value)) {
            QVERIFY2(!got, qPrintable(text));
        } else {
            QVERIFY2(got, qPrintable(text));
            QCOMPARE(*got, value);
            // -0.0 compares equal to 0.0, so the comparison above cannot see a leftover sign;
            // signbit can.
            QVERIFY(!std::signbit(*got));
        }
    }
    void relative_error()
    {
        QCOMPARE(*prediction_relative_error(0.11, 0.1), (0.11 - 0.1) / 0.1);
        QCOMPARE(*prediction_relative_error(0.0, 0.2), -1.0);
        QVERIFY(!prediction_relative_error(1.0, 0.0));
    }
};

QTEST_GUILESS_MAIN(PredictionParseTest)
#include "test_prediction.moc"
