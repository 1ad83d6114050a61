// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A long run through the real window: 10^5 steps (SKITALIYA_SOAK_STEPS to change it) with every
// chart drawn, while modes, dimensions, axes, bins, pages, detached charts and editors come and go.
// The walk's records and statistics must stay consistent, only one step chain may ever run, every
// window opened must go away when closed, and memory may grow only as the records explain.
#include "app/main_app.h"
#include "charts/kit/chart_style.h"
#include "charts/statistics/statistics_panel.h"
#include "support/page_fixture.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/drawing_canvas.h"
#include "pages/simulation/simulation_page.h"
#include "walk/particle/allocator_policy.h"
#include "walk_consistency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

long long steps_to_walk()
{
    const QByteArray text = qgetenv("SKITALIYA_SOAK_STEPS");
    bool ok = false;
    const long long n = text.toLongLong(&ok);
    return ok && n >= 2000 ? n : 100000;
}

// Resident memory of this process in kB, from /proc/self/status.
long long resident_kb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void drain_deletions()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestSoak : public QObject {
    Q_OBJECT
    DialogRecorder dialogs;
    std::unique_ptr<QWidget> root;
    std::unique_ptr<MainApp> app;
    SimulationPage* page = nullptr;
    long long peak_records = 0;

    void start_if_stopped()
    {
        if (!page->running()) page->toggle_simulation();
    }

    void check_consistent(const char* when)
    {
        const QString problem = walk_inconsistency(page->walk());
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(when, problem)));
        const QString labels = labels_inconsistency(*page);
        QVERIFY2(labels.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(when, labels)));
        const QString charts = charts_inconsistency(*page);
        QVERIFY2(charts.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(when, charts)));
        // The one chain: armed exactly while the walk runs (each step re-arms it at its end).
        QCOMPARE(page->step_timer()->isActive(), page->running());
    }

    // `count` steps as the timer would run them, with the queued redraws let through every few
    // steps and the whole window painted now and then.
    void walk_steps(long long count)
    {
        for (long long i = 0; i < count; ++i) {
            page->simulation_step();
            peak_records = std::max(peak_records, (long long)(page->walk().record_count()));
            if (i % 8 == 0) QCoreApplication::processEvents();
            if (i % 4000 == 0) root->grab();
        }
        QCoreApplication::processEvents();
    }

    void choose_mode(MovementMode mode)
    {
        choose(page->panel()->mode_var, display_text(mode));
        QVERIFY(!page->running());
        QCOMPARE(page->walk().record_count(), std::size_t(0));
    }

    void choose_dimension(int dimension)
    {
        const auto radios = page->panel()->custom_frame->findChildren<QRadioButton*>();
        auto radio = std::find_if(radios.begin(), radios.end(),
                                  [&](QRadioButton* r) { return r->text() == QStringLiteral("%1D").arg(dimension); });
        QVERIFY(radio != radios.end());
        QTest::mouseClick(*radio, Qt::LeftButton);
        QCOMPARE(page->walk().dimension(), dimension);
    }

    // Every "🔍" button once; each copy is painted, closed and must be gone afterwards.
    void open_and_close_detached_charts()
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        for (QPushButton* button : page->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("🔍")) QTest::mouseClick(button, Qt::LeftButton);
        QList<QPointer<QWidget>> opened;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (!before.contains(window) && window->isVisible()) opened.append(window);
        QCOMPARE(opened.size(), 3);
        // Each copy shows the lines and bars its chart showed when it was opened.
        QMap<QString, int> shown;
        for (std::size_t i = 0; i < page->statistics_panel()->chart_count(); ++i) {
            ChartFigure& fig = page->statistics_panel()->chart(i).figure();
            int& count = shown[page->statistics_panel()->chart(i).title()];
            for (int k = 0; k < fig.plottableCount(); ++k) count += fig.plottable(k)->visible();
        }
        QCoreApplication::processEvents();
        for (const QPointer<QWidget>& window : opened) {
            window->grab();
            const ChartFigure* copy = window->findChild<ChartFigure*>();
            QVERIFY(copy && shown.contains(window->windowTitle()));
            QCOMPARE(copy->plottableCount(), shown[window->windowTitle()]);
            window->close();
        }
        drain_deletions();
        for (const QPointer<QWidget>& window : opened) QVERIFY2(window.isNull(), "a closed chart window was kept");
    }

    // An editor with a rising and falling stroke, saved (stored and closed) or cancelled.
    void draw_in_editor(bool save)
    {
        QPointer<DistributionEditor> editor = static_cast<DistributionEditor*>(page->draw_distribution());
        DrawingCanvas* canvas = editor->canvas;
        const int w = canvas->canvas_width(), h = canvas->canvas_height();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, h - 30));
        for (int x = 31; x <= w - 30; x += 3) {
            const QPoint at(x, 30 + std::abs(x - w / 2) * (h - 60) / (w / 2));
            QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(w - 30, h - 30));
        QCoreApplication::processEvents();
        if (save) {
            dialogs.messages.clear();
            QTest::mouseClick(editor->save_btn, Qt::LeftButton);
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].title, QString("Успех"));
        } else {
            QTest::mouseClick(editor->cancel_btn, Qt::LeftButton);
        }
        drain_deletions();
        QVERIFY2(editor.isNull(), "a closed editor was kept");
    }

private slots:
    void initTestCase()
    {
        keep_large_blocks_mapped();  // as the program's entry point does
        dialogs.install();
        root = std::make_unique<QWidget>();
        app = std::make_unique<MainApp>(root.get());
        root->show();
        page = app->simulation_page();
        QVERIFY(page);
        app->show_page(PageId::SIMULATION);
        // The slowest delay: the steps below are run directly, each re-arming the one timer long
        // before it could fire.
        page->panel()->speed_var->setValue(page->panel()->speed_var->minimum());
        QCOMPARE(page->animation_delay(), 1000);
    }
    void cleanupTestCase()
    {
        app.reset();
        root.reset();
    }

    void long_run()
    {
        const long long n = steps_to_walk();
        // Warm-up, so that fonts, caches and the first windows are counted before the baseline.
        start_if_stopped();
        walk_steps(500);
        open_and_close_detached_charts();
        draw_in_editor(false);
        drain_deletions();
        const long long rss_before = resident_kb();

        // A third of the walk: every mode, short walks, dimensions changed on the custom group,
        // the 8D projection and the coordinate axis changed, the drawn distribution saved.
        using M = MovementMode;
        const QList<std::function<void()>> mode_visits{
            [&] { choose_mode(M::BROWNIAN_1D); },
            [&] {
                choose_mode(M::CUSTOM);
                QCOMPARE(page->walk().dimension(), 1);
            },
            [&] {
                choose_dimension(2);
                draw_in_editor(true);
            },
            [&] { choose_dimension(1); },
            [&] {
                choose_mode(M::BROWNIAN_8D);
                choose(page->panel()->x_axis_var, "3");
                choose(page->panel()->y_axis_var, "7");
            },
            [&] {
                choose_mode(M::BROWNIAN_3D);
                choose(page->panel()->hist_axis_var, "z");
            },
            [&] { choose_mode(M::GUESSING_EASY); },
            [&] {
                choose_mode(M::CHEETAH);
                choose(page->panel()->hist_axis_var, "y");
            },
            [&] {
                choose_mode(M::GUESSING_HARD);
                page->start_new_guessing_game();
            },
            [&] {
                choose_mode(M::CUSTOM);
                choose_dimension(2);
            },
            [&] { choose_mode(M::FLY); },
            [&] { choose_mode(M::BROWNIAN_2DD); },
        };
        const long long short_walk = n / 3 / mode_visits.size();
        for (const auto& visit : mode_visits) {
            visit();
            if (QTest::currentTestFailed()) return;
            start_if_stopped();
            walk_steps(short_walk);
            check_consistent(qPrintable(QStringLiteral("after a walk in %1").arg(display_text(page->walk().mode()))));
            if (QTest::currentTestFailed()) return;
        }

        // The rest: one long walk, never reset, while everything that keeps it running happens.
        choose_mode(M::BROWNIAN_2D);
        start_if_stopped();
        int page_turn = 0;
        const QList<PageId> other_pages{PageId::THEORY, PageId::AUTHORS, PageId::START};
        const QList<std::function<void()>> while_walking{
            [&] {
                choose(page->panel()->hist_axis_var, "y");
                QVERIFY(page->walk().positions().empty());
            },
            [&] {
                page->panel()->bin_var->setValue(17 * ControlPanel::bin_scale + 40);
                QCOMPARE(page->walk().bin_count(), 17);
            },
            [&] { app->show_page(other_pages[page_turn++ % other_pages.size()]); },
            [&] {
                app->show_page(PageId::SIMULATION);
                open_and_close_detached_charts();
            },
            [&] { draw_in_editor(true); },
            [&] {
                page->panel()->dt_var->setValue(460);
                QCOMPARE(page->walk().dt(), 0.46);
            },
            [&] { QTest::mouseClick(page->toggle_button(), Qt::LeftButton); },
            [&] {
                choose(page->panel()->hist_axis_var, "x");
                page->panel()->bin_var->setValue(page->panel()->bin_var->maximum());
            },
            [&] {
                QTest::mouseClick(page->toggle_button(), Qt::LeftButton);
                page->panel()->dt_var->setValue(100);
            },
        };
        const long long rest = n - short_walk * mode_visits.size();
        const long long slice = rest / (2 * while_walking.size());
        for (int round = 0; round < 2; ++round) {
            for (const auto& action : while_walking) {
                action();
                if (QTest::currentTestFailed()) return;
                QVERIFY2(page->running(), "an action that must not stop the walk stopped it");
                walk_steps(slice);
                check_consistent("during the long walk");
                if (QTest::currentTestFailed()) return;
            }
        }
        QCOMPARE(page->walk().mode(), M::BROWNIAN_2D);
        QVERIFY(page->walk().record_count() >= std::size_t(rest - 2 * while_walking.size()));

        drain_deletions();
        const long long rss_after = resident_kb();
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's quarantine holds freed memory back; its leak check stands in here.
        Q_UNUSED(rss_after);
        Q_UNUSED(rss_before);
#else
        // Records cost about 60 bytes a step in the plane (with their growth reserve), and the
        // incremental charts keep a little per record too; caches of fonts and pictures are the
        // fixed slack.
        const long long allowed_kb = 64 * 1024 + peak_records * 100 / 1024;
        QVERIFY2(rss_after - rss_before <= allowed_kb,
                 qPrintable(QStringLiteral("resident memory grew by %1 kB for %2 records at most, allowed %3 kB")
                                .arg(rss_after - rss_before)
                                .arg(peak_records)
                                .arg(allowed_kb)));
        qInfo("resident memory grew by %lld kB over the run (peak %lld records)", rss_after - rss_before, peak_records);
#endif
    }

    // Pausing and starting in quick succession leaves one chain: over ten delays the walk makes
    // at most one step per delay (two chains would make about two).
    void one_chain_after_rapid_pause_and_start()
    {
        choose_mode(MovementMode::BROWNIAN_2D);
        page->panel()->speed_var->setValue(2 * ControlPanel::speed_scale);
        QCOMPARE(page->animation_delay(), 50);
        for (int i = 0; i < 7; ++i) QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
        QVERIFY(page->running());
        QCOMPARE(page->walk().steps(), 4);
        const long long before = page->walk().steps();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(10 * 50);
        const long long elapsed = clock.elapsed();
        const long long made = page->walk().steps() - before;
        // A starved process makes fewer steps, never more: only the upper bound is timed.
        QVERIFY2(made <= elapsed / 50 + 1,
                 qPrintable(QStringLiteral("%1 steps in %2 ms at a delay of 50 ms").arg(made).arg(elapsed)));
        QTRY_VERIFY_WITH_TIMEOUT(page->walk().steps() > before, 60000);
        QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
        const long long paused_at = page->walk().steps();
        QVERIFY(wait_past_delay(50));
        QCOMPARE(page->walk().steps(), paused_at);
        check_consistent("after rapid pause and start");
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
