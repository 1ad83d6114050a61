// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's bar: "◀" and "▶" at its ends, the page field, the zoom indicator, "↔ По
// ширине", "☰ Содержание", "🔍 Поиск" and "🔙 Назад в меню". It never holds the window wider than
// the user makes it: compact, the reading buttons and the indicator keep only their signs, and
// below that it is cut off at the right. The page connects the buttons.
#pragma once

#include <QFrame>
#include <QString>

class PageField;
class QLabel;
class QPushButton;

class ReadingBar : public QFrame {
    Q_OBJECT
public:
    explicit ReadingBar(QWidget* parent);

    QPushButton* prev_button() const { return prev_btn_; }
    QPushButton* next_button() const { return next_btn_; }
    QPushButton* back_button() const { return back_btn_; }
    QPushButton* fit_width_button() const { return fit_width_btn_; }
    QPushButton* contents_button() const { return contents_btn_; }
    QPushButton* search_button() const { return search_btn_; }
    PageField* page_field() const { return page_field_; }

    // The buttons' texts whole or only their signs, and the zoom indicator's `zoom` text
    // ("Масштаб: {s} %"), without its caption when compact.
    void show_texts(bool compact, QString zoom);
    // The paging buttons' texts and the "По ширине" button's state for a spread or one page at
    // fit width.
    void show_view_kind(bool fit_width);
    // Whether there is a view before and after the one shown.
    void set_can_step(bool back, bool forward);
    // The document has no contents: the button is disabled and says why.
    void disable_contents();

private:
    QPushButton* prev_btn_ = nullptr;
    QPushButton* next_btn_ = nullptr;
    PageField* page_field_ = nullptr;
    QPushButton* back_btn_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    QPushButton* fit_width_btn_ = nullptr;
    QPushButton* contents_btn_ = nullptr;
    QPushButton* search_btn_ = nullptr;
};
