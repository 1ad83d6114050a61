// Lesson files: written and read back to the same lesson; every kind of damaged or foreign file
// refused whole with a message naming the field; a file that cannot be read or written reported.
#include "app/lesson_file.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A correct file to damage one field at a time.
QByteArray good_text()
{
    // The mode name is filled in from display_name(), so the text follows a renamed mode. The seed
    // is 2^64 - 1 and is quoted because a JSON number read as a double would round it. The spacing
    // matters too, as with() looks for exact bytes.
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

// If `from` does not occur, the correct text comes back unchanged and the row using it fails,
// because its lesson reads. Every occurrence is replaced, so `from` must be specific enough to hit
// one field.
QByteArray with(const QByteArray& from, const QByteArray& to) { return QByteArray(good_text()).replace(from, to); }

}  // namespace

class LessonFileTest : public QObject {
    Q_OBJECT

private slots:
    void a_written_lesson_reads_back_the_same()
    {
        // A field lost in writing or reading comes back as its default, so each value set here is
        // a check only while it differs from that default. A new field of Lesson needs a line here
        // as well.
        Lesson lesson;
        lesson.title = "Плато между стенками";
        // The line break and the non-ASCII signs must survive JSON escaping and UTF-8.
        lesson.question = "Где остановится ⟨r²⟩?\nОтветьте до расчёта.";
        lesson.mode = MovementMode::BROWNIAN_8D;
        // 0.37 has no exact binary form, so the file must carry enough digits to lead back to the
        // same double.
        lesson.dt = 0.37;
        lesson.animation_speed = 4.5;
        lesson.bins = 7;
        lesson.walkers = 100000;
        lesson.steps = 10000;
        lesson.seed = 18446744073709551615ull;  // beyond a JSON number's 53 bits
        lesson.predict_first = true;
        lesson.locked = {LessonField::SEED, LessonField::WALKERS, LessonField::PREDICT_FIRST, LessonField::CONDITIONS};
        // The two conditions must be a pair the reader accepts, since it refuses some
        // combinations.
        lesson.conditions.wall = 12.5;
        lesson.conditions.persistence = 0.75;
        // A file with conditions says so by its version, so that a program without them refuses it.
        QVERIFY(lesson_json(lesson).contains("\"version\": 2"));

        QTemporaryDir dir;
        const QString path = dir.filePath("урок.json");
        // An empty string means success; comparing it, rather than testing for emptiness, prints
        // the message when the write fails.
        QCOMPARE(write_lesson_file(path, lesson), QString());
        const LessonRead read = read_lesson_file(path);
        QCOMPARE(read.error, QString());
        // QVERIFY leaves the test on failure, so the dereference below is reached only with a
        // lesson present.
        QVERIFY(read.lesson);
        QVERIFY(*read.lesson == lesson);
    }

    // The hand-written example: the defaults fill what a teacher leaves out.
    void a_short_file_takes_the_defaults()
    {
        // The seed is a bare number here and a quoted one in good_text(): the reader takes both
        // forms.
        const LessonRead read = parse_lesson(
            R"({"format": "skitaliya-lesson", "version": 1, "title": "Т", "mode": "Гепард", "seed": 42})");
        QCOMPARE(read.error, QString());
        QVERIFY(read.lesson);
        // Starts from a default Lesson and sets only what the file names, so the test follows any
        // change of the defaults.
        Lesson expected;
        expected.title = "Т";
        expected.mode = MovementMode::CHEETAH;
        expected.seed = 42;
        QVERIFY(*read.lesson == expected);
        const LessonRead full = parse_lesson(good_text());
        QCOMPARE(full.error, QString());
        QCOMPARE(full.lesson->seed, 18446744073709551615ull);
        QCOMPARE(full.lesson->locked, (std::set<LessonField>{LessonField::MODE, LessonField::SEED}));
    }

    void damaged_files_are_refused_data()
    {
        // The first value of each row has to be a QByteArray: a plain literal is streamed as a
        // QString and would not match this column. The message column relies on that same
        // conversion.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");  // a part the message must hold
        QTest::newRow("empty file") << QByteArray() << "не в формате JSON";
        QTest::newRow("not JSON") << QByteArray("mode = 2D\n") << "не в формате JSON";
        // 80 bytes end inside the title, after ten of its two-byte letters, so the string and the
        // object both stay open.
        QTest::newRow("cut short") << good_text().left(80) << "не в формате JSON";
        QTest::newRow("a list, not an object") << QByteArray("[1, 2]") << "ожидается объект";
        QTest::newRow("another program's JSON") << with("skitaliya-lesson", "chart-settings") << "поле «format»";
        // Version 2 is already in use for lessons with conditions, so the row needs 3 to count as
        // newer.
        QTest::newRow("newer version") << with("\"version\": 1", "\"version\": 3") << "поле «version»: версия 3 новее";
        QTest::newRow("version as text") << with("\"version\": 1", "\"version\": \"1\"") << "поле «version»: ожидается число";
        // The comma goes with the field, so the text stays valid JSON and only the missing title
        // can be refused.
        QTest::newRow("no title") << with("\"title\": \"Коэффициент диффузии\",", "") << "поле «title»: поле обязательно";
        QTest::newRow("blank title") << with("Коэффициент диффузии", "  ") << "поле «title»";
        // Puts a word in front of the real name, which keeps the closing quote in place.
        QTest::newRow("unknown mode") << with("\"mode\": \"", "\"mode\": \"Кенгуру ") << "поле «mode»: неизвестный режим";
        QTest::newRow("dt as text") << with("\"dt\": 0.1", "\"dt\": \"0,1\"") << "поле «dt»: ожидается число, а в файле строка";
        QTest::newRow("dt too large") << with("\"dt\": 0.1", "\"dt\": 7") << "поле «dt»: 7 вне допустимых значений от 0.01 до 1.00";
        QTest::newRow("speed zero") << with("\"animation_speed\": 2", "\"animation_speed\": 0") << "поле «animation_speed»";
        QTest::newRow("fractional bins") << with("\"bins\": 30", "\"bins\": 30.5") << "поле «bins»: ожидается целое";
        QTest::newRow("too many walkers") << with("\"walkers\": 10000", "\"walkers\": 1000000") << "поле «walkers»";
        QTest::newRow("one step") << with("\"steps\": 1000", "\"steps\": 1") << "поле «steps»";
        QTest::newRow("negative seed") << with("\"18446744073709551615\"", "\"-5\"") << "поле «seed»";
        // One more than 2^64 - 1, the largest seed that fits.
        QTest::newRow("seed past 64 bits") << with("\"18446744073709551615\"", "\"18446744073709551616\"") << "поле «seed»";
        // 1e19 would fit in 64 bits, but a double holds every whole number only up to 2^53, so an
        // unquoted number this large does not reliably name one seed.
        QTest::newRow("seed as a large number") << with("\"18446744073709551615\"", "1e19") << "поле «seed»";
        QTest::newRow("switch as text") << with("\"predict_first\": true", "\"predict_first\": \"да\"") << "поле «predict_first»";
        QTest::newRow("locked not a list") << with("[\"mode\", \"seed\"]", "\"mode\"") << "поле «locked»";
        QTest::newRow("locked unknown") << with("[\"mode\", \"seed\"]", "[\"mode\", \"colour\"]") << "нет такого поля «colour»";
        // If unknown keys were skipped, this typo would silently give the lesson the default
        // number of bins.
        QTest::newRow("typo in a key") << with("\"bins\"", "\"bin\"") << "поле «bin»: неизвестное поле";
        // Adds a conditions field after predict_first and leaves the version at 1, so these rows
        // also need conditions to be checked under that version.
        const auto conditions = [](const char* object) { return with("\"predict_first\": true", QByteArray("\"predict_first\": true, \"conditions\": ") + object); };
        QTest::newRow("conditions not an object") << conditions("10") << "поле «conditions»: ожидается объект";
        QTest::newRow("unknown condition") << conditions("{\"gravity\": 1}") << "поле «conditions.gravity»: неизвестное условие";
        QTest::newRow("condition as text") << conditions("{\"wall\": \"10\"}") << "ожидается число";
        QTest::newRow("wall out of range") << conditions("{\"wall\": 0.1}") << "поле «conditions»: Полуширина ящика";
        QTest::newRow("refused combination") << conditions("{\"wall\": 10, \"absorbing_radius\": 5}") << "поле «conditions»: Стенки и поглощающая сфера";
    }
    void damaged_files_are_refused()
    {
        // Runs once per row of the _data slot; the names fetched must match its column names.
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        const LessonRead read = parse_lesson(text);
        QVERIFY2(!read.lesson, qPrintable(text));
        QVERIFY2(read.error.contains(message), qPrintable(read.error));
    }

    // Every lesson shipped with the program reads.
    void the_shipped_lessons_read()
    {
        const QDir dir(QStringLiteral(SKITALIYA_SOURCE_DIR "/images/lessons"));
        const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
        // Without this check a wrong path would give an empty list and the loop would pass without
        // reading anything.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            const LessonRead read = read_lesson_file(dir.filePath(name));
            QVERIFY2(read.lesson, qPrintable(name + ": " + read.error));
        }
    }

    void the_custom_mode_is_refused()
    {
        Lesson lesson;
        // A title is required, so leaving it out could get the lesson refused for the wrong field.
        lesson.title = "Т";
        lesson.mode = MovementMode::CUSTOM;
        const LessonRead read = parse_lesson(lesson_json(lesson));
        QVERIFY(!read.lesson);
        QVERIFY2(read.error.startsWith("поле «mode»: режим"), qPrintable(read.error));
    }

    // A missing file, a folder, a file too large: a message, no lesson; an unwritable folder
    // leaves the file that was there as it was.
    void unreadable_and_unwritable_paths()
    {
        QTemporaryDir dir;
        QVERIFY(read_lesson_file(dir.filePath("нет.json")).error.contains("не удалось открыть"));
        QVERIFY(!read_lesson_file(dir.path()).lesson);
        const QString large = dir.filePath("large.json");
        {
            // The inner scope closes the file, which flushes the bytes to disk before the reader
            // looks at its size.
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(lesson_file_limit + 10, ' '));
        }
        // Blanks alone would be refused as invalid JSON anyway, so only the wording shows that the
        // size limit was what stopped it.
        QVERIFY(read_lesson_file(large).error.contains("слишком велик"));

        Lesson lesson;
        lesson.title = "Т";
        // The folder in this path does not exist, so the write must report an error and, as
        // checked next, leave no file behind.
        QVERIFY(!write_lesson_file(dir.filePath("нет/урок.json"), lesson).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("нет/урок.json")));
    }
};

// Nothing here opens a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(LessonFileTest)
#include "test_lesson_file.moc"
