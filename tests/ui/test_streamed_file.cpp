// Streamed atomic writing: a complete file or none, and an existing file intact on every failure.
#include "ui/streamed_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#endif

namespace {

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands `pieces` pieces of 64 KiB to the sink, stopping at the first refusal.
std::function<bool(const ByteSink&)> pieces_of(int pieces, char fill = 'x')
{
    return [pieces, fill](const ByteSink& sink) {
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
    QTest::newRow("the producer gives up half way") << QStringLiteral("target") << true;
    QTest::newRow("a folder that does not exist") << QStringLiteral("нет/такой/папки.csv") << false;
    QTest::newRow("a folder that is a file") << QStringLiteral("данные.csv/внутри.csv") << false;
}

void TestStreamedFile::failures_keep_the_old_file()
{
    QFETCH(QString, where);
    QFETCH(bool, producer_fails);
    const QByteArray old("старое содержимое\n");
    QVERIFY(write_file_streamed(target, [&old](const ByteSink& sink) { return sink(old.toStdString()); }).isEmpty());

    const QString path = where == QLatin1String("target") ? target : dir->filePath(where);
    const QString reason = write_file_streamed(path, [producer_fails](const ByteSink& sink) {
        return sink(std::string(1000, 'n')) && !producer_fails;
    });
    QVERIFY(!reason.isEmpty());
    QCOMPARE(read(target), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
}

// A file size limit makes the system refuse writes part way, as a full disk does.
void TestStreamedFile::full_disk_keeps_the_old_file()
{
#ifdef Q_OS_UNIX
    const QByteArray old("старое содержимое\n");
    QVERIFY(write_file_streamed(target, [&old](const ByteSink& sink) { return sink(old.toStdString()); }).isEmpty());

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString reason = write_file_streamed(target, pieces_of(64));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous_handler);

    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));  // the system's reason, not a guess
    QCOMPARE(read(target), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("данные.csv")});
#else
    QSKIP("needs a file size limit (POSIX)");
#endif
}

QTEST_GUILESS_MAIN(TestStreamedFile)
#include "test_streamed_file.moc"
