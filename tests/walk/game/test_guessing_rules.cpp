// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The guessing game's rules: what a game draws, how a guess is judged and counted, the accuracy.
#include "walk/game/guessing_game.h"
#include "walk/particle/walk.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <set>

class TestGuessingRules : public QObject {
    Q_OBJECT

private slots:
    // Four distinct pool modes, the hidden one among them at a uniformly shuffled place.
    void a_game_draws_four_distinct_options_around_the_hidden_mode()
    {
        Walk walk;
        GuessingGame game;
        Rng rng(42);
        const auto& pool = option_pool();
        std::array<int, guess_option_count> hidden_at{};
        std::set<MovementMode> hidden_seen;
        constexpr int games = 4000;
        walk.set_mode(MovementMode::GUESSING_EASY);
        for (int i = 0; i < games; ++i) {
            game.start(walk, rng);
            QVERIFY(walk.guessing_mode());
            QVERIFY(walk.current_secret_mode.has_value());
            QCOMPARE(game.guess_options.size(), guess_option_count);
            const std::set<MovementMode> distinct(game.guess_options.begin(), game.guess_options.end());
            QCOMPARE(distinct.size(), guess_option_count);
            for (MovementMode option : game.guess_options)
                QVERIFY(std::find(pool.begin(), pool.end(), option) != pool.end());
            const auto at = std::find(game.guess_options.begin(), game.guess_options.end(), *walk.current_secret_mode);
            QVERIFY(at != game.guess_options.end());
            ++hidden_at[std::size_t(at - game.guess_options.begin())];
            hidden_seen.insert(*walk.current_secret_mode);
        }
        QCOMPARE(hidden_seen.size(), pool.size());
        // 1000 expected at each place, standard deviation about 27.
        for (int count : hidden_at) QVERIFY2(count > 800 && count < 1200, qPrintable(QString::number(count)));
    }

    void a_guess_is_judged_and_counted()
    {
        Walk walk;
        walk.set_mode(MovementMode::GUESSING_EASY);
        GuessingGame game;
        Rng rng(7);
        QVERIFY(!game.judge(walk, 0));  // no game yet
        QCOMPARE(game.accuracy(), 0.0);
        const bool guesses[] = {true, false, true};
        for (bool right : guesses) {
            game.start(walk, rng);
            const auto secret_at =
                std::find(game.guess_options.begin(), game.guess_options.end(), *walk.current_secret_mode);
            const int index = int(secret_at - game.guess_options.begin());
            QVERIFY(!game.judge(walk, -1));
            QVERIFY(!game.judge(walk, int(guess_option_count)));
            QCOMPARE(game.judge(walk, right ? index : (index + 1) % int(guess_option_count)),
                     std::optional<bool>(right));
        }
        QCOMPARE(game.games_played, 3);
        QCOMPARE(game.score, 2);
        QCOMPARE(game.accuracy(), 200.0 / 3.0);
        // Outside the guessing modes nothing is judged, and the score stays.
        walk.set_mode(MovementMode::BROWNIAN_2D);
        QVERIFY(!game.judge(walk, 0));
        QCOMPARE(game.games_played, 3);
    }
};

QTEST_MAIN(TestGuessingRules)
#include "test_guessing_rules.moc"
