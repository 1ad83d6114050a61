// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The history file's text: its exact bytes (signs and a missing y among them), the dt in the
// header, and times that follow the current dt.
#include "support/movement_mode_metatype.h"
#include "walk/files/history_file.h"
#include "walk/particle/walk.h"

#include <QtTest>

#include <clocale>
#include <cstdio>

namespace {

// The expected file, formatted independently of the code under test with printf's "%.6f".
std::string expected_text(const Walk& walk, const char* mode_name, const char* dt_text)
{
    std::string out = "# История движения частицы\n# Режим: ";
    out += mode_name;
    out += "\n# Шаг времени (dt): ";
    out += dt_text;
    out += "\n# Всего шагов: " + std::to_string(walk.record_count()) + "\n# Время, X, Y\n#";
    out += std::string(50, '-') + "\n";
    for (std::size_t i = 0; i < walk.record_count(); ++i) {
        const auto p = walk.trajectory(i);
        char line[128];
        std::snprintf(line, sizeof line, "%.6f\t%.6f\t%.6f\n", double(i) * walk.dt(), p[0], p.size() > 1 ? p[1] : 0.0);
        out += line;
    }
    return out;
}

}  // namespace

class TestHistoryFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    // The whole text against printf's, for walks that differ in mode, dimension, dt, seed and
    // length; `also` is a piece the text must hold (a sign kept, a missing y written as zero).
    void file_text_byte_for_byte_data()
    {
        QTest::addColumn<MovementMode>("mode");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<double>("dt");
        QTest::addColumn<QString>("dt_text");
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("also");
        QTest::newRow("plane") << MovementMode::BROWNIAN_2D << 2 << 0.1 << "0.1" << quint64(20240611) << 3 << "";
        // Steps of about 1e-9: the particle soon stands left of or below the origin.
        QTest::newRow("tiny dt, negative zeros")
            << MovementMode::BROWNIAN_2D << 2 << 1e-9 << "0.000000001" << quint64(7) << 1000 << "\t-0.000000";
        QTest::newRow("one coordinate") << MovementMode::BROWNIAN_1D << 1 << 0.1 << "0.1" << quint64(3) << 1
                                        << "\t0.000000\n";
    }
    void file_text_byte_for_byte()
    {
        QFETCH(MovementMode, mode);
        QFETCH(int, dimension);
        QFETCH(double, dt);
        QFETCH(QString, dt_text);
        QFETCH(quint64, seed);
        QFETCH(int, steps);
        QFETCH(QString, also);
        Walk walk;
        walk.set_mode(mode);
        walk.set_dimension(dimension);
        walk.set_dt(dt);
        Rng rng(seed);
        for (int i = 0; i < steps; ++i) walk.step(rng);
        const std::string file = history_file_text(walk);
        QCOMPARE(QString::fromStdString(file),
                 QString::fromStdString(
                     expected_text(walk, std::string(display_name(mode)).c_str(), dt_text.toUtf8().constData())));
        QVERIFY(file.find(also.toStdString()) != std::string::npos);
        // The header names the mode in force when the text is made.
        walk.set_mode(MovementMode::GUESSING_EASY);
        QVERIFY(history_file_text(walk).find("# Режим: Угадай распределение (легкий)\n") != std::string::npos);
    }

    void dt_header_data()
    {
        QTest::addColumn<double>("dt");
        QTest::addColumn<QString>("text");
        QTest::newRow("initial") << 0.1 << "0.1";
        QTest::newRow("right end") << 1.0 << "1.0";
        QTest::newRow("left end") << 0.01 << "0.01";
        QTest::newRow("slider 0.46") << 460.0 / 1000 << "0.46";
        QTest::newRow("slider 0.3") << 300.0 / 1000 << "0.3";
        QTest::newRow("tiny") << 1e-9 << "0.000000001";
    }
    void dt_header()
    {
        QFETCH(double, dt);
        QFETCH(QString, text);
        Walk walk;
        walk.set_dt(dt);
        const std::string file = history_file_text(walk);
        QVERIFY(file.find("\n# Шаг времени (dt): " + text.toStdString() + "\n") != std::string::npos);
        QVERIFY(file.rfind("\n# Всего шагов: 0\n") != std::string::npos);
    }

    // A long walk's file comes in bounded pieces that together are the whole text; a sink that
    // refuses a piece is handed nothing more.
    void streamed_in_pieces()
    {
        Walk walk;
        Rng rng(13);
        walk.advance(rng, 20000);
        std::string joined;
        std::size_t pieces = 0;
        QVERIFY(write_history_file(walk, [&](std::string_view piece) {
            if (piece.empty() || piece.size() > history_piece_bytes) return false;
            joined += piece;
            ++pieces;
            return true;
        }));
        QVERIFY(pieces > 3);
        QCOMPARE(joined, expected_text(walk, "Броуновская частица 2D (сухое трение)", "0.1"));
        QCOMPARE(joined, history_file_text(walk));

        for (std::size_t refused_at : {std::size_t(0), std::size_t(2)}) {
            std::size_t offered = 0;
            QVERIFY(!write_history_file(walk, [&](std::string_view) { return offered++ != refused_at; }));
            QCOMPARE(offered, refused_at + 1);
        }
    }

    // A dt changed mid-run: every line's time is its index times the dt in the header.
    void times_follow_the_current_dt()
    {
        Walk walk;
        Rng rng(11);
        for (int i = 0; i < 3; ++i) walk.step(rng);
        walk.set_dt(0.5);
        for (int i = 0; i < 2; ++i) walk.step(rng);
        const QStringList lines = QString::fromStdString(history_file_text(walk)).split('\n');
        QStringList times;
        for (qsizetype i = 6; i < 11; ++i) times.append(lines[i].section('\t', 0, 0));
        QCOMPARE(times, (QStringList{"0.000000", "0.500000", "1.000000", "1.500000", "2.000000"}));
        QVERIFY(lines[2] == "# Шаг времени (dt): 0.5");
    }
};

QTEST_MAIN(TestHistoryFile)
#include "test_history_file.moc"
