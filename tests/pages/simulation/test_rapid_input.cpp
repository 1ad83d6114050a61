// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A thousand seeded random presses and choices on the page's own widgets, with the event loop let
// run between them: the labels and buttons must always tell the walk's state, a paused walk must
// not move, and a running one must never step faster than its one chain allows.
#include "support/page_fixture.h"
#include "pages/simulation/simulation_page.h"
#include "walk_consistency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <random>

class TestRapidInput : public QObject {
    Q_OBJECT
    DialogRecorder dialogs;

private slots:
    void initTestCase() { dialogs.install(); }

    void random_presses_and_choices()
    {
        auto root = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(root.get());
        auto* page = new SimulationPage(root.get(), nullptr);
        layout->addWidget(page);
        root->show();
        // The fastest delay, so that the timer fires between many of the presses.
        page->panel()->speed_var->setValue(page->panel()->speed_var->maximum());
        const int delay = page->animation_delay();
        QCOMPARE(delay, 20);

        std::mt19937 rng(20240917);
        auto below = [&rng](int n) { return int(rng() % unsigned(n)); };
        const QStringList axes{"x", "y", "z"};
        long long chain_checks = 0;

        for (int action = 0; action < 1000; ++action) {
            QString what;
            switch (below(9)) {
            case 0:
            case 1:
            case 2:
                what = "start or pause";
                QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
                break;
            case 3:
                what = "reset";
                QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
                break;
            case 4:
            case 5: {
                const int index = below(page->panel()->mode_var->count());
                what = "mode " + page->panel()->mode_var->itemText(index);
                choose(page->panel()->mode_var, page->panel()->mode_var->itemText(index));
                break;
            }
            case 6:
                if (page->panel()->custom_frame->isVisible()) {
                    const auto radios = page->panel()->custom_frame->findChildren<QRadioButton*>();
                    QRadioButton* radio = radios[below(int(radios.size()))];
                    what = "dimension " + radio->text();
                    QTest::mouseClick(radio, Qt::LeftButton);
                } else if (page->panel()->hist_axis_var && page->panel()->histogram_frame->isVisible()) {
                    what = "axis";
                    choose(page->panel()->hist_axis_var, axes[below(3)]);
                } else {
                    what = "start or pause";
                    QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
                }
                break;
            case 7:
                what = "bins";
                page->panel()->bin_var->setValue(
                    page->panel()->bin_var->minimum() +
                    below(page->panel()->bin_var->maximum() - page->panel()->bin_var->minimum() + 1));
                break;
            default:
                if (page->panel()->game_group->guessing_frame &&
                    page->panel()->game_group->guessing_frame->isVisible()) {
                    what = "guess";
                    QTest::mouseClick(page->panel()->game_group->guess_buttons[below(4)], Qt::LeftButton);
                } else {
                    what = "reset";
                    QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
                }
                break;
            }
            const QString after = QStringLiteral("action %1 (%2)").arg(action).arg(what);
            QString problem = labels_inconsistency(*page);
            QVERIFY2(problem.isEmpty(), qPrintable(after + ": " + problem));
            QCOMPARE(page->step_timer()->isActive(), page->running());

            // Let the loop run for a moment; a paused walk stays where it is.
            const long long steps = page->walk().steps();
            if (page->running()) {
                QTest::qWait(std::array{0, 0, 3, 10, 25}[below(5)]);
            } else {
                QVERIFY(wait_past_delay(delay));
                QVERIFY2(page->walk().steps() == steps, qPrintable(after + ": a paused walk moved"));
            }
            problem = labels_inconsistency(*page);
            QVERIFY2(problem.isEmpty(), qPrintable(after + ", later: " + problem));

            if (action % 50 == 49) {
                problem = walk_inconsistency(page->walk());
                QVERIFY2(problem.isEmpty(), qPrintable(after + ": " + problem));
            }
            // Now and then, ten delays of a running walk: one chain makes at most one step per
            // delay, a second chain would about double that.
            if (action % 100 == 99) {
                if (!page->running()) QTest::mouseClick(page->panel()->start_btn, Qt::LeftButton);
                const long long before = page->walk().steps();
                QElapsedTimer clock;
                clock.start();
                QTest::qWait(10 * delay);
                const long long made = page->walk().steps() - before;
                // A starved process makes fewer steps, never more: only the upper bound is timed.
                QVERIFY2(made <= clock.elapsed() / delay + 1,
                         qPrintable(QStringLiteral("%1: %2 steps in %3 ms at a delay of %4 ms")
                                        .arg(after)
                                        .arg(made)
                                        .arg(clock.elapsed())
                                        .arg(delay)));
                QTRY_VERIFY_WITH_TIMEOUT(page->walk().steps() > before, 60000);
                ++chain_checks;
                problem = labels_inconsistency(*page);
                QVERIFY2(problem.isEmpty(), qPrintable(after + ", after ten delays: " + problem));
            }
        }
        qInfo("%lld chain checks, %lld steps in the last walk", chain_checks, page->walk().steps());
    }
};

QTEST_MAIN(TestRapidInput)
#include "test_rapid_input.moc"
