// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Area-averaged scaling of a raster's alpha: unscaled copies, block means, conserved ink under any
// scale and shift, and thin lines that stay whole when shrunk.
#include "charts/kit/area_scale.h"

#include <QtTest>

#include <numeric>

namespace {

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void put_alpha(QImage& image, int x, int y, int alpha) { image.setPixel(x, y, qRgba(0, 0, alpha, alpha)); }

// A pseudo-random picture, the same on every run.
QImage noise(QSize size)
{
    QImage image = blank(size);
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            put_alpha(image, x, y, int(state >> 24));
        }
    return image;
}

double total(const std::vector<std::uint8_t>& alphas) { return std::accumulate(alphas.begin(), alphas.end(), 0.0); }

double total(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    return sum;
}

}  // namespace

class TestAreaScale : public QObject {
    Q_OBJECT
private slots:
    void unscaled_is_a_copy();
    void halving_takes_block_means();
    void ink_is_conserved_data();
    void ink_is_conserved();
    void shrunken_line_stays_whole();
    void degenerate_input_gives_transparent_output();
};

void TestAreaScale::unscaled_is_a_copy()
{
    const QImage image = noise({37, 23});
    std::vector<std::uint8_t> out;
    // Shifted by whole pixels: output (X, Y) is source (X - 5, Y + 2).
    scale_alpha(image, image.rect(), {5, -2}, {1, 1}, QRect(5, -2, 37, 23), out);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) QCOMPARE(int(out[std::size_t(y * 37 + x)]), qAlpha(image.pixel(x, y)));
}

void TestAreaScale::halving_takes_block_means()
{
    const QImage image = noise({16, 10});
    std::vector<std::uint8_t> out;
    scale_alpha(image, image.rect(), {0, 0}, {0.5, 0.5}, QRect(0, 0, 8, 5), out);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const double mean = (qAlpha(image.pixel(2 * x, 2 * y)) + qAlpha(image.pixel(2 * x + 1, 2 * y)) +
                                 qAlpha(image.pixel(2 * x, 2 * y + 1)) + qAlpha(image.pixel(2 * x + 1, 2 * y + 1))) /
                                4.0;
            QVERIFY2(std::abs(out[std::size_t(y * 8 + x)] - mean) <= 0.51,
                     qPrintable(
                         QString("(%1, %2): %3 against %4").arg(x).arg(y).arg(out[std::size_t(y * 8 + x)]).arg(mean)));
        }
}

void TestAreaScale::ink_is_conserved_data()
{
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QPointF>("scale");
    QTest::newRow("slightly shrunk, fractional shift") << QPointF(3.3, 1.7) << QPointF(0.93, 0.93);
    QTest::newRow("a third") << QPointF(0.5, 0.25) << QPointF(1.0 / 3.0, 1.0 / 3.0);
    QTest::newRow("a tenth, unequal axes") << QPointF(2.1, 7.9) << QPointF(0.1, 0.13);
    QTest::newRow("enlarged") << QPointF(-1.5, 0.4) << QPointF(1.7, 1.25);
}

// The output's ink (alpha times area) is the source's times the scales, up to rounding per pixel.
void TestAreaScale::ink_is_conserved()
{
    QFETCH(QPointF, origin);
    QFETCH(QPointF, scale);
    const QImage image = noise({90, 70});
    const QRectF mapped(origin, QSizeF(90 * scale.x(), 70 * scale.y()));
    const QRect box = mapped.toAlignedRect();
    std::vector<std::uint8_t> out;
    scale_alpha(image, image.rect(), origin, scale, box, out);
    const double expected = total(image) * scale.x() * scale.y();
    QVERIFY2(std::abs(total(out) - expected) <= 0.5 * double(out.size()) + 1e-9,
             qPrintable(QString("%1 against %2 over %3 pixels").arg(total(out)).arg(expected).arg(out.size())));
    // Nothing lands outside the mapped rectangle: a box twice as large holds no more ink.
    std::vector<std::uint8_t> wide;
    scale_alpha(image, image.rect(), origin, scale,
                box.adjusted(-box.width(), -box.height(), box.width(), box.height()), wide);
    QCOMPARE(total(wide), total(out));
}

// A one-pixel line shrunk to a fifth is fainter but covers every output column it crosses: point
// sampling would keep one column in five.
void TestAreaScale::shrunken_line_stays_whole()
{
    QImage image = blank({200, 50});
    for (int x = 0; x < 200; ++x) put_alpha(image, x, 20, 255);
    std::vector<std::uint8_t> out;
    scale_alpha(image, image.rect(), {0, 0}, {0.2, 0.2}, QRect(0, 0, 40, 10), out);
    for (int x = 0; x < 40; ++x) {
        QCOMPARE(int(out[std::size_t(4 * 40 + x)]), 51);  // the row holding source rows 20..24
        for (int y = 0; y < 10; ++y)
            if (y != 4) QCOMPARE(int(out[std::size_t(y * 40 + x)]), 0);
    }
}

void TestAreaScale::degenerate_input_gives_transparent_output()
{
    const QImage image = noise({10, 10});
    std::vector<std::uint8_t> out;
    for (const QPointF scale : {QPointF(0, 1), QPointF(1, -1), QPointF(qQNaN(), 1)}) {
        scale_alpha(image, image.rect(), {0, 0}, scale, QRect(0, 0, 10, 10), out);
        QCOMPARE(out.size(), std::size_t(100));
        QCOMPARE(total(out), 0.0);
    }
    scale_alpha(image, QRect(20, 20, 5, 5), {0, 0}, {1, 1}, QRect(0, 0, 4, 4), out);
    QCOMPARE(total(out), 0.0);
    scale_alpha(image, image.rect(), {0, 0}, {1, 1}, QRect(), out);
    QVERIFY(out.empty());
}

QTEST_MAIN(TestAreaScale)
#include "test_area_scale.moc"
