// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/text_index.h"

#include "pages/theory/reader_rules.h"

#include <algorithm>

// The members are initialised in the order of their declaration, so pages_ must stay declared
// before unread_, which takes its size. Each empty slot is a page not read yet, and unread_ counts
// those slots.
TextIndex::TextIndex(const PdfDocument& document)
    : document_(document), pages_(std::size_t(std::max(0, document.page_count()))), unread_(int(pages_.size()))
{
}

const PdfPageText& TextIndex::page(int index)
{
    static const PdfPageText none;
    if (index < 0 || index >= int(pages_.size())) return none;
    std::optional<PdfPageText>& slot = pages_[std::size_t(index)];
    if (!slot) {
        // The result is stored even when the page has no text, so a page is read once and unread_
        // drops once for it.
        slot = document_.page_text(index);
        --unread_;
    }
    return *slot;
}

bool TextIndex::read_next_page()
{
    // The scan starts from page 0 each time, since searches and body_points may already have
    // filled slots in any position.
    const auto it = std::find_if(pages_.begin(), pages_.end(), [](const auto& p) { return !p.has_value(); });
    if (it == pages_.end()) return false;
    page(int(it - pages_.begin()));
    return true;
}

std::vector<SearchHit> TextIndex::find(const QString& query)
{
    std::vector<SearchHit> hits;
    const std::u32string needle = query.toStdU32String();
    for (int p = 0; p < int(pages_.size()); ++p) {
        const PdfPageText& text = page(p);
        for (const TextSpan& span : find_matches(text.text, needle)) {
            SearchHit hit{p, {}};
            int line = -1;
            for (std::size_t i = span.begin; i < span.end; ++i) {
                const QRectF& box = text.boxes[i];
                if (box.isEmpty()) continue;
                if (text.lines[i] != line || hit.boxes.empty()) {
                    hit.boxes.push_back(box);
                    line = text.lines[i];
                } else {
                    hit.boxes.back() = hit.boxes.back().united(box);
                }
            }
            // A match whose characters all have empty boxes could not be marked or scrolled to, so
            // it is dropped.
            if (!hit.boxes.empty()) hits.push_back(std::move(hit));
        }
    }
    return hits;
}

double TextIndex::body_points()
{
    if (body_points_) return *body_points_;
    std::vector<double> sizes;
    // The limit is checked between pages only, so the page that reaches it is still counted whole.
    for (int p = 0; p < int(pages_.size()) && sizes.size() < min_body_characters; ++p) {
        const PdfPageText& text = page(p);
        for (std::size_t i = 0; i < text.text.size(); ++i)
            if (const char32_t f = search_fold(text.text[i]); f != 0 && f != U' ' && text.sizes[i] > 0.0)
                sizes.push_back(text.sizes[i]);
    }
    // A result of 0 is cached too: the optional tells "measured, too few characters" from "not
    // measured".
    body_points_ = body_text_points(std::move(sizes));
    return *body_points_;
}
