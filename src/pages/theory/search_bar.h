// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's search bar, below the page's bar: "Найти:" and the query, ▲ and ▼ for the
// match before and after, the status ("{k} из {n}", "не найдено"), ✕ to close. It holds the last
// search's matches and the one shown; the page shows that match and marks the others. Enter in
// the field asks for the next match, Shift+Enter for the one before, Esc closes the bar; a changed
// query forgets the old matches.
#pragma once

#include "pages/theory/text_index.h"

#include <QFrame>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

class SearchBar : public QFrame {
    Q_OBJECT
public:
    // Hidden until opened.
    explicit SearchBar(QWidget* parent);

    // Shows the bar with its query selected for typing over.
    void open();
    // Hides the bar and forgets the matches (matches_cleared).
    void close();

    // Steps to the next match of the query (`forward`) or the one before, searching `text` anew
    // when the query changed since the last step; without a match shown yet, from the pages
    // `first_shown` to `last_shown` (see step_match). Returns the match to show and says
    // "{k} из {n}"; nullptr when nothing matches ("не найдено") or the query has no letter (the
    // matches forgotten, the status empty).
    const SearchHit* step(TextIndex& text, int first_shown, int last_shown, bool forward);
    // Forgets the matches and empties the status; emits matches_cleared.
    void clear();

    // Every match of the last search, and the one shown (none before the first step).
    const std::vector<SearchHit>& hits() const { return hits_; }
    std::optional<std::size_t> current_hit() const { return current_hit_; }
    // "{k} из {n}", "не найдено", or empty before a search.
    QString status() const;

signals:
    // ▼ or Enter (forward), ▲ or Shift+Enter (back).
    void find_requested(bool forward);
    // ✕ or Esc in the field; the bar has closed itself.
    void closed();
    // The matches were forgotten: the marks drawn for them must go.
    void matches_cleared();

private:
    void set_status(const QString& text, bool failed);

    QLineEdit* field_ = nullptr;
    QLabel* status_ = nullptr;
    QString searched_;  // the query whose matches hits_ holds
    std::vector<SearchHit> hits_;
    std::optional<std::size_t> current_hit_;
};
