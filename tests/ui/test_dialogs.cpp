// The real save dialog behind the seam: the type chosen decides the extension of a bare name.
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void chosen_type_gives_the_default_suffix_data();
    void chosen_type_gives_the_default_suffix();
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

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
