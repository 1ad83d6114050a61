// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A PDF document opened with MuPDF, reduced to what the theory viewer needs: open, count pages,
// read a page's bounds, render a page into a QImage, and read the outline, a page's links and a
// page's text. MuPDF stays inside the .cpp.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Positions on a page are in points (1/72 inch) from the page's top-left corner, y downwards.

// Where a link or an outline entry leads.
struct PdfTarget {
    int page = -1;          // the page (from 0) inside the document; -1 for an outside address or
                            // a target that the document does not resolve
    QPointF point;          // the place on that page; a coordinate that the document leaves open
                            // is NaN
    QString uri;            // as the document writes it
    bool external = false;  // an address outside the document (it has a scheme, such as https:)
};

struct PdfLink {
    QRectF area;  // the clickable rectangle on its page
    PdfTarget target;
};

struct PdfOutlineEntry {
    QString title;
    int depth = 0;  // 0 for the top level
    PdfTarget target;
};

// A page's text in reading order, for search.
struct PdfPageText {
    // The characters; lines and blocks are joined by one ' ' (which has an empty box), and a word
    // hyphenated at a line's end is joined again without its hyphen.
    std::u32string text;
    std::vector<QRectF> boxes;  // each character's box on the page
    std::vector<int> lines;     // each character's line as seen on the page, counted from 0
    std::vector<double> sizes;  // each character's font size in points (0 for a joining space)
};

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();  // drops the document before MuPDF's context
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Opens the file at `path`, closing any document opened before. Returns an empty string on
    // success, otherwise the reason in Russian for the user; the document is then closed.
    // A document without pages is refused: "PDF файл пуст." (or a "damaged" text when MuPDF had
    // to repair the file, since a cut-off PDF usually repairs to zero pages). Never throws;
    // MuPDF's own error and warning lines never reach stderr.
    QString open(const QString& path);

    bool is_open() const;
    int page_count() const;  // >= 1 while open, 0 otherwise

    // Bounds of page `index` (from 0) in points (1/72 inch); nullopt when the page cannot be
    // loaded or has no area.
    std::optional<QSizeF> page_size(int index) const;
    // The same bounds with their origin, in MuPDF's page space; render_page draws from the
    // origin, which every position returned below is already measured from.
    std::optional<QRectF> page_bounds(int index) const;

    // Page `index` at `zoom` pixels per point, on white, without alpha; a null image when the page
    // cannot be loaded or drawn, with MuPDF's reason in `*error` when given.
    QImage render_page(int index, double zoom, QString* error = nullptr) const;

    // The outline (the document's table of contents), depth first in the document's order; empty
    // when there is none or it cannot be read.
    std::vector<PdfOutlineEntry> outline() const;
    // The links of page `index`; empty when it has none or cannot be loaded.
    std::vector<PdfLink> links(int index) const;
    // The text of page `index`; empty when it has none or cannot be read, with MuPDF's reason in
    // `*error` when given.
    PdfPageText page_text(int index, QString* error = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
