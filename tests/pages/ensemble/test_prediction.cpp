// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Predict first in the ensemble window: no run without a prediction; from the start of a run the
// exact line, the exact D and the measured D are hidden (the line has no data and no legend entry,
// the box names neither number) until "Показать ответ", which shows prediction, measurement and
// exact value side by side with the prediction's error; a lesson's locks outlast a run.
#include "charts/analysis/analysis_chart.h"
#include "charts/ensemble/ensemble_msd_chart.h"
#include "charts/ensemble/ensemble_paths_chart.h"
#include "charts/ensemble/x_histogram_chart.h"
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "pages/ensemble/ensemble_window.h"
#include "support/chart_probes.h"
#include "support/page_fixture.h"
#include "walk/laws/speed_moments.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

EnsembleSettings brownian_2d()
{
    EnsembleSettings base;
    base.mode = MovementMode::BROWNIAN_2DD;
    base.dimension = 2;
    base.dt = 0.1;
    return base;
}

void run_to_end(EnsembleWindow& window)
{
    QSignalSpy finished(&window, &EnsembleWindow::run_finished);
    QTest::mouseClick(window.button(EnsembleWindow::Button::RUN), Qt::LeftButton);
    QVERIFY(window.running());
    QVERIFY(finished.wait(60000));
}

}  // namespace

Q_DECLARE_METATYPE(EnsembleConditions)

class PredictionTest : public QObject {
    Q_OBJECT
    DialogRecorder dialogs;

private slots:
    void init()
    {
        dialogs.clear();
        dialogs.install();
    }
    void cleanup()
    {
        set_message_hook(nullptr);
        set_save_dialog_hook(nullptr);
    }

    void off_by_default_and_nothing_hidden()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        QVERIFY(!window.predict_first());
        QVERIFY(!window.button(EnsembleWindow::Button::REVEAL)->isVisible());
        window.set_walkers(100);
        window.set_steps(100);
        window.set_seed_text("7");
        run_to_end(window);
        QVERIFY(window.msd_chart()->theory_line()->visible());
        QVERIFY(window.result_text().contains("D точное"));
    }

    void empty_or_wrong_prediction_refuses_the_run_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("a word") << "много";
        QTest::newRow("negative") << "-0,1";
    }
    void empty_or_wrong_prediction_refuses_the_run()
    {
        QFETCH(QString, text);
        EnsembleWindow window(nullptr, brownian_2d());
        window.set_predict_first(true);
        window.set_prediction_text(text);
        QTest::mouseClick(window.button(EnsembleWindow::Button::RUN), Qt::LeftButton);
        QVERIFY(!window.running());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.contains("Запишите прогноз D"));
        QVERIFY(!window.answer_hidden());
    }

    // The reveal: hidden during the run and after it, shown at the press, hidden again by the next
    // run; the table, which holds the exact expectation, may be saved only after the reveal.
    void hides_until_the_reveal()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        window.show();
        window.set_predict_first(true);
        window.set_prediction_text(" 0,05 ");
        window.set_walkers(1000);
        window.set_steps(100);
        window.set_seed_text("11");
        run_to_end(window);
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(window.answer_hidden());
        EnsembleMsdChart& chart = *window.msd_chart();
        QVERIFY(!chart.theory_line()->visible());
        QCOMPARE(chart.theory_line()->data()->size(), 0);
        QVERIFY(!legend_texts(chart.figure()).contains("Теория"));
        QCPGraph* exact_average = window.time_average_chart()->graph(EnsembleWindow::exact_series);
        QVERIFY(!exact_average->visible());
        QCOMPARE(exact_average->data()->size(), 0);
        const int averages_legend = legend_texts(window.time_average_chart()->figure()).size();
        const QString hidden = window.result_text();
        QVERIFY2(hidden.contains("Ваш прогноз: D = 0.0500"), qPrintable(hidden));
        QVERIFY2(!hidden.contains("Наклон") && !hidden.contains("D точное") && !hidden.contains("95 %"),
                 qPrintable(hidden));
        QVERIFY(!window.can_save());
        QVERIFY(window.button(EnsembleWindow::Button::REVEAL)->isEnabled());

        QTest::mouseClick(window.button(EnsembleWindow::Button::REVEAL), Qt::LeftButton);
        QVERIFY(!window.answer_hidden());
        QVERIFY(chart.theory_line()->visible());
        QCOMPARE(chart.theory_line()->data()->size(), 100);
        QVERIFY(legend_texts(chart.figure()).contains("Теория"));
        QVERIFY(exact_average->visible() && exact_average->data()->size() > 0);
        QCOMPARE(legend_texts(window.time_average_chart()->figure()).size(), averages_legend + 1);
        // 2D viscous friction: ⟨v²⟩ = 2, so D = ⟨v²⟩ dt / 4 = 0.05 and the prediction is exact.
        const double exact = exact_diffusion(window.statistics().expected_v2(), 0.1, 2);
        QCOMPARE(exact, 0.05);
        const QString shown = window.result_text();
        QVERIFY2(shown.contains("Прогноз: 0.0500 │ измерено: ") && shown.contains("│ точное: 0.0500"),
                 qPrintable(shown));
        QVERIFY2(shown.contains("Ошибка прогноза: +0.0 %"), qPrintable(shown));
        QVERIFY(window.can_save());
        QVERIFY(!window.button(EnsembleWindow::Button::REVEAL)->isEnabled());

        window.set_prediction_text("0,1");
        run_to_end(window);
        QVERIFY(window.answer_hidden());
        QVERIFY(!chart.theory_line()->visible());
        QTest::mouseClick(window.button(EnsembleWindow::Button::REVEAL), Qt::LeftButton);
        QVERIFY2(window.result_text().contains("Ошибка прогноза: +100.0 %"), qPrintable(window.result_text()));
    }

    // Switching the prediction off while an answer is hidden shows it: nothing stays hidden with
    // no way to reveal it.
    void switching_off_reveals()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        window.set_predict_first(true);
        window.set_prediction_text("1");
        window.set_walkers(100);
        window.set_steps(100);
        run_to_end(window);
        QVERIFY(window.answer_hidden());
        window.set_predict_first(false);
        QVERIFY(!window.answer_hidden());
        QVERIFY(window.msd_chart()->theory_line()->visible());
    }

    void nothing_leaves_before_the_reveal_data()
    {
        QTest::addColumn<EnsembleConditions>("conditions");
        QTest::newRow("free walk") << EnsembleConditions{};
        EnsembleConditions sphere;
        sphere.absorbing_radius = 5.0;
        QTest::newRow("sphere") << sphere;
        EnsembleConditions drift;
        drift.drift = 0.5;
        QTest::newRow("drift") << drift;
    }
    // While the answer is hidden nothing leaves the window: not the table (its button, or the mean
    // square's menu), not any chart's CSV, picture or copy; each refusal says why. After the reveal
    // the button and the mean square's menu save the same table, the theory's column in it.
    void nothing_leaves_before_the_reveal()
    {
        QFETCH(EnsembleConditions, conditions);
        EnsembleWindow window(nullptr, brownian_2d());
        window.show();
        window.set_conditions(conditions);
        window.set_predict_first(true);
        window.set_prediction_text("0,05");
        window.set_walkers(100);
        window.set_steps(100);
        window.set_seed_text("3");
        run_to_end(window);
        QVERIFY(window.answer_hidden());
        QTemporaryDir dir;
        dialogs.save_answer = dir.filePath("out.csv");
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        const QList<ChartFigure*> figures = {window.msd_figure(), &window.x_histogram_chart()->figure(),
                                             &window.paths_chart()->figure(), &window.time_average_chart()->figure(),
                                             window.first_passage_figure()};
        QVERIFY(!window.can_save());
        window.save_table();
        for (ChartFigure* figure : figures) {
            ChartMenu* menu = chart_menu_of(figure);
            QVERIFY(menu);
            menu->save_data();
            menu->save_picture();
            menu->copy_picture();
            emit menu->menu()->aboutToShow();
            for (QAction* action : menu->menu()->actions()) QVERIFY(!action->isEnabled());
        }
        QVERIFY(dialogs.save_requests.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("прежнее"));
        QCOMPARE(dialogs.messages.size(), 1 + 3 * figures.size());
        for (const ShownMessage& message : dialogs.messages)
            QVERIFY2(message.text.contains("«Показать ответ»"), qPrintable(message.text));

        QTest::mouseClick(window.button(EnsembleWindow::Button::REVEAL), Qt::LeftButton);
        QVERIFY(window.can_save());
        dialogs.save_answer = dir.filePath("button.csv");
        QTest::mouseClick(window.button(EnsembleWindow::Button::SAVE), Qt::LeftButton);
        dialogs.save_answer = dir.filePath("menu.csv");
        chart_menu_of(window.msd_figure())->save_data();
        QFile button(dir.filePath("button.csv")), menu(dir.filePath("menu.csv"));
        QVERIFY(button.open(QIODevice::ReadOnly) && menu.open(QIODevice::ReadOnly));
        const QByteArray table = button.readAll();
        QCOMPARE(menu.readAll(), table);
        const QList<QByteArray> lines = table.split('\n');
        QVERIFY(lines.value(1).contains("expected_r2"));
        // The free walk's and the drift's theory are in the table's fourth column from the first row.
        if (!conditions.has_absorbing_sphere()) QVERIFY(!lines.value(2).split(',').value(3).isEmpty());
    }

    void a_lesson_sets_and_locks_the_choices()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        Lesson lesson;
        lesson.title = "Т";
        lesson.walkers = 100;
        lesson.steps = 100;
        lesson.seed = 18446744073709551615ull;
        lesson.predict_first = true;
        lesson.locked = {LessonField::SEED, LessonField::PREDICT_FIRST};
        window.apply_lesson(lesson);
        QCOMPARE(window.walkers_text(), QStringLiteral("100"));
        QCOMPARE(window.steps_text(), QStringLiteral("100"));
        QCOMPARE(window.seed_text(), QStringLiteral("18446744073709551615"));
        QVERIFY(window.predict_first());
        QVERIFY(!window.button(EnsembleWindow::Button::NEW_SEED)->isEnabled());
        window.set_prediction_text("0,05");
        run_to_end(window);
        QTest::mouseClick(window.button(EnsembleWindow::Button::REVEAL), Qt::LeftButton);
        // After the run and the reveal: the seed and the switch stay locked, the rest is free.
        QVERIFY(!window.button(EnsembleWindow::Button::NEW_SEED)->isEnabled());
        for (QCheckBox* check : window.findChildren<QCheckBox*>())
            if (check->text() == "Сначала прогноз") QVERIFY(!check->isEnabled());
        for (QComboBox* combo : window.findChildren<QComboBox*>()) QVERIFY(combo->isEnabled());
        QCOMPARE(window.statistics().walkers(), std::uint64_t(100));
    }
};

QTEST_MAIN(PredictionTest)
#include "test_prediction.moc"
