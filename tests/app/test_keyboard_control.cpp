// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Keyboard control of the whole window, with keys delivered as the window system delivers them
// (to the active window's focus widget, never to a window a modal box blocks): the start page's
// buttons by Tab and Enter, the theory page's stepping keys, the simulation page's Space, Ctrl+R,
// Ctrl+E and Esc, the authors page's Esc, and the tooltips that name the keys.
#include "app/main_app.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/export_name_window.h"
#include "pages/simulation/simulation_page.h"
#include "pages/theory/theory_page.h"
#include "support/app_test_support.h"
#include "ui/screen.h"

#include <QPointer>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QSlider>
#include <QStackedLayout>
#include <QtTest>

namespace {

void write_document(const QString& path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.drawText(QPointF(100, 100), QString::number(i + 1));
    }
}

}  // namespace

class KeyboardControlTest : public QObject {
    Q_OBJECT
    std::optional<ScratchWorkingDir> scratch;
    std::unique_ptr<QWidget> root;
    std::unique_ptr<MainApp> app;
    std::optional<MessageRecorder> messages;

    QWidget* front() const { return static_cast<QStackedLayout*>(app->container()->layout())->currentWidget(); }
    QString front_name() const { return front()->metaObject()->className(); }
    // A key as the user types it: to whichever window is active.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : root->windowHandle();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Makes `window` the one that takes the keys. The offscreen platform leaves a closed popup's
    // window focused, where a desktop gives the focus back to the window under it.
    static void activate(QWidget* window)
    {
        window->windowHandle()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    }
    SimulationPage* simulation() const { return app->simulation_page(); }
    TheoryPage* theory() const { return app->theory_page(); }

    // The whole window, its theory document `theory_pages` long, shown and active.
    void open_app(int theory_pages)
    {
        app.reset();
        root.reset();
        scratch.emplace();
        QDir().mkpath(scratch->path("images"));
        write_document(scratch->path("images/theory.pdf"), theory_pages);
        root = std::make_unique<QWidget>();
        app = std::make_unique<MainApp>(root.get());
        root->show();
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

private slots:
    void init()
    {
        set_screen_size_override(QSize(1920, 1080));
        messages.emplace();
        open_app(5);
    }
    void cleanup()
    {
        app.reset();
        root.reset();
        messages.reset();
        scratch.reset();
        set_screen_size_override(std::nullopt);
    }

    void start_page_by_tab_and_enter()
    {
        QCOMPARE(front_name(), QStringLiteral("StartPage"));
        const QStringList order{QStringLiteral("Демонстрация"), QStringLiteral("Теория"), QStringLiteral("Авторы"),
                                QStringLiteral("Выход")};
        // The window's first control has the focus; Tab goes down the buttons and round again.
        for (int i = 0; i <= order.size(); ++i) {
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QVERIFY(focused);
            QCOMPARE(focused->text(), order[i % order.size()]);
            press(Qt::Key_Tab);
        }
        press(Qt::Key_Backtab);
        press(Qt::Key_Return);  // "Демонстрация", back at the top
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
        press(Qt::Key_Escape);
        QCOMPARE(front_name(), QStringLiteral("StartPage"));
        front()->setFocus();
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Return);  // "Авторы"
        QCOMPARE(front_name(), QStringLiteral("AuthorsPage"));
        QCOMPARE(find_by_text<QPushButton>(front(), QStringLiteral("Назад"))->toolTip(), QStringLiteral("Esc"));
        press(Qt::Key_Escape);
        QCOMPARE(front_name(), QStringLiteral("StartPage"));

        front()->setFocus();
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Enter);  // "Теория", by the keypad's Enter
        QCOMPARE(front_name(), QStringLiteral("TheoryPage"));
    }

    void theory_page_steps_by_keys()
    {
        app->show_page(PageId::THEORY);
        TheoryPage* page = theory();
        QCOMPARE(page->next_button()->toolTip(), QStringLiteral("→ / PageDown"));
        QCOMPARE(page->prev_button()->toolTip(), QStringLiteral("← / PageUp"));
        QCOMPARE(find_by_text<QPushButton>(page, QStringLiteral("🔙 Назад в меню"))->toolTip(), QStringLiteral("Esc"));
        const QList<std::pair<int, QString>> steps{
            {Qt::Key_Right, QStringLiteral("Стр. 3 - 4 из 5")},  {Qt::Key_PageDown, QStringLiteral("Стр. 5 из 5")},
            {Qt::Key_Right, QStringLiteral("Стр. 5 из 5")},      {Qt::Key_Left, QStringLiteral("Стр. 3 - 4 из 5")},
            {Qt::Key_PageUp, QStringLiteral("Стр. 1 - 2 из 5")}, {Qt::Key_Left, QStringLiteral("Стр. 1 - 2 из 5")},
            {Qt::Key_End, QStringLiteral("Стр. 5 из 5")},        {Qt::Key_Home, QStringLiteral("Стр. 1 - 2 из 5")},
        };
        for (const auto& [key, label] : steps) {
            press(key);
            QCOMPARE(page->page_label_text(), label);
        }
        press(Qt::Key_Escape);
        QCOMPARE(front_name(), QStringLiteral("StartPage"));
        // Keys of a page in the back do nothing.
        press(Qt::Key_End);
        QCOMPARE(page->page_label_text(), QStringLiteral("Стр. 1 - 2 из 5"));
    }

    void theory_end_key_with_an_even_page_count()
    {
        open_app(4);
        app->show_page(PageId::THEORY);
        press(Qt::Key_End);  // the spread that shows the last page
        QCOMPARE(theory()->page_label_text(), QStringLiteral("Стр. 3 - 4 из 4"));
        press(Qt::Key_Right);  // the stepping rules go on from there
        QCOMPARE(theory()->page_label_text(), QStringLiteral("Стр. 4 из 4"));
    }

    void simulation_page_keys()
    {
        app->show_page(PageId::SIMULATION);
        SimulationPage* page = simulation();
        ControlPanel* panel = page->panel();
        QCOMPARE(panel->start_btn->toolTip(), QStringLiteral("Пробел"));
        QCOMPARE(panel->reset_btn->toolTip(), QStringLiteral("Ctrl+R"));
        QCOMPARE(panel->export_history_btn->toolTip(), QStringLiteral("Ctrl+E"));
        QCOMPARE(panel->back_btn->toolTip(), QStringLiteral("Esc"));

        // Space starts and pauses whatever control has the focus.
        const QString dt_text = panel->dt_label->text();
        for (QWidget* focus : {static_cast<QWidget*>(panel->mode_var), static_cast<QWidget*>(panel->reset_btn),
                               static_cast<QWidget*>(panel->dt_var)}) {
            focus->setFocus();
            press(Qt::Key_Space);
            QVERIFY(page->running());
            QCOMPARE(panel->start_btn->text(), QStringLiteral("⏸️ Пауза"));
            press(Qt::Key_Space);
            QVERIFY(!page->running());
            QCOMPARE(panel->start_btn->text(), QStringLiteral("▶️ Старт"));
        }
        QVERIFY(page->walk().steps() >= 3);
        QCOMPARE(panel->dt_label->text(), dt_text);  // the slider did not take the key

        press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(page->walk().steps(), 0LL);

        press(Qt::Key_E, Qt::ControlModifier);  // nothing recorded: the warning alone
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown[0].title, QStringLiteral("Нет данных"));

        press(Qt::Key_Space);
        press(Qt::Key_Space);
        press(Qt::Key_E, Qt::ControlModifier);
        // The name window deletes itself once closed: the guard notices.
        QPointer<ExportNameWindow> name_window = root->findChild<ExportNameWindow*>();
        QVERIFY(name_window && name_window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(name_window));
        // While the modal name window is open the page's keys are the window's: Space types into
        // its entry, Esc cancels it and does not also leave the page.
        const long long steps = page->walk().steps();
        press(Qt::Key_Space);
        QVERIFY(!page->running());
        QCOMPARE(page->walk().steps(), steps);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!name_window || !name_window->isVisible());
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));

        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        press(Qt::Key_Escape);
        QCOMPARE(front_name(), QStringLiteral("StartPage"));
    }

    void no_page_key_while_a_message_box_is_open()
    {
        app->show_page(PageId::SIMULATION);
        SimulationPage* page = simulation();
        // A walk with steps, paused, so that a Ctrl+R getting through would show.
        page->toggle_simulation();
        page->simulation_step();
        page->toggle_simulation();
        QCOMPARE(page->walk().steps(), 2LL);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Правильно! 🎉"), QStringLiteral("…"), QMessageBox::Ok,
                        root.get());
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Typed at the box, and sent to the window behind it.
        press(Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(root->windowHandle(), Qt::Key_Space);
        QTest::keyClick(root->windowHandle(), Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(root->windowHandle(), Qt::Key_Escape);
        QVERIFY(!page->running());
        QCOMPARE(page->walk().steps(), 2LL);
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
    }

    // A key that a drop-down's list or another window took is theirs alone: Esc closes the list
    // (on the page, or in the ensemble window over it) and the page stays; keys typed in the
    // ensemble window, its seed field among them, never act on the page behind it.
    void keys_that_a_popup_or_another_window_took_stay_there()
    {
        app->show_page(PageId::SIMULATION);
        SimulationPage* page = simulation();
        page->panel()->mode_var->setFocus();
        page->panel()->mode_var->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
        activate(root.get());
        press(Qt::Key_Escape);  // the page's own Esc keeps its meaning
        QCOMPARE(front_name(), QStringLiteral("StartPage"));

        app->show_page(PageId::SIMULATION);
        QPointer<QWidget> ensemble = page->open_ensemble_window();
        QVERIFY(ensemble);
        activate(ensemble);
        QComboBox* walkers = ensemble->findChildren<QComboBox*>().value(0);
        QVERIFY(walkers);
        walkers->setFocus();
        walkers->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
        QVERIFY(ensemble && ensemble->isVisible());
        activate(ensemble);

        for (int key : {int(Qt::Key_Space), int(Qt::Key_Escape)}) {
            QLineEdit* seed = ensemble->findChild<QLineEdit*>();
            QVERIFY(seed);
            seed->setFocus();
            const QString typed = seed->text();
            press(key);
            QCOMPARE(seed->text(), key == Qt::Key_Space ? typed + QLatin1Char(' ') : typed);
            QVERIFY(!page->running());
            QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
            QVERIFY(ensemble);
            activate(ensemble);
        }
        press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(front_name(), QStringLiteral("SimulationPage"));
        if (ensemble) ensemble->close();
    }

    void disabled_export_button_ignores_its_key()
    {
        app->show_page(PageId::SIMULATION);
        SimulationPage* page = simulation();
        const int hard = page->panel()->mode_var->findText(QStringLiteral("Угадай распределение (сложный)"));
        page->panel()->mode_var->setCurrentIndex(hard);
        emit page->panel()->mode_var->activated(hard);
        QVERIFY(!page->panel()->export_history_btn->isEnabled());
        page->toggle_simulation();
        page->toggle_simulation();
        press(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!root->findChild<ExportNameWindow*>());
        QVERIFY(messages->shown.isEmpty());
    }
};

QTEST_MAIN(KeyboardControlTest)
#include "test_keyboard_control.moc"
