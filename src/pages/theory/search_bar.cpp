// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/theory/search_bar.h"

#include "pages/theory/key_filter.h"
#include "pages/theory/reader_rules.h"
#include "ui/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Takes a query and walks through its matches one at a time, keeping the result list between
// steps. The buttons and Enter only emit find_requested; the search itself runs when the owner
// answers by calling step with the text index and the pages in view. searched_, hits_ and
// current_hit_ describe one search and change together, since current_hit_ is an index into hits_.
// Editing the query or closing the bar goes through clear, which drops all three and tells the
// owner to remove its marks.
SearchBar::SearchBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("search_bar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->setSpacing(6);
    auto* caption = new QLabel(QStringLiteral("Найти:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("search_field"));
    field_->setPlaceholderText(QStringLiteral("слово или фраза"));
    field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 24);
    auto* previous_btn = new QPushButton(QStringLiteral("▲"), this);
    previous_btn->setToolTip(QStringLiteral("Предыдущее совпадение: Shift+Enter, Shift+F3"));
    auto* next_match_btn = new QPushButton(QStringLiteral("▼"), this);
    next_match_btn->setToolTip(QStringLiteral("Следующее совпадение: Enter, F3"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("search_status"));
    auto* close_btn = new QPushButton(QStringLiteral("✕"), this);
    close_btn->setToolTip(QStringLiteral("Закрыть поиск: Esc"));
    for (QWidget* w :
         {static_cast<QWidget*>(caption), static_cast<QWidget*>(field_), static_cast<QWidget*>(previous_btn),
          static_cast<QWidget*>(next_match_btn), static_cast<QWidget*>(status_), static_cast<QWidget*>(close_btn)})
        w->setFont(small_font());
    // The widths are three line heights of the small font, so this has to come after the loop that
    // sets it: a height of 16 gives 48 pixels.
    for (QPushButton* b : {previous_btn, next_match_btn, close_btn}) b->setFixedWidth(b->fontMetrics().height() * 3);
    layout->addWidget(caption);
    layout->addWidget(field_);
    layout->addWidget(previous_btn);
    layout->addWidget(next_match_btn);
    layout->addWidget(status_);
    layout->addStretch(1);
    layout->addWidget(close_btn);
    // An explicitly hidden child stays hidden when its parent is shown, so the bar appears only
    // through a show of its own, as in open.
    hide();

    connect(previous_btn, &QPushButton::clicked, this, [this] { emit find_requested(false); });
    connect(next_match_btn, &QPushButton::clicked, this, [this] { emit find_requested(true); });
    connect(close_btn, &QPushButton::clicked, this, &SearchBar::close);
    // A changed query is a new search: the old matches go.
    connect(field_, &QLineEdit::textEdited, this, &SearchBar::clear);
    field_->installEventFilter(new KeyFilter(field_, {Qt::Key_Escape}, [this](QKeyEvent* event) {
        // Key_Return is the main Enter key and Key_Enter the one on the keypad.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            emit find_requested(!(event->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (event->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    }));
}

void SearchBar::open()
{
    show();
    field_->setFocus();
    field_->selectAll();
}

void SearchBar::close()
{
    hide();
    // The query text stays in the field for the next open, but searched_ is emptied, so the next
    // step searches anew. matches_cleared goes out before closed.
    clear();
    emit closed();
}

QString SearchBar::status() const { return status_->text(); }

void SearchBar::set_status(const QString& text, bool failed)
{
    status_->setText(text);
    // The empty style sheet removes the red left by an earlier failure.
    status_->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
}

void SearchBar::clear()
{
    // Pointers returned by step die here. The signal comes last, so its receivers already see an
    // empty match list.
    searched_.clear();
    hits_.clear();
    current_hit_.reset();
    set_status(QString(), false);
    emit matches_cleared();
}

const SearchHit* SearchBar::step(TextIndex& text, int first_shown, int last_shown, bool forward)
{
    const QString query = field_->text();
    // Tested before any search: a query with an empty key leaves the status blank instead of "не
    // найдено".
    if (search_key(query.toStdU32String()).empty()) {
        clear();
        return nullptr;
    }
    // The query alone decides whether to search again, even after an empty result, so a caller
    // that switches to another text has to call clear first. The old index means nothing in the
    // new list and is reset with it.
    if (query != searched_) {
        hits_ = text.find(query);
        searched_ = query;
        current_hit_.reset();
    }
    // step_match sees only page numbers, in the order of hits_, so the index it returns is valid
    // for hits_ too.
    std::vector<int> pages;
    pages.reserve(hits_.size());
    for (const SearchHit& hit : hits_) pages.push_back(hit.page);
    current_hit_ = step_match(pages, current_hit_, first_shown, last_shown, forward);
    if (!current_hit_) {
        set_status(QStringLiteral("не найдено"), true);
        return nullptr;
    }
    // The index counts from zero and the status from one: index 0 of 12 hits reads "1 из 12".
    set_status(QStringLiteral("%1 из %2").arg(*current_hit_ + 1).arg(hits_.size()), false);
    // The pointer leads into hits_ and holds until the next search or clear.
    return &hits_[*current_hit_];
}
