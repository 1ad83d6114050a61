// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/reading_bar.h"

#include "pages/theory/page_field.h"
#include "ui/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Builds one row of reading controls and relabels, checks or disables them on request. The
// constructor makes each widget a child of the bar and lays the row out, but leaves the zoom label
// and the fit-width, contents and search buttons without text, so show_texts has to run before
// they say anything. Paging labels follow show_view_kind and paging availability follows
// set_can_step, each independent of the other. Clicks are not handled here.
ReadingBar::ReadingBar(QWidget* parent) : QFrame(parent)
{
    auto* bar_layout = new QHBoxLayout(this);
    bar_layout->setContentsMargins(5, 5, 5, 5);
    bar_layout->setSpacing(0);

    prev_btn_ = new QPushButton(QStringLiteral("◀ Предыдущие 2"), this);
    next_btn_ = new QPushButton(QStringLiteral("Следующие 2 ▶"), this);
    page_field_ = new PageField(this);
    back_btn_ = new QPushButton(QStringLiteral("🔙 Назад в меню"), this);
    zoom_label_ = new QLabel(this);
    zoom_label_->setObjectName(QStringLiteral("zoom_label"));
    fit_width_btn_ = new QPushButton(this);
    fit_width_btn_->setObjectName(QStringLiteral("fit_width_btn"));
    fit_width_btn_->setCheckable(true);
    contents_btn_ = new QPushButton(this);
    contents_btn_->setObjectName(QStringLiteral("contents_btn"));
    contents_btn_->setCheckable(true);
    search_btn_ = new QPushButton(this);
    search_btn_->setObjectName(QStringLiteral("search_btn"));
    for (QWidget* w :
         {static_cast<QWidget*>(prev_btn_), static_cast<QWidget*>(next_btn_), static_cast<QWidget*>(back_btn_),
          static_cast<QWidget*>(zoom_label_), static_cast<QWidget*>(fit_width_btn_),
          static_cast<QWidget*>(contents_btn_), static_cast<QWidget*>(search_btn_)})
        w->setFont(small_font());

    // With no constraint the layout sets no minimum size on the bar, and the Ignored policy below
    // makes a parent's layout disregard the width the buttons ask for. The height still follows
    // the size hint.
    bar_layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar_layout->addWidget(prev_btn_);
    bar_layout->addSpacing(20);
    bar_layout->addWidget(page_field_);
    bar_layout->addSpacing(20);
    bar_layout->addWidget(zoom_label_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(fit_width_btn_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(contents_btn_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(search_btn_);
    // The stretch takes the spare width, which keeps the reading controls at the left and the last
    // two buttons at the right.
    bar_layout->addStretch(1);
    bar_layout->addWidget(back_btn_);
    bar_layout->addSpacing(10);
    bar_layout->addWidget(next_btn_);
    fit_width_btn_->setToolTip(QStringLiteral("Одна страница во всю ширину окна; ещё раз — две страницы рядом"));
}

void ReadingBar::show_texts(bool compact, QString zoom)
{
    fit_width_btn_->setText(compact ? QStringLiteral("↔") : QStringLiteral("↔ По ширине"));
    contents_btn_->setText(compact ? QStringLiteral("☰") : QStringLiteral("☰ Содержание"));
    search_btn_->setText(compact ? QStringLiteral("🔍") : QStringLiteral("🔍 Поиск"));
    // The caption is cut from the by-value copy and not kept, so "Масштаб: 120 %" shows as "120 %"
    // and the caller passes the full text each time.
    if (compact) zoom.remove(QStringLiteral("Масштаб: "));
    zoom_label_->setText(zoom);
}

void ReadingBar::show_view_kind(bool fit_width)
{
    prev_btn_->setText(fit_width ? QStringLiteral("◀ Предыдущая") : QStringLiteral("◀ Предыдущие 2"));
    next_btn_->setText(fit_width ? QStringLiteral("Следующая ▶") : QStringLiteral("Следующие 2 ▶"));
    // setChecked emits toggled on a change but not clicked, so a handler on clicked runs for the
    // user's presses and not for this call.
    fit_width_btn_->setChecked(fit_width);
}

void ReadingBar::set_can_step(bool back, bool forward)
{
    prev_btn_->setEnabled(back);
    next_btn_->setEnabled(forward);
}

void ReadingBar::disable_contents()
{
    // Nothing in this class enables the button again. The tooltip still shows on a disabled
    // button.
    contents_btn_->setEnabled(false);
    contents_btn_->setToolTip(QStringLiteral("В документе нет содержания"));
}
