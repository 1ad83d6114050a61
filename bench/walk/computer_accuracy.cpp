// How often the computer names the hidden mode, for games of 10, 20 and 30 steps drawn as the game
// draws them, with the exact laws and with the mouse's atom at the floor left out (to show what
// the atom is worth). Usage: computer_accuracy [games per length, default 2000] [seed, default 1]
#include "walk/computer_player.h"
#include "walk/speed_likelihood.h"
#include "walk/walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

struct Game {
    MovementMode hidden;
    std::vector<MovementMode> options;
};

Game draw_game(Rng& rng)
{
    const auto& pool = option_pool();
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    Game game{pool[pick(rng)], {}};
    game.options.push_back(game.hidden);
    while (game.options.size() < 4) {
        const MovementMode drawn = pool[pick(rng)];
        if (std::find(game.options.begin(), game.options.end(), drawn) == game.options.end())
            game.options.push_back(drawn);
    }
    std::shuffle(game.options.begin(), game.options.end(), rng);
    return game;
}

// The leader by summed log-likelihoods with the mouse's atom dropped: a floored speed then counts
// as impossible for the mouse.
bool right_without_mouse_atom(const Game& game, const std::vector<double>& speeds)
{
    std::vector<double> sums(game.options.size(), 0.0);
    for (double v : speeds) {
        std::vector<double> step(game.options.size());
        bool possible = false;
        for (std::size_t i = 0; i < game.options.size(); ++i) {
            step[i] = game.options[i] == MovementMode::MOUSE && v == speed_floor
                          ? -std::numeric_limits<double>::infinity()
                          : speed_log_likelihood(game.options[i], v, 1.0);
            possible |= step[i] > -std::numeric_limits<double>::infinity();
        }
        if (possible)
            for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += step[i];
    }
    const auto top = std::max_element(sums.begin(), sums.end());
    return std::count(sums.begin(), sums.end(), *top) == 1 && game.options[std::size_t(top - sums.begin())] == game.hidden;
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
        walk.guessing_mode = true;
        ComputerPlayer computer;
        int ablated_right = 0;
        for (int g = 0; g < games; ++g) {
            const Game game = draw_game(rng);
            walk.current_secret_mode = game.hidden;
            walk.reset();
            computer.start_game(game.options, 1.0);
            for (int s = 0; s < steps; ++s) walk.step(rng);
            computer.follow(walk.velocities());
            computer.user_guessed(game.hidden);
            ablated_right += right_without_mouse_atom(game, walk.velocities());
        }
        const auto line = [games](int right) {
            const double p = double(right) / games;
            const double se = std::sqrt(p * (1.0 - p) / games);
            return std::pair(100.0 * p, 100.0 * 1.96 * se);
        };
        const auto [exact, exact_ci] = line(computer.score());
        const auto [ablated, ablated_ci] = line(ablated_right);
        std::printf("%5d  %6.2f %% +- %4.2f       %6.2f %% +- %4.2f\n", steps, exact, exact_ci, ablated, ablated_ci);
    }
    return 0;
}
