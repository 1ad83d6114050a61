// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The guessing game's rules: a hidden mode drawn from the option pool, four distinct options in a
// uniformly shuffled order, and the score, which lasts across games. The hidden mode lives in the
// walk, whose speed sampler reads it while the walk's mode is a guessing mode.
#pragma once

#include "walk/game/computer_player.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/random_source.h"

#include <cstddef>
#include <optional>
#include <vector>

class Walk;

inline constexpr std::size_t guess_option_count = 4;

class GuessingGame {
public:
    // Starts a game on `walk`: draws its hidden mode uniformly from
    // option_pool(), then fills `guess_options` with the hidden mode and modes drawn uniformly
    // from the whole pool (a mode already there is discarded) up to four, shuffled uniformly.
    // Every draw comes from `rng`, never from the walk's generator.
    void start(Walk& walk, Rng& rng);

    // Judges a guess of option `index` against the walk's hidden mode and counts it: whether it was
    // right, or nothing (and nothing counted) when no game is on or the index is not an option.
    // The computer's answer from the same steps is scored at the same moment.
    std::optional<bool> judge(const Walk& walk, int index);

    // Brings the computer's answer up to the walk's speeds (each step costs the same; after a
    // reset it starts again from the records).
    void follow(const Walk& walk);

    // score / games_played x 100, in percent; 0 before the first guess.
    double accuracy() const;

    std::vector<MovementMode> guess_options;  // the current game's options, in the buttons' order
    int score = 0;                            // right guesses
    int games_played = 0;                     // guesses made; never less than `score`
    // The likelihood's answer over the same options and steps, and its own score.
    ComputerPlayer computer;
};
