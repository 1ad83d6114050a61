// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Small PDF documents made on the fly for the theory viewer's tests.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Writes a PDF with one A4 page per entry of `landscape` (true: landscape, false: portrait) to
// `path`. Each page carries a black vertical bar 2 cm wide, 3 cm from the left edge and 3 cm
// from the top and bottom edges, which shows whether rendered rows line up.
inline bool write_pdf(const QString& path, const QList<bool>& landscape)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QPageSize::A4));
    auto orient = [&](bool wide) { writer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait); };
    if (landscape.isEmpty()) return false;
    orient(landscape.first());
    QPainter painter(&writer);
    for (int i = 0; i < landscape.size(); ++i) {
        if (i > 0) {
            orient(landscape[i]);
            writer.newPage();
        }
        const QRect page = painter.viewport();
        const double cm = 72 / 2.54;
        painter.fillRect(QRectF(3 * cm, 3 * cm, 2 * cm, page.height() - 6 * cm), Qt::black);
        painter.drawText(QPointF(8 * cm, 5 * cm), QString::number(i + 1));
    }
    return painter.end();
}

// `count` portrait A4 pages.
inline bool write_pdf(const QString& path, int count) { return write_pdf(path, QList<bool>(count, false)); }

inline bool write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hand-written document whose page tree claims two pages but holds one: it opens and counts
// two pages, but page 2 cannot be loaded.
inline QByteArray pdf_with_missing_second_page()
{
    QByteArray body = "%PDF-1.4\n";
    QList<int> offsets;
    auto object = [&](const QByteArray& text) {
        offsets << int(body.size());
        body += text;
    };
    object("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    object("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 2 >>\nendobj\n");
    object("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>\nendobj\n");
    const int xref = int(body.size());
    body += "xref\n0 4\n0000000000 65535 f \n";
    for (int offset : offsets) body += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    body += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return body;
}

// ---- A document to read: text on known lines, links and an outline ----

// Text lines of a reader document: Arial 12 pt, the line i of a page on the baseline
// reader_line_y(i) points from the page's top, starting 72 points from its left edge.
inline double reader_line_y(int line) { return 100.0 + 15.0 * line; }
inline constexpr double reader_line_x = 72.0;

// Writes one A4 portrait page per entry of `pages`, each a list of lines (an empty string leaves
// its line blank).
inline bool write_text_pdf(const QString& path, const QList<QStringList>& pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    painter.setFont(font);
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0) writer.newPage();
        for (int i = 0; i < pages[p].size(); ++i)
            painter.drawText(QPointF(reader_line_x, reader_line_y(i)), pages[p][i]);
    }
    return painter.end();
}

// A link drawn over a rectangle of page `page` (points from the top-left corner): to a place of
// the document (target_page from 0, target_y in points from that page's top) or to `uri`.
struct FixtureLink {
    int page = 0;
    QRectF area;
    int target_page = -1;
    double target_y = 0;
    QByteArray uri;
};

struct FixtureOutlineEntry {
    QString title;
    int depth = 0;
    int target_page = 0;
    double target_y = 0;
};

// A PDF text string: UTF-16BE with its byte-order mark, in hex.
inline QByteArray pdf_text(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// `pdf` as QPdfWriter writes it (A4 pages, their /Annots in objects of their own, a classic
// xref table), with `links` and `outline` added as an incremental update appended to it, as an
// editor would save them.
inline QByteArray with_links_and_outline(const QByteArray& pdf, const QList<FixtureLink>& links,
                                         const QList<FixtureOutlineEntry>& outline)
{
    const QString text = QString::fromLatin1(pdf);
    auto number_after = [&](const QString& pattern, int from = 0) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text, from);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    auto object_body = [&](int number) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(?:^|\\n)%1 0 obj\\s*(<<.*?>>)\\s*endobj").arg(number),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        return m.captured(1);
    };
    const int root = number_after(QStringLiteral("/Root (\\d+) 0 R"));
    const int size = number_after(QStringLiteral("/Size (\\d+)"));
    const int previous_xref = number_after(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QString catalog = object_body(root);
    const int pages_object = number_after(QStringLiteral("/Pages (\\d+) 0 R"), text.indexOf(catalog));
    const QString kids =
        QRegularExpression(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]")).match(object_body(pages_object)).captured(1);
    QList<int> page_objects, annots_objects;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(kids)) {
        page_objects << m.captured(1).toInt();
        annots_objects << number_after(QStringLiteral("/Annots (\\d+) 0 R"),
                                       text.indexOf(object_body(page_objects.last())));
    }
    if (root < 0 || size < 0 || previous_xref < 0 || page_objects.isEmpty() || annots_objects.contains(-1)) return {};

    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    QList<QPair<int, qsizetype>> offsets;
    auto object = [&](int number, const QByteArray& body) {
        offsets << qMakePair(number, out.size());
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    const double page_height = 842;
    auto destination = [&](int page, double y) {
        return "[" + QByteArray::number(page_objects[page]) + " 0 R /XYZ 0 " + QByteArray::number(page_height - y) +
               " 0]";
    };
    int next = size;
    QList<QByteArrayList> annots(page_objects.size());
    for (const FixtureLink& link : links) {
        const QRectF& a = link.area;
        QByteArray body = "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + QByteArray::number(a.left()) +
                          " " + QByteArray::number(page_height - a.bottom()) + " " + QByteArray::number(a.right()) +
                          " " + QByteArray::number(page_height - a.top()) + "] ";
        body += link.uri.isEmpty() ? "/Dest " + destination(link.target_page, link.target_y)
                                   : "/A << /S /URI /URI (" + link.uri + ") >>";
        body += " >>";
        annots[link.page] << QByteArray::number(next) + " 0 R";
        object(next++, body);
    }
    for (int p = 0; p < page_objects.size(); ++p) object(annots_objects[p], "[" + annots[p].join(' ') + "]");

    QByteArray new_catalog = catalog.toLatin1();
    if (!outline.isEmpty()) {
        // Items are numbered after the outline's root, in order; each knows its parent and siblings.
        const int outlines = next++;
        QList<int> numbers, parents;
        QList<int> stack;  // the open item at each depth
        for (const FixtureOutlineEntry& entry : outline) {
            numbers << next++;
            stack.resize(entry.depth);
            parents << (stack.isEmpty() ? outlines : numbers[stack.last()]);
            stack << int(numbers.size()) - 1;
        }
        auto children = [&](int parent) {
            QList<int> list;
            for (int i = 0; i < numbers.size(); ++i)
                if (parents[i] == parent) list << i;
            return list;
        };
        auto family = [&](int parent) {
            const QList<int> list = children(parent);
            if (list.isEmpty()) return QByteArray();
            return " /First " + QByteArray::number(numbers[list.first()]) + " 0 R /Last " +
                   QByteArray::number(numbers[list.last()]) + " 0 R /Count " + QByteArray::number(list.size());
        };
        object(outlines, "<< /Type /Outlines" + family(outlines) + " >>");
        for (int i = 0; i < numbers.size(); ++i) {
            const QList<int> siblings = children(parents[i]);
            const int at = int(siblings.indexOf(i));
            QByteArray body = "<< /Title " + pdf_text(outline[i].title) + " /Parent " + QByteArray::number(parents[i]) +
                              " 0 R /Dest " + destination(outline[i].target_page, outline[i].target_y);
            if (at > 0) body += " /Prev " + QByteArray::number(numbers[siblings[at - 1]]) + " 0 R";
            if (at + 1 < siblings.size()) body += " /Next " + QByteArray::number(numbers[siblings[at + 1]]) + " 0 R";
            object(numbers[i], body + family(numbers[i]) + " >>");
        }
        new_catalog.insert(new_catalog.lastIndexOf(">>"), "/Outlines " + QByteArray::number(outlines) + " 0 R\n");
    }
    object(root, new_catalog);

    std::sort(offsets.begin(), offsets.end());
    const qsizetype xref = out.size();
    out += "xref\n";
    for (const auto& [number, offset] : offsets)
        out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(next) + " /Root " + QByteArray::number(root) + " 0 R /Prev " +
           QByteArray::number(previous_xref) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The reader document of the tests, six pages:
//  page 1: contents lines "1. Ёлки" (link to page 3, 300 pt from its top), "2. Ежи" (link to
//          page 5 at 500 pt), "Сайт курса" (link to https://example.org/kurs) and "Файл"
//          (link to file:///etc/passwd), then running text;
//  the word "ёлка", in several spellings, once on page 2, twice on page 3 and once on page 6;
//  running text (at least min_body_characters in 12 pt) on every page;
//  an outline: "Ёлки" (page 3 at 300), under it "Подраздел" (page 4 at 100), "Ежи" (page 5 at 500).
inline QRectF reader_line_box(int line, double width = 200)
{
    return QRectF(reader_line_x - 2, reader_line_y(line) - 12, width, 15);
}
inline const QList<FixtureLink>& reader_links()
{
    static const QList<FixtureLink> links{
        {0, reader_line_box(1), 2, 300, {}},
        {0, reader_line_box(2), 4, 500, {}},
        {0, reader_line_box(3), -1, 0, "https://example.org/kurs"},
        {0, reader_line_box(4), -1, 0, "file:///etc/passwd"},
    };
    return links;
}
inline bool write_reader_pdf(const QString& path)
{
    const QStringList running(12, QStringLiteral("Частица делает шаг за шагом по прямой и по плоскости."));
    auto page = [&](QStringList lines) {
        while (lines.size() < 14) lines << QString();
        return lines + running;
    };
    const QList<QStringList> pages{
        page({QStringLiteral("Содержание"), QStringLiteral("1. Ёлки"), QStringLiteral("2. Ежи"),
              QStringLiteral("Сайт курса"), QStringLiteral("Файл")}),
        page({QStringLiteral("Зелёная ёлка стоит в лесу.")}),
        page({QStringLiteral("Раздел о хвойных."), QString(), QStringLiteral("ЕЛКА и елка растут.")}),
        page({QStringLiteral("Подраздел без них.")}),
        page({QStringLiteral("Ежи бегают.")}),
        page({QStringLiteral("Последняя Ёлка.")}),
    };
    const QString raw = path + QStringLiteral(".plain");
    if (!write_text_pdf(raw, pages)) return false;
    const QByteArray full = with_links_and_outline(read_bytes(raw), reader_links(),
                                                   {{QStringLiteral("Ёлки"), 0, 2, 300},
                                                    {QStringLiteral("Подраздел"), 1, 3, 100},
                                                    {QStringLiteral("Ежи"), 0, 4, 500}});
    QFile::remove(raw);
    return !full.isEmpty() && write_bytes(path, full);
}
