// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What is remembered between runs: values written are in the file and read back; a damaged file or
// a wrong value warns and gives the defaults, never a crash, and the damaged file is kept aside; a
// file that cannot be written warns; windows come back where they were, if that is on a screen.
#include "support/settings_fixture.h"
#include "ui/app_settings.h"
#include "ui/screen.h"
#include "ui/window_geometry.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// Exercises the settings store through short-lived AppSettings objects, which share values through
// whichever file AppSettings::use_file last named. Each test first builds a ScratchSettings, so it
// starts from a file of its own, either fresh or holding given bytes. It then writes through
// setters or windows and reads back through new objects, in places also from the raw file.
// Expected warnings are registered with QTest::ignoreMessage ahead of the call that causes them,
// and one that never comes fails the test. The window tests also fix the screen size, which
// cleanup undoes after each test, even a failed one.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { set_screen_size_override(std::nullopt); }
    void values_are_written_and_read_back();
    void reset_forgets_everything();
    void damaged_file_is_set_aside_data();
    void damaged_file_is_set_aside();
    void wrong_values_read_as_defaults_data();
    void wrong_values_read_as_defaults();
    void unwritable_file_warns();
    void window_comes_back_where_it_was();
    void window_stored_off_the_screen_keeps_its_own_size();
};

void TestAppSettings::values_are_written_and_read_back()
{
    ScratchSettings scratch;
    // Checks the defaults first, so that the values read later can only have come from the setters
    // below.
    QCOMPARE(AppSettings().last_folder(QStringLiteral("txt")), QString());
    QCOMPARE(AppSettings().projector_mode(), false);
    QVERIFY(AppSettings().window_geometry(QStringLiteral("ensemble")).isEmpty());

    // The spaces and Cyrillic letters must survive the file's encoding. The folder is not created
    // here: a stored path is given back without one.
    const QString folder = QDir::tempPath() + QStringLiteral("/папка с пробелом");
    // The length is given because the value holds NUL bytes, where a plain C string would end. The
    // newline and the equals sign among the bytes would break up a file of key=value lines if they
    // were stored raw.
    const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00 any bytes\n=[]", 20);
    {
        // The inner block ends the writing object's life before the file is examined.
        AppSettings settings;
        settings.set_last_folder(QStringLiteral("txt"), folder);
        settings.set_projector_mode(true);
        settings.set_window_geometry(QStringLiteral("ensemble"), geometry);
    }
    // On disk at once, in a file that reads as a settings file on the next start.
    QVERIFY(scratch.bytes(scratch.path()).contains("projector=true"));
    AppSettings::use_file(scratch.path());
    const AppSettings again;
    QCOMPARE(again.last_folder(QStringLiteral("txt")), folder);
    // Folders are kept per kind of file, so storing one for txt leaves csv without any.
    QCOMPARE(again.last_folder(QStringLiteral("csv")), QString());
    QCOMPARE(again.projector_mode(), true);
    QCOMPARE(again.window_geometry(QStringLiteral("ensemble")), geometry);
    // A sound file must not be taken for a damaged one, even with the odd geometry bytes stored in
    // it.
    QVERIFY(!QFile::exists(scratch.path() + QStringLiteral(".damaged")));
}

void TestAppSettings::reset_forgets_everything()
{
    ScratchSettings scratch;
    AppSettings().set_projector_mode(true);
    AppSettings().set_last_folder(QStringLiteral("png"), QDir::tempPath());
    QVERIFY(AppSettings::reset());
    QCOMPARE(AppSettings().projector_mode(), false);
    QCOMPARE(AppSettings().last_folder(QStringLiteral("png")), QString());
}

void TestAppSettings::damaged_file_is_set_aside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("bad_line");
    QByteArray noise;
    // Fixed noise, the same on every run: 11, 48, 85 and so on. As 37 is odd, the first 256 steps
    // give each byte value exactly once, NUL and invalid UTF-8 included.
    for (int i = 0; i < 300; ++i) noise.append(char((i * 37 + 11) % 256));
    QTest::newRow("random bytes") << noise << 1;
    QTest::newRow("not UTF-8") << QByteArray("[display]\nprojector=true\n\xc3\x28\n") << 1;
    // Here the number is exact: two proper lines, then a third without an equals sign.
    QTest::newRow("a line that is no setting") << QByteArray("[display]\nprojector=true\nthis is not a setting\n") << 3;
    QTest::newRow("NUL bytes") << QByteArray("[display]\nprojector=true\n") + QByteArray(3, '\0') << 1;
}

void TestAppSettings::damaged_file_is_set_aside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, bad_line);
    // Registered before the fixture is built, because its constructor already puts the damaged
    // file into use.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Файл настроек .*skitaliya\\.conf повреждён \\(строка %1 "
                                                           "не читается\\); действуют исходные настройки\\. "
                                                           "Он сохранён как .*skitaliya\\.conf\\.damaged\\.$")
                                                .arg(bad_line)));
    ScratchSettings scratch(bytes);
    // Three of the rows contain a proper projector=true, but false is expected: one bad line
    // discards the whole file, not just itself.
    QCOMPARE(AppSettings().projector_mode(), false);
    QCOMPARE(AppSettings().last_folder(QStringLiteral("txt")), QString());
    // Nothing of the user's is lost: the damaged bytes are kept beside, and the program goes on
    // storing into a fresh file.
    QCOMPARE(scratch.bytes(scratch.path() + QStringLiteral(".damaged")), bytes);
    AppSettings().set_projector_mode(true);
    QCOMPARE(AppSettings().projector_mode(), true);
}

void TestAppSettings::wrong_values_read_as_defaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The key as the warning spells it, section and name joined by a slash.
    QTest::addColumn<QString>("key");
    QTest::newRow("projector neither true nor false")
        << QByteArray("[display]\nprojector=maybe\n") << "display/projector";
    // A folder has to be an absolute path to be accepted.
    QTest::newRow("relative folder") << QByteArray("[folders]\ntxt=some/where\n") << "folders/txt";
    QTest::newRow("geometry as text") << QByteArray("[windows]\nensemble=hello\n") << "windows/ensemble";
}

void TestAppSettings::wrong_values_read_as_defaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    ScratchSettings scratch(bytes);
    // These files are well formed, so the warning is due when the value is read, not when the file
    // is put into use.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("значение «%1» не читается").arg(key)));
    const AppSettings settings;
    // Each row spoils one value and lacks the other two, so all three getters must give their
    // defaults.
    QCOMPARE(settings.projector_mode(), false);
    QCOMPARE(settings.last_folder(QStringLiteral("txt")), QString());
    QVERIFY(settings.window_geometry(QStringLiteral("ensemble")).isEmpty());
}

void TestAppSettings::unwritable_file_warns()
{
    ScratchSettings scratch;
    // A file stands where the settings' folder should be.
    AppSettings::use_file(scratch.path() + QStringLiteral("x/skitaliya.conf"));
    // With a plain file at this path, no folder of that name can be made. That holds whatever
    // rights the user running the test has.
    QFile blocker(scratch.path() + QStringLiteral("x"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Настройки не сохраняются: файл .* не записать\\.$")));
    AppSettings().set_projector_mode(true);
    AppSettings().set_projector_mode(false);  // warned once only
}

void TestAppSettings::window_comes_back_where_it_was()
{
    ScratchSettings scratch;
    set_screen_size_override(QSize(1920, 1080));
    QWidget first;
    first.resize(300, 200);
    // Nothing is stored under this name yet, so the call leaves the size alone, but from here on
    // the window's geometry is kept.
    keep_window_geometry(&first, QStringLiteral("chart"));
    first.show();
    first.setGeometry(120, 90, 640, 480);
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.close();

    QWidget second;
    second.resize(300, 200);
    // The stored geometry is applied during this call, before the window is shown. A resize after
    // it would overwrite the restored size.
    keep_window_geometry(&second, QStringLiteral("chart"));
    QCOMPARE(second.size(), QSize(640, 480));
    // Another window's name has nothing stored.
    QWidget other;
    other.resize(300, 200);
    keep_window_geometry(&other, QStringLiteral("ensemble"));
    QCOMPARE(other.size(), QSize(300, 200));
}

void TestAppSettings::window_stored_off_the_screen_keeps_its_own_size()
{
    ScratchSettings scratch;
    set_screen_size_override(QSize(1920, 1080));
    QWidget first;
    keep_window_geometry(&first, QStringLiteral("chart"));
    first.show();
    first.setGeometry(200, 150, 700, 500);
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    first.close();

    // The stored window reaches from (200, 150) to about (900, 650), which no longer fits into 640
    // x 480.
    set_screen_size_override(QSize(640, 480));  // a smaller screen now
    QWidget second;
    second.resize(300, 200);
    keep_window_geometry(&second, QStringLiteral("chart"));
    QCOMPARE(second.size(), QSize(300, 200));
    // Qt sets WA_Moved once a widget has been given a position. Unset, it shows that the stored
    // position was dropped along with the size.
    QVERIFY(!second.testAttribute(Qt::WA_Moved));
}

QTEST_MAIN(TestAppSettings)
#include "test_app_settings.moc"
