// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening a lesson in the running program: from the start page's button through the open dialog,
// the simulation page takes the set-up and locks, the question is shown, an ensemble window opened
// afterwards takes its part; a damaged file changes nothing and says why.
#include "app/main_app.h"
#include "pages/ensemble/ensemble_window.h"
#include "pages/lesson_files.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/simulation_page.h"
#include "pages/start_page.h"
#include "support/app_test_support.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

#include <QComboBox>
#include <QPointer>
#include <QSlider>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

// Each test builds its own MainApp under a bare QWidget, and the dialogs it raises are answered by
// hooks that init installs and cleanup removes. The hooks read the answer fields only when a
// dialog is asked for, so a test assigns open_answer, save_answer or form_answer before the step
// that raises it. What was shown is then judged from messages and save_dialogs. Two tests go from
// a file to the page; the third goes from the ensemble window to a file and compares the whole
// Lesson read back.
class LessonOpeningTest : public QObject {
    Q_OBJECT
    std::optional<ScratchWorkingDir> scratch;
    // Tests clear this once their set-up is done, so that a size of 1 counts only the step under
    // test.
    QList<ShownMessage> messages;
    QString open_answer;
    QString save_answer;
    std::optional<FormAnswer> form_answer;
    // Counts the hook's calls, which shows that no file dialog came up at all; save_answer alone
    // could not tell.
    int save_dialogs = 0;

private slots:
    void init()
    {
        scratch.emplace();
        messages.clear();
        // The window is sized from the screen, so a fixed size keeps the result the same on any
        // display.
        set_screen_size_override(QSize(1920, 1080));
        set_message_hook([this](const ShownMessage& m) { messages.append(m); });
        set_open_dialog_hook([this](const SaveDialogRequest&) { return open_answer; });
        set_save_dialog_hook([this](const SaveDialogRequest&) {
            ++save_dialogs;
            return save_answer;
        });
        set_form_hook([this](const FormRequest&) { return form_answer; });
        // QtTest runs all test functions on one object, so the count must start again here. The
        // answer fields are not reset: a test assigns those it needs.
        save_dialogs = 0;
    }
    void cleanup()
    {
        // The hooks hold this, so none may stay installed once the test object is gone.
        set_message_hook(nullptr);
        set_open_dialog_hook(nullptr);
        set_save_dialog_hook(nullptr);
        set_form_hook(nullptr);
        set_screen_size_override(std::nullopt);
        scratch.reset();
    }

    void a_lesson_sets_up_the_page_and_the_ensemble()
    {
        QWidget root;
        MainApp app(&root);
        messages.clear();  // the theory page's own, without a document here
        auto* page = app.simulation_page();
        Lesson lesson;
        lesson.title = "Диффузия в 3D";
        lesson.question = "Каким будет D?";
        lesson.mode = MovementMode::BROWNIAN_3D;
        lesson.dt = 0.25;
        lesson.animation_speed = 3.0;
        lesson.bins = 12;
        lesson.walkers = 100;
        lesson.steps = 100;
        lesson.seed = 99;
        // dt is not in the set: its slider must stay enabled below, while those of the mode and
        // the bins are disabled.
        lesson.locked = {LessonField::MODE, LessonField::BINS, LessonField::WALKERS};
        open_answer = scratch->path("урок.json");
        // Success is an empty string, so a failed write stops the test here with the returned
        // text.
        QCOMPARE(write_lesson_file(open_answer, lesson), QString());

        // The hook answers the open dialog at once, so the lesson is already applied when the
        // click returns and nothing below has to wait.
        QTest::mouseClick(app.start_page()->lesson_button(), Qt::LeftButton);
        QCOMPARE(static_cast<QStackedLayout*>(app.container()->layout())->currentWidget(), page);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Диффузия в 3D"));
        QCOMPARE(messages[0].text, QStringLiteral("Каким будет D?"));
        QCOMPARE(page->walk().mode(), MovementMode::BROWNIAN_3D);
        QCOMPARE(page->walk().dimension(), 3);
        // The sliders hold whole thousandths: dt 0.25 stands as 250 and the speed 3.0 as 3000.
        QCOMPARE(page->panel()->dt_var->value(), 250);
        QCOMPARE(page->panel()->speed_var->value(), 3000);
        QCOMPARE(page->panel()->bin_var->value(), 12 * ControlPanel::bin_scale);
        QVERIFY(!page->panel()->mode_var->isEnabled());
        QVERIFY(!page->panel()->bin_var->isEnabled());
        QVERIFY(page->panel()->dt_var->isEnabled());

        // QPointer turns null if the window is destroyed elsewhere, so the delete at the end
        // cannot free it twice.
        QPointer<EnsembleWindow> window = qobject_cast<EnsembleWindow*>(page->open_ensemble_window());
        QVERIFY(window);
        QCOMPARE(window->walkers_text(), QStringLiteral("100"));
        QCOMPARE(window->steps_text(), QStringLiteral("100"));
        QCOMPARE(window->seed_text(), QStringLiteral("99"));
        delete window;
    }

    void a_damaged_lesson_changes_nothing()
    {
        QWidget root;
        MainApp app(&root);
        messages.clear();  // the theory page's own, without a document here
        auto* page = app.simulation_page();
        // Taken from the fresh page rather than written as constants, so the test does not depend
        // on the defaults.
        const MovementMode mode_before = page->walk().mode();
        const int dt_before = page->panel()->dt_var->value();
        open_answer = scratch->path("плохой.json");
        QFile file(open_answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Well-formed JSON with a mode and a dt of 5. The message is expected to name dt, so the
        // mode read beside it must not reach the page either.
        file.write(R"({"format": "skitaliya-lesson", "version": 1, "title": "Т", "mode": "Мышь", "dt": 5})");
        // Closing flushes QFile's buffer; open_lesson would otherwise read a file not yet written
        // out.
        file.close();

        QVERIFY(!app.open_lesson(open_answer));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, MessageKind::ERROR);
        QVERIFY2(messages[0].text.contains("поле «dt»") && messages[0].text.contains("ничего не изменено"),
                 qPrintable(messages[0].text));
        QVERIFY(!app.lesson());
        QCOMPARE(page->walk().mode(), mode_before);
        QCOMPARE(page->panel()->dt_var->value(), dt_before);
        QCOMPARE(static_cast<QStackedLayout*>(app.container()->layout())->currentWidget(), app.page(PageId::START));
    }

    // The teacher's way: the page's set-up and the window's choices saved as a lesson, which reads
    // back to the same; a lesson without a title is refused before any dialog.
    void the_ensemble_window_saves_a_lesson()
    {
        QWidget root;
        MainApp app(&root);
        auto* page = app.simulation_page();
        // Slider units again: 200 must come back from the file as dt 0.2, and 20 * bin_scale as 20
        // bins.
        page->panel()->dt_var->setValue(200);
        page->panel()->bin_var->setValue(20 * ControlPanel::bin_scale);
        QPointer<EnsembleWindow> window = qobject_cast<EnsembleWindow*>(page->open_ensemble_window());
        QVERIFY(window);
        // isVisibleTo asks whether the button would show once the window does, so the window need
        // not be on screen.
        QVERIFY(window->button(EnsembleWindow::Button::SAVE_LESSON)->isVisibleTo(window));
        window->set_walkers(10000);
        window->set_steps(100);
        // Above the signed 64-bit limit of 9223372036854775807 but within the unsigned one, and
        // too long for a double to hold exactly: the seed must travel as an unsigned integer all
        // the way.
        window->set_seed_text("12345678901234567890");
        window->set_predict_first(true);
        messages.clear();

        // A single space counts as no title.
        form_answer = FormAnswer{" ", "Вопрос", false};
        QTest::mouseClick(window->button(EnsembleWindow::Button::SAVE_LESSON), Qt::LeftButton);
        QCOMPARE(save_dialogs, 0);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].text.startsWith("поле «title»"), qPrintable(messages[0].text));

        save_answer = scratch->path("задание.json");
        form_answer = FormAnswer{"Диффузия", "Каким будет D?", true};
        QTest::mouseClick(window->button(EnsembleWindow::Button::SAVE_LESSON), Qt::LeftButton);
        QCOMPARE(save_dialogs, 1);
        // Still the message from the refused try: the list was not cleared, so the successful save
        // has shown none.
        QCOMPARE(messages.size(), 1);
        const LessonFileRead read = read_lesson_file(save_answer);
        // A failed comparison leaves the test here, before read.lesson is dereferenced below.
        QCOMPARE(read.error, QString());
        Lesson expected;
        expected.title = "Диффузия";
        expected.question = "Каким будет D?";
        expected.mode = page->walk().mode();
        expected.dt = 0.2;
        expected.bins = 20;
        expected.walkers = 10000;
        expected.steps = 100;
        expected.seed = 12345678901234567890ull;
        expected.predict_first = true;
        // Relies on the LessonField values running from 0 to lesson_field_count - 1.
        for (int field = 0; field < lesson_field_count; ++field) expected.locked.insert(LessonField(field));
        // The whole struct is compared, so what is not set above, such as animation_speed, must
        // come back equal to a default Lesson's.
        QVERIFY(*read.lesson == expected);
        delete window;
    }
};

QTEST_MAIN(LessonOpeningTest)
#include "test_lesson_opening.moc"
