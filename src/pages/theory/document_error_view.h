// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the theory page holds when its document cannot be used: the red "Ошибка загрузки PDF"
// label, centred on the view, and "🔙 Назад в меню" below it. Without a way back the user could
// only leave by closing the program, losing a running walk.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class DocumentErrorView : public QWidget {
    Q_OBJECT
public:
    // `error`: the reason the document was refused, in Russian.
    DocumentErrorView(QWidget* parent, const QString& error);

    QLabel* label() const { return label_; }
    QPushButton* back_button() const { return back_btn_; }

private:
    QLabel* label_ = nullptr;
    QPushButton* back_btn_ = nullptr;
};
