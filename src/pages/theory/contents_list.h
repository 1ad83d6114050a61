// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's contents list: the document's outline as a tree beside the canvas, hidden at
// first. An entry without a place to go is shown disabled; a click or Enter on another asks the
// page to follow it (entry_chosen). The list keeps the keys it moves through its entries with.
#pragma once

#include "pages/theory/pdf_document.h"

#include <QTreeWidget>

#include <vector>

class ContentsList : public QTreeWidget {
    Q_OBJECT
public:
    explicit ContentsList(QWidget* parent);

    // Fills the list with `outline`, nested by the entries' depths, all expanded. Only the first
    // call counts: the outline is read once.
    void fill(std::vector<PdfOutlineEntry> outline);
    bool filled() const { return filled_; }
    // The outline as filled; empty before.
    const std::vector<PdfOutlineEntry>& entries() const { return entries_; }

signals:
    // Entry `index` of entries() was clicked or activated.
    void entry_chosen(int index);

private:
    std::vector<PdfOutlineEntry> entries_;
    bool filled_ = false;
};
