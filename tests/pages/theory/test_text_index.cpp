// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Search over a document's text: matches by page in order, their boxes on the lines they cover,
// words hyphenated at a line's end, and the body text's size that chooses the view.
#include "pages/theory/reader_rules.h"
#include "pages/theory/text_index.h"
#include "pdf_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

class TextIndexTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    PdfDocument reader;

    static QList<int> pages_of(const std::vector<SearchHit>& hits)
    {
        QList<int> pages;
        for (const SearchHit& hit : hits) pages << hit.page;
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(write_reader_pdf(dir.filePath("reader.pdf")));
        QCOMPARE(reader.open(dir.filePath("reader.pdf")), QString());
    }

    // The same four places whatever the case and whichever of ё and е the query is spelt with.
    void finds_every_spelling_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("pages");
        const QList<int> four{1, 2, 2, 5};
        QTest::newRow("ё, lower case") << "ёлка" << four;
        QTest::newRow("capitals, Е") << "ЕЛКА" << four;
        QTest::newRow("mixed") << "ЁлКа" << four;
        QTest::newRow("spaces around") << "  елка " << four;
        QTest::newRow("a phrase") << "елка стоит в" << QList<int>{1};
        QTest::newRow("absent") << "ёжик" << QList<int>{};
        QTest::newRow("й is not и") << "ёлкй" << QList<int>{};
        QTest::newRow("only spaces") << "   " << QList<int>{};
    }
    void finds_every_spelling()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, pages);
        TextIndex index(reader);
        QCOMPARE(pages_of(index.find(query)), pages);
        QVERIFY(index.complete());
    }

    // Each match is boxed on the line where it was drawn, from the word's first letter.
    void boxes_lie_on_the_words()
    {
        TextIndex index(reader);
        const std::vector<SearchHit> hits = index.find("ЕЛКА");
        QCOMPARE(hits.size(), std::size_t(4));
        // Page 3, line 2: "ЕЛКА и елка растут." — the two matches side by side on one line.
        for (const SearchHit* hit : {&hits[1], &hits[2]}) {
            QCOMPARE(hit->boxes.size(), std::size_t(1));
            const QRectF box = hit->boxes[0];
            QVERIFY2(box.top() > reader_line_y(2) - 16 && box.bottom() < reader_line_y(2) + 6,
                     qPrintable(QString("%1..%2").arg(box.top()).arg(box.bottom())));
        }
        QVERIFY(qAbs(hits[1].boxes[0].left() - reader_line_x) < 1.5);
        QVERIFY(hits[2].boxes[0].left() > hits[1].boxes[0].right());
        // Four letters of 12 pt Arial: wider than two em, narrower than four.
        QVERIFY(hits[1].boxes[0].width() > 18 && hits[1].boxes[0].width() < 48);
    }

    // A word divided at a line's end is found whole, boxed on both lines.
    void finds_a_hyphenated_word()
    {
        const QString path = dir.filePath("hyphen.pdf");
        QVERIFY(
            write_text_pdf(path, {{QStringLiteral("Растёт коэффициент диф-"), QStringLiteral("фузии со временем.")}}));
        PdfDocument doc;
        QCOMPARE(doc.open(path), QString());
        TextIndex index(doc);
        const std::vector<SearchHit> hits = index.find("коэффициент диффузии");
        QCOMPARE(hits.size(), std::size_t(1));
        QCOMPARE(hits[0].boxes.size(), std::size_t(2));
        QVERIFY(hits[0].boxes[0].bottom() < hits[0].boxes[1].top() + 6);
        QVERIFY(index.find("диф-фузии").empty());
    }

    // The size of the running text, not of the headings; unknown for a document with too little text.
    void measures_the_body_text()
    {
        TextIndex index(reader);
        QVERIFY2(qAbs(index.body_points() - 12.0) < 0.5, qPrintable(QString::number(index.body_points())));

        const QString path = dir.filePath("sparse.pdf");
        QVERIFY(write_pdf(path, 4));
        PdfDocument doc;
        QCOMPARE(doc.open(path), QString());
        TextIndex sparse(doc);
        QCOMPARE(sparse.body_points(), 0.0);
    }

    // Pages are read one at a time, in order, until all are.
    void reads_the_pages_one_at_a_time()
    {
        TextIndex index(reader);
        QVERIFY(!index.complete());
        int read = 0;
        while (index.read_next_page()) ++read;
        QCOMPARE(read, reader.page_count());
        QVERIFY(index.complete());
        QVERIFY(!index.read_next_page());
        QVERIFY(index.page(7).text.empty());
    }
};

QTEST_MAIN(TextIndexTest)
#include "test_text_index.moc"
