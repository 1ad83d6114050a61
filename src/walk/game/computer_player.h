// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer's answer in the guessing game: the likelihood's verdict on the same steps the user
// saw, and the computer's own score over the same games.
#pragma once

#include "walk/game/mode_posterior.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class ComputerPlayer {
public:
    // A new game over the four options (in the option buttons' order): the posterior starts
    // afresh and nothing is shown until the user guesses. The score is kept.
    void start_game(std::vector<MovementMode> options, double sigma);

    // Brings the posterior up to the walk's speed records (oldest first): only the speeds added
    // since the last call are read, so each step costs the same. A list shorter than the one read
    // before means the walk was reset: the posterior starts again from it. Call it at least once
    // after every reset (the page's redraw does).
    void follow(std::span<const double> speeds);

    // The user has guessed in this game, and `hidden` was the answer: the computer's answer at this
    // moment (the single most probable option) is scored. With no steps, or a tie, it has no answer
    // and counts as wrong. A second call in the same game changes nothing.
    void user_guessed(MovementMode hidden);

    // Whether the user has guessed in the current game: only then are the lines shown.
    bool shown() const { return guessed_; }

    const ModePosterior& posterior() const { return posterior_; }
    int score() const { return score_; }
    int games() const { return games_; }

private:
    ModePosterior posterior_;
    double sigma_ = 1.0;
    std::size_t speeds_read_ = 0;
    bool guessed_ = false;
    int score_ = 0;
    int games_ = 0;
};

// A probability in whole percent, rounded down, so that "95%" is shown only from 0.95 on and
// "100%" only for certainty.
int whole_percent(double probability);

// The three lines of the game group, UTF-8:
// "🤖 Компьютер: {option text} — {p}%" with the leading option and its probability in whole
// percent; "Уверенность 95% — с шага {k}" or "Уверенность 95% не достигнута";
// "🤖 Счет компьютера: {s}/{g}".
struct ComputerLines {
    std::string answer;
    std::string confidence;
    std::string score;
};
ComputerLines computer_lines(const ComputerPlayer& computer);
