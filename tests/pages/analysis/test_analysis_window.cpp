// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory analysis window: its button beside the ensemble's (same modes), the charts and the
// box against the model's analysis of the page's walk, following a walk that grows, and the tables
// through the chart menu with the settings' line.
#include "charts/analysis/analysis_chart.h"
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "pages/analysis/analysis_window.h"
#include "support/page_fixture.h"
#include "walk/text/number_format.h"
#include "walk/laws/random_source.h"

#include <QFile>
#include <QLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Drives the analysis window through a real page built by the fixture, which is made anew before
// each test and dropped after it, so modes and walks do not leak between tests. Each walking test
// picks a mode, seeds the shared generator, fast-forwards and waits for the page to finish before
// opening the window. The results are then checked against an independent analysis of the same
// trajectory, against closed-form values, or against the saved table.
class TestAnalysisWindow : public QObject, PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { install_fixture(); }
    void init() { rebuild_page(); }
    void cleanup() { drop_page(); }

    void button_follows_the_ensembles_modes()
    {
        ControlPanel* panel = page->panel();
        QCOMPARE(panel->analysis_btn->text(), QStringLiteral("📐 Анализ траектории"));
        QVERIFY(panel->analysis_btn->isEnabled());
        // Above the ensemble button.
        QLayout* column = panel->analysis_btn->parentWidget()->layout();
        // The offset of 2 leaves exactly one layout item between the two buttons, so inserting or
        // removing an item there breaks this check.
        QCOMPARE(column->indexOf(panel->analysis_btn) + 2, column->indexOf(panel->ensemble_btn));
        for (MovementMode mode : all_movement_modes()) {
            choose(page->panel()->mode_var, display_text(mode));
            QCOMPARE(panel->analysis_btn->isEnabled(), panel->ensemble_btn->isEnabled());
        }
        // The loop leaves the last listed mode selected, so the refused case is chosen explicitly;
        // opening must then yield null.
        choose(page->panel()->mode_var, display_text(MovementMode::GUESSING_EASY));
        QVERIFY(!page->open_analysis_window());
    }

    void shows_the_walks_analysis_and_follows_it()
    {
        choose(page->panel()->mode_var, display_text(MovementMode::BROWNIAN_2D));
        // Seeding has to come before the steps are drawn, or the walk would differ from run to
        // run.
        process_rng().seed(3);
        page->fast_forward(10000);
        QTRY_VERIFY(!page->fast_forwarding());
        // The cast gives null for any other window type, and the QPointer turns null if the window
        // is destroyed.
        QPointer<AnalysisWindow> window = qobject_cast<AnalysisWindow*>(page->open_analysis_window());
        QVERIFY(window);
        const TrajectoryAnalysis expected = analyse_trajectory(page->walk().trajectory_flat(), 2, page->walk().dt());
        QCOMPARE(window->analysis().msd, expected.msd);
        QCOMPARE(window->msd_chart()->graph(0)->dataCount(), int(expected.lags.size()));
        // The exact line: ⟨v²⟩ = 6, dt = 0.1: 6 · 0.01 · τ at the last lag (2500 steps, 250 s).
        const auto last = window->msd_chart()->graph(1)->data()->at(int(expected.lags.size()) - 1);
        // The chart's key is in seconds while the formula above counts τ in steps: 6 · 0.01 · 2500
        // = 150, at 2500 · 0.1 = 250 s.
        QVERIFY(std::fabs(last->key - 250.0) < 1e-9 && std::fabs(last->value - 150.0) < 1e-9);
        QCOMPARE(window->velocity_chart()->graph(0)->dataCount(), int(velocity_lags + 1));

        const QString box = window->result_text();
        const QString page_d = to_qstring(format_fixed(page->walk().msd_fit().slope() / 2.0, 4));
        QVERIFY2(box.contains(QStringLiteral("«D ≈» страницы (МНК по r²(t)): ") + page_d), qPrintable(box));
        // With ⟨v²⟩ = 6 and Δt = 0.1 this is 6 · 0.1 / 2 = 0.3, independent of the seed.
        QVERIFY(box.contains(QStringLiteral("Точное ⟨v²⟩·Δt ÷ 2: 0.3000")));
        QVERIFY(box.contains(QStringLiteral("наивный 95 %")));
        QVERIFY(box.contains(QStringLiteral("реальный разброс")));

        // It follows the walk at its next look.
        QSignalSpy analysed(window.data(), &AnalysisWindow::analysed);
        page->fast_forward(1000);
        QTRY_VERIFY(!page->fast_forwarding());
        QTRY_VERIFY(analysed.count() >= 1);
        // The first 10000 steps plus the 1000 added.
        QCOMPARE(window->analysis().steps, std::size_t(11000));
        window->close();
    }

    void tables_through_the_chart_menu()
    {
        choose(page->panel()->mode_var, display_text(MovementMode::BROWNIAN_3D));
        process_rng().seed(4);
        page->fast_forward(400);
        QTRY_VERIFY(!page->fast_forwarding());
        QPointer<AnalysisWindow> window = qobject_cast<AnalysisWindow*>(page->open_analysis_window());
        QTemporaryDir dir;
        // The path the save dialog will answer with, so it must be set before saving.
        dialogs.save_answer = dir.filePath(QStringLiteral("msd.csv"));
        chart_menu_of(&window->msd_chart()->figure())->save_data();
        QFile file(dialogs.save_answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Skipping empty parts drops the piece after a final newline, which would otherwise upset
        // the line count.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.value(0).startsWith(QStringLiteral("# Броуновская частица 3D; d = 3; dt = 0.10 с; шагов: 400")),
                 qPrintable(lines.value(0)));
        QCOMPARE(lines.value(1), QStringLiteral("lag [шагов],tau [с],delta2 [ед.²],expected [ед.²]"));
        // Two heading lines, then one row per lag.
        QCOMPARE(lines.size(), 2 + int(log_spaced_lags(400).size()));
        window->close();
    }
};

QTEST_MAIN(TestAnalysisWindow)
#include "test_analysis_window.moc"
