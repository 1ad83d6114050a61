// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real save dialog behind the seam: the type chosen decides the extension of a bare name, and
// the dialog starts in the folder last used for the same kind of file. Questions: what the hooks
// record and answer, and the real box's "Да" and "Нет".
#include "support/settings_fixture.h"
#include "ui/app_settings.h"
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        set_save_dialog_hook({});
        set_message_hook({});
        set_question_hook({});
    }
    void chosen_type_gives_the_default_suffix_data();
    void chosen_type_gives_the_default_suffix();
    void each_kind_of_file_keeps_its_last_folder();
    void the_real_dialog_opens_in_the_remembered_folder();
    void a_question_goes_to_the_hooks();
    void the_real_question_box_data();
    void the_real_question_box();
    void the_real_about_box_opens_its_document();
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
    const QString path = ask_save_file_name(nullptr, {QStringLiteral("png"),
                                                      {QStringLiteral("PNG (*.png)"), QStringLiteral("PDF (*.pdf)"),
                                                       QStringLiteral("Все файлы (*.*)")},
                                                      QStringLiteral("x.png")});
    QVERIFY(found);
    QCOMPARE(path, QString());
    QCOMPARE(seen, suffix);
}

void TestDialogs::each_kind_of_file_keeps_its_last_folder()
{
    ScratchSettings settings;
    QList<SaveDialogRequest> seen;
    QString answer;
    set_save_dialog_hook([&](const SaveDialogRequest& request) {
        seen.append(request);
        return answer;
    });
    auto ask = [&](const QString& suffix) {
        return ask_save_file_name(nullptr,
                                  {suffix, {QStringLiteral("Все файлы (*.*)")}, QStringLiteral("a.") + suffix});
    };
    QTemporaryDir first, second;

    answer = first.filePath(QStringLiteral("walk.tst"));
    QCOMPARE(ask(QStringLiteral("tst")), answer);
    QCOMPARE(seen.last().start_folder, QString());  // nothing chosen yet
    answer.clear();                                 // cancelled: the folder stays
    QCOMPARE(ask(QStringLiteral("tst")), QString());
    QCOMPARE(seen.last().start_folder, QDir(first.path()).absolutePath());
    // Kept in the settings file, for the next run.
    QCOMPARE(AppSettings().last_folder(QStringLiteral("tst")), QDir(first.path()).absolutePath());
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
    ScratchSettings settings;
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
    const SaveDialogRequest request{QStringLiteral("dlg"),
                                    {QStringLiteral("Все файлы (*.*)")},
                                    QStringLiteral("x.dlg")};
    answer(true);
    QCOMPARE(ask_save_file_name(nullptr, request), chosen);
    answer(false);
    QCOMPARE(ask_save_file_name(nullptr, request), QString());
    QCOMPARE(opened_in, QDir(folder.path()).absolutePath());
}

void TestDialogs::a_question_goes_to_the_hooks()
{
    QList<ShownMessage> recorded;
    set_message_hook([&](const ShownMessage& m) { recorded << m; });
    // Recorded like every box, and answered "Нет": nothing a test did not ask for happens.
    QVERIFY(!ask_question(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Открыть?")));
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded[0].kind, MessageKind::QUESTION);
    QCOMPARE(recorded[0].title, QStringLiteral("Вопрос"));
    QCOMPARE(recorded[0].text, QStringLiteral("Открыть?"));
    // A question hook answers in its place.
    QList<ShownMessage> asked;
    set_question_hook([&](const ShownMessage& m) {
        asked << m;
        return true;
    });
    QVERIFY(ask_question(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Ещё раз?")));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Ещё раз?"));
    QCOMPARE(recorded.size(), 1);
}

void TestDialogs::the_real_question_box_data()
{
    QTest::addColumn<int>("press");  // a QMessageBox button, or 0 for Esc
    QTest::addColumn<bool>("answer");
    QTest::newRow("Да") << int(QMessageBox::Yes) << true;
    QTest::newRow("Нет") << int(QMessageBox::No) << false;
    QTest::newRow("Esc") << 0 << false;
    QTest::newRow("Enter takes the default, Нет") << -1 << false;
}

void TestDialogs::the_real_question_box()
{
    QFETCH(int, press);
    QFETCH(bool, answer);
    QString seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = box->text();
        if (press > 0) box->button(QMessageBox::StandardButton(press))->click();
        else QTest::keyClick(box, press == 0 ? Qt::Key_Escape : Qt::Key_Return);
    });
    QCOMPARE(ask_question(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Открыть ссылку?")), answer);
    QCOMPARE(seen, QStringLiteral("Открыть ссылку?"));
}

void TestDialogs::the_real_about_box_opens_its_document()
{
    const AboutBox about{QStringLiteral("О программе"), QStringLiteral("Скиталия 9.9.9\nЛицензия: ..."),
                         QStringLiteral("Текст лицензии"), QStringLiteral("Лицензия"),
                         QStringLiteral("   GNU GENERAL PUBLIC LICENSE\n  Version 3, 29 June 2007\n")};
    QString box_text, document_text;
    bool document_read_only = false;
    // The box's button opens the document's own modal window, which "Закрыть" closes; Esc then closes
    // the box. Each step runs inside the modal loop that the one before it started.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box && box->objectName() == QStringLiteral("about_box"));
        for (const QLabel* label : box->findChildren<QLabel*>()) box_text += label->text();
        QTimer::singleShot(0, [&, box] {
            QWidget* document = QApplication::activeModalWidget();
            QVERIFY(document && document->objectName() == QStringLiteral("about_document"));
            if (auto* view = document->findChild<QPlainTextEdit*>()) {
                document_text = view->toPlainText();
                document_read_only = view->isReadOnly();
            }
            for (QAbstractButton* button : document->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("Закрыть")) button->click();
            QTimer::singleShot(0, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        });
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Текст лицензии")) button->click();
    });
    show_about_box(nullptr, about);
    QCOMPARE(box_text, about.text);
    // Shown as it is: leading spaces and line breaks kept.
    QCOMPARE(document_text, about.document);
    QVERIFY(document_read_only);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
