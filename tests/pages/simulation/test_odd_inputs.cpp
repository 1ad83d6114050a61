// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Odd but possible inputs to the export and the editor: a protected file in the way, a Cyrillic
// name with spaces, a name too long for the file system, and drawings of thousands of points.
// Each must end in the file written, or in a clear message with nothing lost.
#include "charts/kit/chart_style.h"
#include "charts/statistics/speed_chart.h"
#include "charts/statistics/statistics_panel.h"
#include "support/page_fixture.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/drawing_canvas.h"
#include "pages/simulation/export_name_window.h"
#include "pages/simulation/simulation_page.h"
#include "walk/files/history_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The names in a folder as raw bytes, as the file system holds them.
QList<QByteArray> raw_names(const QString& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = opendir(folder.toUtf8().constData())) {
        while (dirent* entry = readdir(dir))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0) names.append(entry->d_name);
        closedir(dir);
    }
    return names;
}

bool run_chattr(const char* flag, const QString& path)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {QString::fromLatin1(flag), path});
    return chattr.waitForFinished(10000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

// A stroke through `xs` at a height that follows x; press, drags, release.
void stroke(DrawingCanvas* canvas, int from_x, int to_x, int step, int phase)
{
    const int h = canvas->canvas_height();
    auto at = [&](int x) { return QPoint(x, 30 + (x * 7 + phase * 13) % (h - 60)); };
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(from_x));
    for (int x = from_x + step; x <= to_x; x += step) {
        QMouseEvent move(QEvent::MouseMove, at(x), canvas->mapToGlobal(at(x)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(to_x));
}

}  // namespace

class TestOddInputs : public QObject, PageFixture {
    Q_OBJECT

    // Types `name`, lets the dialog answer `path` and presses "Сохранить".
    void save_as(ExportNameWindow* window, const QString& name, const QString& path)
    {
        window->name_entry->setText(name);
        dialogs.save_answer = path;
        QTest::mouseClick(window->save_btn, Qt::LeftButton);
    }

    void expect_failure_kept_window(ExportNameWindow* window, const QString& name)
    {
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::ERROR);
        QCOMPARE(dialogs.messages[0].title, QString("Ошибка сохранения"));
        const QString prefix = "Не удалось сохранить файл:\n";
        QVERIFY2(dialogs.messages[0].text.startsWith(prefix) && dialogs.messages[0].text.size() > prefix.size(),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(window->isVisible());
        QCOMPARE(window->name_entry->text(), name);
    }

private slots:
    void initTestCase() { install_fixture(); }
    void init()
    {
        set_screen_size_override(QSize(1920, 1080));
        rebuild_page();
    }
    void cleanup() { drop_page(); }

    // A file that may not be changed stands where the history goes: it keeps its bytes, nothing
    // is left beside it, and the window stays open for another name.
    void protected_file_stays_intact()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("walk.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier content\n");
        }
        bool immutable = false;
        if (geteuid() == 0) {
            // Permissions do not stop root; the immutable attribute does.
            immutable = run_chattr("+i", path);
            if (!immutable)
                QSKIP("running as root and chattr +i is not available here: a read-only file cannot be made");
        } else {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        ExportNameWindow* window = open_export_window_after_steps(page, *root, false);
        QVERIFY(window);
        save_as(window, "walk", path);
        const QByteArray kept = read_file(path);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (immutable) run_chattr("-i", path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        expect_failure_kept_window(window, "walk");
        QCOMPARE(kept, QByteArray("earlier content\n"));
        QCOMPARE(left, QStringList{"walk.txt"});
        window->close();
    }

    // Cyrillic letters and spaces: proposed as typed, written under exactly that UTF-8 name.
    void cyrillic_name_with_spaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString name = QStringLiteral("  моя прогулка №2 ");
        const QString proposed = QStringLiteral("моя прогулка №2.txt");
        QPointer<ExportNameWindow> window = open_export_window_after_steps(page, *root, false);
        save_as(window, name, dir.filePath(proposed));
        QCOMPARE(dialogs.save_requests.size(), 1);
        QCOMPARE(dialogs.save_requests[0].proposed_name, proposed);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QString("Успех"));
        QCOMPARE(raw_names(dir.path()), QList<QByteArray>{proposed.toUtf8()});
        // Read back through the C library with the UTF-8 bytes, not through Qt's name handling.
        QByteArray written;
        if (std::FILE* file = std::fopen(dir.filePath(proposed).toUtf8().constData(), "rb")) {
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                written.append(buffer, qsizetype(got));
            std::fclose(file);
        }
        QCOMPARE(written, QByteArray::fromStdString(history_file_text(page->walk())));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull() || !window->isVisible());
    }

    void name_too_long_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("300 Latin letters") << QString(300, QChar('a'));
        // Fewer than 255 letters, but more than 255 bytes in UTF-8.
        QTest::newRow("130 Cyrillic letters") << QString(130, QChar(0x0436));
    }
    // A name longer than the file system allows: the reason is told, nothing is created, and the
    // window keeps the text so that it can be shortened.
    void name_too_long()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ExportNameWindow* window = open_export_window_after_steps(page, *root, false);
        save_as(window, name, dir.filePath(name + ".txt"));
        expect_failure_kept_window(window, name);
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        // Shortened, the same window saves.
        dialogs.clear();
        save_as(window, "short", dir.filePath("short.txt"));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QString("Успех"));
        QCOMPARE(read_file(dir.filePath("short.txt")), QByteArray::fromStdString(history_file_text(page->walk())));
    }

    // On the widest canvas, strokes over every column many times over: thousands of points are
    // refused as not single-valued with the drawing kept; after a clear, one stroke over every
    // column is stored whole.
    void editor_with_thousands_of_points()
    {
        set_screen_size_override(QSize(2560, 1440));
        root->resize(1600, 900);
        root->show();
        QPointer<DistributionEditor> editor = static_cast<DistributionEditor*>(page->draw_distribution());
        DrawingCanvas* canvas = editor->canvas;
        const int w = canvas->canvas_width();
        QCOMPARE(w, 780);
        for (int phase = 0; phase < 8; ++phase) stroke(canvas, 30, w - 30, 1, phase);
        const std::size_t drawn = canvas->points().size();
        QCOMPARE(drawn, std::size_t(8 * (w - 59)));
        // Within each of the eight strokes every point is joined to the one before it.
        int joins = 0;
        for (const CanvasItem& item : canvas->items())
            joins += item.kind == CanvasItem::Kind::LINE && item.colour == QColor(Qt::blue);
        QCOMPARE(joins, int(drawn) - 8);

        QTest::mouseClick(editor->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::ERROR);
        QCOMPARE(dialogs.messages[0].text, QString("Функция должна быть однозначной!"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(canvas->points().size(), drawn);
        QVERIFY(page->walk().custom_distribution().empty());

        dialogs.clear();
        QTest::mouseClick(editor->clear_btn, Qt::LeftButton);
        stroke(canvas, 30, w - 30, 1, 0);
        QTest::mouseClick(editor->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QString("Распределение сохранено!\nТочек: %1\n").arg(w - 59));
        const auto& stored = page->walk().custom_distribution().points();
        QCOMPARE(stored.size(), std::size_t(w - 59));
        QCOMPARE(stored.front().speed, 0.0);
        QCOMPARE(stored.back().speed, 10.0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(editor.isNull());

        // The walk samples from the long curve and its chart draws it.
        choose(page->panel()->mode_var, display_text(MovementMode::CUSTOM));
        page->toggle_simulation();
        for (int i = 0; i < 200; ++i) page->simulation_step();
        for (double v : page->walk().velocities()) QVERIFY(v >= 0.01 && v <= 10.0 + 1e-9);
        QCOMPARE(page->statistics_panel()->speed_chart().branch(), SpeedChart::Branch::DRAWN_DENSITY);
        ChartFigure* speeds = page->statistics_panel()->velocity_fig();
        QCOMPARE(speeds->xAxis->range().lower, 0.0);
        QCOMPARE(speeds->xAxis->range().upper, 10.0);
        bool curve = false;
        for (int i = 0; i < speeds->plottableCount(); ++i)
            curve |= speeds->plottable(i)->name() == QStringLiteral("Заданное распределение") &&
                     speeds->plottable(i)->interface1D()->dataCount() == SpeedChart::curve_points;
        QVERIFY(curve);
    }
};

QTEST_MAIN(TestOddInputs)
#include "test_odd_inputs.moc"
