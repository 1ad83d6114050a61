// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed samplers of the movement modes.
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"
#include "walk/laws/random_source.h"

#include <optional>

// The hidden mode when a game is on and a hidden mode is set, else `mode`.
MovementMode effective_mode(MovementMode mode, bool guessing_mode, std::optional<MovementMode> current_secret_mode);

// One step speed (>= 0) drawn from the law of `effective` with scale `sigma`. `custom` serves the
// CUSTOM mode. Modes without a law of their own (the guessing modes) give 1.0.
double generate_velocity(MovementMode effective, double sigma, const CustomDistribution& custom, Rng& rng);
