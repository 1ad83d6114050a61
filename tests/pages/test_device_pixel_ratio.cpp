// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// On a screen scaled x2 the logos, the photographs and the theory spreads are made at the screen's
// device pixels, twice their logical size, so that Qt does not stretch them soft.
#include "pages/start_page.h"
#include "pages/theory/pdf_fixtures.h"
#include "pages/theory/spread_canvas.h"
#include "pages/theory/theory_page.h"
#include "support/app_test_support.h"
#include "ui/screen.h"

#include <QApplication>
#include <QtTest>

class TestDevicePixelRatio : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { set_screen_size_override(std::nullopt); }
    void logos_are_fitted_at_the_screens_pixels();
    void spreads_are_rendered_at_the_screens_pixels();
};

void TestDevicePixelRatio::logos_are_fitted_at_the_screens_pixels()
{
    set_screen_size_override(QSize(1920, 1080));
    ScratchWorkingDir scratch;
    for (const char* name : {"logo_tesk.png", "logo_vorn.png"})
        scratch.write_image(QString("images/") + name, 800, 200);
    StartPage page(nullptr, nullptr);
    const QList<QLabel*> labels = page.findChildren<QLabel*>();
    int logos = 0;
    for (const QLabel* label : labels) {
        if (label->pixmap().isNull()) continue;
        ++logos;
        // 200 x 50 logical pixels, as on an unscaled screen, made of 400 x 100 pixels.
        QCOMPARE(label->pixmap().devicePixelRatio(), 2.0);
        QCOMPARE(label->pixmap().size(), QSize(400, 100));
        QCOMPARE(label->sizeHint(), QSize(200, 50));
    }
    QCOMPARE(logos, 2);
}

void TestDevicePixelRatio::spreads_are_rendered_at_the_screens_pixels()
{
    set_screen_size_override(QSize(1920, 1080));
    ScratchWorkingDir scratch;
    QDir().mkpath(scratch.path("images"));
    QVERIFY(write_pdf(scratch.path("images/theory.pdf"), 2));
    TheoryPage page(nullptr, nullptr);
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY(!page.first_image().isNull() && !page.second_image().isNull());

    const QSize canvas = page.canvas()->canvas_size();
    const double zoom = std::min(((canvas.width() - 20) / 2) / 595.0, (canvas.height() - 20) / 842.0);
    const std::vector<QRect> boxes = page.canvas()->image_boxes();
    QCOMPARE(boxes.size(), std::size_t(2));
    for (std::size_t i = 0; i < 2; ++i) {
        const QPixmap& image = i == 0 ? page.first_image() : page.second_image();
        QCOMPARE(image.devicePixelRatio(), 2.0);
        // The page keeps its logical place and size on the canvas, with twice the pixels in it.
        QVERIFY(qAbs(boxes[i].width() - 595 * zoom) <= 1.5);
        QVERIFY(qAbs(boxes[i].height() - 842 * zoom) <= 1.5);
        QVERIFY(qAbs(image.width() - 2 * 595 * zoom) <= 1.5);
        QVERIFY(qAbs(image.height() - 2 * 842 * zoom) <= 1.5);
    }
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestDevicePixelRatio test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_device_pixel_ratio.moc"
