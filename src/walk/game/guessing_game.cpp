// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/game/guessing_game.h"

#include "walk/particle/walk.h"

#include <algorithm>

void GuessingGame::start(Walk& walk, Rng& rng)
{
    const auto& pool = option_pool();
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    const MovementMode secret = pool[pick(rng)];
    walk.current_secret_mode = secret;
    // The hidden mode goes in first, so it is among the options whatever is drawn next.
    guess_options.assign(1, secret);
    // Drawing until four different modes are found ends because the pool holds six.
    while (guess_options.size() < guess_option_count) {
        const MovementMode drawn = pool[pick(rng)];
        if (std::find(guess_options.begin(), guess_options.end(), drawn) == guess_options.end())
            guess_options.push_back(drawn);
    }
    std::shuffle(guess_options.begin(), guess_options.end(), rng);
    // Must follow the shuffle: the computer's candidates keep the order of the buttons.
    computer.start_game(guess_options, Walk::sigma);
}

std::optional<bool> GuessingGame::judge(const Walk& walk, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!walk.guessing_mode() || !walk.current_secret_mode || index < 0 || std::size_t(index) >= guess_options.size())
        return std::nullopt;
    const bool right = guess_options[std::size_t(index)] == *walk.current_secret_mode;
    ++games_played;
    if (right) ++score;
    // Reads any speeds not yet seen, so the computer is scored on the steps up to this guess.
    follow(walk);
    computer.user_guessed(*walk.current_secret_mode);
    return right;
}

void GuessingGame::follow(const Walk& walk) { computer.follow(walk.velocities()); }

double GuessingGame::accuracy() const { return games_played > 0 ? double(score) / games_played * 100.0 : 0.0; }
