// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Detached chart windows: a snapshot of the source chart's lines and bars, restyled, without
// legend or texts, independent of the source.
#include "charts/kit/chart_style.h"
#include "support/chart_test_walks.h"
#include "ui/screen.h"
#include "charts/kit/series_line.h"
#include "charts/statistics/statistics_panel.h"

#include "walk/text/number_format.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The tests fill a chart of StatisticsPanel from a walk, open its window by a method or by the
// button, and look up the copied figure among the window's children. The copy is compared with the
// walk or with the source figure: same data, but fonts and line widths by the copy's own
// resolution. Closing a window only schedules its deletion, so pointers into it must not be used
// once deferred deletions have run.
class TestDetachedWindows : public QObject {
    Q_OBJECT
private slots:
    // A fixed screen keeps window sizes and resolutions the same on any machine. The test with
    // several screens replaces it for its own rows.
    void init() { set_screen_size_override(QSize(1728, 1080)); }
    void msd_copy_is_solid_without_legend_or_box_data();
    void msd_copy_is_solid_without_legend_or_box();
    void speed_copy_keeps_bars_and_curve();
    void copy_is_a_snapshot_and_windows_are_independent();
    void empty_copy();
};

namespace {

// Returns null when the window holds no figure; the callers use the result without a check.
ChartFigure* figure_of(QWidget* window) { return window->findChild<ChartFigure*>(); }

}  // namespace

void TestDetachedWindows::msd_copy_is_solid_without_legend_or_box_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("f");  // axis labels; the title f + 2, the ticks f - 2
    QTest::newRow("wide") << QSize(2560, 1440) << QSize(1000, 700) << 120.0 << 14.0;
    QTest::newRow("medium") << QSize(1728, 1080) << QSize(800, 600) << 100.0 << 12.0;
    QTest::newRow("narrow") << QSize(1366, 768) << QSize(600, 500) << 80.0 << 10.0;
}

void TestDetachedWindows::msd_copy_is_solid_without_legend_or_box()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(double, dpi);
    QFETCH(double, f);
    // Set before the panel is built, so that the panel and the window it opens both see this row's
    // screen.
    set_screen_size_override(screen);
    QWidget main;
    StatisticsPanel panel(&main);
    const Walk walk = walk_of(MovementMode::BROWNIAN_2D, 200);
    panel.update_msd_plot(walk);
    QWidget* opened = panel.open_msd_window();
    ChartFigure* copy = figure_of(opened);
    QVERIFY(opened->isWindow() && !opened->isModal());
    // The window is top-level yet has the main window as parent, so it would go together with the
    // main window if left open.
    QCOMPARE(opened->parentWidget(), &main);
    QVERIFY(opened->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(opened->windowTitle(), QStringLiteral("Среднеквадратичное отклонение"));
    QCOMPARE(opened->size(), window);
    QCOMPARE(copy->dpi(), dpi);
    // Font sizes are rounded to whole pixels. In the wide row the labels' 14 pt at 120 dpi are
    // 23.3, so 23 px; the title's 16 pt give 27 px and the ticks' 12 pt give 20 px.
    const auto pixels = [dpi](double pt) { return int(std::lround(pt * dpi / 72.0)); };
    QCOMPARE(copy->title_element()->text(), QStringLiteral("Среднеквадратичное отклонение"));
    QCOMPARE(copy->title_element()->font().pixelSize(), pixels(f + 2));
    QCOMPARE(copy->xAxis->label(), QStringLiteral("Время"));
    QCOMPARE(copy->xAxis->labelFont().pixelSize(), pixels(f));
    QCOMPARE(copy->xAxis->tickLabelFont().pixelSize(), pixels(f - 2));
    QVERIFY(!copy->legend->visible());
    QCOMPARE(copy->itemCount(), 0);
    // The order matters below: the measured line comes first, the fit second.
    QCOMPARE(copy->plottableCount(), 2);

    auto* line = qobject_cast<SeriesLine*>(copy->plottable(0));
    // The cast gives null if the copy replaced the line by another kind of plottable.
    QVERIFY(line);
    QCOMPARE(line->size(), walk.msd_values().size());
    // A point inside the series is checked, so a copy that kept only the right length would fail.
    QCOMPARE(line->value(150), walk.msd_values()[150]);
    QCOMPARE(line->pen().color(), QColor(128, 0, 128));
    QVERIFY(std::abs(line->pen().widthF() - 2.0 * dpi / 72.0) < 1e-12);  // 2 pt at the copy's resolution
    auto* fit = qobject_cast<QCPGraph*>(copy->plottable(1));
    QCOMPARE(fit->pen().style(), Qt::SolidLine);
    QCOMPARE(fit->pen().color(), QColor(255, 0, 0));
    // The fit is straight, so its two ends are enough.
    QCOMPARE(fit->data()->size(), 2);
    // Ranges fit the copy with 5 % margins.
    const double t_last = walk.msd_times().back();
    // The margin is added to the far end: a last time of 20 puts the axis end at 21.
    QVERIFY(std::abs(copy->xAxis->range().upper - 1.05 * t_last) < 1e-9);
    opened->close();
}

void TestDetachedWindows::speed_copy_keeps_bars_and_curve()
{
    QWidget main;
    StatisticsPanel panel(&main);
    Walk walk = walk_of(MovementMode::BROWNIAN_2D, 400);
    panel.update_velocity_plot(walk);
    ChartFigure& source = *panel.velocity_fig();
    // The button opens the window without handing it back, so it is searched for by its title
    // among the top-level widgets.
    panel.velocity_btn()->click();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("Распределение модуля скорости")) window = w;
    QVERIFY(window);
    ChartFigure* copy = figure_of(window);
    QCOMPARE(copy->title_element()->text(), QStringLiteral("Распределение модуля скорости"));
    QCOMPARE(copy->plottableCount(), source.plottableCount());
    auto* bars = qobject_cast<QCPBars*>(copy->plottable(0));
    auto* source_bars = qobject_cast<QCPBars*>(source.plottable(0));
    QCOMPARE(bars->data()->size(), 50);
    QCOMPARE(bars->width(), source_bars->width());
    // Positions and heights are compared bin by bin, so the histogram has to be copied as it
    // stands.
    for (int k = 0; k < 50; ++k) {
        QCOMPARE(bars->data()->at(k)->key, source_bars->data()->at(k)->key);
        QCOMPARE(bars->data()->at(k)->value, source_bars->data()->at(k)->value);
    }
    QCOMPARE(bars->brush(), source_bars->brush());
    QCOMPARE(bars->pen().color(), source_bars->pen().color());
    QCOMPARE(bars->pen().widthF(), 0.0);  // the library's default edge
    auto* curve = qobject_cast<QCPGraph*>(copy->plottable(1));
    QCOMPARE(curve->data()->size(), 200);
    QCOMPARE(curve->pen().color(), QColor(255, 0, 0));
    // All 50 bins, empty ones included, span 0..5 within the copy's range.
    QVERIFY(copy->xAxis->range().lower < 0 && copy->xAxis->range().upper > 5);
    // No margin below zero: the bars stand on the axis.
    QCOMPARE(copy->yAxis->range().lower, 0.0);
    QVERIFY(!copy->legend->visible());
    window->close();
}

void TestDetachedWindows::copy_is_a_snapshot_and_windows_are_independent()
{
    QWidget main;
    StatisticsPanel panel(&main);
    Walk walk = walk_of(MovementMode::BROWNIAN_2D, 100);
    panel.update_position_plot(walk);
    QWidget* first = panel.open_position_window();
    QWidget* second = panel.open_position_window();
    // Opening twice gives two windows; the first is not brought forward again.
    QVERIFY(first != second);
    QCOMPARE(first->windowTitle(), QStringLiteral("Распределение координаты"));
    // Each copy says which moment of the walk it shows.
    QLabel* moment = first->findChild<QLabel*>(QStringLiteral("moment"));
    QVERIFY(moment);
    QCOMPARE(moment->text(),
             QStringLiteral("Снимок на шаге 100 (t = %1 с)").arg(QString::fromStdString(format_fixed(walk.time(), 2))));
    // The container is copied by value, so later changes to the figure can't alter what the
    // comparison rests on.
    const QCPBarsDataContainer before = *qobject_cast<QCPBars*>(figure_of(first)->plottable(0))->data();
    Rng rng(2);
    // Together with the first 100 this makes 600 steps; at 0.1 s a step the time goes from 10.00
    // to 60.00 s.
    for (int k = 0; k < 500; ++k) walk.step(rng);
    panel.update_position_plot(walk);
    // The third window proves that the panel has moved on, without which the unchanged first copy
    // would show little.
    QWidget* third = panel.open_position_window();
    QCOMPARE(third->findChild<QLabel*>(QStringLiteral("moment"))->text(),
             QStringLiteral("Снимок на шаге 600 (t = 60.00 с)"));
    third->close();
    QCOMPARE(moment->text(), QStringLiteral("Снимок на шаге 100 (t = 10.00 с)"));
    // The raw pointer stays valid after the temporary shared one is gone, because the bars hold
    // the container themselves.
    const auto* after = qobject_cast<QCPBars*>(figure_of(first)->plottable(0))->data().data();
    for (int k = 0; k < before.size(); ++k) QCOMPARE(after->at(k)->value, before.at(k)->value);
    first->close();
    // No event loop is running here, so the deletion scheduled by close() has to be carried out by
    // hand. From here on the first window and its label no longer exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second->isVisible());
    QCOMPARE(figure_of(second)->plottableCount(), 1);
    second->close();
}

void TestDetachedWindows::empty_copy()
{
    QWidget main;
    StatisticsPanel panel(&main);
    // A walk of zero steps has no speeds, so there is nothing to draw.
    const Walk walk = walk_of(MovementMode::GUESSING_HARD, 0);
    panel.update_velocity_plot(walk);
    QWidget* window = panel.open_velocity_window();
    ChartFigure* copy = figure_of(window);
    QCOMPARE(copy->plottableCount(), 0);
    QCOMPARE(copy->itemCount(), 0);  // no message
    // Without data the copy is still a proper empty chart, with ticks, grid and axis labels, and
    // its range falls back to the fixed one because there is nothing to fit.
    QVERIFY(copy->xAxis->ticks() && copy->xAxis->grid()->visible());
    QCOMPARE(copy->yAxis->label(), QStringLiteral("Плотность вероятности"));
    QCOMPARE(copy->xAxis->range(), empty_chart_range);
    window->close();
}

QTEST_MAIN(TestDetachedWindows)
#include "test_detached_windows.moc"
