// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The geometry of a spread: page boxes, zooms, centres and the scroll region.
#include "pages/theory/spread_layout.h"

#include <QtTest>

namespace {
// Page sizes are in points, so a zoom is pixels per point: at 490/595 this page is 490 pixels
// wide.
const QSizeF a4(595, 842);
const QSizeF a4_landscape(842, 595);
}  // namespace

// Checks layout_spread on plain sizes and then placed_box and scroll_region on image rectangles,
// so no document or window is needed.
class SpreadLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Zooms are written as the fraction that limits them, box side over page side, so each row
    // shows which side decides the fit.
    void zooms_and_centres_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QSizeF>("left");
        QTest::addColumn<bool>("has_right");
        QTest::addColumn<QSizeF>("right");
        QTest::addColumn<double>("left_zoom");
        QTest::addColumn<double>("right_zoom");
        QTest::addColumn<QPoint>("left_centre");
        QTest::addColumn<QPoint>("right_centre");

        const QSize canvas(1000, 800);
        QTest::newRow("two portrait A4") << canvas << a4 << true << a4 << 490.0 / 595 << 490.0 / 595 << QPoint(250, 400)
                                         << QPoint(750, 400);
        // By itself the right page would fit at 490/595, but it is held to the left page's smaller
        // 490/842.
        QTest::newRow("landscape left, portrait right: right follows the left")
            << canvas << a4_landscape << true << a4 << 490.0 / 842 << 490.0 / 842 << QPoint(250, 400)
            << QPoint(750, 400);
        // At the left page's 490/595 the landscape page would be about 693 pixels wide, too much
        // for a 490 box, so its own smaller fit wins.
        QTest::newRow("portrait left keeps its own fit, landscape right fits itself")
            << canvas << a4 << true << a4_landscape << 490.0 / 595 << 490.0 / 842 << QPoint(250, 400)
            << QPoint(750, 400);
        // A missing right page has zoom 0, yet its centre is still computed.
        QTest::newRow("single page") << canvas << a4 << false << QSizeF() << 490.0 / 595 << 0.0 << QPoint(250, 400)
                                     << QPoint(750, 400);
        // The box is 840 x 830: width would allow 840/595, about 1.41, but height allows only
        // 830/842.
        QTest::newRow("height limits the zoom") << QSize(1700, 850) << a4 << true << a4 << 830.0 / 842 << 830.0 / 842
                                                << QPoint(425, 425) << QPoint(1275, 425);
        // (1001 - 20) / 2 gives 490, and three quarters of 1001, 750.75, becomes 750.
        QTest::newRow("odd sizes round down") << QSize(1001, 801) << a4 << true << a4 << 490.0 / 595 << 490.0 / 595
                                              << QPoint(250, 400) << QPoint(750, 400);
        // An empty left size gives zoom 0, which must not act as a limit on the right page.
        QTest::newRow("unknown left page: right keeps its own fit")
            << canvas << QSizeF() << true << a4 << 0.0 << 490.0 / 595 << QPoint(250, 400) << QPoint(750, 400);
    }
    void zooms_and_centres()
    {
        QFETCH(QSize, canvas);
        QFETCH(QSizeF, left);
        QFETCH(bool, has_right);
        QFETCH(QSizeF, right);
        const SpreadLayout layout =
            layout_spread(canvas, left, has_right ? std::optional<QSizeF>(right) : std::nullopt);
        QVERIFY(layout.drawable());
        QCOMPARE(layout.page_box, QSize((canvas.width() - 20) / 2, canvas.height() - 20));
        QTEST(layout.left_zoom, "left_zoom");
        QTEST(layout.right_zoom, "right_zoom");
        QTEST(layout.left_centre, "left_centre");
        QTEST(layout.right_centre, "right_centre");
    }

    void no_room_on_tiny_canvases_data()
    {
        // Width 21 leaves (21 - 20) / 2 = 0, height 20 leaves 0, and 1 x 1 makes both box sides
        // negative.
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("21 wide") << QSize(21, 500);
        QTest::newRow("20 high") << QSize(500, 20);
        QTest::newRow("1 x 1") << QSize(1, 1);
    }
    void no_room_on_tiny_canvases()
    {
        QFETCH(QSize, canvas);
        const SpreadLayout layout = layout_spread(canvas, a4, a4);
        QVERIFY(!layout.drawable());
        QCOMPARE(layout.left_zoom, 0.0);
        QCOMPARE(layout.right_zoom, 0.0);
    }

    void scroll_region_holds_every_box()
    {
        // Two A4 pages at 490/595 render as 490 x 694 pixels.
        const std::vector<PlacedImage> spread{{QPoint(250, 400), QSize(490, 694)}, {QPoint(750, 400), QSize(490, 694)}};
        QCOMPARE(placed_box(spread[0]), QRect(5, 53, 490, 694));
        // The boxes span x from 5 to 995, including the 10-pixel gap between them.
        QCOMPARE(scroll_region(spread), QRect(5, 53, 990, 694));
        // One image: its box alone; an odd size loses its last pixel to "w div 2" on both sides.
        QCOMPARE(scroll_region({{QPoint(250, 400), QSize(347, 491)}}), QRect(77, 155, 346, 490));
        // Different heights: the taller page sets the vertical extent.
        QCOMPARE(scroll_region({{QPoint(250, 400), QSize(490, 346)}, {QPoint(750, 400), QSize(346, 490)}}),
                 QRect(5, 155, 918, 490));
        QVERIFY(scroll_region({}).isNull());
    }
};

// No application object is created, so a test using widgets would need QTEST_MAIN.
QTEST_APPLESS_MAIN(SpreadLayoutTest)
#include "test_spread_layout.moc"
