// The real save dialog behind the seam: the type chosen decides the extension of a bare name, and
// the dialog starts in the folder last used for the same kind of file.
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { set_save_dialog_hook({}); }
    void chosen_type_gives_the_default_suffix_data();
    void chosen_type_gives_the_default_suffix();
    void each_kind_of_file_keeps_its_last_folder();
    void the_real_dialog_opens_in_the_remembered_folder();
};

void TestDialogs::chosen_type_gives_the_default_suffix_data()
{
    QTest::addColumn<int>("chosen");  // index of the filter chosen
    QTest::addColumn<QString>("suffix");
    QTest::newRow("first type") << 0 << QStringLiteral("png");
    QTest::newRow("second type") << 1 << QStringLiteral("pdf");
    QTest::newRow("all files keep the last") << 2 << QStringLiteral("png");
}

void TestDialogs::chosen_type_gives_the_default_suffix()
{
    QFETCH(int, chosen);
    QFETCH(QString, suffix);
    QString seen;
    bool found = false;
    // The dialog runs modally: it is driven from the event loop it spins.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* types = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
        found = types != nullptr;
        if (types) {
            types->setCurrentIndex(chosen);
            emit types->activated(chosen);  // as a choice by the user
            emit types->textActivated(types->currentText());
            seen = dialog->defaultSuffix();
        }
        if (dialog) dialog->reject();
    });
    const QString path = ask_save_file_name(
        nullptr, {QStringLiteral("png"),
                  {QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("Все файлы (*.*)")},
                  QStringLiteral("x.png")});
    QVERIFY(found);
    QCOMPARE(path, QString());
    QCOMPARE(seen, suffix);
}

void TestDialogs::each_kind_of_file_keeps_its_last_folder()
{
    QList<SaveDialogRequest> seen;
    QString answer;
    set_save_dialog_hook([&](const SaveDialogRequest& request) {
        seen.append(request);
        return answer;
    });
    auto ask = [&](const QString& suffix) {
        return ask_save_file_name(nullptr, {suffix, {QStringLiteral("Все файлы (*.*)")}, QStringLiteral("a.") + suffix});
    };
    QTemporaryDir first, second;

    answer = first.filePath(QStringLiteral("walk.tst"));
    QCOMPARE(ask(QStringLiteral("tst")), answer);
    QCOMPARE(seen.last().start_folder, QString());  // nothing chosen yet
    answer.clear();                                  // cancelled: the folder stays
    QCOMPARE(ask(QStringLiteral("tst")), QString());
    QCOMPARE(seen.last().start_folder, QDir(first.path()).absolutePath());
    answer = second.filePath(QStringLiteral("sub/other.tst"));
    ask(QStringLiteral("tst"));
    QCOMPARE(seen.last().start_folder, QDir(first.path()).absolutePath());
    ask(QStringLiteral("tst"));
    QCOMPARE(seen.last().start_folder, QDir(second.path()).absolutePath() + QStringLiteral("/sub"));
    // Another kind of file starts where the dialog starts by itself.
    ask(QStringLiteral("tsv"));
    QCOMPARE(seen.last().start_folder, QString());
}

void TestDialogs::the_real_dialog_opens_in_the_remembered_folder()
{
    QTemporaryDir folder;
    const QString chosen = QDir(folder.path()).absoluteFilePath(QStringLiteral("history.dlg"));
    QString opened_in;
    // Answers the modal dialog from inside its own event loop, as the user would.
    auto answer = [&](bool accept) {
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            opened_in = dialog->directory().absolutePath();
            if (accept) {
                dialog->selectFile(chosen);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
    };
    const SaveDialogRequest request{QStringLiteral("dlg"), {QStringLiteral("Все файлы (*.*)")}, QStringLiteral("x.dlg")};
    answer(true);
    QCOMPARE(ask_save_file_name(nullptr, request), chosen);
    answer(false);
    QCOMPARE(ask_save_file_name(nullptr, request), QString());
    QCOMPARE(opened_in, QDir(folder.path()).absolutePath());
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
