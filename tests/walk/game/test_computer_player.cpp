// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer's answer in the guessing game: its accuracy over games drawn as the game draws
// them, following the walk's records, its score and its three lines.
#include "walk/game/computer_player.h"
#include "walk/game/guessing_game.h"
#include "walk/laws/speed_likelihood.h"
#include "walk/laws/speed_sampler.h"
#include "walk/particle/walk.h"
#include "support/walk_test_support.h"

#include <QtTest>

#include <algorithm>

namespace {

using M = MovementMode;

}  // namespace

class TestComputerPlayer : public QObject {
    Q_OBJECT
private slots:
    void right_in_nearly_every_game();
    void follows_the_records_and_their_reset();
    void scores_its_answer_at_the_guess();
    void whole_percent_data();
    void whole_percent();
    void lines();
};

// 2 000 games of 20 steps drawn and walked as the page does: the exact likelihood names the
// hidden mode in about 99.7 % of them; 98.5 % leaves a wide margin, while dropping any atom or fold
// falls well below it (the mouse's atom alone: about 93 %).
void TestComputerPlayer::right_in_nearly_every_game()
{
    Rng rng(20240614);
    Walk walk;
    walk.set_mode(M::GUESSING_EASY);
    GuessingGame game;
    for (int i = 0; i < 2000; ++i) {
        game.start(walk, rng);
        walk.reset();
        for (int step = 0; step < 20; ++step) walk.step(rng);
        QVERIFY(game.judge(walk, 0).has_value());  // the user's guess, whatever it is, scores the computer
    }
    QCOMPARE(game.computer.games(), 2000);
    QVERIFY2(game.computer.score() >= 1970, qPrintable(QStringLiteral("%1 of 2000 right").arg(game.computer.score())));
}

void TestComputerPlayer::follows_the_records_and_their_reset()
{
    const std::vector<MovementMode> options{M::MOUSE, M::FLY, M::CRAWLING_FLY, M::BROWNIAN_2DD};
    Rng rng(5);
    const CustomDistribution none;
    std::vector<double> speeds(60);
    for (double& v : speeds) v = generate_velocity(M::FLY, 1.0, none, rng);

    ModePosterior one_by_one(options);
    for (double v : speeds) one_by_one.add(v);

    ComputerPlayer computer;
    computer.start_game(options, 1.0);
    for (std::size_t n : {0, 1, 1, 7, 30, 60}) computer.follow(std::span(speeds).first(n));
    QCOMPARE(computer.posterior().steps(), 60LL);
    QCOMPARE(computer.posterior().probabilities(), one_by_one.probabilities());

    // A shorter list: the walk was reset and has made 3 steps since.
    const std::vector<double> after_reset{0.5, 0.02, 2.0};
    ModePosterior fresh(options);
    for (double v : after_reset) fresh.add(v);
    computer.follow(after_reset);
    QCOMPARE(computer.posterior().steps(), 3LL);
    QCOMPARE(computer.posterior().probabilities(), fresh.probabilities());
}

void TestComputerPlayer::scores_its_answer_at_the_guess()
{
    ComputerPlayer computer;
    const std::vector<MovementMode> options{M::CHEETAH, M::CRAWLING_FLY, M::MOUSE, M::BROWNIAN_2D};

    // No steps: equal probabilities, an answer that counts as wrong even for the first option.
    computer.start_game(options, 1.0);
    QVERIFY(!computer.shown());
    computer.user_guessed(M::CHEETAH);
    QVERIFY(computer.shown());
    QCOMPARE(computer.score(), 0);
    QCOMPARE(computer.games(), 1);

    // Its answer is the leader at the moment of the guess, not later.
    computer.start_game(options, 1.0);
    const std::vector<double> speeds{2.0, speed_floor};  // the cheetah leads, then only the mouse can
    computer.follow(std::span(speeds).first(1));
    computer.user_guessed(M::CHEETAH);
    computer.follow(speeds);
    computer.user_guessed(M::MOUSE);  // a second guess in one game changes nothing
    QCOMPARE(computer.score(), 1);
    QCOMPARE(computer.games(), 2);

    computer.start_game(options, 1.0);
    QVERIFY(!computer.shown());
    QCOMPARE(computer.score(), 1);
    QCOMPARE(computer.posterior().steps(), 0LL);
}

void TestComputerPlayer::whole_percent_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("expected");
    QTest::newRow("confidence level") << 0.95 << 95;
    QTest::newRow("just below it") << std::nextafter(0.95, 0.0) << 94;
    QTest::newRow("nearly certain") << 0.99999 << 99;
    QTest::newRow("certain") << 1.0 << 100;
    QTest::newRow("equal of four") << 0.25 << 25;
}

void TestComputerPlayer::whole_percent()
{
    QFETCH(double, p);
    QFETCH(int, expected);
    QCOMPARE(::whole_percent(p), expected);
}

void TestComputerPlayer::lines()
{
    ComputerPlayer computer;
    computer.start_game({M::CHEETAH, M::CRAWLING_FLY, M::MOUSE, M::BROWNIAN_2D}, 1.0);
    ComputerLines text = computer_lines(computer);
    QCOMPARE(QString::fromStdString(text.answer), QStringLiteral("🤖 Компьютер: Гепард — 25%"));
    QCOMPARE(QString::fromStdString(text.confidence), QStringLiteral("Уверенность 95% не достигнута"));
    QCOMPARE(QString::fromStdString(text.score), QStringLiteral("🤖 Счет компьютера: 0/0"));

    // 0.7 rules out the cheetah and the crawling fly and favours the gamma law over the mouse
    // (densities about 0.35 and 0.14); the floor then leaves the mouse alone.
    const std::vector<double> speeds{0.7, speed_floor};
    computer.follow(std::span(speeds).first(1));
    text = computer_lines(computer);
    QCOMPARE(
        QString::fromStdString(text.answer),
        QStringLiteral(
            "🤖 Компьютер: Броуновская частица с сухим трением 2D — 70%"));
    QCOMPARE(QString::fromStdString(text.confidence), QStringLiteral("Уверенность 95% не достигнута"));

    computer.follow(speeds);
    computer.user_guessed(M::MOUSE);
    text = computer_lines(computer);
    QCOMPARE(QString::fromStdString(text.answer), QStringLiteral("🤖 Компьютер: Мышь — 100%"));
    QCOMPARE(QString::fromStdString(text.confidence), QStringLiteral("Уверенность 95% — с шага 2"));
    QCOMPARE(QString::fromStdString(text.score), QStringLiteral("🤖 Счет компьютера: 1/1"));
}

QTEST_APPLESS_MAIN(TestComputerPlayer)
#include "test_computer_player.moc"
