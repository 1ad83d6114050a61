// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which of a few candidate modes drives a walk, judged from its step speeds by their exact laws.
#pragma once

#include "walk/laws/movement_mode.h"

#include <cstddef>
#include <optional>
#include <vector>

// The posterior probabilities of the candidate modes given the speeds added so far, with equal
// prior weights, from the log-likelihoods of speed_log_likelihood. Each added speed costs a fixed
// amount of work (a few operations per candidate), however many came before.
//
// Numerically safe for any number of speeds: the log-likelihoods are summed, and the probabilities
// are formed relative to the largest sum, so they are finite, in [0, 1] and sum to 1 (up to
// rounding). A candidate that cannot produce one of the speeds has probability exactly 0 from then
// on. A speed that no candidate can produce says nothing about which of them it is and leaves the
// probabilities as they were (it counts as a step all the same).
class ModePosterior {
public:
    // The level that "confident" means.
    static constexpr double confidence_level = 0.95;

    // `candidates` in the order in which they are reported (the option buttons' order);
    // `sigma` the Brownian modes' scale.
    explicit ModePosterior(std::vector<MovementMode> candidates = {}, double sigma = 1.0);

    const std::vector<MovementMode>& candidates() const { return candidates_; }

    void add(double speed);

    // Number of speeds added: the step number of the last one (steps count from 1).
    long long steps() const { return steps_; }

    // One probability per candidate, in the candidates' order; all equal before any speed.
    const std::vector<double>& probabilities() const { return probabilities_; }

    // Index of the most probable candidate, the first of them on a tie (0 while there are no
    // candidates).
    std::size_t leader() const { return leader_; }
    // Whether the leader is the only most probable candidate; false before any speed.
    bool decided() const { return decided_; }

    // The first step from which the leader's probability has stayed at or above
    // confidence_level up to now; none while it is below.
    std::optional<long long> confident_since() const;

private:
    void update_probabilities();

    std::vector<MovementMode> candidates_;
    double sigma_;
    long long steps_ = 0;
    std::vector<double> log_likelihoods_;
    std::vector<double> probabilities_;
    std::vector<double> step_log_likelihoods_;  // scratch, one per candidate
    std::vector<long long> confident_since_;    // per candidate; 0: not confident now
    std::size_t leader_ = 0;
    bool decided_ = false;
};
