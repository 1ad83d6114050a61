// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The words of the open theory document, for search: each page's text is read once, when a search
// or the view first needs it, and kept while the document is open.
#pragma once

#include "pages/theory/pdf_document.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

// One occurrence of the searched words.
struct SearchHit {
    int page = 0;               // from 0
    std::vector<QRectF> boxes;  // in points on the page: one box per line that the words cover
};

class TextIndex {
public:
    // `document` must stay open while the index is used.
    explicit TextIndex(const PdfDocument& document);

    // The text of page `index` (from 0), read on the first call; empty for a page without text or
    // one that cannot be read.
    const PdfPageText& page(int index);
    // Reads the first page not read yet; false once every page is read.
    bool read_next_page();
    bool complete() const { return unread_ == 0; }

    // Every occurrence of `query` in the document, page by page and left to right, compared as
    // find_matches does (case and ё / е do not matter). Reads the pages not read yet.
    std::vector<SearchHit> find(const QString& query);

    // The size of the body text in points, read from the first pages until body_text_points has
    // enough characters; 0 when the whole document has too few. Measured once.
    double body_points();

private:
    const PdfDocument& document_;
    std::vector<std::optional<PdfPageText>> pages_;
    int unread_ = 0;
    std::optional<double> body_points_;
};
