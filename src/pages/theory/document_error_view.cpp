// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/document_error_view.h"

#include "ui/fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DocumentErrorView::DocumentErrorView(QWidget* parent, const QString& error) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(QStringLiteral("Ошибка загрузки PDF:\n%1").arg(error), this);
    label_->setFont(arial(14));
    label_->setStyleSheet(QStringLiteral("color: red;"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    back_btn_ = new QPushButton(QStringLiteral("🔙 Назад в меню"), this);
    back_btn_->setFont(small_font());
    // The label's centre is the view's centre: equal stretches above and below, and above the
    // label an empty space as tall as the button and its gap below it.
    layout->addStretch(1);
    layout->addSpacing(back_btn_->sizeHint().height() + layout->spacing());
    layout->addWidget(label_, 0, Qt::AlignCenter);
    layout->addWidget(back_btn_, 0, Qt::AlignCenter);
    layout->addStretch(1);
}
