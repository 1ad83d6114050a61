// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulation page's part in the guessing game: dealing a game, judging a guess, the scores.
#include "pages/simulation/simulation_page.h"

#include "pages/simulation/control_panel.h"
#include "pages/simulation/game_group.h"
#include "ui/dialogs.h"
#include "ui/text.h"

void SimulationPage::start_new_guessing_game()
{
    deal_guessing_game();
    reset_simulation();
}

void SimulationPage::deal_guessing_game()
{
    game_.start(walk_, game_rng_);
    panel_->game_group->show_options(game_.guess_options);
    update_score_display();
}

void SimulationPage::check_guess(int index)
{
    // One guess per game: the options are disabled once it is judged.
    if (!panel_->game_group->takes_guess(index)) return;
    const std::optional<bool> right = game_.judge(walk_, index);
    if (!right) return;
    panel_->game_group->take_guess();
    const QString name = to_qstring(display_name(*walk_.current_secret_mode));
    if (*right) {
        show_message(this, MessageKind::INFORMATION, QStringLiteral("Правильно! 🎉"),
                     QStringLiteral("Вы угадали! Это было %1").arg(name));
    } else {
        show_message(this, MessageKind::INFORMATION, QStringLiteral("Неправильно 😞"),
                     QStringLiteral("Это был %1").arg(name));
    }
    // The buttons stay as they were while the box is open and are disabled once it is closed.
    update_score_display();
    panel_->game_group->disable_guessed_options();
}

void SimulationPage::update_score_display()
{
    panel_->game_group->show_score(game_);
    panel_->game_group->show_computer(game_.computer);
}
