// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/game/mode_posterior.h"

#include "walk/laws/speed_likelihood.h"

#include <algorithm>
#include <cmath>
#include <limits>

ModePosterior::ModePosterior(std::vector<MovementMode> candidates, double sigma)
    : candidates_(std::move(candidates)),
      sigma_(sigma),
      log_likelihoods_(candidates_.size(), 0.0),
      probabilities_(candidates_.size(), candidates_.empty() ? 0.0 : 1.0 / double(candidates_.size())),
      step_log_likelihoods_(candidates_.size()),
      confident_since_(candidates_.size(), 0)
{
}

void ModePosterior::add(double speed)
{
    ++steps_;
    bool possible_somewhere = false;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        step_log_likelihoods_[i] = speed_log_likelihood(candidates_[i], speed, sigma_);
        possible_somewhere |= step_log_likelihoods_[i] > -std::numeric_limits<double>::infinity();
    }
    if (possible_somewhere) {
        // -inf stays -inf; a finite sum never reaches -inf or +inf (each term is bounded above and
        // finite), so no inf - inf arises below.
        for (std::size_t i = 0; i < candidates_.size(); ++i) log_likelihoods_[i] += step_log_likelihoods_[i];
        update_probabilities();
    }
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (probabilities_[i] < confidence_level) confident_since_[i] = 0;
        else if (confident_since_[i] == 0) confident_since_[i] = steps_;
    }
}

void ModePosterior::update_probabilities()
{
    // Equal priors cancel. Relative to the largest log-likelihood the largest term is exp(0) = 1,
    // so the sum lies in [1, candidates] and nothing overflows or divides by zero.
    const double top = *std::max_element(log_likelihoods_.begin(), log_likelihoods_.end());
    double sum = 0.0;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        probabilities_[i] = std::exp(log_likelihoods_[i] - top);  // exp(-inf) = 0 exactly
        sum += probabilities_[i];
    }
    for (double& p : probabilities_) p /= sum;

    leader_ = std::size_t(std::max_element(probabilities_.begin(), probabilities_.end()) - probabilities_.begin());
    decided_ = std::count(probabilities_.begin(), probabilities_.end(), probabilities_[leader_]) == 1;
}

std::optional<long long> ModePosterior::confident_since() const
{
    if (candidates_.empty() || confident_since_[leader_] == 0) return std::nullopt;
    return confident_since_[leader_];
}
