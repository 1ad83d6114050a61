// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line is read without an application object (this test has none): what each kind of
// start prints, where, and with which exit code; and what a proper start hands on.
#include "ui/command_line.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Passes argument lists to parse_command_line and checks the two shapes its result can take. An
// answer or a mistake comes back without options, but with a text, an exit code and a flag for
// errors; a start comes back with options, an empty text and code 0. The tables hold only what
// follows the program's name, which the test functions put in front. The lesson file is made once
// in initTestCase and lives in a temporary folder as long as the test object, since the parser
// refuses a path where there is no file.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answers_and_mistakes_data();
    void answers_and_mistakes();
    void starts_data();
    void starts();
    void help_lists_every_public_option();

private:
    QTemporaryDir dir_;
    QString lesson_;
};

void TestCommandLine::initTestCase()
{
    // The Cyrillic name also checks that such a path comes through the parser unchanged.
    lesson_ = dir_.filePath(QStringLiteral("урок.json"));
    QFile file(lesson_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

void TestCommandLine::answers_and_mistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<bool>("is_error");
    // A fragment to be found in the text, not the whole of it.
    QTest::addColumn<QString>("says");
    const QString missing = QStringLiteral("/nowhere/урок.json");
    QTest::newRow("help") << QStringList{"--help"} << 0 << false << QStringLiteral("Использование: skitaliya [ключи]");
    // Help is answered even when an option that would start the program comes first.
    QTest::newRow("short help wins over a start")
        << QStringList{"--presenter", "-h"} << 0 << false << QStringLiteral("Ключи:");
    QTest::newRow("version") << QStringList{"--version"} << 0 << false << QStringLiteral("Скиталия 1.0.0\n");
    QTest::newRow("version states the licence")
        << QStringList{"-v"} << 0 << false
        << QStringLiteral("\nЛицензия: GNU GPL версии 3 или любой более поздней (GPL-3.0-or-later).\n");
    // Mistakes give exit code 2, while the answers above give 0.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << true
                                    << QStringLiteral("неизвестный ключ «--frobnicate»");
    QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << true << QStringLiteral("неизвестный ключ «-x»");
    QTest::newRow("lesson without a file")
        << QStringList{"--lesson"} << 2 << true << QStringLiteral("у ключа нет значения: --lesson");
    QTest::newRow("missing lesson file")
        << QStringList{"--lesson", missing} << 2 << true
        << QStringLiteral("файл задания «%1» не открыть: такого файла нет.").arg(missing);
    // The path exists, so a check for existence alone would let it through.
    QTest::newRow("lesson is a folder") << QStringList{"--lesson", dir_.path()} << 2 << true
                                        << QStringLiteral("это папка, а не файл");
    // The name looks like a lesson, but without --lesson before it, it belongs to no option.
    QTest::newRow("stray argument") << QStringList{"урок.json"} << 2 << true
                                    << QStringLiteral("лишний аргумент «урок.json»");
}

void TestCommandLine::answers_and_mistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(bool, is_error);
    QFETCH(QString, says);
    const CommandLine result = parse_command_line(QStringList{"skitaliya"} + arguments);
    // Empty options tell the caller not to start the program.
    QVERIFY(!result.options);
    QCOMPARE(result.exit_code, exit_code);
    QCOMPARE(result.text_is_error, is_error);
    QVERIFY2(result.text.contains(says), qPrintable(result.text));
    // A mistake says how to get the list of options.
    QCOMPARE(result.text.contains(QStringLiteral("skitaliya --help")), is_error);
}

void TestCommandLine::starts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("has_lesson");
    QTest::addColumn<bool>("presenter");
    QTest::addColumn<bool>("reset");
    QTest::newRow("nothing") << QStringList{} << false << false << false;
    QTest::newRow("presenter") << QStringList{"--presenter"} << false << true << false;
    // QtTest runs initTestCase before it asks for these rows, so lesson_ is already filled in.
    QTest::newRow("lesson and presenter") << QStringList{"--lesson", lesson_, "--presenter"} << true << true << false;
    // The value may also be joined to its option with an equals sign.
    QTest::newRow("lesson=file") << QStringList{"--lesson=" + lesson_} << true << false << false;
    QTest::newRow("reset settings") << QStringList{"--reset-settings"} << false << false << true;
    // The parser has to know which of Qt's options take a value. Here "offscreen" belongs to
    // -platform and is no stray argument, while -reverse takes none, so --presenter after it still
    // counts.
    QTest::newRow("Qt's own options are left to Qt")
        << QStringList{"-platform", "offscreen", "-reverse", "--presenter"} << false << true << false;
}

void TestCommandLine::starts()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, has_lesson);
    QFETCH(bool, presenter);
    QFETCH(bool, reset);
    const CommandLine result = parse_command_line(QStringList{"skitaliya"} + arguments);
    // A failure here leaves the function, so the options are not dereferenced below when they are
    // empty.
    QVERIFY2(result.options, qPrintable(result.text));
    QCOMPARE(result.exit_code, 0);
    QVERIFY(result.text.isEmpty());
    QCOMPARE(result.options->lesson_path, has_lesson ? lesson_ : QString());
    QCOMPARE(result.options->presenter, presenter);
    QCOMPARE(result.options->reset_settings, reset);
    // The self-check stays off unless it is asked for.
    QVERIFY(!result.options->self_check);
}

void TestCommandLine::help_lists_every_public_option()
{
    const QString help = parse_command_line({"skitaliya", "--help"}).text;
    // The spellings are those of the help text itself, with short and long forms together and the
    // value's placeholder. That placeholder is Cyrillic, hence the conversion from UTF-8.
    for (const char* option : {"-h, --help", "-v, --version", "--lesson ФАЙЛ", "--presenter", "--reset-settings"})
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
    // The package's own check is not something a user needs to read about.
    QVERIFY(!help.contains(QStringLiteral("self-check")));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
