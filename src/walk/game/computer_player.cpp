// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/game/computer_player.h"

#include <cmath>

void ComputerPlayer::start_game(std::vector<MovementMode> options, double sigma)
{
    // Kept beside the posterior because follow() must build a fresh one after a reset and can read
    // back only the candidates from the old one.
    sigma_ = sigma;
    posterior_ = ModePosterior(std::move(options), sigma);
    speeds_read_ = 0;
    guessed_ = false;
}

void ComputerPlayer::follow(std::span<const double> speeds)
{
    // With 5 speeds read and a list of 2 now, the posterior restarts and both are read again.
    if (speeds.size() < speeds_read_) {
        posterior_ = ModePosterior(posterior_.candidates(), sigma_);
        speeds_read_ = 0;
    }
    // The counter moves with each add(), so a repeated call with the same list adds nothing twice.
    for (; speeds_read_ < speeds.size(); ++speeds_read_) posterior_.add(speeds[speeds_read_]);
}

void ComputerPlayer::user_guessed(MovementMode hidden)
{
    if (guessed_) return;
    guessed_ = true;
    ++games_;
    // decided() comes first: it is false on a tie or without steps, so games_ grows while score_
    // stays, and an empty candidate list is never indexed.
    if (posterior_.decided() && posterior_.candidates()[posterior_.leader()] == hidden) ++score_;
}

int whole_percent(double probability) { return int(std::floor(probability * 100.0)); }

ComputerLines computer_lines(const ComputerPlayer& computer)
{
    const ModePosterior& posterior = computer.posterior();
    ComputerLines lines;
    // Without candidates leader() is still 0 and would index nothing, so the answer line stays
    // empty.
    if (!posterior.candidates().empty()) {
        const std::size_t leader = posterior.leader();
        lines.answer = "🤖 Компьютер: " + std::string(traits(posterior.candidates()[leader]).option_text) +
                       " — " + std::to_string(whole_percent(posterior.probabilities()[leader])) + "%";
    }
    const auto since = posterior.confident_since();
    lines.confidence = since ? "Уверенность 95% — с шага " + std::to_string(*since) : "Уверенность 95% не достигнута";
    lines.score = "🤖 Счет компьютера: " + std::to_string(computer.score()) + "/" +
                  std::to_string(computer.games());
    return lines;
}
