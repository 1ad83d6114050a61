// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/contents_list.h"

#include "pages/theory/key_filter.h"
#include "ui/fonts.h"
#include "ui/screen.h"

#include <QHeaderView>

#include <algorithm>

// Shows a document outline as a tree and reports which entry the user picks. Filling stores the
// entries and gives each item its index in them; a click or activation then reads that index back
// and emits it, leaving navigation to the receiver.
ContentsList::ContentsList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("contents_list"));
    setFont(small_font());
    setHeaderLabel(QStringLiteral("Содержание"));
    setColumnCount(1);
    header()->setStretchLastSection(true);
    // A fifth of the screen's width within 220..380 pixels: 1366 gives 273, 1920 gives 384 and so
    // 380.
    setFixedWidth(std::clamp(screen_size().width() / 5, 220, 380));
    setWordWrap(true);
    hide();
    auto open = [this](QTreeWidgetItem* item) {
        if (item && !item->isDisabled()) emit entry_chosen(item->data(0, Qt::UserRole).toInt());
    };
    connect(this, &QTreeWidget::itemClicked, this, open);
    connect(this, &QTreeWidget::itemActivated, this, open);
    installEventFilter(new KeyFilter(this,
                                     {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                                      Qt::Key_PageUp, Qt::Key_PageDown},
                                     nullptr));
}

void ContentsList::fill(std::vector<PdfOutlineEntry> outline)
{
    // An empty outline also counts as the one filling.
    if (filled_) return;
    filled_ = true;
    entries_ = std::move(outline);
    std::vector<QTreeWidgetItem*> parents;  // the last item at each depth
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const PdfOutlineEntry& entry = entries_[i];
        // An entry nests at most one level below its predecessor: depths 0, 3 become 0, 1, so a
        // parent exists.
        const int depth = std::clamp(entry.depth, 0, int(parents.size()));
        QTreeWidgetItem* item =
            depth == 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents[std::size_t(depth - 1)]);
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        item->setData(0, Qt::UserRole, int(i));
        if (entry.target.page < 0 && !entry.target.external) item->setDisabled(true);
        // Drops the finished deeper branches: after depths 0, 1, 2, an entry at 1 keeps only the
        // root before joining.
        parents.resize(std::size_t(depth));
        parents.push_back(item);
    }
    expandAll();
}
