// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The guessing game on the simulation page: the options of a game, judging guesses, the score and
// accuracy lines, and what a game does to the walk.
#include "support/page_fixture.h"
#include "pages/simulation/simulation_page.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using M = MovementMode;

namespace {

// Plays the guessing game on a simulation page through mouse clicks and direct calls, then
// compares the labels, the buttons, the game's counters and the walk. The walk holds the secret
// mode and the game holds the four options, so a right or wrong button is found by comparing the
// two. Choosing a guessing mode starts the first game, so the tests do that before they guess; the
// new-game button starts later ones. The page is rebuilt before each test, so every score begins
// at nothing.
QString option_text(M mode) { return to_qstring(traits(mode).option_text); }

// Returns the first option whose equality with the secret is the same as `right`. With the secret
// at index 0, true gives 0 and false gives 1. The secret is dereferenced without a check, so a
// game must already be started. Four distinct options that include the secret give a match for
// either value, so -1 means that rule is broken.
int index_of(SimulationPage& page, bool right)
{
    for (int i = 0; i < 4; ++i)
        if ((page.game().guess_options[std::size_t(i)] == *page.walk().current_secret_mode) == right) return i;
    return -1;
}

}  // namespace

// QObject has to stay the first base, because moc requires it of a class with Q_OBJECT.
class TestGuessingGame : public QObject, PageFixture {
    Q_OBJECT

private slots:
    void initTestCase() { install_fixture(); }
    // Qt Test runs this before each data row too, so the rows of scoring do not add up into one
    // score.
    void init() { rebuild_page(); }
    void cleanup() { drop_page(); }

    void a_game_offers_four_distinct_options_one_hidden()
    {
        choose(page->panel()->mode_var, display_text(M::GUESSING_EASY));
        QVERIFY(page->panel()->game_group->guessing_frame && !page->panel()->game_group->guessing_frame->isHidden());
        QCOMPARE(page->panel()->game_group->score_label->text(), QString("Счет: 0/0"));
        QCOMPARE(page->panel()->game_group->games_label->text(), QString("Игр сыграно: 0"));
        // The accuracy label is a null pointer until a guess is counted, so it is tested as a
        // pointer here and not read.
        QVERIFY(!page->panel()->game_group->accuracy_label);
        QSet<M> hidden_seen;
        // The options and the secret are drawn at random, so the rules are checked over many games
        // and not on one lucky draw.
        for (int game = 0; game < 30; ++game) {
            QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
            QVERIFY(page->walk().guessing_mode());
            QVERIFY(page->walk().current_secret_mode.has_value());
            const M secret = *page->walk().current_secret_mode;
            hidden_seen.insert(secret);
            const auto& pool = option_pool();
            QVERIFY(std::find(pool.begin(), pool.end(), secret) != pool.end());
            QCOMPARE(page->game().guess_options.size(), std::size_t(4));
            // A set drops duplicates: four buttons with a repeated text would leave three entries
            // and fail the size check below.
            QSet<QString> texts;
            for (int i = 0; i < 4; ++i) {
                const M option = page->game().guess_options[std::size_t(i)];
                QVERIFY(std::find(pool.begin(), pool.end(), option) != pool.end());
                QVERIFY(page->panel()->game_group->guess_buttons[i]->isEnabled());
                QCOMPARE(page->panel()->game_group->guess_buttons[i]->text(), option_text(option));
                texts.insert(page->panel()->game_group->guess_buttons[i]->text());
            }
            QCOMPARE(texts.size(), 4);
            QVERIFY(texts.contains(option_text(secret)));
        }
        // With six modes to hide, 30 equal draws in a row have a chance of about 3e-23, so a
        // single value here means the secret does not vary.
        QVERIFY(hidden_seen.size() > 1);
    }

    // The game draws from a generator of its own: starting one leaves the walk's sequence alone.
    void a_game_does_not_draw_from_the_walks_generator()
    {
        // This is a copy of the generator's state, so a single draw made while the game starts
        // would make the two differ.
        const Rng before = process_rng();
        choose(page->panel()->mode_var, display_text(M::GUESSING_HARD));
        QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
        QVERIFY(process_rng() == before);
    }

    void scoring_data()
    {
        QTest::addColumn<QList<bool>>("guesses");
        QTest::addColumn<QString>("accuracy");
        QTest::newRow("one right") << QList<bool>{true} << "Точность: 100.0%";
        QTest::newRow("right, wrong") << QList<bool>{true, false} << "Точность: 50.0%";
        // Two right out of three is 66.66...%, which shows that the line rounds to one decimal
        // place and does not cut digits off.
        QTest::newRow("two of three") << QList<bool>{true, false, true} << "Точность: 66.7%";
        QTest::newRow("none right") << QList<bool>{false, false} << "Точность: 0.0%";
    }
    void scoring()
    {
        QFETCH(QList<bool>, guesses);
        QFETCH(QString, accuracy);
        choose(page->panel()->mode_var, display_text(M::GUESSING_EASY));
        int right = 0;
        for (int game = 0; game < guesses.size(); ++game) {
            // Choosing the mode has already started game 0; only the later rounds need a click.
            if (game > 0) QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
            const bool is_right = guesses[game];
            right += is_right;
            // Taken before the guess, because the expected message needs the name of the secret
            // that this round hides.
            const QString name = display_text(*page->walk().current_secret_mode);
            // The score lines change and the buttons are disabled only once the box is closed; a
            // second guess meanwhile counts nothing.
            QString score_while_shown;
            int enabled_while_shown = 0;
            int games_after_second_guess = -1;
            // Runs while the result box is open, which is the only moment to see the state between
            // the guess being counted and the page being updated. The values are stored and
            // compared after the click returns.
            dialogs.while_shown = [&](const ShownMessage&) {
                score_while_shown = page->panel()->game_group->score_label->text();
                for (QPushButton* button : page->panel()->game_group->guess_buttons)
                    enabled_while_shown += button->isEnabled();
                page->check_guess(index_of(*page, true));
                // The game counter has already risen by one at this point, although the label
                // still shows the old total. That early count is how the nested guess can be told
                // from the first.
                games_after_second_guess = page->game().games_played;
            };
            dialogs.messages.clear();
            QTest::mouseClick(page->panel()->game_group->guess_buttons[index_of(*page, is_right)], Qt::LeftButton);
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages[0].kind, MessageKind::INFORMATION);
            QCOMPARE(dialogs.messages[0].title, is_right ? QString("Правильно! 🎉") : QString("Неправильно 😞"));
            QCOMPARE(dialogs.messages[0].text, is_right ? "Вы угадали! Это было " + name : "Это был " + name);
            // `right` already includes this guess, so it is taken off again to get the old line.
            // In the third round of "two of three", right is 2 and game is 2: the box is shown
            // over 1/2, and 2/3 follows once it is closed.
            QCOMPARE(score_while_shown, QString("Счет: %1/%2").arg(right - is_right).arg(game));
            QCOMPARE(enabled_while_shown, 4);
            QCOMPARE(games_after_second_guess, game + 1);
            QCOMPARE(page->panel()->game_group->score_label->text(), QString("Счет: %1/%2").arg(right).arg(game + 1));
            QCOMPARE(page->panel()->game_group->games_label->text(), QString("Игр сыграно: %1").arg(game + 1));
            for (QPushButton* button : page->panel()->game_group->guess_buttons) QVERIFY(!button->isEnabled());
            QVERIFY(page->panel()->game_group->new_game_btn->isEnabled());
            // A second guess in the same game counts nothing.
            page->check_guess(index_of(*page, true));
            QCOMPARE(page->game().games_played, game + 1);
        }
        QVERIFY(page->panel()->game_group->accuracy_label);
        QCOMPARE(page->panel()->game_group->accuracy_label->text(), accuracy);
        // The accuracy line stands below the new-game button.
        auto* layout = page->panel()->game_group->guessing_frame->layout();
        QVERIFY(layout->indexOf(page->panel()->game_group->accuracy_label) >
                layout->indexOf(page->panel()->game_group->new_game_btn));
    }

    void result_box_names_the_mode_by_its_display_name()
    {
        choose(page->panel()->mode_var, display_text(M::GUESSING_EASY));
        // One game in six hides it: 500 games miss it with a chance of 1e-40.
        for (int game = 0; game < 500 && *page->walk().current_secret_mode != M::BROWNIAN_2D; ++game)
            QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
        QVERIFY2(*page->walk().current_secret_mode == M::BROWNIAN_2D, "500 games never hid BROWNIAN_2D");
        const int right = index_of(*page, true);
        // The button's wording differs from the display name expected in the message below. This
        // mode is sought out because a mix-up of the two texts would show here.
        QCOMPARE(page->panel()->game_group->guess_buttons[right]->text(),
                 QString("Броуновская частица с сухим трением 2D"));
        page->check_guess(right);
        QCOMPARE(dialogs.messages.last().text, QString("Вы угадали! Это было Броуновская частица 2D (сухое трение)"));
    }

    void games_and_the_walk()
    {
        choose(page->panel()->mode_var, display_text(M::GUESSING_EASY));
        // The first counted guess of this test; the one after the next new game is the second, and
        // the total of 2 below rests on both.
        page->check_guess(index_of(*page, true));
        const M secret = *page->walk().current_secret_mode;
        // The reset button resets the walk only.
        page->toggle_simulation();
        QTest::mouseClick(page->panel()->reset_btn, Qt::LeftButton);
        // Had the reset started a new game, the secret could have changed and the buttons would be
        // enabled again.
        QCOMPARE(*page->walk().current_secret_mode, secret);
        for (QPushButton* button : page->panel()->game_group->guess_buttons) QVERIFY(!button->isEnabled());

        // A guess leaves a running walk running; a new game stops it.
        QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
        page->toggle_simulation();
        // Option 0 may be right or wrong, so the score after it is 1 or 2. The score line below is
        // therefore built from the game's own score.
        page->check_guess(0);
        QVERIFY(page->running());
        QTest::mouseClick(page->panel()->game_group->new_game_btn, Qt::LeftButton);
        QVERIFY(!page->running());
        QCOMPARE(page->panel()->start_btn->text(), QString("▶️ Старт"));
        // A new game also empties the recorded history, so no steps from the previous secret
        // remain.
        QCOMPARE(page->walk().record_count(), std::size_t(0));
        for (QPushButton* button : page->panel()->game_group->guess_buttons) QVERIFY(button->isEnabled());

        // The score outlives other modes; coming back starts a new game with it.
        choose(page->panel()->mode_var, display_text(M::CHEETAH));
        QVERIFY(!page->walk().guessing_mode());
        QVERIFY(page->panel()->game_group->guessing_frame->isHidden());
        // Outside a guessing mode a guess is ignored: the count stays at 2.
        page->check_guess(0);
        QCOMPARE(page->game().games_played, 2);
        // Returning through the other guessing mode shows that the easy and hard games share one
        // score.
        choose(page->panel()->mode_var, display_text(M::GUESSING_HARD));
        QCOMPARE(page->game().games_played, 2);
        QCOMPARE(page->panel()->game_group->score_label->text(), QString("Счет: %1/2").arg(page->game().score));
        for (QPushButton* button : page->panel()->game_group->guess_buttons) QVERIFY(button->isEnabled());
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGuessingGame)
#include "test_guessing_game.moc"
