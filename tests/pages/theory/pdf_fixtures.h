// Small PDF documents made on the fly for the theory viewer's tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// Writes a PDF with one A4 page per entry of `landscape` (true: landscape, false: portrait) to
// `path`. Each page carries a black vertical bar 2 cm wide, 3 cm from the left edge and 3 cm
// from the top and bottom edges, which shows whether rendered rows line up.
inline bool write_pdf(const QString& path, const QList<bool>& landscape)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QPageSize::A4));
    auto orient = [&](bool wide) {
        writer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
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
inline bool write_pdf(const QString& path, int count)
{
    return write_pdf(path, QList<bool>(count, false));
}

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
