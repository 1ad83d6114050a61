// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The theory page's page-number field: "Стр. [5] - 6 из 21" for a spread, "Стр. [5] из 21" for a
// single page, the first number editable. Enter hands the typed text to the page (entered); Esc,
// or leaving the field without Enter, shows the view's page again. Reached by a click or
// focus_for_typing (Ctrl+G), never by focus passing on from a button that was just disabled: the
// arrow keys must go on paging, not move a cursor in the field.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

class PageField : public QWidget {
    Q_OBJECT
public:
    explicit PageField(QWidget* parent);

    // Names the view whose first page is `first` (from 0) of `total`: a spread when `spread` and a
    // page follows it. Clears a refusal's colour.
    void show_view(int first, int total, bool spread);
    // The whole text as it reads, the editable number included.
    QString text() const;
    // Refuses the typed text in place: the field turns red and says `reason` next to itself; the
    // text stays, selected, for the user to correct.
    void refuse(const QString& reason);
    void focus_for_typing();

signals:
    // Enter was pressed on `text`.
    void entered(const QString& text);
    // Esc was pressed; the field names the view's page again.
    void cancelled();

private:
    void show_current();

    QLabel* prefix_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* suffix_ = nullptr;
    int first_ = 0;
    int total_ = 0;
    bool spread_ = true;
};
