// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lesson files on disk: a lesson written to a file reads back the same; a file that cannot be read
// or written is reported and changes nothing.
#include "pages/lesson_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class LessonFilesTest : public QObject {
    Q_OBJECT

private slots:
    void a_written_file_reads_back_the_same()
    {
        Lesson lesson;
        lesson.title = "Плато между стенками";
        lesson.mode = MovementMode::BROWNIAN_8D;
        lesson.seed = 18446744073709551615ull;
        lesson.conditions.wall = 12.5;
        QTemporaryDir dir;
        const QString path = dir.filePath("урок.json");
        QCOMPARE(write_lesson_file(path, lesson), QString());
        const LessonFileRead read = read_lesson_file(path);
        QCOMPARE(read.error, QString());
        QVERIFY(read.lesson);
        QVERIFY(*read.lesson == lesson);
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
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(qsizetype(lesson_file_limit) + 10, ' '));
        }
        QVERIFY(read_lesson_file(large).error.contains("слишком велик"));

        Lesson lesson;
        lesson.title = "Т";
        QVERIFY(!write_lesson_file(dir.filePath("нет/урок.json"), lesson).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("нет/урок.json")));
    }

    // A damaged file's reason comes through, naming the field.
    void a_damaged_file_says_why()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("плохой.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "skitaliya-lesson", "version": 1, "title": "Т", "mode": "Мышь", "dt": 5})");
        file.close();
        const LessonFileRead read = read_lesson_file(path);
        QVERIFY(!read.lesson);
        QVERIFY2(read.error.startsWith("поле «dt»: 5 вне допустимых значений"), qPrintable(read.error));
    }
};

QTEST_MAIN(LessonFilesTest)
#include "test_lesson_files.moc"
