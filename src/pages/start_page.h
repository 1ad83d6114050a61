// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The start menu: the institution and the course between two logos, the program's title, and the
// buttons to the simulation, the theory, the authors and out of the program. Built once; the screen
// tier is read only then.
#pragma once

#include <QFrame>

#include <functional>

class PageController;
class QAbstractButton;
class QPushButton;

class StartPage : public QFrame {
    Q_OBJECT
public:
    StartPage(QWidget* parent, PageController* controller);

    // What "📂 Открыть задание…" (and Ctrl+O) does: the application installs it. The button stands
    // apart below the four, out of their Tab order, in the year line's font.
    void set_lesson_opener(std::function<void()> opener) { lesson_opener_ = std::move(opener); }
    QPushButton* lesson_button() const { return lesson_button_; }
    // "📽 Режим проектора", beside the lesson button.
    QAbstractButton* projector_toggle() const { return projector_toggle_; }

public slots:
    void start_demo();    // shows the simulation page as it was left, a running walk included
    void open_theory();   // shows the theory page
    void open_authors();  // shows the authors page
    void exit_app();      // leaves the event loop at once; nothing is asked or saved

private:
    PageController* controller_;
    QPushButton* demo_button_ = nullptr;
    QPushButton* theory_button_ = nullptr;
    QPushButton* authors_button_ = nullptr;
    QPushButton* exit_button_ = nullptr;
    QPushButton* lesson_button_ = nullptr;
    QAbstractButton* projector_toggle_ = nullptr;
    std::function<void()> lesson_opener_;
};
