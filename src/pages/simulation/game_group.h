// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game group of the control panel (the two guessing modes): the score lines, the four option
// buttons, "🔄 Новая игра" and, from the first guess on, the accuracy line. Built once, the first
// time a guessing mode is chosen, and kept for the page's lifetime. Widgets only: the rules and the
// score are the model's GuessingGame, and the page acts on the signals.
#pragma once

#include "walk/laws/movement_mode.h"

#include <QList>
#include <QObject>

#include <vector>

class ComputerPlayer;
class GuessingGame;
class QFrame;
class QLabel;
class QPushButton;

class GameGroup : public QObject {
    Q_OBJECT
public:
    // `content`: the panel's content frame, the future parent of `guessing_frame`.
    GameGroup(QFrame* content, QObject* parent);

    // Builds the group in a new, hidden `guessing_frame`; the panel places it.
    void setup_guessing_controls();

    // Option button i shows the option text of `options[i]` and is enabled.
    void show_options(const std::vector<MovementMode>& options);
    // Whether option button `index` (0..3) exists and takes a guess now: enabled, in a game not
    // yet guessed in.
    bool takes_guess(int index) const;
    // The current game has had its guess: no other is taken, while its result box is open too.
    void take_guess();
    // Disables the option buttons once the guess's result box is closed, unless a new game has
    // started meanwhile.
    void disable_guessed_options();
    // The score lines, and the accuracy line once a guess was made (created by the first).
    void show_score(const GuessingGame& game);
    // The computer's three lines below the accuracy line (created by the first guess), shown
    // only once the user has guessed in the current game: before, they would give the answer away.
    void show_computer(const ComputerPlayer& computer);

    QFrame* guessing_frame = nullptr;  // absent until built
    QList<QPushButton*> guess_buttons;
    QPushButton* new_game_btn = nullptr;
    QLabel* score_label = nullptr;
    QLabel* games_label = nullptr;
    QLabel* accuracy_label = nullptr;  // absent until the first guess
    // The computer's answer, its 95 % step and its score; absent until the first guess.
    QList<QLabel*> computer_labels;

signals:
    void option_chosen(int index);
    void new_game_requested();

private:
    // A line of the game group below the ones before it, in the accuracy line's font and spacing.
    QLabel* add_line();

    QFrame* content_;
    bool guessed_ = false;
};
