// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/game_group.h"

#include "ui/panel_widgets.h"
#include "ui/fonts.h"
#include "ui/text.h"
#include "walk/game/computer_player.h"
#include "walk/game/guessing_game.h"
#include "walk/text/number_format.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds the guessing game's widgets and keeps one piece of state, whether the current game has
// had its guess. setup_guessing_controls() must run before there is anything to show; the score
// and computer methods return early until then. show_options() opens a game, take_guess() closes
// it to further guesses, and disable_guessed_options() later greys the buttons out. Clicks leave
// as signals, and scores come in as model objects to be turned into text.
GameGroup::GameGroup(QFrame* content, QObject* parent) : QObject(parent), content_(content) {}

void GameGroup::setup_guessing_controls()
{
    guessing_frame = new QFrame(content_);
    guessing_frame->hide();
    auto* layout = group_layout(guessing_frame);
    layout->setSpacing(0);

    auto* score_group = new QGroupBox(QStringLiteral("🎯 Статистика"), guessing_frame);
    keep_emoji_caption_whole(score_group);
    auto* score_layout = new QVBoxLayout(score_group);
    score_layout->setSpacing(0);
    score_label = make_label(QStringLiteral("Счет: 0"), small_font(), score_group);
    games_label = make_label(QStringLiteral("Игр сыграно: 0"), small_font(), score_group);
    for (QLabel* label : {score_label, games_label}) {
        label->setContentsMargins(5, 2, 5, 2);
        score_layout->addWidget(label, 0, Qt::AlignLeft);
    }
    layout->addSpacing(5);
    layout->addWidget(score_group);
    layout->addSpacing(5);

    auto* choice_group = new QGroupBox(QStringLiteral("Выберите распределение:"), guessing_frame);
    auto* choice_layout = new QVBoxLayout(choice_group);
    choice_layout->setSpacing(4);
    guess_buttons.clear();
    for (int i = 0; i < int(guess_option_count); ++i) {
        auto* button = make_button(QStringLiteral("Вариант %1").arg(i + 1), choice_group);
        // As wide as the longest option text, so that the panel keeps its width from game to game.
        for (MovementMode option : option_pool()) {
            // Each option text is set in turn only to measure it; the minimum width keeps the
            // largest size hint, and the placeholder caption is put back after the loop.
            button->setText(to_qstring(traits(option).option_text));
            button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
        }
        button->setText(QStringLiteral("Вариант %1").arg(i + 1));
        // The index is captured by value, so each button reports its own position, counted from 0
        // although the caption counts from 1.
        connect(button, &QPushButton::clicked, this, [this, i] { emit option_chosen(i); });
        choice_layout->addWidget(button);
        guess_buttons.append(button);
    }
    layout->addSpacing(5);
    layout->addWidget(choice_group);
    layout->addSpacing(5);

    new_game_btn = make_button(QStringLiteral("🔄 Новая игра"), guessing_frame);
    connect(new_game_btn, &QPushButton::clicked, this, &GameGroup::new_game_requested);
    layout->addSpacing(5);
    layout->addWidget(new_game_btn);
    layout->addSpacing(5);
}

void GameGroup::show_options(const std::vector<MovementMode>& options)
{
    // Stops at the shorter of the two lists; a button without an option keeps its old text and
    // state.
    for (int i = 0; i < guess_buttons.size() && std::size_t(i) < options.size(); ++i) {
        guess_buttons[i]->setText(to_qstring(traits(options[std::size_t(i)]).option_text));
        guess_buttons[i]->setEnabled(true);
    }
    // Cleared with the new texts, which is what makes a late disable_guessed_options() leave the
    // new game's buttons alone.
    guessed_ = false;
}

bool GameGroup::takes_guess(int index) const
{
    // The range is checked before the button is looked up, so an index such as -1 is refused
    // without touching the list.
    return !guessed_ && index >= 0 && index < guess_buttons.size() && guess_buttons[index]->isEnabled();
}

void GameGroup::take_guess() { guessed_ = true; }

void GameGroup::disable_guessed_options()
{
    // A false flag here means that no guess was made or that a new game was dealt since.
    if (!guessed_) return;
    for (QPushButton* button : std::as_const(guess_buttons)) button->setEnabled(false);
}

void GameGroup::show_score(const GuessingGame& game)
{
    if (!score_label) return;
    score_label->setText(QStringLiteral("Счет: %1/%2").arg(game.score).arg(game.games_played));
    games_label->setText(QStringLiteral("Игр сыграно: %1").arg(game.games_played));
    // With no game played there is no accuracy to show, and the line is not created yet.
    if (game.games_played <= 0) return;
    if (!accuracy_label) accuracy_label = add_line();
    accuracy_label->setText(QStringLiteral("Точность: %1%").arg(to_qstring(format_fixed(game.accuracy(), 1))));
}

void GameGroup::show_computer(const ComputerPlayer& computer)
{
    if (!guessing_frame) return;
    if (!computer.shown()) {
        // The labels are hidden and not deleted, so the next guess shows the same three again;
        // before the first guess the list is empty and nothing happens.
        for (QLabel* label : std::as_const(computer_labels)) label->hide();
        return;
    }
    if (computer_labels.isEmpty())
        for (int i = 0; i < 3; ++i) computer_labels.append(add_line());
    const ComputerLines lines = computer_lines(computer);
    // The pointers refer to the strings inside `lines`, which has to live until the loop is done.
    const std::string* texts[] = {&lines.answer, &lines.confidence, &lines.score};
    for (int i = 0; i < 3; ++i) {
        computer_labels[i]->setText(to_qstring(*texts[i]));
        computer_labels[i]->show();
    }
}

QLabel* GameGroup::add_line()
{
    QLabel* label = make_label(QString(), arial(12), guessing_frame);
    label->setContentsMargins(5, 2, 5, 2);
    // The panel is as wide as its controls; a long line (the computer's answer) wraps within it
    // instead of widening the panel.
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Appended at the end of the layout, so the order of the lines is the order in which they were
    // first created.
    guessing_frame->layout()->addWidget(label);
    return label;
}
