// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How often the computer names the hidden mode, for games of 10, 20 and 30 steps drawn as the game
// draws them, with the exact laws and with the mouse's atom at the floor left out (to show what
// the atom is worth). Usage: computer_accuracy [games per length, default 2000] [seed, default 1]
#include "walk/game/guessing_game.h"
#include "walk/laws/speed_likelihood.h"
#include "walk/particle/walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The leader by summed log-likelihoods with the mouse's atom dropped: a floored speed then counts
// as impossible for the mouse.
bool right_without_mouse_atom(const std::vector<MovementMode>& options, MovementMode hidden,
                              const std::vector<double>& speeds)
{
    std::vector<double> sums(options.size(), 0.0);
    for (double v : speeds) {
        std::vector<double> step(options.size());
        bool possible = false;
        for (std::size_t i = 0; i < options.size(); ++i) {
            step[i] = options[i] == MovementMode::MOUSE && v == speed_floor ? -std::numeric_limits<double>::infinity()
                                                                            : speed_log_likelihood(options[i], v, 1.0);
            possible |= step[i] > -std::numeric_limits<double>::infinity();
        }
        if (possible)
            for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += step[i];
    }
    const auto top = std::max_element(sums.begin(), sums.end());
    return std::count(sums.begin(), sums.end(), *top) == 1 && options[std::size_t(top - sums.begin())] == hidden;
}

}  // namespace

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::atoi(argv[1]) : 2000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::printf("games per length: %d, seed %llu\n", games, seed);
    std::printf("steps  exact laws            without the mouse's atom\n");
    for (int steps : {10, 20, 30}) {
        Rng rng(seed);
        Walk walk;
        walk.set_mode(MovementMode::GUESSING_EASY);
        GuessingGame game;
        int ablated_right = 0;
        for (int g = 0; g < games; ++g) {
            game.start(walk, rng);
            walk.reset();
            for (int s = 0; s < steps; ++s) walk.step(rng);
            game.judge(walk, 0);
            ablated_right += right_without_mouse_atom(game.guess_options, *walk.current_secret_mode, walk.velocities());
        }
        const auto line = [games](int right) {
            const double p = double(right) / games;
            const double se = std::sqrt(p * (1.0 - p) / games);
            return std::pair(100.0 * p, 100.0 * 1.96 * se);
        };
        const auto [exact, exact_ci] = line(game.computer.score());
        const auto [ablated, ablated_ci] = line(ablated_right);
        std::printf("%5d  %6.2f %% +- %4.2f       %6.2f %% +- %4.2f\n", steps, exact, exact_ci, ablated, ablated_ci);
    }
    return 0;
}
