// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Page shortcuts and Enter on buttons, driven by key events through the window system on real
// widgets: focus anywhere but a text field, hidden pages, modal boxes.
#include "ui/keyboard.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window holding two stacked pages; the first has a button, a text field and a Space shortcut.
struct Pages {
    QStackedWidget stack;
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    QPushButton* start = new QPushButton(QStringLiteral("▶️ Старт"), first);
    QPushButton* other = new QPushButton(QStringLiteral("🔄 Сброс"), first);
    QLineEdit* field = new QLineEdit(first);
    int fired = 0;
    int second_fired = 0;

    Pages()
    {
        auto* layout = new QVBoxLayout(first);
        layout->addWidget(start);
        layout->addWidget(other);
        layout->addWidget(field);
        stack.addWidget(first);
        stack.addWidget(second);
        install_page_shortcuts(first,
                               {{{QKeySequence(Qt::Key_Space)}, QStringLiteral("Пробел"), start, [this] { ++fired; }}});
        install_page_shortcuts(second,
                               {{{QKeySequence(Qt::Key_Space)}, QString(), nullptr, [this] { ++second_fired; }}});
        stack.show();
        stack.activateWindow();
    }
    // A key as the window system delivers it: to the active window's focus widget, and not to a
    // window that a modal box blocks.
    void press(Qt::Key key)
    {
        QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : stack.windowHandle();
        QTest::keyClick(target, key);
    }
};

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void shortcut_fires_whatever_button_has_focus();
    void text_field_keeps_its_space();
    void hidden_page_stays_quiet();
    void disabled_button_does_nothing();
    void no_shortcut_while_a_modal_box_is_open();
    void enter_clicks_the_focused_button();
};

void TestKeyboard::shortcut_fires_whatever_button_has_focus()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    QCOMPARE(pages.start->toolTip(), QStringLiteral("Пробел"));
    int other_clicked = 0;
    QObject::connect(pages.other, &QPushButton::clicked, [&] { ++other_clicked; });
    pages.other->setFocus();
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 1);
    QCOMPARE(other_clicked, 0);  // the shortcut, not the focused button's own Space
    pages.stack.setFocus();
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 2);
}

void TestKeyboard::text_field_keeps_its_space()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    pages.field->setFocus();
    pages.press(Qt::Key_A);
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 0);
    QCOMPARE(pages.field->text(), QStringLiteral("a "));
}

void TestKeyboard::hidden_page_stays_quiet()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    pages.stack.setCurrentIndex(1);
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 0);
    QCOMPARE(pages.second_fired, 1);
}

void TestKeyboard::disabled_button_does_nothing()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    pages.start->setEnabled(false);
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 0);
}

void TestKeyboard::no_shortcut_while_a_modal_box_is_open()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    pages.other->setFocus();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Успех"), QStringLiteral("…"), QMessageBox::Ok,
                    &pages.stack);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Keys reach the box, whichever window they are aimed at.
    QTest::keyClick(pages.stack.windowHandle(), Qt::Key_Space);
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 0);
    box.close();
    pages.stack.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    pages.press(Qt::Key_Space);
    QCOMPARE(pages.fired, 1);
}

void TestKeyboard::enter_clicks_the_focused_button()
{
    Pages pages;
    QVERIFY(QTest::qWaitForWindowActive(&pages.stack));
    click_on_enter(pages.other);
    int clicked = 0;
    QObject::connect(pages.other, &QPushButton::clicked, [&] { ++clicked; });
    pages.other->setFocus();
    pages.press(Qt::Key_Return);
    pages.press(Qt::Key_Enter);
    QCOMPARE(clicked, 2);
    pages.other->setEnabled(false);
    pages.press(Qt::Key_Return);
    QCOMPARE(clicked, 2);
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
