// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts come in Russian once the translations are installed.
#include "ui/language.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standard_buttons_are_russian_data();
    void standard_buttons_are_russian();
};

void TestLanguage::initTestCase()
{
    QVERIFY2(install_russian_qt_translations(*QCoreApplication::instance()),
             "Qt's Russian translations (qt6-translations-l10n) are not installed");
}

void TestLanguage::standard_buttons_are_russian_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // The buttons of the save dialog, its overwrite question and the message boxes.
    QTest::newRow("save") << int(QDialogButtonBox::Save) << "Сохранить";
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Отмена";
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "Да";
    QTest::newRow("no") << int(QDialogButtonBox::No) << "Нет";
}

void TestLanguage::standard_buttons_are_russian()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text().remove(QLatin1Char('&')), text);
}

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
