// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's "Условия": folded away and off by default; a combination without physics
// to compare with is refused with its message and no run; each condition's run shows its own
// theory (the walls' line, the first-passage chart, the drift-free displacement, the medians of
// Lévy flights) and hides it with the answer; its table carries the condition's columns; a lesson
// sets and locks the conditions; every row of the group takes what its condition accepts.
#include "charts/analysis/analysis_chart.h"
#include "charts/ensemble/ensemble_msd_chart.h"
#include "charts/ensemble/first_passage_chart.h"
#include "pages/ensemble/conditions_group.h"
#include "pages/ensemble/ensemble_window.h"
#include "support/chart_probes.h"
#include "support/page_fixture.h"
#include "walk/files/csv_writer.h"
#include "walk/files/ensemble_tables.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The walk that the window tests start from: two dimensions and a step of 0.1 s. The other fields
// keep their defaults, so a test differs from the next only by its conditions, walkers and steps.
EnsembleSettings brownian_2d()
{
    EnsembleSettings base;
    base.mode = MovementMode::BROWNIAN_2DD;
    base.dimension = 2;
    base.dt = 0.1;
    return base;
}

// Sets the run's size, starts it with the RUN button and waits for its end. Conditions and the
// prediction must be set beforehand. The seed is fixed, so the checks against theory meet the same
// random numbers each time. A failed check here returns only from this helper; the calling test
// goes on to its next line.
void run_to_end(EnsembleWindow& window, int walkers, int steps)
{
    window.set_walkers(std::uint64_t(walkers));
    window.set_steps(steps);
    window.set_seed_text("5");
    // The spy is made before the click, so that the end of even a very short run is counted.
    QSignalSpy finished(&window, &EnsembleWindow::run_finished);
    QTest::mouseClick(window.button(EnsembleWindow::Button::RUN), Qt::LeftButton);
    // A refused run is caught here at once instead of after the 60 s wait.
    QVERIFY(window.running());
    QVERIFY(finished.wait(60000));
}

// Collects the ensemble's table in a string, with no file or dialog. The sink refers to `text`,
// which is declared first and so outlives the writer; finish() comes before the text is returned.
std::string table_of(const EnsembleWindow& window)
{
    std::string text;
    CsvWriter csv([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    write_ensemble_table(window.statistics(), window.theory(), csv);
    csv.finish();
    return text;
}

}  // namespace

// Each window test builds its own window directly from settings, without the page, so no choice
// carries over between tests. Only the dialog recorder is shared. Qt Test calls init() and
// cleanup() around every test function and every data row.
class EnsembleConditionsTest : public QObject {
    Q_OBJECT
    DialogRecorder dialogs;

private slots:
    void init()
    {
        // Messages of an earlier test would spoil the exact count of one that the refusal test
        // expects.
        dialogs.clear();
        dialogs.install();
    }
    void cleanup()
    {
        set_message_hook(nullptr);
        set_save_dialog_hook(nullptr);
    }

    void off_and_folded_by_default()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        ConditionsGroup* group = window.conditions_group();
        QVERIFY(!group->expanded());
        QVERIFY(!group->conditions().any());
        QCOMPARE(group->summary(), QStringLiteral("без условий"));
        QVERIFY(!window.first_passage_figure()->isVisibleTo(&window));
    }

    void a_refused_combination_does_not_run()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        EnsembleConditions c;
        // Walls alone and this sphere alone both run in the tests below; it is the pair that is
        // refused.
        c.wall = 10;
        c.absorbing_radius = 5;
        window.set_conditions(c);
        QTest::mouseClick(window.button(EnsembleWindow::Button::RUN), Qt::LeftButton);
        QVERIFY(!window.running());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].text.contains("Стенки и поглощающая сфера"), qPrintable(dialogs.messages[0].text));
        // The group starts folded and must be open now, with the refused values in sight.
        QVERIFY(window.conditions_group()->expanded());
    }

    void walls_show_their_line_and_plateau()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        EnsembleConditions c;
        c.wall = 3;
        window.set_conditions(c);
        run_to_end(window, 1000, 300);
        EnsembleMsdChart& chart = *window.msd_chart();
        QCOMPARE(chart.theory_line()->data()->size(), 300);
        QVERIFY(legend_texts(chart.figure()).contains("Теория: стенки (ряд континуума)"));
        // The plateau expected below is that of a uniform position between −L and L on each axis:
        // L²/3 per axis, so 2 · 3²/3 = 6 for L = 3 in the plane.
        const QString box = window.result_text();
        QVERIFY2(box.contains("Условия: стенки L = 3") && box.contains("плато ⟨r²⟩/s²: измерено") &&
                     box.contains("плато ⟨r²⟩/s² по теории: 6.000"),
                 qPrintable(box));
        const std::string table = table_of(window);
        // The line end right after expected_r2 shows that walls add no column of their own.
        QVERIFY(table.starts_with("t [с],mean_r2 [ед.²],standard_error [ед.²],expected_r2 [ед.²]\n"));
    }

    // The sphere: its chart in the time averages' place, its theory hidden with the answer, the
    // survival in the table.
    void the_sphere_has_its_chart_and_hides_it_with_the_answer()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        // isVisible() below is true only in a window that is itself shown; the tests that use
        // isVisibleTo() do without this.
        window.show();
        EnsembleConditions c;
        c.absorbing_radius = 5;
        window.set_conditions(c);
        window.set_predict_first(true);
        window.set_prediction_text("10");
        run_to_end(window, 1000, 200);
        QVERIFY(window.first_passage_figure()->isVisible());
        QVERIFY(!window.time_average_chart()->figure().isVisible());
        FirstPassageChart& chart = *window.first_passage_chart();
        QCOMPARE(chart.bars()->data()->size(), 50);
        // 200 steps and the start make 201 points.
        QCOMPARE(chart.survival()->data()->size(), 201);
        // Hidden theory must also hold no data, while the measured bars and survival are already
        // drawn.
        QVERIFY(!chart.density_line()->visible() && chart.density_line()->data()->isEmpty());
        QVERIFY(!chart.survival_line()->visible());
        QVERIFY2(window.result_text().contains("Ваш прогноз: ⟨min(T, t_конец)⟩ = 10"),
                 qPrintable(window.result_text()));
        // Revealing fills in the theory of the finished run; nothing is computed again by a second
        // run.
        QTest::mouseClick(window.button(EnsembleWindow::Button::REVEAL), Qt::LeftButton);
        QVERIFY(chart.density_line()->visible() && !chart.density_line()->data()->isEmpty());
        QVERIFY(legend_texts(window.first_passage_chart()->figure()).contains("Теория: S(t) →"));
        QVERIFY2(window.result_text().contains("Ещё блуждают:"), qPrintable(window.result_text()));
        QVERIFY(table_of(window).find("absorbed,surviving_fraction,expected_surviving_fraction\n") !=
                std::string::npos);
    }

    // Without the drift the mean is the free walk's again: ⟨|r − u t e_x|²⟩ lies on the free line.
    void the_drift_can_be_taken_out()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        EnsembleConditions c;
        c.drift = 3;
        window.set_conditions(c);
        // With 2000 walkers, the 10 % allowed below is about three standard errors.
        run_to_end(window, 2000, 100);
        QCheckBox* corrected = nullptr;
        for (QCheckBox* check : window.findChildren<QCheckBox*>())
            if (check->text().startsWith("Без сноса")) corrected = check;
        QVERIFY(corrected && corrected->isVisibleTo(&window));
        EnsembleMsdChart& chart = *window.msd_chart();
        // Read before the switch, because the same line holds the corrected mean afterwards.
        const double with_drift = (chart.mean_line()->data()->end() - 1)->value;
        window.set_drift_corrected(true);
        const double without = (chart.mean_line()->data()->end() - 1)->value;
        const double free_line = (chart.theory_line()->data()->end() - 1)->value;
        // 2000 walkers: the mean of r² has a relative standard error of about √(2/2000) ≈ 3 %.
        QVERIFY2(std::fabs(without / free_line - 1.0) < 0.1, qPrintable(QString::number(without / free_line)));
        // The drift's part of ⟨r²⟩ grows as t² and the free walk's as t, so by the last record the
        // drift dominates.
        QVERIFY(with_drift > 5.0 * without);
        QVERIFY(table_of(window).find("corrected_r2 [ед.²],expected_corrected_r2 [ед.²]") != std::string::npos);
    }

    void levy_flights_draw_the_median()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        EnsembleConditions c;
        c.levy_exponent = 1.5;
        window.set_conditions(c);
        run_to_end(window, 1000, 1000);
        EnsembleMsdChart& chart = *window.msd_chart();
        QVERIFY(chart.median_line()->visible() && chart.median_line()->data()->size() > 10);
        QVERIFY(chart.median_theory_line()->visible());
        // For an exponent below 2 the flights' ⟨r²⟩ is infinite, so there is no theory line to
        // draw, and the median takes its place.
        QCOMPARE(chart.theory_line()->data()->size(), 0);
        // The median grows as t to the power 1/exponent: 1/1.5 = 0.6667.
        QVERIFY2(window.result_text().contains("β (медиана |r| ∝ t^β) по теории: 0.6667"),
                 qPrintable(window.result_text()));
        QVERIFY(table_of(window).find("median_r [ед.],expected_median_r [ед.]") != std::string::npos);
    }

    // Each row of the table, alone: its control's extremes are values the condition accepts, and
    // what is set in the group comes back in the condition's own field, switched by its row.
    void every_row_takes_what_its_condition_accepts_data()
    {
        QTest::addColumn<int>("condition");
        // Rows come from the table itself, so a condition added there is tested without a change
        // here.
        for (const ConditionDescription& d : condition_table())
            QTest::newRow(std::string(d.key).c_str()) << int(d.condition);
    }
    void every_row_takes_what_its_condition_accepts()
    {
        QFETCH(int, condition);
        const ConditionDescription& d = describe(Condition(condition));
        ConditionsGroup group(nullptr);
        QDoubleSpinBox* control = group.control(d.condition);
        QVERIFY(!control->isEnabled());
        // check_condition_value() gives something that converts to false when the value is
        // accepted.
        for (const double extreme : {control->minimum(), control->maximum()})
            QVERIFY2(!check_condition_value(d, extreme), qPrintable(QString::number(extreme)));

        // A value 30 % into the range, rounded to the decimals the control keeps; otherwise it
        // could not come back unchanged. Limits 2 and 5 with no decimals give 2.9, hence 3.
        const double scale = std::pow(10.0, d.decimals);
        const double value = std::round((d.control_low + 0.3 * (d.control_high - d.control_low)) * scale) / scale;
        EnsembleConditions c;
        c.*d.field = value;
        if (d.condition == Condition::AGEING) c.trap_exponent = 0.5;  // ageing goes with the traps
        group.set_conditions(c);
        QVERIFY(control->isEnabled());
        const EnsembleConditions read = group.conditions();
        QCOMPARE(read.*d.field, value);
        // QCOMPARE allows doubles a tiny difference, but == need not. Taking over the value read
        // leaves the next check to find changes in the other fields.
        c.*d.field = read.*d.field;
        QVERIFY(read == c);
        QVERIFY2(group.summary().contains(QString::fromUtf8(d.summary.data(), qsizetype(d.summary.size()))),
                 qPrintable(group.summary()));

        // Empty conditions must switch the row off again, not merely reset its number.
        group.set_conditions({});
        QVERIFY(!group.conditions().any());
        QVERIFY(!control->isEnabled());
    }

    void a_lesson_sets_and_locks_the_conditions()
    {
        EnsembleWindow window(nullptr, brownian_2d());
        Lesson lesson;
        lesson.title = "Т";
        lesson.conditions.trap_exponent = 0.5;
        // Ageing goes with the traps, so the lesson sets both.
        lesson.conditions.ageing_time = 20;
        lesson.predict_first = true;
        lesson.locked = {LessonField::CONDITIONS};
        window.apply_lesson(lesson);
        QVERIFY(window.conditions_group()->conditions() == lesson.conditions);
        QVERIFY(window.conditions_group()->expanded());
        // Locked conditions stay unfolded, so the student can read them but not alter them.
        QVERIFY(!window.conditions_group()->isEnabled());
        // With traps the quantity to predict is the exponent α, so a label asking for it must be
        // somewhere in the window.
        bool labelled = false;
        for (QLabel* label : window.findChildren<QLabel*>())
            labelled = labelled || label->text() == "Прогноз α (⟨r²⟩ ∝ t^α):";
        QVERIFY(labelled);
    }
};

QTEST_MAIN(EnsembleConditionsTest)
#include "test_ensemble_conditions.moc"
