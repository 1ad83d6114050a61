// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The distribution editor: its size and grid per screen, recording strokes with the mouse, clearing,
// and each outcome of a save.
#include "support/page_fixture.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/drawing_canvas.h"
#include "pages/simulation/simulation_page.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Opens the distribution editor from a simulation page, draws on its canvas with mouse events and
// checks what the canvas recorded and what a save left in the walk. stroke() feeds the canvas,
// while count_items() and recorded() read back its drawn items and its points, two separate lists.
// On the medium screen the canvas is 580 by 300 with a plot area from (30, 30) to (550, 270), and
// the pixel positions in these tests rest on that size. Speed runs from 0 to 10 along x, and
// height from 0 at the bottom to 1 at the top.
int count_items(const DrawingCanvas& canvas, CanvasItem::Kind kind, QColor colour)
{
    int n = 0;
    for (const CanvasItem& item : canvas.items()) n += item.kind == kind && item.colour == colour;
    return n;
}

// Turns the points into plain pairs, so that a whole recording can be compared with a literal
// list, order included.
std::vector<std::pair<int, int>> recorded(const DrawingCanvas& canvas)
{
    std::vector<std::pair<int, int>> out;
    for (const CanvasPoint& p : canvas.points()) out.emplace_back(p.x, p.y);
    return out;
}

// One stroke: press at the first point, drag through the others, release at the last.
void stroke(DrawingCanvas* canvas, const QList<QPoint>& path)
{
    // The path must hold at least one point; with exactly one, the loop is skipped and the stroke
    // is a click.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        // A move event has no button of its own, so the held left button goes into the buttons
        // state, which marks it as a drag. sendEvent() delivers it before the next point is built.
        QMouseEvent move(QEvent::MouseMove, path[i], canvas->mapToGlobal(path[i]), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, path.last());
}

}  // namespace

class TestDistributionEditor : public QObject, PageFixture {
    Q_OBJECT

    DistributionEditor* open_editor() { return static_cast<DistributionEditor*>(page->draw_distribution()); }

private slots:
    void initTestCase() { install_fixture(); }
    void init()
    {
        // save_outcomes expects exactly one message per row, so the recorded messages must not
        // carry over from the row before.
        dialogs.install();
        rebuild_page();
    }
    void cleanup() { drop_page(); }

    void size_and_place_per_screen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("geometry");
        // Each position centres the window: (1920 - 700) / 2 = 610 and (1080 - 500) / 2 = 290.
        QTest::newRow("medium") << QSize(1920, 1080) << QRect(610, 290, 700, 500);
        QTest::newRow("wide") << QSize(2560, 1440) << QRect(830, 420, 900, 600);
        QTest::newRow("narrow") << QSize(1366, 768) << QRect(383, 159, 600, 450);
        // Here the size is 70% of the screen in both directions: 560 of 800 and 420 of 600.
        QTest::newRow("small screen") << QSize(800, 600) << QRect(120, 90, 560, 420);
    }
    void size_and_place_per_screen()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, geometry);
        // The page already exists at this point; the override only has to be in place before the
        // editor opens.
        set_screen_size_override(screen);
        DistributionEditor* editor = open_editor();
        QCOMPARE(editor->windowTitle(), QString("Нарисуйте распределение скорости"));
        QVERIFY(editor->isWindow());
        QCOMPARE(editor->windowModality(), Qt::NonModal);
        QCOMPARE(editor->pos(), geometry.topLeft());
        QCOMPARE(editor->size(), geometry.size());
        // The window keeps 120 pixels of width and 200 of height for everything around the canvas,
        // so 700 by 500 leaves 580 by 300.
        QCOMPARE(editor->canvas->size(), geometry.size() - QSize(120, 200));
        QCOMPARE(editor->canvas->canvas_width(), geometry.width() - 120);
        editor->close();
    }

    void axes_and_grid()
    {
        DistributionEditor* editor = open_editor();
        const DrawingCanvas& canvas = *editor->canvas;
        QList<int> xs, ys;
        for (const CanvasItem& item : canvas.items()) {
            if (!item.dotted) continue;
            QCOMPARE(item.colour, QColor(211, 211, 211));
            // Equal x at both ends means a vertical line, which is identified by its x; the others
            // are identified by their y.
            if (item.from.x() == item.to.x()) xs.append(item.from.x());
            else ys.append(item.from.y());
        }
        // Ten columns of 520 / 10 = 52 pixels and five rows of 240 / 5 = 48 give nine and four
        // inner lines; the borders of the plot area get none.
        QCOMPARE(xs, (QList<int>{82, 134, 186, 238, 290, 342, 394, 446, 498}));
        QCOMPARE(ys, (QList<int>{78, 126, 174, 222}));
        // Two axes of width 3 and seven ticks; no points and nothing else.
        int axes = 0, ticks = 0;
        for (const CanvasItem& item : canvas.items()) {
            axes += item.width == 3;
            ticks += !item.dotted && item.width == 1;
        }
        QCOMPARE(axes, 2);
        QCOMPARE(ticks, 7);
        // The total of 22 catches an item that none of the counts above would notice.
        QCOMPARE(int(canvas.items().size()), 2 + 7 + 9 + 4);
        QVERIFY(canvas.points().empty());
    }

    void recording_strokes()
    {
        DistributionEditor* editor = open_editor();
        DrawingCanvas* canvas = editor->canvas;
        const std::size_t grid_items = canvas->items().size();
        // x strictly grows within a stroke; past the right edge one clamped point, then nothing.
        stroke(canvas, {{100, 200}, {150, 180}, {140, 170}, {150, 100}, {900, -50}, {1000, 40}});
        // x = 140 goes back and the second 150 does not advance, so both are dropped. (900, -50)
        // is clamped to (550, 30), and (1000, 40) would clamp to x = 550 again.
        QCOMPARE(recorded(*canvas), (std::vector<std::pair<int, int>>{{100, 200}, {150, 180}, {550, 30}}));
        QCOMPARE(count_items(*canvas, CanvasItem::Kind::CIRCLE, Qt::red), 1);
        QCOMPARE(count_items(*canvas, CanvasItem::Kind::LINE, Qt::blue), 2);

        // A stroke begun outside the plot area: no circle; its first point is the clamped drag
        // position, joined to the last earlier point.
        stroke(canvas, {{5, 5}, {10, 120}, {60, 400}});
        // x = 30 is accepted after 550 because growth is required only within a stroke. (10, 120)
        // clamps to (30, 120) and (60, 400) to (60, 270).
        QCOMPARE(recorded(*canvas),
                 (std::vector<std::pair<int, int>>{{100, 200}, {150, 180}, {550, 30}, {30, 120}, {60, 270}}));
        QCOMPARE(count_items(*canvas, CanvasItem::Kind::CIRCLE, Qt::red), 1);
        QCOMPARE(count_items(*canvas, CanvasItem::Kind::LINE, Qt::blue), 4);
        // The last item is the line from (30, 120) to (60, 270), so the joining line is the one
        // before it.
        const CanvasItem& joint = canvas->items()[canvas->items().size() - 2];
        QCOMPARE(joint.from, QPoint(550, 30));
        QCOMPARE(joint.to, QPoint(30, 120));

        // A drag without a press on the canvas records nothing.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), QPointF(300, 100), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        // The release ended the previous stroke, and a held button alone does not begin a new one.
        QCOMPARE(canvas->points().size(), std::size_t(5));

        QTest::mouseClick(editor->clear_btn, Qt::LeftButton);
        QVERIFY(canvas->points().empty());
        // Clearing removes the circles and lines of the strokes but leaves the axes, ticks and
        // grid.
        QCOMPARE(canvas->items().size(), grid_items);
        editor->close();
    }

    void save_outcomes_data()
    {
        QTest::addColumn<QList<QList<QPoint>>>("strokes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stays_open");
        QTest::addColumn<bool>("stored");
        QTest::newRow("nothing drawn") << QList<QList<QPoint>>{} << "Ошибка"
                                       << "Нет точек для сохранения" << false << false;
        // One click records a single point, which is too few for a distribution, and the editor
        // closes with the error.
        QTest::newRow("single click") << QList<QList<QPoint>>{{{290, 150}}} << "Ошибка"
                                      << "Недостаточно точек в допустимом диапазоне" << false << false;
        // The second stroke starts at x = 150, inside the first one's span of 100 to 200, so a
        // speed there would have two heights. Of the failing rows only this one keeps the editor
        // open.
        QTest::newRow("two strokes over one column")
            << QList<QList<QPoint>>{{{100, 200}, {200, 150}}, {{150, 250}, {200, 100}}} << "Ошибка"
            << "Функция должна быть однозначной!" << true << false;
        // Runs from corner to corner of the plot area through its centre, which gives round speeds
        // and heights.
        QTest::newRow("one stroke") << QList<QList<QPoint>>{{{30, 270}, {290, 150}, {550, 30}}} << "Успех"
                                    << "Распределение сохранено!\nТочек: 3\n"
                                    << false << true;
    }
    void save_outcomes()
    {
        QFETCH(QList<QList<QPoint>>, strokes);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, stays_open);
        QFETCH(bool, stored);
        // A running walk is neither reset nor paused by a save.
        page->toggle_simulation();
        // Together with the step made on starting, this gives the two steps checked at the end.
        page->simulation_step();
        // QPointer turns null once the editor is deleted, so it can still be tested after a save
        // that closes the window.
        QPointer<DistributionEditor> editor = open_editor();
        for (const QList<QPoint>& path : strokes) stroke(editor->canvas, path);
        // Counted before the save, since the canvas may be gone afterwards.
        const std::size_t drawn = editor->canvas->points().size();
        QTest::mouseClick(editor->save_btn, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].kind, stored ? MessageKind::INFORMATION : MessageKind::ERROR);
        QCOMPARE(dialogs.messages[0].title, title);
        QCOMPARE(dialogs.messages[0].text, text);
        QCOMPARE(!closed(editor), stays_open);
        if (stays_open) QCOMPARE(editor->canvas->points().size(), drawn);
        QCOMPARE(!page->walk().custom_distribution().empty(), stored);
        if (stored) {
            const auto& points = page->walk().custom_distribution().points();
            QCOMPARE(points.size(), std::size_t(3));
            QCOMPARE(points[0].speed, 0.0);
            QCOMPARE(points[0].height, 0.0);
            // x = 290 lies (290 - 30) / 520 = half way along the axis, so speed 5; y = 150 lies
            // (270 - 150) / 240 = half way up, so height 0.5.
            QCOMPARE(points[1].speed, 5.0);
            QCOMPARE(points[1].height, 0.5);
            QCOMPARE(points[2].speed, 10.0);
            QCOMPARE(points[2].height, 1.0);
        }
        QVERIFY(page->running());
        QCOMPARE(page->walk().steps(), 2LL);
        if (editor) editor->close();
        // The walk was left running for the checks above, so it is reset before the page is
        // dropped.
        page->reset_simulation();
    }

    void several_editors_last_save_wins()
    {
        DistributionEditor* first = open_editor();
        DistributionEditor* second = open_editor();
        QVERIFY(first != second);
        stroke(first->canvas, {{30, 270}, {290, 150}});
        stroke(second->canvas, {{30, 270}, {160, 200}, {550, 30}});
        QTest::mouseClick(second->save_btn, Qt::LeftButton);
        QTest::mouseClick(first->save_btn, Qt::LeftButton);
        // Two points up to speed 5 are the first editor's drawing; the second one's three points
        // up to speed 10 were saved earlier and are replaced whole, not merged.
        QCOMPARE(page->walk().custom_distribution().points().size(), std::size_t(2));
        QCOMPARE(page->walk().custom_distribution().max_speed(), 5.0);
    }

    void cancel_stores_nothing()
    {
        QPointer<DistributionEditor> editor = open_editor();
        // These two points would be enough for a save, so the empty result below is due to the
        // cancel button alone.
        stroke(editor->canvas, {{30, 270}, {290, 150}});
        QTest::mouseClick(editor->cancel_btn, Qt::LeftButton);
        QVERIFY(closed(editor));
        QVERIFY(page->walk().custom_distribution().empty());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestDistributionEditor)
#include "test_distribution_editor.moc"
