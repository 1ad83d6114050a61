// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The history export on the page: the name window and its refusals, the bytes it writes, and
// failures that must neither lose the window's text nor damage a file already there.
#include "support/page_fixture.h"
#include "pages/simulation/export_name_window.h"
#include "pages/simulation/simulation_page.h"
#include "walk/files/history_file.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Follows an export from the history button, through the window that asks for a name, to the bytes
// on disk. The window turns the typed name into a proposal for the save dialog; the fixture
// records that request and answers it with `save_answer`, which is the path written to. A finished
// save closes the window, while a refusal, a cancelled dialog or a failed write leaves it open
// with its text. Messages are recorded too, so each test can check that exactly one was shown.
QByteArray read_file(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, and makes a failed
    // comparison show the cause.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class TestHistoryExport : public QObject, PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { install_fixture(); }
    void init() { rebuild_page(); }
    void cleanup() { drop_page(); }

    void empty_history_only_warns()
    {
        // No step has been made on the fresh page, so the history is empty and the click must stop
        // at the warning, before a name window is created.
        QTest::mouseClick(page->panel()->export_history_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::WARNING);
        QCOMPARE(dialogs.messages[0].title, QString("Нет данных"));
        QCOMPARE(dialogs.messages[0].text,
                 QString("История движения пуста. Запустите симуляцию для накопления данных."));
        QVERIFY(root->findChildren<ExportNameWindow*>().isEmpty());
    }

    void name_window()
    {
        ExportNameWindow* window = open_export_window_after_steps(page, *root, true);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Выгрузка истории движения"));
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(window->minimumSize(), QSize(400, 200));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(window->maximumSize(), QSize(400, 200));
        QCOMPARE(window->parentWidget(), root.get());
        QCOMPARE(window->name_entry->text(), QString("trajectory_history.txt"));
        // The whole name is selected, so the first key typed replaces it.
        QCOMPARE(window->name_entry->selectedText(), QString("trajectory_history.txt"));
        QCOMPARE(window->focusWidget(), window->name_entry);
        // The walk goes on while the window is open.
        QVERIFY(page->running());

        // A QPointer becomes null when its object is deleted, so the window can be checked after
        // closing without touching a dangling pointer.
        QPointer<ExportNameWindow> guard = window;
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(closed(guard));
        QVERIFY(dialogs.save_requests.isEmpty());
    }

    void proposed_names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("default") << "trajectory_history.txt"
                                 << "trajectory_history.txt";
        // Spaces and tabs are trimmed at both ends, the blank inside stays, and then the extension
        // is added.
        QTest::newRow("blanks around") << "  my walk \t"
                                       << "my walk.txt";
        // The extension is recognised whatever its case; otherwise the proposal would be
        // "NAME.TXT.txt".
        QTest::newRow("capitals") << "NAME.TXT"
                                  << "NAME.TXT";
        // Another extension is kept as part of the name and ".txt" is added after it, not put in
        // its place.
        QTest::newRow("other extension") << "data.csv"
                                         << "data.csv.txt";
    }
    void proposed_names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, proposed);
        ExportNameWindow* window = open_export_window_after_steps(page, *root, true);
        window->name_entry->setText(typed);
        QTest::mouseClick(window->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.save_requests.size(), 1);
        QCOMPARE(dialogs.save_requests[0].proposed_name, proposed);
        QCOMPARE(dialogs.save_requests[0].default_suffix, QString("txt"));
        // The extra parentheses keep the preprocessor from splitting the braced list into separate
        // macro arguments at its comma.
        QCOMPARE(dialogs.save_requests[0].filters, (QStringList{"Текстовые файлы (*.txt)", "Все файлы (*.*)"}));
        // Cancelled: nothing shown, the window stays with its text, and can ask again.
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(window->isVisible());
        QCOMPARE(window->name_entry->text(), typed);
        // Return in the name field takes the same path as the button, so a second request shows
        // both that Enter works and that the first cancel left the window usable.
        QTest::keyClick(window->name_entry, Qt::Key_Return);
        QCOMPARE(dialogs.save_requests.size(), 2);
        window->close();
    }

    void blank_name_is_refused()
    {
        ExportNameWindow* window = open_export_window_after_steps(page, *root, true);
        // Blanks alone trim to nothing, so the name is refused before the save dialog is asked.
        window->name_entry->setText("   ");
        QTest::mouseClick(window->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::ERROR);
        QCOMPARE(dialogs.messages[0].title, QString("Ошибка"));
        QCOMPARE(dialogs.messages[0].text, QString("Введите имя файла"));
        QVERIFY(dialogs.save_requests.isEmpty());
        QVERIFY(window->isVisible());
        // The field keeps its three blanks: trimming applies to the name that is used, not to the
        // text on screen.
        QCOMPARE(window->name_entry->text(), QString("   "));
        window->close();
    }

    // Enter saves wherever the focus is; the file holds every step made up to the writing.
    void successful_save()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        dialogs.save_answer = dir.filePath("walk.txt");
        QPointer<ExportNameWindow> window = open_export_window_after_steps(page, *root, true);
        // These two steps come after the window was opened. The 5 points reported below include
        // them, so the history is read when the file is written and not when the window opens.
        page->simulation_step();
        page->simulation_step();
        // With the focus on the cancel button, Enter could be taken as a press of it; the save
        // must win even there.
        window->cancel_btn->setFocus();
        QTest::keyClick(window->cancel_btn, Qt::Key_Return);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::INFORMATION);
        QCOMPARE(dialogs.messages[0].title, QString("Успех"));
        QCOMPARE(dialogs.messages[0].text, QString("История успешно сохранена в файл:\n%1\n\nСохранено 5 точек данных.")
                                               .arg(dialogs.save_answer));
        QVERIFY(closed(window));
        const QByteArray written = read_file(dialogs.save_answer);
        QCOMPARE(written, QByteArray::fromStdString(history_file_text(page->walk())));
        // Eleven line ends: one for each of the 5 points and 6 for the other lines of the file.
        QCOMPARE(written.count('\n'), 6 + 5);
        // These three bytes are the UTF-8 byte order mark, which the file must not begin with.
        QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
        // Only the file itself is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"walk.txt"});
    }

    void failed_save_keeps_everything_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("folder that does not exist") << "missing";
        QTest::newRow("folder that cannot be written") << "read-only";
    }
    void failed_save_keeps_everything()
    {
        QFETCH(QString, where);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString existing;
        if (where == "missing") {
            // Neither "missing" nor "sub" exists. The save has to report this, and the later
            // existence check confirms that no file appeared at that path.
            dialogs.save_answer = dir.filePath("missing/sub/walk.txt");
        } else {
            existing = dir.filePath("walk.txt");
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier content\n");
            file.close();
            // The folder loses its write permission while walk.txt keeps its own. A new file
            // cannot be made beside it, yet the old one could still be opened and overwritten, so
            // a save that wrote straight into it would succeed and fail this test.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
            // Tries whether the permission really holds for this user, since the result decides
            // which path the dialog will answer.
            QFile probe(dir.filePath("probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                // Permission checks are bypassed (running as root): use a place no one can write.
                probe.close();
                probe.remove();
                dialogs.save_answer = "/proc/skitaliya_history_test.txt";
            } else {
                dialogs.save_answer = existing;
            }
        }
        ExportNameWindow* window = open_export_window_after_steps(page, *root, true);
        window->name_entry->setText("my walk");
        QTest::mouseClick(window->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, MessageKind::ERROR);
        QCOMPARE(dialogs.messages[0].title, QString("Ошибка сохранения"));
        const QString prefix = "Не удалось сохранить файл:\n";
        // The reason after the prefix comes from the system and can vary, so it only has to be
        // present.
        QVERIFY2(dialogs.messages[0].text.startsWith(prefix) && dialogs.messages[0].text.size() > prefix.size(),
                 qPrintable(dialogs.messages[0].text));
        QVERIFY(window->isVisible());
        QCOMPARE(window->name_entry->text(), QString("my walk"));
        QVERIFY(!QFile::exists(dialogs.save_answer) || dialogs.save_answer == existing);
        // `existing` is also set when the target lies under /proc, so the earlier file is checked
        // in that case as well. The folder listing shows that no temporary or probe file stayed
        // behind.
        if (!existing.isEmpty()) {
            QCOMPARE(read_file(existing), QByteArray("earlier content\n"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"walk.txt"});
        }
        // Write permission is given back before `dir` goes out of scope, because QTemporaryDir
        // could not delete the file inside a read-only folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        window->close();
    }
};

QTEST_MAIN(TestHistoryExport)
#include "test_history_export.moc"
