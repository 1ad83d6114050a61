// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulation page driven through its real widgets: initial state, mode groups, the run loop,
// sliders, the coordinate axis, the control panel's wheel and collapsing, and the way back.
#include "app/main_app.h"
#include "support/page_fixture.h"
#include "support/movement_mode_metatype.h"
#include "charts/kit/chart_style.h"
#include "pages/simulation/simulation_page.h"
#include "charts/trajectory/path_plot.h"
#include "charts/kit/plot_limits.h"
#include "charts/statistics/statistics_panel.h"
#include "charts/trajectory/trajectory_chart.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using M = MovementMode;

namespace {

// The mode groups standing between the export and the analysis button, top to bottom, by name.
QStringList shown_groups(SimulationPage& page)
{
    // A frame pointer that is null becomes a key that no widget can match, because null widgets
    // are skipped in the loop below.
    const QMap<QFrame*, QString> names{{page.panel()->custom_frame, "custom"},
                                       {page.panel()->projection_frame, "projection"},
                                       {page.panel()->histogram_frame, "histogram"},
                                       {page.panel()->game_group->guessing_frame, "game"}};
    auto* layout = page.panel()->control_content_frame->layout();
    QStringList shown;
    // Starts one past the export button and stops before the analysis button. indexOf() gives -1
    // for a widget that is not in the layout, so without the analysis button the list comes out
    // empty, and without the export button the scan starts at item 0.
    for (int i = layout->indexOf(page.panel()->export_history_btn) + 1; i < layout->indexOf(page.panel()->analysis_btn);
         ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are passed over. isHidden() asks for the
        // widget's own state; isVisible() would also be false whenever an ancestor is not on
        // screen. A widget that is not one of the four named frames comes out as "other", so an
        // unexpected one makes the comparison with the expected list fail.
        if (widget && !widget->isHidden()) shown.append(names.value(static_cast<QFrame*>(widget), "other"));
    }
    return shown;
}

// Chooses by the entry's displayed text, so the mode reaches the page through its drop-down and
// not by a direct call on the walk.
void choose_mode(SimulationPage& page, M mode) { choose(page.panel()->mode_var, display_text(mode)); }

// Data units per pixel on both axes at the figure's last replot: what the picture shows.
struct DrawnScale {
    // The connection keeps a pointer to this object, so it must stay at its address and live as
    // long as the figure may still replot.
    explicit DrawnScale(ChartFigure& fig)
    {
        QObject::connect(&fig, &QCustomPlot::afterReplot, &fig, [this, &fig] {
            // Taken after the replot, when ranges and axis rectangle are those just painted. A
            // range of 20 units over 400 pixels gives 0.05 units per pixel.
            ux = fig.xAxis->range().size() / fig.axisRect()->width();
            uy = fig.yAxis->range().size() / fig.axisRect()->height();
            wider_than_tall = fig.axisRect()->width() > fig.axisRect()->height();
            ++replots;
        });
    }
    // The failing checks return only from this helper, not from the test that calls it; the test
    // is still marked as failed.
    void verify_equal() const
    {
        // Without a replot both scales would still be 0, or left over from an earlier size, and
        // their ratio would say nothing about the current picture.
        QVERIFY(replots > 0);
        QVERIFY2(std::abs(ux / uy - 1.0) < 1e-9, qPrintable(QString("ux %1 uy %2").arg(ux).arg(uy)));
    }
    double ux = 0, uy = 0;
    bool wider_than_tall = false;
    // Set back to 0 by the test before a change of size, so that the next verify_equal() demands a
    // fresh replot.
    int replots = 0;
};

}  // namespace

// Each test starts from a page of its own: Qt Test calls init() before and cleanup() after every
// test function, and for a test with a _data slot around each of its rows. State set on the page
// in one test therefore does not carry over to the next. QObject has to stay the first base class,
// as moc requires.
class TestSimulationPage : public QObject, PageFixture {
    Q_OBJECT

private slots:
    // Runs once, before the first init().
    void initTestCase() { install_fixture(); }
    void init() { rebuild_page(QSize(1728, 918)); }
    // Also called after a test that failed and returned early, so a test need not drop the page
    // itself.
    void cleanup() { drop_page(); }

    void empty_trajectory_keeps_equal_scale_once_shown_and_resized()
    {
        // Built hidden behind the start page, as the program starts, then shown: the figure's
        // first real size must count, and every later one.
        QWidget main_window;
        // A whole program window of its own, since the figure must first exist behind another
        // page, which the fixture's lone page cannot show.
        MainApp app(&main_window);
        main_window.resize(1728, 918);
        main_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main_window));
        // Lets the pending layout and resize events through before the simulation page is brought
        // to the front.
        QCoreApplication::processEvents();
        auto* sim = app.simulation_page();
        ChartFigure& fig = *sim->trajectory_chart()->figure();
        // Connected before the page is shown, so that the first replot at a real size is counted
        // too.
        DrawnScale drawn(fig);
        app.show_page(PageId::SIMULATION);
        QCoreApplication::processEvents();
        // The plot's own viewport must have followed the widget's size; otherwise the scale would
        // be measured on an outdated picture.
        QCOMPARE(fig.viewport().size(), fig.size());
        // On a square axis rectangle equal ranges would already give equal scales. A wider one
        // makes the check below prove that the ranges were fitted to the shape.
        QVERIFY(drawn.wider_than_tall);
        drawn.verify_equal();
        // Wide, then square, then back to the first size, so the scale must follow in both
        // directions.
        for (QSize size : {QSize(1400, 900), QSize(1000, 1000), QSize(1728, 918)}) {
            drawn.replots = 0;
            main_window.resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(fig.viewport().size(), fig.size());
            drawn.verify_equal();
        }
        drawn.replots = 0;
        // Collapsing the panel changes the room for the figure while the window keeps its size, so
        // this is a resize that comes from the layout alone.
        sim->toggle_control_panel();
        QCoreApplication::processEvents();
        drawn.verify_equal();
    }

    void initial_state()
    {
        QCOMPARE(page->panel()->mode_var->currentText(), QString("Броуновская частица 2D (сухое трение)"));
        QCOMPARE(page->panel()->mode_var->count(), movement_mode_count);
        QVERIFY(!page->panel()->mode_var->isEditable());
        QCOMPARE(page->panel()->dt_label->text(), QString("0.1"));
        QCOMPARE(page->panel()->speed_label->text(), QString("1.0x"));
        QCOMPARE(page->panel()->bin_label->text(), QString("50"));
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 0.00 с"));
        QCOMPARE(page->panel()->steps_label->text(), QString("Количество шагов: 0"));
        QCOMPARE(page->panel()->start_btn->text(), QString("▶️ Старт"));
        QVERIFY(page->panel()->export_history_btn->isEnabled());
        QCOMPARE(page->panel()->export_history_btn->text(), QString("📤 Выгрузить историю"));
        // The default 2D mode shows the histogram group only; the custom, projection and game
        // groups must be hidden or absent.
        QCOMPARE(shown_groups(*page), QStringList{"histogram"});
        QCOMPARE(page->walk().dimension(), 2);
        QCOMPARE(page->animation_delay(), 100);
        QCOMPARE(page->vis_frame()->title(), QString("📊 Траектория частицы"));
        QCOMPARE(page->stats_frame()->title(), QString("📈 Статистика"));
    }

    void animation_delay_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("delay");
        // The rows from 0.1x to 5.0x follow 100 ms divided by the speed, as a whole number: 100 /
        // 0.3 = 333.3 gives 333, and 100 / 3 = 33.3 gives 33.
        QTest::newRow("0.1x") << 0.1 << 1000;
        QTest::newRow("0.3x") << 0.3 << 333;
        QTest::newRow("1.0x") << 1.0 << 100;
        QTest::newRow("3.0x") << 3.0 << 33;
        QTest::newRow("5.0x") << 5.0 << 20;
        // Dividing by 0 gives no usable delay, and NaN fails every ordered comparison, so a simple
        // range check could let it through. Both must end at the 1000 ms of the lowest slider
        // speed.
        QTest::newRow("0 (never from the slider): slowest") << 0.0 << 1000;
        QTest::newRow("NaN: slowest") << std::nan("") << 1000;
    }

    void animation_delay()
    {
        QFETCH(double, speed);
        // QTEST compares with the "delay" column of the current row.
        QTEST(animation_delay_for_speed(speed), "delay");
    }

    void mode_groups_data()
    {
        // The mode before matters because the custom mode has no dimension of its own at first: it
        // takes over the one the walk had.
        QTest::addColumn<M>("previous");
        QTest::addColumn<M>("mode");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("dimension");
        QTest::addColumn<bool>("export_enabled");
        const M b2 = M::BROWNIAN_2D;
        // In all these rows the export is enabled exactly where the walk has two dimensions and
        // the mode is not the hard game.
        QTest::newRow("1D") << b2 << M::BROWNIAN_1D << QStringList{} << 1 << false;
        QTest::newRow("1DD") << b2 << M::BROWNIAN_1DD << QStringList{} << 1 << false;
        QTest::newRow("2DD") << b2 << M::BROWNIAN_2DD << QStringList{"histogram"} << 2 << true;
        QTest::newRow("3D") << b2 << M::BROWNIAN_3D << QStringList{"histogram"} << 3 << false;
        QTest::newRow("8D") << b2 << M::BROWNIAN_8D << QStringList{"projection"} << 8 << false;
        QTest::newRow("cheetah") << b2 << M::CHEETAH << QStringList{"histogram"} << 2 << true;
        QTest::newRow("easy") << M::BROWNIAN_1D << M::GUESSING_EASY << QStringList{"histogram", "game"} << 2 << true;
        QTest::newRow("hard") << M::BROWNIAN_1D << M::GUESSING_HARD << QStringList{"histogram", "game"} << 2 << false;
        // The walk stays at 3 dimensions on entering the custom mode; only a click on one of its
        // radio buttons changes that.
        QTest::newRow("custom after 3D") << M::BROWNIAN_3D << M::CUSTOM << QStringList{"custom"} << 3 << false;
        QTest::newRow("custom after 8D") << M::BROWNIAN_8D << M::CUSTOM << QStringList{"custom"} << 8 << false;
        QTest::newRow("custom after 2D") << b2 << M::CUSTOM << QStringList{"custom"} << 2 << true;
        QTest::newRow("custom after 1D") << M::BROWNIAN_1D << M::CUSTOM << QStringList{"custom"} << 1 << false;
        // Leaving a game must take its group away again, and the row after it must not end up with
        // two game groups.
        QTest::newRow("out of a game") << M::GUESSING_HARD << b2 << QStringList{"histogram"} << 2 << true;
        QTest::newRow("game to game") << M::GUESSING_EASY << M::GUESSING_HARD << QStringList{"histogram", "game"} << 2
                                      << false;
    }
    void mode_groups()
    {
        QFETCH(M, previous);
        QFETCH(M, mode);
        QFETCH(QStringList, groups);
        QFETCH(int, dimension);
        QFETCH(bool, export_enabled);
        choose_mode(*page, previous);
        // Starting makes the first step at once, and the direct call makes a second, so the mode
        // change meets a running walk with records to throw away.
        page->toggle_simulation();
        page->simulation_step();
        // Only the difference is compared, because building the page, the first mode choice and
        // the steps may have redrawn the charts already.
        const long long redraws = page->plot_update_count();
        choose_mode(*page, mode);
        // One reset, and with it one redraw of the four charts, whatever the modes.
        QCOMPARE(page->plot_update_count() - redraws, 1LL);
        QCOMPARE(page->walk().mode(), mode);
        QCOMPARE(shown_groups(*page), groups);
        QCOMPARE(page->walk().dimension(), dimension);
        // The position vector must be resized along with the dimension, since the charts and the
        // histogram index into it.
        QCOMPARE(int(page->walk().position().size()), dimension);
        QCOMPARE(page->panel()->export_history_btn->isEnabled(), export_enabled);
        QCOMPARE(page->panel()->export_history_btn->text(),
                 export_enabled ? QString("📤 Выгрузить историю") : QString("📤 Выгрузить историю (недоступно)"));
        QCOMPARE(page->walk().guessing_mode(), mode == M::GUESSING_EASY || mode == M::GUESSING_HARD);
        // Every mode change stops and empties the walk.
        QVERIFY(!page->running());
        QCOMPARE(page->walk().record_count(), std::size_t(0));
        QVERIFY(!page->step_timer()->isActive());
    }

    void custom_dimension_choice()
    {
        choose_mode(*page, M::BROWNIAN_3D);
        choose_mode(*page, M::CUSTOM);
        auto radios = page->panel()->custom_frame->findChildren<QRadioButton*>();
        QCOMPARE(radios.size(), 2);
        QCOMPARE(radios[1]->text(), QString("2D"));
        // "2D" stands selected although the walk still has the 3 dimensions of the mode before,
        // which is why the export button is disabled on the next line.
        QVERIFY(radios[1]->isChecked());
        QVERIFY(!page->panel()->export_history_btn->isEnabled());

        // Started so that the click below has a running walk to stop.
        page->toggle_simulation();
        radios[0]->click();
        QCOMPARE(page->walk().dimension(), 1);
        QVERIFY(!page->panel()->export_history_btn->isEnabled());
        QVERIFY(!page->running());
        radios[1]->click();
        QCOMPARE(page->walk().dimension(), 2);
        QCOMPARE(int(page->walk().position().size()), 2);
        QVERIFY(page->panel()->export_history_btn->isEnabled());
        QCOMPARE(shown_groups(*page), QStringList{"custom"});

        // Leaving and coming back rebuilds the group with "2D" selected.
        radios[0]->click();
        choose_mode(*page, M::BROWNIAN_1D);
        choose_mode(*page, M::CUSTOM);
        // Searched for again, because the pointers found earlier belong to the group as it was
        // before the mode was left.
        radios = page->panel()->custom_frame->findChildren<QRadioButton*>();
        QVERIFY(radios[1]->isChecked());
    }

    void projection_group_resets_to_0_and_1()
    {
        choose_mode(*page, M::BROWNIAN_8D);
        QVERIFY(!page->panel()->x_axis_var->isEditable());
        QVERIFY(!page->panel()->y_axis_var->isEditable());
        QCOMPARE(page->panel()->x_axis_var->count(), 8);
        QCOMPARE(page->panel()->x_axis_var->currentText(), QString("0"));
        QCOMPARE(page->panel()->y_axis_var->currentText(), QString("1"));

        // Axes chosen while the walk is paused show at once, in the chosen coordinates, and the
        // next step goes on in them.
        TrajectoryChart* chart = page->trajectory_chart();
        // Each pair of calls adds exactly one record: the start makes a step at once, and the
        // pause follows before the event loop can fire the timer. Twelve pairs give records 0 to
        // 11.
        for (int i = 0; i < 12; ++i) {
            page->toggle_simulation();
            page->toggle_simulation();
        }
        choose(page->panel()->x_axis_var, "3");
        QCOMPARE(chart->figure()->xAxis->label(), QString("X3"));
        QCOMPARE(chart->figure()->yAxis->label(), QString("X1"));
        // Record 11 is the last one. Only the x axis was changed, so its point must be made of
        // coordinates 3 and 1; after the next choice it is 3 and 7.
        QCOMPARE(chart->path()->point(11), QPointF(page->walk().trajectory(11)[3], page->walk().trajectory(11)[1]));
        choose(page->panel()->y_axis_var, "7");
        // Choosing axes redraws the recorded path and must neither add nor drop a record.
        QCOMPARE(page->walk().record_count(), std::size_t(12));
        QCOMPARE(chart->figure()->yAxis->label(), QString("X7"));
        QCOMPARE(chart->path()->point(11), QPointF(page->walk().trajectory(11)[3], page->walk().trajectory(11)[7]));
        // One more start and pause: the thirteenth record has to be added in the chosen
        // coordinates, not in 0 and 1.
        page->toggle_simulation();
        page->toggle_simulation();
        const std::size_t n = page->walk().record_count();
        QCOMPARE(n, std::size_t(13));
        QCOMPARE(chart->figure()->xAxis->label(), QString("X3"));
        QCOMPARE(chart->figure()->yAxis->label(), QString("X7"));
        QCOMPARE(chart->path()->size(), n);
        // Starts inside out, with the low end above the high end, so that the first record sets
        // both ends.
        Interval x{1e300, -1e300}, y{1e300, -1e300};
        for (std::size_t k = 0; k < n; ++k) {
            const auto record = page->walk().trajectory(k);
            QCOMPARE(chart->path()->point(k), QPointF(record[3], record[7]));
            x = {std::min(x.lo, record[3]), std::max(x.hi, record[3])};
            y = {std::min(y.lo, record[7]), std::max(y.hi, record[7])};
        }
        // The chart's extents must equal those worked out from the raw records, so nothing of the
        // former axes 0 and 1 may remain in them.
        QCOMPARE(chart->path()->x_extent(), x);
        QCOMPARE(chart->path()->y_extent(), y);
        // The ranges hold the chosen coordinates' extents.
        QVERIFY(chart->figure()->xAxis->range().lower <= x.lo && x.hi <= chart->figure()->xAxis->range().upper);
        QVERIFY(chart->figure()->yAxis->range().lower <= y.lo && y.hi <= chart->figure()->yAxis->range().upper);

        choose_mode(*page, M::BROWNIAN_2D);
        choose_mode(*page, M::BROWNIAN_8D);
        QCOMPARE(page->panel()->x_axis_var->currentText(), QString("0"));
        QCOMPARE(page->panel()->y_axis_var->currentText(), QString("1"));
    }

    void coordinate_axis_survives_mode_change()
    {
        choose(page->panel()->hist_axis_var, "y");
        QCOMPARE(page->walk().histogram_axis(), 'y');
        // The mode change puts the drop-down back to "x", while the walk goes on recording the
        // axis it was given.
        choose_mode(*page, M::CHEETAH);
        QCOMPARE(page->panel()->hist_axis_var->currentText(), QString("x"));
        QCOMPARE(page->walk().histogram_axis(), 'y');
        page->toggle_simulation();
        page->toggle_simulation();
        // Index 1 is the y coordinate, so the histogram's newest value shows which axis the walk
        // really used.
        QCOMPARE(page->walk().positions().back(), page->walk().position()[1]);
    }

    void coordinate_axis_choice_empties_only_positions()
    {
        // The start makes one step and the two calls make two more, hence the three entries in
        // each series below.
        page->toggle_simulation();
        page->simulation_step();
        page->simulation_step();
        QCOMPARE(page->walk().positions().size(), std::size_t(3));
        // Positions of two different axes must not be mixed in one histogram, so the old ones go;
        // velocities, records and MSD do not depend on the axis and stay.
        choose(page->panel()->hist_axis_var, "y");
        QVERIFY(page->walk().positions().empty());
        QCOMPARE(page->walk().velocities().size(), std::size_t(3));
        QCOMPARE(page->walk().record_count(), std::size_t(3));
        QCOMPARE(page->walk().msd_times().size(), std::size_t(3));
        QVERIFY(page->running());
        page->simulation_step();
        // From here on positions() is shorter than the records: 1 entry against 4. Code that walks
        // both must not assume equal lengths.
        QCOMPARE(page->walk().positions().size(), std::size_t(1));
        QCOMPARE(page->walk().positions().back(), page->walk().position()[1]);
    }

    void start_pause_and_reset()
    {
        // The click itself makes the first step, without waiting for a delay, so the labels
        // already show 0.10 s and 1 step.
        QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
        QCOMPARE(page->panel()->start_btn->text(), QString("⏸️ Пауза"));
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 0.10 с"));
        QCOMPARE(page->panel()->steps_label->text(), QString("Количество шагов: 1"));
        // The first MSD entry is filed under time 0, although the walk's clock already stands at
        // 0.10.
        QCOMPARE(page->walk().msd_times().front(), 0.0);
        const double v = page->walk().velocities().front();
        // The first value is the squared length of the first step, velocity times the dt of 0.1. A
        // velocity of 2 would give 0.2 * 0.2 = 0.04.
        QVERIFY(qAbs(page->walk().msd_values().front() - (v * 0.1) * (v * 0.1)) < 1e-12);
        QVERIFY(page->step_timer()->isActive());
        // Called directly, the steps need no waiting: the time goes from 0.10 to 0.30.
        page->simulation_step();
        page->simulation_step();
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 0.30 с"));

        QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
        QCOMPARE(page->panel()->start_btn->text(), QString("▶️ Старт"));
        QVERIFY(!page->step_timer()->isActive());
        page->simulation_step();  // a late timer finds the walk stopped
        QCOMPARE(page->walk().steps(), 3LL);

        QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
        // Going on after a pause keeps the records and again steps at once, from 3 to 4.
        QCOMPARE(page->walk().steps(), 4LL);
        QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
        QCOMPARE(page->panel()->start_btn->text(), QString("▶️ Старт"));
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 0.00 с"));
        QCOMPARE(page->panel()->steps_label->text(), QString("Количество шагов: 0"));
        QCOMPARE(page->walk().record_count(), std::size_t(0));
        QVERIFY(page->walk().positions().empty());
        QVERIFY(!page->step_timer()->isActive());
        // Gives the event loop more than one delay, in which a timer left armed by the reset would
        // fire and move the walk.
        QVERIFY(wait_past_delay(page->animation_delay()));
        QCOMPARE(page->walk().steps(), 0LL);
    }

    // Pause and start again before the armed step fires: still one step per delay. Two chains
    // would make the steps come twice as fast, so the elapsed time is checked from below only.
    void resume_before_armed_step_keeps_one_chain()
    {
        // Long enough that the timer armed by the first start is still pending when the two calls
        // after it are made.
        page->set_animation_delay(60);
        page->toggle_simulation();
        page->toggle_simulation();
        page->toggle_simulation();
        // One step from each of the two starts, none from the pause.
        QCOMPARE(page->walk().steps(), 2LL);
        QElapsedTimer elapsed;
        elapsed.start();
        QTRY_VERIFY_WITH_TIMEOUT(page->walk().steps() >= 8, 20000);
        // From 2 to 8 steps is six delays, 6 * 60 = 360 ms, less 10 ms in case timers fire
        // slightly early. Two chains would need only about 180 ms.
        QVERIFY2(elapsed.elapsed() >= 6 * 60 - 10, qPrintable(QString::number(elapsed.elapsed())));
        page->reset_simulation();
    }

    void sliders_reach_both_ends_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("at_maximum");
        QTest::addColumn<QString>("label");
        QTest::newRow("dt min") << "dt" << false << "0.01";
        QTest::newRow("dt max") << "dt" << true << "1.00";
        QTest::newRow("speed min") << "speed" << false << "0.1x";
        QTest::newRow("speed max") << "speed" << true << "5.0x";
        QTest::newRow("bins min") << "bins" << false << "5";
        QTest::newRow("bins max") << "bins" << true << "50";
    }
    void sliders_reach_both_ends()
    {
        QFETCH(QString, slider);
        QFETCH(bool, at_maximum);
        QFETCH(QString, label);
        // The rows name the slider by text because the page, and with it the widgets, is built
        // anew for each row, after the data table is filled.
        QSlider* s = slider == "dt"      ? page->panel()->dt_var
                     : slider == "speed" ? page->panel()->speed_var
                                         : page->panel()->bin_var;
        QLabel* l = slider == "dt"      ? page->panel()->dt_label
                    : slider == "speed" ? page->panel()->speed_label
                                        : page->panel()->bin_label;
        // With tracking on, the slider reports its value during a drag and not only on release, so
        // label and walk keep up with the mouse.
        QVERIFY(s->hasTracking());
        // Move away first so that the end is a change even where the slider starts there.
        s->setValue((s->minimum() + s->maximum()) / 2);
        QTest::keyClick(s, at_maximum ? Qt::Key_End : Qt::Key_Home);
        QCOMPARE(l->text(), label);
        // The label alone could be right while the walk kept its old value, so the setting behind
        // it is checked as well.
        if (slider == "dt") QCOMPARE(page->walk().dt(), at_maximum ? 1.0 : 0.01);
        if (slider == "speed") QCOMPARE(page->animation_delay(), at_maximum ? 20 : 1000);
        if (slider == "bins") QCOMPARE(page->walk().bin_count(), at_maximum ? 50 : 5);
    }

    void slider_handlers_take_real_values()
    {
        // The fraction is dropped, not rounded: 37.9 gives 37 bins.
        page->on_bin_change(37.9);
        QCOMPARE(page->walk().bin_count(), 37);
        QCOMPARE(page->panel()->bin_label->text(), QString("37"));
        // The bins slider counts in hundredths, so 3790 stands for 37.9 and again gives 37.
        page->panel()->bin_var->setValue(3790);
        QCOMPARE(page->panel()->bin_label->text(), QString("37"));
        page->on_speed_change(0.3);
        QCOMPARE(page->animation_delay(), 333);
        QCOMPARE(page->panel()->speed_label->text(), QString("0.3x"));
        page->on_speed_change(3.0);
        QCOMPARE(page->animation_delay(), 33);

        // A new dt during a run keeps the records and moves the next step by it.
        page->toggle_simulation();
        // The dt slider counts in thousandths: 460 is a dt of 0.46.
        page->panel()->dt_var->setValue(460);
        QCOMPARE(page->panel()->dt_label->text(), QString("0.46"));
        QCOMPARE(page->walk().record_count(), std::size_t(1));
        page->simulation_step();
        // The first step was made with a dt of 0.1 and the second with 0.46, which adds up to
        // 0.56. Multiplying the step count by the current dt would give 0.92.
        QVERIFY(qAbs(page->walk().time() - 0.56) < 1e-12);
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 0.56 с"));
        QVERIFY(page->running());
    }

    // Arrow keys step a slider by one unit of its value, PageUp and PageDown by ten.
    void sliders_step_by_keys_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("label");
        // All rows start from the page's defaults. For dt of 0.1 the unit is 0.01: right gives
        // 0.11, and page up adds ten units for 0.20. Speed goes by 0.1 and bins by 1, so page down
        // takes 50 bins to 40.
        QTest::newRow("dt right") << "dt" << int(Qt::Key_Right) << "0.11";
        QTest::newRow("dt page up") << "dt" << int(Qt::Key_PageUp) << "0.20";
        QTest::newRow("speed left") << "speed" << int(Qt::Key_Left) << "0.9x";
        QTest::newRow("speed page up") << "speed" << int(Qt::Key_PageUp) << "2.0x";
        QTest::newRow("bins left") << "bins" << int(Qt::Key_Left) << "49";
        QTest::newRow("bins page down") << "bins" << int(Qt::Key_PageDown) << "40";
    }
    void sliders_step_by_keys()
    {
        QFETCH(QString, slider);
        QFETCH(int, key);
        QFETCH(QString, label);
        QSlider* s = slider == "dt"      ? page->panel()->dt_var
                     : slider == "speed" ? page->panel()->speed_var
                                         : page->panel()->bin_var;
        QLabel* l = slider == "dt"      ? page->panel()->dt_label
                    : slider == "speed" ? page->panel()->speed_label
                                        : page->panel()->bin_label;
        // The key is held as an int in the table and turned back into Qt::Key here.
        QTest::keyClick(s, Qt::Key(key));
        QCOMPARE(l->text(), label);
        if (slider == "dt") QVERIFY(qAbs(page->walk().dt() - label.toDouble()) < 1e-12);
        if (slider == "bins") QCOMPARE(page->walk().bin_count(), label.toInt());
        // The mouse still sets any position.
        s->setValue(s->minimum() + 1);
        QCOMPARE(s->value(), s->minimum() + 1);
    }

    // Wheel deltas over the panel, over a drop-down and over a slider without the keyboard focus
    // all scroll the panel, one unit (a tenth of its height) per 120 of delta summed up, or by the
    // pixels where the device gives them; the controls stay as they were.
    void wheel_scrolls_the_panel_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<bool>("pixels");
        QTest::addColumn<int>("units");  // or pixels
        // A positive delta scrolls up, towards smaller scroll bar values, so the expected units
        // have the opposite sign.
        QTest::newRow("+120 one up") << QList<int>{120} << false << -1;
        QTest::newRow("-240 two down") << QList<int>{-240} << false << 2;
        QTest::newRow("+60 nothing") << QList<int>{60} << false << 0;
        // The sum is -180: one full unit down, with the remaining 60 kept and not scrolled.
        QTest::newRow("half notches") << QList<int>{-60, -60, -60} << false << 1;
        // Nine small deltas of 15 make 135, enough for one unit up, reached at the eighth.
        QTest::newRow("touchpad") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15, 15} << false << -1;
        // The plain sum of -20 would scroll nothing. The expected unit down means that the rest of
        // 100 is dropped once the direction turns, so that -120 counts in full.
        QTest::newRow("a notch back") << QList<int>{100, -120} << false << 1;
        QTest::newRow("notches over controls") << QList<int>{-120, -120, -120, 120} << false << 2;
        // The pixels add up to -32, which is 32 pixels down.
        QTest::newRow("pixel deltas") << QList<int>{-7, -30, 5} << true << 32;  // pixels down
    }
    void wheel_scrolls_the_panel()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(bool, pixels);
        QFETCH(int, units);
        // A window only 300 pixels high makes the panel taller than its view, so there is
        // something to scroll.
        root->resize(1200, 300);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        QScrollBar* bar = page->panel()->control_scroll_area->verticalScrollBar();
        const int unit = page->panel()->control_scroll_area->viewport()->height() / 10;
        QVERIFY(unit > 0);
        QVERIFY2(bar->maximum() >= 6 * unit, "the panel must be scrollable in this test");
        // Starts three units down, leaving room for the rows that scroll up as well as for those
        // that scroll down.
        bar->setValue(3 * unit);
        const QList<QWidget*> targets{page->panel()->scrollable_frame,
                                      page->panel()->mode_var,
                                      page->panel()->control_scroll_area->viewport(),
                                      page->panel()->dt_var,
                                      page->panel()->hist_axis_var,
                                      page->panel()->bin_var};
        // A control with the focus would take the wheel for itself, and the panel would stay
        // still.
        for (QWidget* target : targets) QVERIFY(!target->hasFocus());
        for (int i = 0; i < deltas.size(); ++i) {
            const QPoint pixel = pixels ? QPoint(0, deltas[i]) : QPoint();
            // The pixel rows carry an angle delta too, so the result shows that the pixels win
            // when both are given.
            const QPoint angle(0, pixels ? 8 * deltas[i] : deltas[i]);
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), pixel, angle, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // The events go round the targets in turn, so a rest collected over one widget must
            // count on over the next. sendEvent() delivers at once, and the bar can be read right
            // after the loop.
            QApplication::sendEvent(targets[i % targets.size()], &event);
        }
        QCOMPARE(bar->value(), pixels ? 3 * unit + units : (3 + units) * unit);
        QCOMPARE(page->walk().mode(), M::BROWNIAN_2D);
        QCOMPARE(page->walk().dt(), 0.1);
        QCOMPARE(page->panel()->hist_axis_var->currentText(), QString("x"));
        QCOMPARE(page->walk().bin_count(), 50);
    }

    // A drop-down or slider with the keyboard focus takes the wheel as Qt makes it: the mode
    // drop-down chooses the next mode, the dt slider moves; the panel stays where it is.
    void focused_controls_keep_the_wheel()
    {
        root->resize(1200, 300);
        root->show();
        // hasFocus() is true only in the active window, so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
        QScrollBar* bar = page->panel()->control_scroll_area->verticalScrollBar();
        // Stands halfway, where a notch wrongly passed on to the panel would move it in either
        // direction.
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        const auto notch_down = [](QWidget* target) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &event);
        };
        const int mode_index = page->panel()->mode_var->currentIndex();
        page->panel()->mode_var->setFocus();
        QVERIFY(page->panel()->mode_var->hasFocus());
        notch_down(page->panel()->mode_var);
        QCOMPARE(page->panel()->mode_var->currentIndex(), mode_index + 1);
        // Holds only while the drop-down lists the modes in the order of all_movement_modes().
        QCOMPARE(page->walk().mode(), all_movement_modes()[std::size_t(mode_index + 1)]);
        QCOMPARE(bar->value(), scrolled);

        page->panel()->dt_var->setFocus();
        notch_down(page->panel()->dt_var);
        QVERIFY(page->walk().dt() < 0.1);
        QCOMPARE(bar->value(), scrolled);
        // The wheel alone never gives the focus.
        QCOMPARE(page->panel()->bin_var->focusPolicy(), Qt::StrongFocus);
        // Qt::StrongFocus takes the focus by Tab and by click; Qt::WheelFocus would add the wheel,
        // and scrolling past a control would then change it.
        QCOMPARE(page->panel()->mode_var->focusPolicy(), Qt::StrongFocus);
    }

    // The statistics column is as wide as its charts' figures, 5 inches at the tier's resolution;
    // the trajectory area takes the rest of the width.
    void statistics_column_width_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("figure");
        // Five inches at 70, 80 and 100 dots per inch give 350, 400 and 500 pixels.
        QTest::newRow("narrow") << QSize(1366, 768) << 350;
        QTest::newRow("medium") << QSize(1920, 1080) << 400;
        QTest::newRow("wide") << QSize(2560, 1440) << 500;
    }
    void statistics_column_width()
    {
        QFETCH(QSize, screen);
        QFETCH(int, figure);
        // Has to come before the page is built again, so that the new page and its figures are
        // made for this row's screen.
        set_screen_size_override(screen);
        page = build_page_in_window(root);
        root->resize(screen.width(), screen.height() - 80);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        for (ChartFigure* fig : {page->statistics_panel()->velocity_fig(), page->statistics_panel()->position_fig(),
                                 page->statistics_panel()->msd_fig()})
            QCOMPARE(fig->width(), figure);
        const int column = page->stats_frame()->width();
        // The column may be up to 12 pixels wider than the figures, which leaves room for its
        // frame and margins.
        QVERIFY2(column >= figure && column <= figure + 12, qPrintable(QString::number(column)));
        // No free width: the column keeps the width its content asks for.
        QCOMPARE(column, page->stats_frame()->minimumSizeHint().width());
        // Leaves the medium screen in place for the tests that follow, whichever row ran.
        set_screen_size_override(QSize(1920, 1080));
    }

    void collapsing_keeps_the_controls()
    {
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        // A value other than the default, so that a panel rebuilt on reopening would be noticed.
        page->panel()->dt_var->setValue(250);
        const int trajectory_width = page->vis_frame()->width();
        QTest::mouseClick(page->toggle_button(), Qt::LeftButton);
        QVERIFY(page->control_frame_hidden());
        QCOMPARE(page->toggle_button()->text(), QString(">>"));
        QVERIFY(page->panel()->control_container_frame->isHidden());
        // With the panel gone the trajectory and the statistics share the width evenly, to within
        // 2 pixels of rounding.
        QVERIFY(qAbs(page->vis_frame()->width() - page->stats_frame()->width()) <= 2);
        QVERIFY(page->vis_frame()->width() > 350);

        QTest::mouseClick(page->toggle_button(), Qt::LeftButton);
        QVERIFY(!page->control_frame_hidden());
        QCOMPARE(page->toggle_button()->text(), QString("<<"));
        QVERIFY(!page->panel()->control_container_frame->isHidden());
        // The panel must come back on the left of the charts, not be appended after them.
        QVERIFY(page->panel()->control_container_frame->x() < page->vis_stats_container()->x());
        // Exactly the width from before: collapsing and reopening must not shift the layout little
        // by little.
        QCOMPARE(page->vis_frame()->width(), trajectory_width);
        QCOMPARE(page->panel()->dt_label->text(), QString("0.25"));
        QCOMPARE(page->panel()->dt_var->value(), 250);
    }

    // The walk keeps stepping while another page is in front.
    void return_to_menu_keeps_walking()
    {
        QWidget main_window;
        MainApp app(&main_window);
        auto* sim = app.simulation_page();
        app.show_page(PageId::SIMULATION);
        sim->set_animation_delay(20);
        sim->toggle_simulation();
        QTest::mouseClick(sim->panel()->back_btn, Qt::LeftButton);
        // isVisibleTo() asks whether the page would show if the container did, so the main window
        // need not be on screen.
        QVERIFY(!sim->isVisibleTo(app.container()));
        QVERIFY(app.page(PageId::START)->isVisibleTo(app.container()));
        // The start makes one step at once; the other three have to come from the timer while the
        // start page is in front.
        QTRY_VERIFY_WITH_TIMEOUT(sim->walk().steps() >= 4, 20000);
        QVERIFY(sim->running());
        // Stops the walk before the application object and the window go out of scope.
        sim->reset_simulation();
    }
};

// Supplies main() with a QApplication and runs the slots above. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestSimulationPage)
#include "test_simulation_page.moc"
