// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lesson files' text: written and read back to the same lesson; every kind of damaged or foreign
// text refused whole with a message naming the field; every condition under its own key.
#include "walk/ensemble/condition_table.h"
#include "walk/files/lesson_file.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// A correct file to damage one field at a time.
QByteArray good_text()
{
    // The damaged cases replace exact substrings of this text, so its spacing and number formats
    // matter to them: changing "dt": 0.1 here means changing those rows too. The mode's name is
    // put in for %1 by pointer and length, which needs no terminating zero.
    return QStringLiteral(R"({
  "format": "skitaliya-lesson", "version": 1,
  "title": "Коэффициент диффузии", "question": "Каким получится D при dt = 0,1 с?",
  "mode": "%1", "dt": 0.1, "animation_speed": 2, "bins": 30,
  "walkers": 10000, "steps": 1000, "seed": "18446744073709551615", "predict_first": true,
  "locked": ["mode", "seed"]
})")
        .arg(QString::fromUtf8(display_name(MovementMode::BROWNIAN_2DD).data(),
                               qsizetype(display_name(MovementMode::BROWNIAN_2DD).size())))
        .toUtf8();
}

// Replaces every occurrence of `from`. If `from` does not occur, the text comes back undamaged and
// parses, so the row fails at the check that no lesson was read.
QByteArray with(const QByteArray& from, const QByteArray& to) { return QByteArray(good_text()).replace(from, to); }

LessonRead parse(const QByteArray& text)
{
    // Passes the length explicitly, so the empty file arrives as an empty view.
    return parse_lesson(std::string_view(text.constData(), std::size_t(text.size())));
}

QString error_of(const LessonRead& read) { return QString::fromStdString(read.error); }

}  // namespace

// Qt Test runs each slot as a test, and a slot ending in _data first fills the table of rows for
// the slot of the same name. A failed QVERIFY or QCOMPARE returns from the slot at once, which is
// why the tests check `read.lesson` or the error before they dereference the lesson.
class LessonFileTest : public QObject {
    Q_OBJECT

private slots:
    void a_written_lesson_reads_back_the_same()
    {
        Lesson lesson;
        lesson.title = "Плато между стенками";
        // The line break and the characters outside ASCII must survive the JSON escaping in both
        // directions.
        lesson.question = "Где остановится ⟨r²⟩?\nОтветьте до расчёта.";
        lesson.mode = MovementMode::BROWNIAN_8D;
        lesson.dt = 0.37;
        lesson.animation_speed = 4.5;
        lesson.bins = 7;
        lesson.walkers = 100000;
        lesson.steps = 10000;
        lesson.seed = 18446744073709551615ull;  // beyond a JSON number's 53 bits
        lesson.predict_first = true;
        // The fields are kept as a set, so the order they are listed in plays no part in the
        // comparison below.
        lesson.locked = {LessonField::SEED, LessonField::WALKERS, LessonField::PREDICT_FIRST, LessonField::CONDITIONS};
        lesson.conditions.wall = 12.5;
        lesson.conditions.persistence = 0.75;
        // A file with conditions says so by its version, so that a program without them refuses it.
        QVERIFY(QByteArray::fromStdString(lesson_text(lesson)).contains("\"version\": 2"));

        // Through the sink, as a file is written: the same text, in order.
        std::string written;
        QVERIFY(write_lesson(lesson, [&](std::string_view piece) {
            written += piece;
            return true;
        }));
        QCOMPARE(written, lesson_text(lesson));
        const LessonRead read = parse_lesson(written);
        // Compared before the lesson itself, so that a failure prints the reader's message and not
        // just a false condition.
        QCOMPARE(read.error, std::string());
        QVERIFY(read.lesson);
        QVERIFY(*read.lesson == lesson);

        // A sink that refuses is reported.
        QVERIFY(!write_lesson(lesson, [](std::string_view) { return false; }));
    }

    // The hand-written example: the defaults fill what a teacher leaves out.
    void a_short_file_takes_the_defaults()
    {
        const LessonRead read =
            parse_lesson(R"({"format": "skitaliya-lesson", "version": 1, "title": "Т", "mode": "Гепард", "seed": 42})");
        QCOMPARE(read.error, std::string());
        QVERIFY(read.lesson);
        Lesson expected;
        expected.title = "Т";
        expected.mode = MovementMode::CHEETAH;
        expected.seed = 42;
        QVERIFY(*read.lesson == expected);
        // Shows that the undamaged text is accepted; otherwise the damaged rows could be refused
        // for a fault they all share.
        const LessonRead full = parse(good_text());
        QCOMPARE(full.error, std::string());
        QCOMPARE(full.lesson->seed, 18446744073709551615ull);
        QCOMPARE(full.lesson->locked, (std::set<LessonField>{LessonField::MODE, LessonField::SEED}));
        // A title's white space is not part of it, a question's is kept.
        const LessonRead spaced = parse(with("\"Коэффициент диффузии\"", "\"\\u00a0 Коэффициент\\t\\n\""));
        QCOMPARE(spaced.error, std::string());
        // The doubled backslashes in the C++ literal leave JSON escapes in the text, so the parser
        // meets a no-break space and a space before the word, a tab and a line break after it.
        QCOMPARE(spaced.lesson->title, std::string("Коэффициент"));
    }

    void damaged_files_are_refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");  // a part the message must hold
        QTest::newRow("empty file") << QByteArray() << "не в формате JSON";
        QTest::newRow("not JSON") << QByteArray("mode = 2D\n") << "не в формате JSON";
        // Byte 80 falls inside the title, after ten two-byte letters, so both the string and the
        // object stay open.
        QTest::newRow("cut short") << good_text().left(80) << "не в формате JSON";
        // 1e999 is well-formed JSON, but a double ends near 1.8e308; the refusal comes as a format
        // error, without a field's name.
        QTest::newRow("number beyond a double") << with("\"dt\": 0.1", "\"dt\": 1e999") << "не в формате JSON";
        QTest::newRow("a list, not an object") << QByteArray("[1, 2]") << "ожидается объект";
        QTest::newRow("another program's JSON") << with("skitaliya-lesson", "chart-settings") << "поле «format»";
        // Version 2 is taken by files with conditions, so 3 is the first one too new. Raise this
        // number when the format gains a version.
        QTest::newRow("newer version") << with("\"version\": 1", "\"version\": 3") << "поле «version»: версия 3 новее";
        QTest::newRow("version as text") << with("\"version\": 1", "\"version\": \"1\"")
                                         << "поле «version»: ожидается число";
        // The comma goes with the field, so the rest is still valid JSON and only the missing
        // title is at fault.
        QTest::newRow("no title") << with("\"title\": \"Коэффициент диффузии\",", "")
                                  << "поле «title»: поле обязательно";
        QTest::newRow("blank title") << with("Коэффициент диффузии", "  ") << "поле «title»";
        QTest::newRow("unknown mode") << with("\"mode\": \"", "\"mode\": \"Кенгуру ")
                                      << "поле «mode»: неизвестный режим";
        QTest::newRow("dt as text") << with("\"dt\": 0.1", "\"dt\": \"0,1\"")
                                    << "поле «dt»: ожидается число, а в файле строка";
        QTest::newRow("dt too large") << with("\"dt\": 0.1", "\"dt\": 7")
                                      << "поле «dt»: 7 вне допустимых значений от 0.01 до 1.00";
        QTest::newRow("speed zero") << with("\"animation_speed\": 2", "\"animation_speed\": 0")
                                    << "поле «animation_speed»";
        QTest::newRow("fractional bins") << with("\"bins\": 30", "\"bins\": 30.5") << "поле «bins»: ожидается целое";
        QTest::newRow("too many walkers") << with("\"walkers\": 10000", "\"walkers\": 1000000") << "поле «walkers»";
        QTest::newRow("one step") << with("\"steps\": 1000", "\"steps\": 1") << "поле «steps»";
        QTest::newRow("negative seed") << with("\"18446744073709551615\"", "\"-5\"") << "поле «seed»";
        // This is 2^64, one more than the largest seed, which the good text holds.
        QTest::newRow("seed past 64 bits")
            << with("\"18446744073709551615\"", "\"18446744073709551616\"") << "поле «seed»";
        // 1e19 would fit in 64 bits, whose limit is about 1.8e19, but it is past 2^53, where a
        // JSON number read as a double no longer holds every integer. Seeds that large are
        // accepted only as strings.
        QTest::newRow("seed as a large number") << with("\"18446744073709551615\"", "1e19") << "поле «seed»";
        QTest::newRow("switch as text") << with("\"predict_first\": true", "\"predict_first\": \"да\"")
                                        << "поле «predict_first»";
        QTest::newRow("locked not a list") << with("[\"mode\", \"seed\"]", "\"mode\"") << "поле «locked»";
        QTest::newRow("locked unknown") << with("[\"mode\", \"seed\"]", "[\"mode\", \"colour\"]")
                                        << "нет такого поля «colour»";
        // A misspelt key must be reported by name; otherwise the field would quietly take its
        // default and the teacher would not notice.
        QTest::newRow("typo in a key") << with("\"bins\"", "\"bin\"") << "поле «bin»: неизвестное поле";
        // Adds a "conditions" object after a field that stays correct. The text still says version
        // 1, and the expected messages are about the conditions, not the version.
        const auto conditions = [](const char* object) {
            return with("\"predict_first\": true", QByteArray("\"predict_first\": true, \"conditions\": ") + object);
        };
        QTest::newRow("conditions not an object") << conditions("10") << "поле «conditions»: ожидается объект";
        QTest::newRow("unknown condition")
            << conditions("{\"gravity\": 1}") << "поле «conditions.gravity»: неизвестное условие";
        QTest::newRow("condition as text") << conditions("{\"wall\": \"10\"}") << "ожидается число";
        // Out of its limits, a condition is reported under "conditions" with its Russian name,
        // whereas an unknown key above is reported with its full path.
        QTest::newRow("wall out of range") << conditions("{\"wall\": 0.1}") << "поле «conditions»: Полуширина ящика";
        // Here the message must name the two conditions that exclude each other, not a single
        // value.
        QTest::newRow("refused combination")
            << conditions("{\"wall\": 10, \"absorbing_radius\": 5}") << "поле «conditions»: Стенки и поглощающая сфера";
    }
    void damaged_files_are_refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const LessonRead read = parse(text);
        // Refused whole: no partly filled lesson may come back beside the error. On failure the
        // offending text is printed.
        QVERIFY2(!read.lesson, text.constData());
        QVERIFY2(error_of(read).contains(message), read.error.c_str());
    }

    // Each condition's key, as the table names it, is written and read back to its own field.
    void every_condition_keeps_its_key_data()
    {
        QTest::addColumn<int>("condition");
        // The rows come from the table itself, so a condition added there is tested without a
        // change here. The number travels as an int and is turned back into a Condition by the
        // test.
        for (const ConditionDescription& d : condition_table())
            QTest::newRow(std::string(d.key).c_str()) << int(d.condition);
    }
    void every_condition_keeps_its_key()
    {
        QFETCH(int, condition);
        const ConditionDescription& d = describe(Condition(condition));
        Lesson lesson;
        lesson.title = "Т";
        // A value inside the limits, away from the start and a borderline; ageing needs slow traps.
        lesson.conditions.*d.field = d.high - 0.25 * (d.high - std::max(d.low, 0.0));
        if (d.condition == Condition::AGEING) lesson.conditions.trap_exponent = 0.5;
        QVERIFY2(!check_lesson(lesson), check_lesson(lesson)->reason.c_str());
        const std::string text = lesson_text(lesson);
        // With both quotes and the colon, the key cannot be found as a part of a longer key or
        // inside the title.
        const std::string written_key = std::string("\"").append(d.key).append("\": ");
        QVERIFY2(text.find(written_key) != std::string::npos, text.c_str());
        const LessonRead read = parse_lesson(text);
        QCOMPARE(read.error, std::string());
        // All conditions are compared, so a value read into a neighbouring field fails as surely
        // as a lost one.
        QVERIFY(read.lesson->conditions == lesson.conditions);
    }

    // Every lesson shipped with the program reads.
    void the_shipped_lessons_read()
    {
        // The macro is a string literal joined to the path during compilation, so the lessons are
        // read from the source tree and not from an installed copy.
        const QDir dir(QStringLiteral(SKITALIYA_SOURCE_DIR "/images/lessons"));
        const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
        // Without this, a moved or misspelt directory would give an empty list and the loop would
        // pass without reading anything.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const LessonRead read = parse(file.readAll());
            QVERIFY2(read.lesson, qPrintable(name + ": " + error_of(read)));
        }
    }

    void the_custom_mode_is_refused()
    {
        Lesson lesson;
        lesson.title = "Т";
        lesson.mode = MovementMode::CUSTOM;
        // The text is made without complaint even for this mode; it is the reader that turns it
        // down.
        const LessonRead read = parse_lesson(lesson_text(lesson));
        QVERIFY(!read.lesson);
        // The start of the message sets this refusal apart from "неизвестный режим": the mode is
        // known, but not allowed in a lesson.
        QVERIFY2(error_of(read).startsWith("поле «mode»: режим"), read.error.c_str());
    }
};

QTEST_GUILESS_MAIN(LessonFileTest)
#include "test_lesson_file.moc"
