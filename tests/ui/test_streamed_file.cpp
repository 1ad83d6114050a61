// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Streamed atomic writing: a complete file or none, and an existing file intact on every failure.
#include "ui/streamed_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands `pieces` pieces of 64 KiB to the sink, stopping at the first refusal.
auto pieces_of(int pieces, char fill = 'x')
{
    return [pieces, fill](const auto& sink) {
        const std::string piece(1 << 16, fill);
        for (int i = 0; i < pieces; ++i)
            if (!sink(piece)) return false;
        return true;
    };
}

}  // namespace

class TestStreamedFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writes_and_replaces();
    void failures_keep_the_old_file_data();
    void failures_keep_the_old_file();
    void full_disk_keeps_the_old_file();
    void a_folder_without_new_files_still_lets_its_file_be_replaced();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString target;
};

void TestStreamedFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    target = dir->filePath(QStringLiteral("данные.csv"));
}

void TestStreamedFile::writes_and_replaces()
{
    QCOMPARE(write_file_streamed(target, pieces_of(3, 'a')), QString());
    QCOMPARE(read(target), QByteArray(3 << 16, 'a'));
    QCOMPARE(write_file_streamed(target, pieces_of(1, 'b')), QString());
    QCOMPARE(read(target), QByteArray(1 << 16, 'b'));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
}

void TestStreamedFile::failures_keep_the_old_file_data()
{
    QTest::addColumn<QString>("where");  // "target" or a path relative to the folder
    QTest::addColumn<bool>("producer_fails");
    QTest::addColumn<QString>("why");  // the Russian reason after the file's path
    QTest::newRow("the producer gives up half way")
        << QStringLiteral("target") << true << QStringLiteral("неизвестная ошибка");
    QTest::newRow("a folder that does not exist")
        << QStringLiteral("нет/такой/папки.csv") << false << QStringLiteral("такой папки нет");
    QTest::newRow("a folder that is a file")
        << QStringLiteral("данные.csv/внутри.csv") << false << QStringLiteral("в пути к файлу стоит файл, а не папка");
    QTest::newRow("a name too long") << QString(300, QLatin1Char('x')) << false
                                     << QStringLiteral("слишком длинное имя файла");
}

void TestStreamedFile::failures_keep_the_old_file()
{
    QFETCH(QString, where);
    QFETCH(bool, producer_fails);
    QFETCH(QString, why);
    const QByteArray old("старое содержимое\n");
    QVERIFY(write_file_streamed(target, [&old](const auto& sink) { return sink(old.toStdString()); }).isEmpty());

    const QString path = where == QLatin1String("target") ? target : dir->filePath(where);
    const QString reason = write_file_streamed(path, [producer_fails](const auto& sink) {
        return sink(std::string(1000, 'n')) && !producer_fails;
    });
    // The file named, the reason in Russian: never the system's English.
    QCOMPARE(reason, path + QLatin1Char('\n') + why);
    QCOMPARE(read(target), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
}

// A file size limit makes the system refuse writes part way, as a full disk does.
void TestStreamedFile::full_disk_keeps_the_old_file()
{
#ifdef Q_OS_UNIX
    const QByteArray old("старое содержимое\n");
    QVERIFY(write_file_streamed(target, [&old](const auto& sink) { return sink(old.toStdString()); }).isEmpty());

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString reason = write_file_streamed(target, pieces_of(64));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    // The file and the system's reason, in Russian.
    QCOMPARE(reason, target + QStringLiteral("\nфайл слишком велик для этого диска"));
    QCOMPARE(read(target), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
#else
    QSKIP("needs a file size limit (POSIX)");
#endif
}

#ifdef Q_OS_UNIX
// A folder in which the user may not create files, holding a file the user may write. Root writes
// anywhere, so a test run as root acts as the unprivileged user "nobody" meanwhile. Undone when
// it goes.
class FolderWithoutNewFiles {
public:
    FolderWithoutNewFiles(const QString& folder, const QString& file) : folder_(folder)
    {
        // Everyone may read and write the file and list the folder; nobody may add to it.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                        QFile::ReadOther | QFile::WriteOther);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::ExeOther);
        if (geteuid() == 0) as_nobody_ = seteuid(65534) == 0;
    }
    ~FolderWithoutNewFiles()
    {
        if (as_nobody_ && seteuid(0) != 0) std::abort();
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool in_force() const { return geteuid() != 0; }

private:
    QString folder_;
    bool as_nobody_ = false;
};
#endif

void TestStreamedFile::a_folder_without_new_files_still_lets_its_file_be_replaced()
{
#ifdef Q_OS_UNIX
    QVERIFY(write_file_streamed(target, pieces_of(2, 'a')).isEmpty());
    FolderWithoutNewFiles folder(dir->path(), target);
    if (!folder.in_force()) QSKIP("root could not act as an unprivileged user");
    // A new file cannot be made there at all, and says why.
    QVERIFY(!write_file_streamed(dir->filePath(QStringLiteral("новый.csv")), pieces_of(1)).isEmpty());
    // The existing one is replaced in place.
    QCOMPARE(write_file_streamed(target, pieces_of(1, 'b')), QString());
    QCOMPARE(read(target), QByteArray(1 << 16, 'b'));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
#else
    QSKIP("folder permissions are POSIX here");
#endif
}

QTEST_GUILESS_MAIN(TestStreamedFile)
#include "test_streamed_file.moc"
