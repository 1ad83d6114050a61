// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Theoretical speed densities of the movement modes.
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"

// The density at speed v for the page's `mode` with scale `sigma`; 0 for v < 0 and for the guessing
// modes. Exactly the closed forms of each mode's law, without the samplers' floors and shifts.
double theoretical_pdf(MovementMode mode, double v, double sigma, const CustomDistribution& custom);
