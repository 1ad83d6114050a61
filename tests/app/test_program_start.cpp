// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program started as a user starts it: the command line answers without a display (no DISPLAY,
// no Wayland, and Qt told to use X, so any window machinery would fail), and the package's self
// check finds the theory document or says it did not. MainApp keeps what the command line asked.
#include "app/main_app.h"
#include "support/app_test_support.h"
#include "support/settings_fixture.h"
#include "ui/screen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Starts the built executable as a child process and judges it by its exit code and its two output
// streams, which run_program collects into a Run. The folder given to a launch is both its working
// directory and the place of its settings, so a test prepares that folder first and inspects it
// afterwards. An exit code of -1 means that the program did not start, did not finish in time or
// crashed. Only the last test builds MainApp in this process, since it reads the object's own
// getters.
struct Run {
    int exit_code;
    QString out, err;
};

Run run_program(const QStringList& arguments, const QString& folder, const QString& platform)
{
    QProcess process;
    // The child gets the full environment of this process, less the two display variables and with
    // its own platform and settings directory.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // The user's own settings stay untouched.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(SKITALIYA_EXECUTABLE), arguments);
    // Also false when the program could not be started at all. A child still running after two
    // minutes is killed when process is destroyed on return.
    if (!process.waitForFinished(120000)) return {-1, {}, {}};
    // exitCode means something only after a normal exit, so a crash is turned into -1, which
    // matches none of the expected codes.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void command_line_needs_no_display_data();
    void command_line_needs_no_display();
    void self_check_reports_the_theory_document();
    void user_settings_file_survives_damage_and_is_reset();
    void main_app_keeps_the_launch_options();
};

void TestProgramStart::command_line_needs_no_display_data()
{
    // Each row expects text on one stream only: answers go to standard output with code 0,
    // complaints to standard error with code 2.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("out_starts");
    QTest::addColumn<QString>("err_starts");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Использование: skitaliya [ключи]\n"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Скиталия 1.0.0\n"
                             << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                    << "skitaliya: неизвестный ключ «--bogus».\n";
    // The name is relative and the test runs in an empty temporary folder, so the file cannot
    // exist.
    QTest::newRow("missing lesson file") << QStringList{"--lesson", "нет.json"} << 2 << ""
                                         << "skitaliya: файл задания «нет.json» не открыть: такого файла нет.\n";
}

void TestProgramStart::command_line_needs_no_display()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, out_starts);
    QFETCH(QString, err_starts);
    QTemporaryDir folder;
    const Run run = run_program(arguments, folder.path(), QStringLiteral("xcb"));
    QCOMPARE(run.exit_code, exit_code);
    // An empty expectation means that the stream must be empty; startsWith with an empty string
    // would accept any text.
    QVERIFY2(out_starts.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out_starts), qPrintable(run.out));
    QVERIFY2(err_starts.isEmpty() ? run.err.isEmpty() : run.err.startsWith(err_starts), qPrintable(run.err));
}

void TestProgramStart::self_check_reports_the_theory_document()
{
    QTemporaryDir empty;
    // The offscreen platform lets Qt build widgets without a display, which the self check needs
    // and the command-line answers above do not.
    const Run lost = run_program({"--self-check"}, empty.path(), QStringLiteral("offscreen"));
    QCOMPARE(lost.exit_code, 1);
    QVERIFY2(lost.out.contains(QStringLiteral("Документ теории: не открыт")), qPrintable(lost.out));
    QVERIFY2(lost.err.contains(QStringLiteral("Ошибка PDF")), qPrintable(lost.err));  // the box, printed instead

    // Run from the source tree, whose images folder holds the document. The page count is left out
    // of the check, so the document may grow.
    const Run found = run_program({"--self-check"}, QStringLiteral(SKITALIYA_SOURCE_DIR), QStringLiteral("offscreen"));
    QCOMPARE(found.exit_code, 0);
    QVERIFY2(found.out.contains(QStringLiteral("images/theory.pdf, страниц: ")), qPrintable(found.out + found.err));
}

void TestProgramStart::user_settings_file_survives_damage_and_is_reset()
{
    QTemporaryDir folder;
    // Must agree with run_program, which points XDG_CONFIG_HOME at the config directory inside
    // this folder.
    const QString file = folder.filePath(QStringLiteral("config/Skitaliya/skitaliya.conf"));
    // QFile creates the file but not the directories above it.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    // Replaces the whole content; the bytes are on disk when the call returns, because the local
    // QFile closes as it goes out of scope.
    auto write = [&file](const QByteArray& bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // The length is given because the third byte is zero: without it QByteArray would stop there
    // and keep 2 bytes instead of 25.
    const QByteArray noise("\x93\xff\x00\x10 not settings at all\n", 25);
    write(noise);
    // -platform belongs to Qt, not to the program, and must not be refused like --bogus: the exit
    // code is then 1, not 2.
    const QStringList with_a_qt_option = {"--self-check", "-platform", "offscreen"};
    Run run = run_program(with_a_qt_option, folder.path(), QStringLiteral("offscreen"));
    QCOMPARE(run.exit_code, 1);  // no theory document in this folder; the start went on regardless
    QVERIFY2(run.err.contains(QStringLiteral("Файл настроек %1 повреждён").arg(file)), qPrintable(run.err));
    QFile kept(file + QStringLiteral(".damaged"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The damaged file must be kept byte for byte under the new name.
    QCOMPARE(kept.readAll(), noise);

    // A readable file this time, so its absence below is the work of --reset-settings and not of
    // the handling of damage.
    write("[display]\nprojector=true\n");
    run = run_program({"--self-check", "--reset-settings"}, folder.path(), QStringLiteral("offscreen"));
    QCOMPARE(run.exit_code, 1);
    QVERIFY(!QFile::exists(file));
}

void TestProgramStart::main_app_keeps_the_launch_options()
{
    set_screen_size_override(QSize(1920, 1080));
    // Declared before MainApp, as is the recorder, so both are in place while it is built and
    // outlive it.
    ScratchSettings settings;
    MessageRecorder messages;  // the theory page finds no document here
    QWidget root;
    // Only the keeping of the two values is checked, so the path need not lead to a real lesson.
    const MainApp asked(&root, LaunchOptions{QStringLiteral("/tmp/урок.json"), true});
    QCOMPARE(asked.lesson_path(), QStringLiteral("/tmp/урок.json"));
    QCOMPARE(asked.presenter(), true);
}

// The main made here also creates the application object that the QWidget in the last test needs.
QTEST_MAIN(TestProgramStart)
#include "test_program_start.moc"
