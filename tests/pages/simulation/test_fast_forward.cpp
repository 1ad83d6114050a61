// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The fast-forward button: the same walk as the run loop's steps from the same generator state,
// in slices that keep the records consistent, and a clean end by the stop button, a reset, a mode
// change, another page or the window's closing.
#include "app/main_app.h"
#include "support/page_fixture.h"
#include "walk_consistency.h"
#include "walk/laws/random_source.h"
#include "charts/trajectory/path_plot.h"
#include "charts/trajectory/space_view.h"
#include "charts/trajectory/trajectory_chart.h"
#include "charts/kit/chart_style.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

using M = MovementMode;

// Everything a step leaves behind, compared bit for bit.
QString walk_difference(const Walk& a, const Walk& b)
{
    if (a.steps() != b.steps()) return QStringLiteral("steps %1 and %2").arg(a.steps()).arg(b.steps());
    if (a.time() != b.time())
        return QStringLiteral("time %1 and %2").arg(a.time(), 0, 'g', 17).arg(b.time(), 0, 'g', 17);
    if (a.position() != b.position()) return QStringLiteral("position");
    if (a.trajectory_flat() != b.trajectory_flat()) return QStringLiteral("trajectory");
    if (a.velocities() != b.velocities()) return QStringLiteral("velocities");
    if (a.positions() != b.positions()) return QStringLiteral("positions");
    if (a.msd_times() != b.msd_times() || a.msd_values() != b.msd_values()) return QStringLiteral("msd records");
    if (a.speed_histogram().counts() != b.speed_histogram().counts()) return QStringLiteral("speed histogram");
    if (a.position_histogram().counts() != b.position_histogram().counts())
        return QStringLiteral("coordinate histogram");
    if (a.msd_fit().slope() != b.msd_fit().slope() || a.msd_fit().intercept() != b.msd_fit().intercept())
        return QStringLiteral("fit");
    return {};
}

// Lets the fast-forward run to its end.
void finish(SimulationPage* page) { QTRY_VERIFY_WITH_TIMEOUT(!page->fast_forwarding(), 120000); }

// Whether the picture has the path's blue within a pixel of `at` (the path is translucent blue over
// white or grey; grid lines and frames are grey or black), or the red end point over it. `faint`:
// the blue of a picture shrunk to new limits, its thin lines averaged with their surroundings.
bool inked_near(const QImage& picture, QPointF at, bool faint)
{
    const int x0 = int(std::floor(at.x())), y0 = int(std::floor(at.y()));
    for (int y = y0 - 1; y <= y0 + 1; ++y)
        for (int x = x0 - 1; x <= x0 + 1; ++x) {
            if (!picture.rect().contains(x, y)) continue;
            const QColor c = picture.pixelColor(x, y);
            const int margin = faint ? 8 : 40;
            if (c.blue() > c.red() + margin && c.blue() > c.green() + margin) return true;
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) return true;  // under the end point
        }
    return false;
}

QAction* menu_entry(SimulationPage* page, const QString& text)
{
    for (QAction* action : page->panel()->fast_forward_menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

}  // namespace

class TestFastForward : public QObject, PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { install_fixture(); }
    void init()
    {
        rebuild_page(QSize(1728, 918));
        page->set_animation_delay(1 << 30);  // the run loop steps only when a test says so
        page->set_fast_forward_slice_ms(1);  // many slices, on any machine
    }
    void cleanup() { drop_page(); }

    // The picture right after a fast-forward holds every record, new ones included, although the
    // walk's new extent has the chart still rebuilding (held here at one record a paint): the
    // stretched old picture and every record it lacks.
    void the_picture_after_it_holds_the_whole_walk_data()
    {
        QTest::addColumn<M>("mode");
        QTest::newRow("2D") << M::BROWNIAN_2D;
        QTest::newRow("8D") << M::BROWNIAN_8D;
        QTest::newRow("drawn distribution") << M::CUSTOM;
        QTest::newRow("3D") << M::BROWNIAN_3D;
    }
    void the_picture_after_it_holds_the_whole_walk()
    {
        QFETCH(M, mode);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
        choose(page->panel()->mode_var, display_text(mode));
        if (mode == M::CUSTOM)
            page->apply_custom_distribution(CustomDistribution({{0.0, 0.2}, {2.0, 1.0}, {5.0, 0.0}}));
        process_rng().seed(2024);
        page->fast_forward(500);
        finish(page);
        QCoreApplication::processEvents();
        TrajectoryChart* chart = page->trajectory_chart();
        const bool space = mode == M::BROWNIAN_3D;
        if (space) chart->space_view()->set_rebuild_slice(1, 1e-6);
        else chart->path()->set_rebuild_slice(1, 1e-6);

        const std::size_t before = page->walk().record_count();
        page->fast_forward(100000);
        finish(page);
        QCoreApplication::processEvents();
        QWidget* drawn = space ? static_cast<QWidget*>(chart->space_view()) : static_cast<QWidget*>(chart->figure());
        const QImage picture = drawn->grab().toImage();
        QVERIFY(space ? chart->space_view()->shows_stretched() : chart->path()->shows_stretched());
        const int i = mode == M::BROWNIAN_8D ? page->panel()->x_axis_var->currentIndex() : 0;
        const int j = mode == M::BROWNIAN_8D ? page->panel()->y_axis_var->currentIndex() : 1;
        std::size_t missing = 0, first_missing = 0;
        for (std::size_t k = 0; k < page->walk().record_count(); ++k) {
            const auto r = page->walk().trajectory(k);
            const QPointF at = space ? chart->space_view()->project({r[0], r[1], r[2]})
                                     : QPointF(chart->figure()->xAxis->coordToPixel(r[std::size_t(i)]),
                                               chart->figure()->yAxis->coordToPixel(r[std::size_t(j)]));
            if (!inked_near(picture, at, k < before) && missing++ == 0) first_missing = k;
        }
        QVERIFY2(missing == 0, qPrintable(QStringLiteral("%1 of %2 records not drawn, the first %3")
                                              .arg(missing)
                                              .arg(page->walk().record_count())
                                              .arg(first_missing)));
    }

    void button_and_menu()
    {
        QPushButton* button = page->panel()->fast_forward_btn;
        QCOMPARE(button->text(), QString("⏩"));
        QCOMPARE(button->parentWidget(), page->panel()->reset_btn->parentWidget());
        QCOMPARE(button->font(), page->panel()->reset_btn->font());
        QStringList entries;
        for (QAction* action : button->menu()->actions()) entries.append(action->text());
        QCOMPARE(entries, (QStringList{"+1 000 шагов", "+10 000 шагов", "+100 000 шагов", "+1 000 000 шагов"}));
        QVERIFY(page->panel()->fast_forward_progress->isHidden());

        menu_entry(page, "+1 000 шагов")->trigger();
        finish(page);
        QCOMPARE(page->walk().steps(), 1000LL);
        QCOMPARE(page->panel()->steps_label->text(), QString("Количество шагов: 1000"));
        QCOMPARE(page->panel()->time_label->text(), QString("Текущее время: 100.00 с"));
        QCOMPARE(walk_inconsistency(page->walk()), QString());
    }

    void each_entry_adds_its_steps_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<long long>("added");
        QTest::newRow("1 000") << QStringLiteral("+1 000 шагов") << 1'000LL;
        QTest::newRow("10 000") << QStringLiteral("+10 000 шагов") << 10'000LL;
        QTest::newRow("100 000") << QStringLiteral("+100 000 шагов") << 100'000LL;
        QTest::newRow("1 000 000") << QStringLiteral("+1 000 000 шагов") << 1'000'000LL;
    }
    // Each entry of the menu adds the steps its text promises to a walk under way; between slices
    // the progress bar shows the share done, in thousandths, and it is hidden again at the end.
    void each_entry_adds_its_steps()
    {
        QFETCH(QString, entry);
        QFETCH(long long, added);
        root->show();
        page->toggle_simulation();
        for (int i = 1; i < 7; ++i) page->simulation_step();
        page->toggle_simulation();
        QCOMPARE(page->walk().steps(), 7LL);
        QAction* action = menu_entry(page, entry);
        QVERIFY(action);
        QProgressBar* progress = page->panel()->fast_forward_progress;
        int slices = 0;
        QString wrong;
        // Between two slices, a fast-forward under way shows its share done; a finished one, none.
        const auto read_bar = [&] {
            const long long done = page->walk().steps() - 7;
            const bool shown = page->fast_forwarding();
            if (progress->isVisible() != shown || (shown && progress->value() != int(1000 * done / added)))
                wrong = QStringLiteral("%1 of %2 steps done, the bar at %3 of %4 (visible: %5)")
                            .arg(done)
                            .arg(added)
                            .arg(progress->value())
                            .arg(progress->maximum())
                            .arg(progress->isVisible());
        };
        connect(page->fast_forward_timer(), &QTimer::timeout, page, [&] {
            ++slices;
            read_bar();
        });
        action->trigger();
        read_bar();
        finish(page);
        QCOMPARE(page->walk().steps(), 7 + added);
        QCOMPARE(page->panel()->steps_label->text(), QStringLiteral("Количество шагов: %1").arg(7 + added));
        QCOMPARE(wrong, QString());
        QVERIFY(progress->isHidden());
        if (added >= 100'000) QVERIFY(slices >= 1);
        QCOMPARE(walk_inconsistency(page->walk()), QString());
    }

    void same_walk_as_run_loop_steps_data()
    {
        QTest::addColumn<M>("mode");
        QTest::addColumn<bool>("running");
        QTest::newRow("2D, paused") << M::BROWNIAN_2D << false;
        QTest::newRow("2D, running") << M::BROWNIAN_2D << true;
        QTest::newRow("1D") << M::BROWNIAN_1D << false;
        QTest::newRow("3D") << M::BROWNIAN_3D << true;
        QTest::newRow("8D") << M::BROWNIAN_8D << false;
        QTest::newRow("drawn distribution") << M::CUSTOM << false;
        QTest::newRow("guessing, running") << M::GUESSING_EASY << true;
    }

    // From a walk already under way: 40 run-loop steps and a fast-forward of 160 give the very
    // walk that 200 run-loop steps give from the same generator state, labels and computer
    // included; a running walk goes on stepping afterwards.
    void same_walk_as_run_loop_steps()
    {
        QFETCH(M, mode);
        QFETCH(bool, running);
        choose(page->panel()->mode_var, display_text(mode));
        if (mode == M::CUSTOM)
            page->apply_custom_distribution(CustomDistribution({{0.0, 0.2}, {2.0, 1.0}, {5.0, 0.0}}));
        const auto run_loop = [this](int steps) {
            for (int i = 0; i < steps; ++i) page->simulation_step();
        };

        process_rng().seed(77);
        page->toggle_simulation();  // one step at once
        run_loop(199);
        const Walk by_steps = page->walk();
        const QString labels = page->panel()->time_label->text() + page->panel()->steps_label->text();
        const auto computer = page->game().computer.posterior().probabilities();

        page->reset_simulation();
        process_rng().seed(77);
        page->toggle_simulation();  // one step at once
        run_loop(39);
        if (!running) page->toggle_simulation();
        page->fast_forward(160);
        finish(page);
        QCOMPARE(walk_difference(page->walk(), by_steps), QString());
        QCOMPARE(page->panel()->time_label->text() + page->panel()->steps_label->text(), labels);
        QCOMPARE(page->game().computer.posterior().probabilities(), computer);
        QCOMPARE(page->running(), running);
        QCOMPARE(page->step_timer()->isActive(), running);
        page->reset_simulation();
    }

    // A long fast-forward goes in slices: the stop button and the progress bar meanwhile, records
    // consistent at every slice boundary, and in the end the model's own 10^6 steps.
    void long_run_in_slices()
    {
        root->show();
        process_rng().seed(5);
        page->fast_forward(1'000'000);
        QVERIFY(page->fast_forwarding());
        QCOMPARE(page->panel()->fast_forward_btn->text(), QString("⏹️"));
        QVERIFY(!page->panel()->fast_forward_btn->menu());
        QVERIFY(page->panel()->fast_forward_progress->isVisible());
        int slices = 0;
        long long last = 0;
        connect(page->fast_forward_timer(), &QTimer::timeout, page, [&] {
            // Runs just before the next slice: a slice boundary.
            ++slices;
            QCOMPARE(page->panel()->steps_label->text(),
                     QStringLiteral("Количество шагов: %1").arg(page->walk().steps()));
            QVERIFY(page->walk().steps() > last);
            last = page->walk().steps();
            if (slices <= 2) QCOMPARE(walk_inconsistency(page->walk()), QString());
        });
        finish(page);
        QVERIFY(slices >= 1);
        QCOMPARE(page->panel()->fast_forward_btn->text(), QString("⏩"));
        QCOMPARE(page->panel()->fast_forward_btn->menu(), page->panel()->fast_forward_menu);
        QVERIFY(page->panel()->fast_forward_progress->isHidden());

        Walk model;
        Rng rng(5);
        for (int i = 0; i < 1'000'000; ++i) model.step(rng);
        QCOMPARE(walk_difference(page->walk(), model), QString());
        QCOMPARE(walk_inconsistency(page->walk()), QString());
    }

    // Pressing start and pause during a fast-forward: no step of the run loop comes between, and
    // the walk runs afterwards exactly when it was left running.
    void start_and_pause_meanwhile()
    {
        root->show();
        page->fast_forward(1'000'000);
        QVERIFY(page->fast_forwarding());
        page->toggle_simulation();
        QCOMPARE(page->panel()->start_btn->text(), QString("⏸️ Пауза"));
        finish(page);
        QCOMPARE(page->walk().steps(), 1'000'000LL);
        QVERIFY(page->step_timer()->isActive());

        page->fast_forward(10'000);
        page->toggle_simulation();
        finish(page);
        QCOMPARE(page->walk().steps(), 1'010'000LL);
        QVERIFY(!page->step_timer()->isActive());
    }

    void stops_cleanly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("keeps_steps");
        QTest::newRow("stop button") << "stop" << true;
        QTest::newRow("reset") << "reset" << false;
        QTest::newRow("mode change") << "mode" << false;
        QTest::newRow("new guessing game") << "game" << false;
        QTest::newRow("page hidden") << "hide" << true;
        QTest::newRow("window closed") << "close" << true;
    }

    // Whatever ends it between two slices, the fast-forward stops at once and for good: the steps
    // made are kept (the same as as many model steps) or reset, and the controls are back.
    void stops_cleanly()
    {
        QFETCH(QString, how);
        QFETCH(bool, keeps_steps);
        root->show();
        if (how == "game") choose(page->panel()->mode_var, display_text(M::GUESSING_HARD));
        process_rng().seed(9);
        page->fast_forward(1'000'000);
        QVERIFY(page->fast_forwarding());
        if (how == "stop") QTest::mouseClick(page->panel()->fast_forward_btn, Qt::LeftButton);
        if (how == "reset") QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
        if (how == "mode") choose(page->panel()->mode_var, display_text(M::BROWNIAN_3D));
        if (how == "game") page->start_new_guessing_game();
        if (how == "hide") page->hide();
        if (how == "close") root->close();
        QVERIFY(!page->fast_forwarding());
        QVERIFY(!page->fast_forward_timer()->isActive());
        QCOMPARE(page->panel()->fast_forward_btn->text(), QString("⏩"));
        QCOMPARE(page->panel()->fast_forward_btn->menu(), page->panel()->fast_forward_menu);
        QVERIFY(page->panel()->fast_forward_progress->isHidden());
        const long long steps = page->walk().steps();
        QCOMPARE(page->panel()->steps_label->text(), QStringLiteral("Количество шагов: %1").arg(steps));
        QCOMPARE(walk_inconsistency(page->walk()), QString());
        if (keeps_steps) {
            QVERIFY(steps > 0 && steps < 1'000'000);
            Walk model;
            Rng rng(9);
            model.advance(rng, std::size_t(steps));
            QCOMPARE(walk_difference(page->walk(), model), QString());
        } else {
            QCOMPARE(steps, 0LL);
        }
        QTest::qWait(100);
        QCOMPARE(page->walk().steps(), steps);
    }

    // Another page in front of the whole program stops it too.
    void page_change_stops_it()
    {
        QWidget main_window;
        MainApp app(&main_window);
        main_window.show();
        auto* sim = app.simulation_page();
        sim->set_fast_forward_slice_ms(1);
        app.show_page(PageId::SIMULATION);
        sim->fast_forward(1'000'000);
        QVERIFY(sim->fast_forwarding());
        QTest::mouseClick(sim->panel()->back_btn, Qt::LeftButton);
        QVERIFY(!sim->fast_forwarding());
        const long long steps = sim->walk().steps();
        QTest::qWait(100);
        QCOMPARE(sim->walk().steps(), steps);
        QCOMPARE(walk_inconsistency(sim->walk()), QString());
    }
};

QTEST_MAIN(TestFastForward)
#include "test_fast_forward.moc"
