// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening documents of every kind, page bounds, rendering, the outline, links and text through the
// MuPDF wrapper.
#include "pages/theory/pdf_document.h"
#include "pdf_fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// QtTest calls the private slots by name: initTestCase once at the start, then each test, once per
// row where a slot of the same name ending in _data supplies rows. The tests share only the files
// in the temporary directory. Each test run makes its own PdfDocument, so no open document is
// carried from one to the next.
class PdfDocumentTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Only builds a name and creates nothing, which is why path("nothing.pdf") can stand for a
    // file that does not exist.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // A failed check here makes QtTest skip the tests, so none of them runs against a half-filled
    // directory.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(write_pdf(path("two.pdf"), 2));
        // One flag per page: true gives a landscape page and false a portrait one, the order
        // page_bounds_in_points relies on.
        QVERIFY(write_pdf(path("mixed.pdf"), QList<bool>{true, false}));
        QVERIFY(write_bytes(path("text.pdf"), "Это просто текст, а не документ.\n"));
        QVERIFY(write_bytes(path("header_only.pdf"), "%PDF-1.7\n"));
        QVERIFY(write_bytes(path("empty_file.pdf"), ""));
        // Has to come after two.pdf is written. The first half of its bytes keeps the header but
        // loses the end of the file, where a PDF reader looks for the trailer.
        const QByteArray whole = read_bytes(path("two.pdf"));
        QVERIFY(write_bytes(path("truncated.pdf"), whole.left(whole.size() / 2)));
        // The folder carries the .pdf ending, so the name alone cannot tell it from a document.
        QVERIFY(QDir(dir.path()).mkdir("folder.pdf"));
        QVERIFY(write_reader_pdf(path("reader.pdf")));
    }

    // Each row holds only the beginning of the expected message; whatever open() adds after it is
    // not compared.
    void refuses_what_it_cannot_show_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message_start");
        // QStringLiteral takes nothing but a string literal, so the macro has to expand to one.
        const QString fixtures = QStringLiteral(SKITALIYA_FIXTURE_DIR);
        QTest::newRow("missing") << path("nothing.pdf") << "Файл не найден: ";
        QTest::newRow("directory") << path("folder.pdf") << "Вместо файла найдена папка: ";
        QTest::newRow("text named .pdf") << path("text.pdf") << "Файл повреждён или не является PDF: ";
        QTest::newRow("header only") << path("header_only.pdf") << "Файл повреждён или не является PDF: ";
        QTest::newRow("empty file") << path("empty_file.pdf") << "Файл повреждён или не является PDF: ";
        // This row and the next both end with no pages but expect different messages: one blames
        // damage, the other says that a sound file is empty.
        QTest::newRow("cut in half") << path("truncated.pdf")
                                     << "PDF файл повреждён: в нём не найдено ни одной страницы.";
        QTest::newRow("valid, no pages") << fixtures + "/zero_pages.pdf"
                                         << "PDF файл пуст.";
        QTest::newRow("password") << fixtures + "/encrypted.pdf"
                                  << "PDF файл защищён паролем: ";
    }
    void refuses_what_it_cannot_show()
    {
        QFETCH(QString, file);
        QFETCH(QString, message_start);
        PdfDocument doc;
        // open() reports through its result: an empty string means success, any other text is the
        // reason for the refusal.
        const QString error = doc.open(file);
        QVERIFY2(error.startsWith(message_start), qPrintable(error));
        // After a refusal the object must still answer questions: no pages, no size and a null
        // image, with no need for the caller to test is_open() first.
        QVERIFY(!doc.is_open());
        QCOMPARE(doc.page_count(), 0);
        QVERIFY(!doc.page_size(0));
        QVERIFY(doc.render_page(0, 1.0).isNull());
    }

    void refuses_an_unreadable_file()
    {
        // Permission bits do not stop root from reading, so open() would succeed and the test
        // would fail for no fault of the wrapper.
        if (geteuid() == 0) QSKIP("root reads every file");
        QVERIFY(QFile::copy(path("two.pdf"), path("locked.pdf")));
        // Leaves the owner the right to write but not to read. The file still exists, so the
        // message must differ from the one for a missing file.
        QVERIFY(QFile::setPermissions(path("locked.pdf"), QFileDevice::WriteOwner));
        PdfDocument doc;
        QCOMPARE(doc.open(path("locked.pdf")), "Нет прав на чтение файла: " + path("locked.pdf"));
    }

    void a_failed_open_closes_the_previous_document()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("two.pdf")), QString());
        QCOMPARE(doc.page_count(), 2);
        // The same object is used again on purpose: a refused file must not leave the two pages of
        // the earlier one behind.
        QVERIFY(!doc.open(path("text.pdf")).isEmpty());
        QVERIFY(!doc.is_open());
        QCOMPARE(doc.page_count(), 0);
    }

    void page_bounds_in_points()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("mixed.pdf")), QString());
        QCOMPARE(doc.page_count(), 2);
        // For a missing size value_or gives QSizeF(), which is -1 by -1, so the checks below fail
        // cleanly and no empty optional is read.
        const QSizeF landscape = doc.page_size(0).value_or(QSizeF());
        const QSizeF portrait = doc.page_size(1).value_or(QSizeF());
        // A4 is about 595.28 by 841.89 points, hence the tolerance of one point around the whole
        // numbers.
        QVERIFY(qAbs(landscape.width() - 842) < 1 && qAbs(landscape.height() - 595) < 1);
        QVERIFY(qAbs(portrait.width() - 595) < 1 && qAbs(portrait.height() - 842) < 1);
        // Pages count from 0, so in a document of two pages index 2 is the first one past the end.
        QVERIFY(!doc.page_size(2));
        QVERIFY(!doc.page_size(-1));
    }

    void renders_at_the_zoom_without_shear_data()
    {
        // Each zoom is the wanted width in pixels divided by the page width of 595 points. The
        // widths matter because QImage pads its rows to a multiple of 4 bytes: at three bytes a
        // pixel, for example, 179 pixels fill 537 bytes of a 540-byte row.
        QTest::addColumn<double>("zoom");
        QTest::newRow("odd width 179 px") << 179.0 / 595;
        QTest::newRow("odd width 491 px") << 491.0 / 595;
        QTest::newRow("even width 490 px") << 490.0 / 595;
    }
    void renders_at_the_zoom_without_shear()
    {
        QFETCH(double, zoom);
        PdfDocument doc;
        QCOMPARE(doc.open(path("two.pdf")), QString());
        const QSizeF points = *doc.page_size(0);
        const QImage image = doc.render_page(0, zoom);
        QVERIFY(!image.isNull());
        // One pixel of slack covers the rounding of a fractional page size to whole pixels.
        QVERIFY(qAbs(image.width() - points.width() * zoom) <= 1);
        QVERIFY(qAbs(image.height() - points.height() * zoom) <= 1);

        // The bar must cover the same columns in every row it crosses; a wrong row stride drifts
        // it sideways by a byte or more per row.
        auto dark_columns = [&](int y) {
            QList<int> columns;
            // Columns are gathered from left to right, so first() and last() are the edges of the
            // bar. The limit of 64 leaves out the lighter pixels that smoothing puts at an edge.
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 64) columns << x;
            return columns;
        };
        const int top = int(image.height() * 0.2), bottom = int(image.height() * 0.8);
        const QList<int> first = dark_columns(top);
        // Also keeps first() and last() below from being called on an empty list.
        QVERIFY(first.size() >= 3);
        // Pixels in a centimetre: an inch is 72 points or 2.54 cm. At the 179 px zoom this is
        // about 8.5, so a bar from 3 to 5 cm runs from about 25.6 to 42.6 px.
        const double cm = zoom * 72 / 2.54;
        QVERIFY(qAbs(first.first() - 3 * cm) <= 1.5);
        // last() is the index of a pixel; adding 1 gives its right-hand edge, which is what 5 cm
        // measures.
        QVERIFY(qAbs(first.last() + 1 - 5 * cm) <= 1.5);
        // Drift adds up from row to row, so every seventh row is enough to show it.
        for (int y = top; y <= bottom; y += 7) QCOMPARE(dark_columns(y), first);
        // Outside the bar the page is white.
        QCOMPARE(image.pixel(image.width() - 2, image.height() / 2), qRgb(255, 255, 255));
    }

    void a_broken_page_fails_alone()
    {
        QVERIFY(write_bytes(path("broken_second.pdf"), pdf_with_missing_second_page()));
        PdfDocument doc;
        // Opening succeeds and the count still includes the damaged page; the failure appears only
        // when that page itself is asked for.
        QCOMPARE(doc.open(path("broken_second.pdf")), QString());
        QCOMPARE(doc.page_count(), 2);
        QVERIFY(!doc.render_page(0, 0.5).isNull());
        QString error;
        QVERIFY(doc.render_page(1, 0.5, &error).isNull());
        QVERIFY(!error.isEmpty());
        QVERIFY(!doc.page_size(1));
    }

    void refuses_senseless_zooms_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("infinite") << qInf();
        // Every ordered comparison with NaN is false, so a check such as zoom <= 0 lets it
        // through.
        QTest::newRow("not a number") << qQNaN();
        // A page 595 points wide would become 595000 pixels wide.
        QTest::newRow("huge") << 1000.0;
    }
    void refuses_senseless_zooms()
    {
        QFETCH(double, zoom);
        PdfDocument doc;
        QCOMPARE(doc.open(path("two.pdf")), QString());
        QString error;
        QVERIFY(doc.render_page(0, zoom, &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void reads_the_outline()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("reader.pdf")), QString());
        const std::vector<PdfOutlineEntry> outline = doc.outline();
        // QCOMPARE leaves the test on a mismatch, so the loop below cannot run past the three
        // expected entries.
        QCOMPARE(outline.size(), std::size_t(3));
        // Depth 0 is the top level and 1 an entry nested under the one before it; pages count from
        // 0.
        const struct {
            const char* title;
            int depth, page;
            double y;
        } expected[] = {{"Ёлки", 0, 2, 300}, {"Подраздел", 1, 3, 100}, {"Ежи", 0, 4, 500}};
        for (std::size_t i = 0; i < outline.size(); ++i) {
            QCOMPARE(outline[i].title, QString::fromUtf8(expected[i].title));
            QCOMPARE(outline[i].depth, expected[i].depth);
            QCOMPARE(outline[i].target.page, expected[i].page);
            QVERIFY(!outline[i].target.external);
            QVERIFY2(qAbs(outline[i].target.point.y() - expected[i].y) < 1.0,
                     qPrintable(QString::number(outline[i].target.point.y())));
        }
    }

    // Areas measured from the page's top-left corner, as drawn; targets inside the document
    // resolved to their page and place, outside addresses kept as written.
    void reads_a_pages_links()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("reader.pdf")), QString());
        std::vector<PdfLink> links = doc.links(0);
        QCOMPARE(links.size(), std::size_t(reader_links().size()));
        // Sorted by top edge so that the order in which links() returns them does not matter. The
        // pairing below needs reader_links() to list its links from top to bottom.
        std::sort(links.begin(), links.end(),
                  [](const PdfLink& a, const PdfLink& b) { return a.area.top() < b.area.top(); });
        for (std::size_t i = 0; i < links.size(); ++i) {
            const FixtureLink& drawn = reader_links()[qsizetype(i)];
            const QRectF& area = links[i].area;
            QVERIFY2(qAbs(area.left() - drawn.area.left()) < 0.5 && qAbs(area.top() - drawn.area.top()) < 0.5 &&
                         qAbs(area.width() - drawn.area.width()) < 0.5 &&
                         qAbs(area.height() - drawn.area.height()) < 0.5,
                     qPrintable(
                         QString("%1 %2 %3 %4").arg(area.left()).arg(area.top()).arg(area.width()).arg(area.height())));
            // In the fixture an empty address marks a link to a place inside the document.
            if (drawn.uri.isEmpty()) {
                QVERIFY(!links[i].target.external);
                QCOMPARE(links[i].target.page, drawn.target_page);
                QVERIFY(qAbs(links[i].target.point.y() - drawn.target_y) < 1.0);
            } else {
                QVERIFY(links[i].target.external);
                // An outside link has no page here, and -1 cannot be mistaken for the index of
                // one.
                QCOMPARE(links[i].target.page, -1);
                QCOMPARE(links[i].target.uri, QString::fromLatin1(drawn.uri));
            }
        }
        QVERIFY(doc.links(1).empty());
        QVERIFY(doc.links(6).empty());
    }

    void a_document_without_outline_or_links()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("two.pdf")), QString());
        QVERIFY(doc.outline().empty());
        QVERIFY(doc.links(0).empty());
    }

    // Characters in reading order, each with its box on its line and its size.
    void reads_a_pages_text()
    {
        PdfDocument doc;
        QCOMPARE(doc.open(path("reader.pdf")), QString());
        const PdfPageText text = doc.page_text(1);
        // One element per character, so an index into this string is also an index into the boxes,
        // lines and sizes.
        const std::u32string line = U"Зелёная ёлка стоит в лесу.";
        QVERIFY(text.text.starts_with(line));
        // The four sequences run in parallel, one entry per character. Code that adds a character
        // must add to all of them, even for a space that is not drawn.
        QCOMPARE(text.boxes.size(), text.text.size());
        QCOMPARE(text.lines.size(), text.text.size());
        QCOMPARE(text.sizes.size(), text.text.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            const QRectF& box = text.boxes[i];
            QVERIFY2(box.top() > reader_line_y(0) - 16 && box.bottom() < reader_line_y(0) + 6,
                     qPrintable(QString("%1: %2..%3").arg(i).arg(box.top()).arg(box.bottom())));
            if (i > 0) QVERIFY(box.left() >= text.boxes[i - 1].left());
            QCOMPARE(text.lines[i], 0);
            QVERIFY(qAbs(text.sizes[i] - 12.0) < 0.5);
        }
        QVERIFY(qAbs(text.boxes[0].left() - reader_line_x) < 1.5);
        // The next line follows after one joining space that has no box.
        QCOMPARE(text.text[line.size()], U' ');
        QVERIFY(text.boxes[line.size()].isEmpty());
        QCOMPARE(text.lines[line.size() + 1], 1);

        QString error;
        // Written again here so that this test does not depend on a_broken_page_fails_alone having
        // run.
        QVERIFY(write_bytes(path("broken_second.pdf"), pdf_with_missing_second_page()));
        QCOMPARE(doc.open(path("broken_second.pdf")), QString());
        QVERIFY(doc.page_text(1, &error).text.empty());
        QVERIFY(!error.isEmpty());
    }
};

// Supplies main() with an application object and runs the slots. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(PdfDocumentTest)
#include "test_pdf_document.moc"
