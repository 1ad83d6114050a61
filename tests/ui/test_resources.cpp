// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding the shipped files and loading pictures from them.
#include "support/app_test_support.h"
#include "ui/image_loading.h"
#include "ui/resource_path.h"

#include <QCoreApplication>
#include <QtEndian>
#include <QtTest>

namespace {
// Bitwise CRC-32 as PNG uses it: the register starts as all ones, each byte goes in low bits
// first, and the result is inverted at the end.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data; both are big-endian.
// A chunk without data, such as IEND, still takes 12 bytes: 4 of length, 4 of type, 4 of CRC.
QByteArray png_chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray length(4, '\0'), crc(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return length + type + data + crc;
}

// A PNG declaring width x height whose header reads cleanly, with an empty compressed stream behind it.
QByteArray png_declaring(quint32 width, quint32 height)
{
    // Width fills bytes 0-3 and height bytes 4-7; the last three bytes stay zero, the standard
    // compression and filter methods and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 2;  // RGB
    // The explicit size matters: the bytes contain zeros, and without it QByteArray would stop at
    // the first one, after three bytes.
    const QByteArray empty_zlib_stream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + png_chunk("IDAT", empty_zlib_stream) +
           png_chunk("IEND", {});
}

// Encodes a one-colour picture in memory; Format_RGB32 has no transparency, so JPEG and PPM can
// hold it as well as PNG.
QByteArray encoded(const char* format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}  // namespace

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a _data slot first, then the slot of the same name once for each row.
    void lookup_data();
    void lookup();
    void only_the_install_marker_makes_a_packaged_run();
    void broken_files_load_as_nothing_data();
    void broken_files_load_as_nothing();
    void missing_file_and_directory_load_as_nothing();
    void decodes_png_jpeg_and_ppm_data();
    void decodes_png_jpeg_and_ppm();
};

void ResourcesTest::lookup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("directories");
    QTest::addColumn<QString>("expected");
    QTest::newRow("under images") << QStringList{"images/logo.png"} << QStringList{} << "images/logo.png";
    QTest::newRow("only at the base") << QStringList{"logo.png"} << QStringList{} << "logo.png";
    QTest::newRow("both: images wins") << QStringList{"images/logo.png", "logo.png"} << QStringList{}
                                       << "images/logo.png";
    // With nothing to find, the lookup still returns a path, the one under images, and not an
    // empty string.
    QTest::newRow("missing: the images path") << QStringList{} << QStringList{"images"} << "images/logo.png";
    QTest::newRow("a directory counts as found")
        << QStringList{"logo.png"} << QStringList{"images/logo.png"} << "images/logo.png";
}

void ResourcesTest::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, directories);
    QFETCH(QString, expected);
    ScratchWorkingDir scratch;
    for (const QString& file : files) scratch.write(file, "x");
    for (const QString& directory : directories) QDir().mkpath(scratch.path(directory));

    // The expected path lies in the scratch directory, so that directory has to exist before the
    // lookup runs.
    QCOMPARE(get_resource_path({"images", "logo.png"}), scratch.path(expected));
}

void ResourcesTest::only_the_install_marker_makes_a_packaged_run()
{
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath("bin");
    QDir(prefix.path()).mkpath("share/skitaliya/images");
    const QString bin = prefix.path() + "/bin";
    QVERIFY(installed_data_dir(bin).isEmpty());  // data without the marker is not an installation

    // The marker is left empty: its presence alone turns the same directory tree into an
    // installation.
    QFile marker(prefix.path() + "/share/skitaliya/" + INSTALLED_MARKER_NAME);
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QCOMPARE(installed_data_dir(bin), QDir::cleanPath(prefix.path() + "/share/skitaliya"));

    // These tests run from the build tree: an unpackaged run, so the working directory is the base.
    QVERIFY(installed_data_dir(QCoreApplication::applicationDirPath()).isEmpty());
    ScratchWorkingDir scratch;
    QCOMPARE(resource_base_dir(), QDir::currentPath());
}

void ResourcesTest::broken_files_load_as_nothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = encoded("PNG", 64, 64);
    QTest::newRow("text, not an image") << QByteArray("this is not a picture\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated PNG") << png.left(png.size() / 2);
    // The whole file is 65 bytes, yet its header asks for 400 million pixels, about 1.6 GB at 4
    // bytes each.
    QTest::newRow("PNG declaring 20000 x 20000") << png_declaring(20000, 20000);
    QTest::newRow("PNG declaring zero height") << png_declaring(100, 0);
    // 64 bytes of pixel data follow, where the declared size needs 1.2 billion.
    QTest::newRow("PPM declaring 20000 x 20000") << QByteArray("P6\n20000 20000\n255\n") + QByteArray(64, '\x7f');
    QTest::newRow("PPM declaring zero height") << QByteArray("P6\n10 0\n255\n");
}

void ResourcesTest::broken_files_load_as_nothing()
{
    QFETCH(QByteArray, bytes);
    ScratchWorkingDir scratch;
    // The PPM rows are stored under the .png name too.
    scratch.write("images/logo_tesk.png", bytes);
    QVERIFY(load_image_from_path(scratch.path("images/logo_tesk.png")).isNull());
}

void ResourcesTest::missing_file_and_directory_load_as_nothing()
{
    ScratchWorkingDir scratch;
    QVERIFY(load_image_from_path(get_resource_path({"images", "logo_vorn.png"})).isNull());
    // The lookup accepts a directory as found, so the loader itself is handed a directory here.
    QDir().mkpath(scratch.path("images/logo_vorn.png"));
    QVERIFY(load_image_from_path(get_resource_path({"images", "logo_vorn.png"})).isNull());
}

void ResourcesTest::decodes_png_jpeg_and_ppm_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << QByteArray("PNG");
    QTest::newRow("JPEG") << QByteArray("JPG");
    QTest::newRow("PPM") << QByteArray("PPM");
}

void ResourcesTest::decodes_png_jpeg_and_ppm()
{
    QFETCH(QByteArray, format);
    ScratchWorkingDir scratch;
    // The extension says nothing: the bytes decide.
    scratch.write("images/picture.bin", encoded(format.constData(), 30, 20));
    const QImage image = load_image_from_path(scratch.path("images/picture.bin"));
    // Unequal sides would reveal swapped width and height.
    QCOMPARE(image.size(), QSize(30, 20));
    const QColor centre = image.pixelColor(15, 10);
    // JPEG is lossy, so green may differ by up to 4: 124 to 132 passes for dark green's 128.
    QVERIFY2(qAbs(centre.green() - QColor(Qt::darkGreen).green()) <= 4, qPrintable(centre.name()));
}

// Creates the application object before the tests run; applicationDirPath() needs it.
QTEST_MAIN(ResourcesTest)
#include "test_resources.moc"
