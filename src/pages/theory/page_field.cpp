// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/page_field.h"

#include "pages/theory/key_filter.h"
#include "ui/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

// Shows a view's page number in an editable field between two labels and reports what the user
// does with it through signals. The last view is kept in first_, total_ and spread_, and
// show_current rebuilds the field from them, so show_view, Esc and loss of focus all restore the
// same text. Enter only emits the typed text: whoever receives it answers with show_view, or with
// refuse to leave the text in place.
PageField::PageField(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    prefix_ = new QLabel(QStringLiteral("Стр."), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("page_field"));
    suffix_ = new QLabel(this);
    for (QWidget* w : {static_cast<QWidget*>(prefix_), static_cast<QWidget*>(field_), static_cast<QWidget*>(suffix_)})
        w->setFont(small_font());
    field_->setAlignment(Qt::AlignCenter);
    field_->setMaxLength(6);
    // The width is measured with the field's own metrics, so the font has to be set before this.
    field_->setFixedWidth(field_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    field_->setToolTip(QStringLiteral("Номер страницы: введите его и нажмите Enter (Ctrl+G)"));
    field_->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(prefix_);
    layout->addWidget(field_);
    layout->addWidget(suffix_);

    // textEdited fires for the user's edits but not for setText, so the first correction after a
    // refusal removes the red.
    connect(field_, &QLineEdit::textEdited, this, [this] { field_->setStyleSheet(QString()); });
    // Left without Enter (Enter is taken below), the field names the page shown again.
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        if (!field_->hasFocus()) show_current();
    });
    // Esc is kept so that it arrives here as a key press rather than firing a shortcut. The filter
    // is a child of field_ and goes with it.
    field_->installEventFilter(new KeyFilter(field_, {Qt::Key_Escape}, [this](QKeyEvent* event) {
        // Return is the main key and Enter the keypad's. Returning true hides the press from
        // QLineEdit, so it emits no editingFinished for it.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit entered(field_->text());
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            show_current();
            emit cancelled();
            return true;
        }
        return false;
    }));
}

void PageField::show_view(int first, int total, bool spread)
{
    first_ = first;
    total_ = total;
    spread_ = spread;
    show_current();
}

void PageField::show_current()
{
    field_->setText(QString::number(first_ + 1));
    field_->setStyleSheet(QString());
    // With first_ = 20 and total_ = 21 no page follows, so even a spread view reads "из 21"
    // without a second number.
    if (spread_ && first_ + 1 < total_) suffix_->setText(QStringLiteral("- %1 из %2").arg(first_ + 2).arg(total_));
    else suffix_->setText(QStringLiteral("из %1").arg(total_));
}

QString PageField::text() const
{
    return prefix_->text() + QLatin1Char(' ') + field_->text() + QLatin1Char(' ') + suffix_->text();
}

void PageField::refuse(const QString& reason)
{
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffd6d6; }"));
    field_->selectAll();
    QToolTip::showText(field_->mapToGlobal(QPoint(0, field_->height())), reason, field_);
}

void PageField::focus_for_typing()
{
    field_->setFocus();
    field_->selectAll();
}
