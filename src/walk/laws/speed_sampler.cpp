// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/speed_sampler.h"

#include "walk/laws/speed_laws.h"

// Resolves which mode is really in play, then draws a speed by running that law's sampler on the
// caller's generator. A game without a hidden mode falls back to `mode`.
MovementMode effective_mode(MovementMode mode, bool guessing_mode, std::optional<MovementMode> current_secret_mode)
{
    return guessing_mode && current_secret_mode ? *current_secret_mode : mode;
}

double generate_velocity(MovementMode effective, double sigma, const CustomDistribution& custom, Rng& rng)
{
    return speed_laws::with_law(effective, custom, [&](const auto& law) { return law.sample(sigma, rng); });
}
