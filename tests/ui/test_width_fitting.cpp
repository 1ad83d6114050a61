// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Fitting a picture to a width: the height rule, the Lanczos-3 resampler, and the label or its fallback.
#include "support/app_test_support.h"
#include "ui/lanczos_resampler.h"
#include "ui/width_fitting.h"

#include <QtTest>
#include <optional>

namespace {
// Centre of mass of the red channel along one row (horizontal) or one column (vertical).
double red_centroid(const QImage& image, bool horizontal)
{
    const int n = horizontal ? image.width() : image.height();
    double sum = 0, weighted = 0;
    for (int i = 0; i < n; ++i) {
        const double v = horizontal ? image.pixelColor(i, 0).red() : image.pixelColor(0, i).red();
        sum += v;
        weighted += v * i;
    }
    return weighted / sum;
}
}  // namespace

class WidthFittingTest : public QObject {
    Q_OBJECT
private slots:
    void fitted_height_rule_data();
    void fitted_height_rule();
    void impulse_lands_where_it_should_data();
    void impulse_lands_where_it_should();
    void no_colour_bleeds_from_transparent_pixels_data();
    void no_colour_bleeds_from_transparent_pixels();
    void shrinking_widens_the_kernel_data();
    void shrinking_widens_the_kernel();
    void exact_sizes_and_flat_colours_kept_data();
    void exact_sizes_and_flat_colours_kept();
    void label_from_file_or_fallback_data();
    void label_from_file_or_fallback();
};

void WidthFittingTest::fitted_height_rule_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");  // -1: cannot be fitted
    QTest::newRow("logo 400x100 to 200") << QSize(400, 100) << 200 << 50;
    QTest::newRow("photo 600x800 to 300") << QSize(600, 800) << 300 << 400;
    QTest::newRow("ratio first, then division") << QSize(25, 11) << 200 << 87;  // 200*11/25 would give 88
    QTest::newRow("truncated, not rounded") << QSize(3, 2) << 200 << 133;
    QTest::newRow("height would be 0") << QSize(1000, 1) << 200 << -1;
    QTest::newRow("absurdly tall result") << QSize(1, 100000) << 300 << -1;
    QTest::newRow("empty image") << QSize(0, 0) << 200 << -1;
    QTest::newRow("zero width target") << QSize(400, 100) << 0 << -1;
}

void WidthFittingTest::fitted_height_rule()
{
    QFETCH(QSize, image);
    QFETCH(int, width);
    QFETCH(int, expected);
    QCOMPARE(fitted_height(image, width).value_or(-1), expected);
}

// A lit run of source pixels first..last must come out centred where the pixel-centre convention
// puts it, (centre + 0.5) * scale - 0.5. Upscaling is checked with a lone pixel; downscaling with a
// run a few output pixels wide, since a lone pixel is below the output's resolution.
void WidthFittingTest::impulse_lands_where_it_should_data()
{
    QTest::addColumn<int>("in_size");
    QTest::addColumn<int>("out_size");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("upscale 40 to 100, x") << 40 << 100 << 20 << 20 << true;
    QTest::newRow("upscale 40 to 100, y") << 40 << 100 << 20 << 20 << false;
    QTest::newRow("upscale 7 to 53, x") << 7 << 53 << 3 << 3 << true;
    QTest::newRow("same size") << 64 << 64 << 10 << 10 << true;
    QTest::newRow("downscale 100 to 37, x") << 100 << 37 << 45 << 55 << true;
    QTest::newRow("downscale 300 to 71, y") << 300 << 71 << 115 << 130 << false;
}

void WidthFittingTest::impulse_lands_where_it_should()
{
    QFETCH(int, in_size);
    QFETCH(int, out_size);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, horizontal);
    QImage source(horizontal ? in_size : 1, horizontal ? 1 : in_size, QImage::Format_RGB32);
    source.fill(Qt::black);
    for (int i = first; i <= last; ++i) source.setPixelColor(horizontal ? i : 0, horizontal ? 0 : i, Qt::red);

    const QImage out = lanczos3_resize(source, horizontal ? out_size : 1, horizontal ? 1 : out_size);
    const double scale = double(out_size) / in_size;
    const double expected = ((first + last) / 2.0 + 0.5) * scale - 0.5;
    const double centroid = red_centroid(out, horizontal);
    QVERIFY2(qAbs(centroid - expected) <= 0.05,
             qPrintable(QString("centroid %1, expected %2").arg(centroid).arg(expected)));
}

void WidthFittingTest::no_colour_bleeds_from_transparent_pixels_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::newRow("shrunk 3x") << QSize(42, 6) << QSize(14, 2);
    QTest::newRow("shrunk to an odd size") << QSize(40, 9) << QSize(13, 4);
    QTest::newRow("enlarged") << QSize(8, 4) << QSize(23, 11);
}

// Opaque red beside transparent green (colour kept in the straight-alpha source): the edge fades
// out in red; no green reaches any pixel.
void WidthFittingTest::no_colour_bleeds_from_transparent_pixels()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QImage image(source, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            image.setPixel(x, y, x < source.width() / 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0));
    QCOMPARE(image.pixel(source.width() - 1, 0), qRgba(0, 255, 0, 0));

    const QImage out = lanczos3_resize(image, target.width(), target.height()).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(out.size(), target);
    int partly_transparent = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            QVERIFY2(qGreen(p) == 0 && qBlue(p) == 0,
                     qPrintable(
                         QStringLiteral("(%1, %2): %3").arg(x).arg(y).arg(QColor::fromRgba(p).name(QColor::HexArgb))));
            if (qAlpha(p) > 0 && qAlpha(p) < 255) ++partly_transparent;
        }
    QVERIFY(partly_transparent > 0);  // there is an edge to look at
    QCOMPARE(out.pixel(0, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(out.pixel(target.width() - 1, 0)), 0);
}

void WidthFittingTest::shrinking_widens_the_kernel_data()
{
    QTest::addColumn<int>("factor");
    QTest::newRow("3x") << 3;
    QTest::newRow("5x") << 5;
}

// Alternating black and white columns shrunk several times: the kernel, stretched by the factor,
// averages them to an even grey. A kernel of the source's own width would keep columns of black
// and white (or of two greys).
void WidthFittingTest::shrinking_widens_the_kernel()
{
    QFETCH(int, factor);
    const int out_width = 60;
    QImage stripes(out_width * factor, 3, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y) stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage out = lanczos3_resize(stripes, out_width, 3);
    // The edges repeat the border pixel, which breaks the alternation within the kernel's reach.
    for (int x = 3; x < out_width - 3; ++x) {
        const int grey = qRed(out.pixel(x, 1));
        QVERIFY2(qAbs(grey - 127.5) <= 2, qPrintable(QStringLiteral("column %1: %2").arg(x).arg(grey)));
    }
}

void WidthFittingTest::exact_sizes_and_flat_colours_kept_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::newRow("600x450 to 397x251") << QSize(600, 450) << QSize(397, 251);
    QTest::newRow("7x5 to 1x1") << QSize(7, 5) << QSize(1, 1);
    QTest::newRow("1x1 to 13x7") << QSize(1, 1) << QSize(13, 7);
    QTest::newRow("1000x3 to 333x1") << QSize(1000, 3) << QSize(333, 1);
    QTest::newRow("5x999 to 2x500") << QSize(5, 999) << QSize(2, 500);
}

// A flat picture stays flat at every size (weights sum to one), and a transparent one stays transparent.
void WidthFittingTest::exact_sizes_and_flat_colours_kept()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    for (const QColor colour : {QColor(10, 200, 30), QColor(0, 0, 0, 0)}) {
        QImage image(source, QImage::Format_ARGB32);
        image.fill(colour);
        const QImage out = lanczos3_resize(image, target.width(), target.height());
        QCOMPARE(out.size(), target);
        for (const QPoint p : {QPoint(0, 0), QPoint(target.width() - 1, target.height() - 1),
                               QPoint(target.width() / 2, target.height() / 2)}) {
            const QColor got = out.pixelColor(p);
            QVERIFY2(qAbs(got.red() - colour.red()) <= 1 && qAbs(got.green() - colour.green()) <= 1 &&
                         qAbs(got.blue() - colour.blue()) <= 1 && got.alpha() == colour.alpha(),
                     qPrintable(got.name(QColor::HexArgb)));
        }
    }
    QVERIFY(lanczos3_resize(QImage(source, QImage::Format_RGB32), 0, target.height()).isNull());
}

void WidthFittingTest::label_from_file_or_fallback_data()
{
    QTest::addColumn<QSize>("picture");  // empty: no file
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("expected");  // empty: the fallback text is shown
    QTest::newRow("logo 400x100 to 200") << QSize(400, 100) << 200 << QSize(200, 50);
    QTest::newRow("photo 600x800 to 300") << QSize(600, 800) << 300 << QSize(300, 400);
    QTest::newRow("missing file") << QSize() << 200 << QSize();
    QTest::newRow("too flat to fit") << QSize(1000, 1) << 200 << QSize();
}

void WidthFittingTest::label_from_file_or_fallback()
{
    QFETCH(QSize, picture);
    QFETCH(int, width);
    QFETCH(QSize, expected);
    ScratchWorkingDir scratch;
    MessageRecorder messages;
    if (picture.isValid()) scratch.write_image("images/picture.png", picture.width(), picture.height());
    QWidget parent;
    QLabel* label = make_fitted_image_label(&parent, "picture.png", width, "🌀", QFont("Arial", 40));

    QCOMPARE(label->parentWidget(), &parent);
    if (expected.isValid()) {
        QCOMPARE(label->pixmap().size(), expected);
        QVERIFY(label->text().isEmpty());
    } else {
        QVERIFY(label->pixmap().isNull());
        QCOMPARE(label->text(), QString("🌀"));
        QCOMPARE(label->font().pointSize(), 40);
    }
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(WidthFittingTest)
#include "test_width_fitting.moc"
