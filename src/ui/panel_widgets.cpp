// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/panel_widgets.h"

#include "ui/fonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and clears the parts of a panel, each new widget belonging to the parent passed in. A
// frame that already has a layout must go through empty_frame before group_layout, as a widget
// accepts only one layout.
QLabel* make_label(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

QPushButton* make_button(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(large_font());
    return button;
}

void keep_emoji_caption_whole(QGroupBox* frame)
{
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { padding-right: 8px; }"));
}

void empty_frame(QFrame* frame)
{
    // Direct children only: each deletes its own descendants, so a recursive list would delete
    // them twice.
    qDeleteAll(frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete frame->layout();
}

QVBoxLayout* group_layout(QFrame* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(0);
    return layout;
}
