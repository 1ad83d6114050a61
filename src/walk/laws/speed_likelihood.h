// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The exact law of the speeds that generate_velocity returns, as a log-likelihood.
#pragma once

#include "walk/laws/movement_mode.h"
#include "walk/laws/speed_laws.h"

// Log-likelihood of one step speed `v` under the law of generate_velocity(mode, sigma), taken with
// respect to length plus a unit mass at speed_floor, so that laws with and without the atom compare
// on one footing:
// - at v == speed_floor exactly: the log of the probability that the sampler returns the floor
//   (-inf for a law without that atom);
// - elsewhere: the log of the density of the law's continuous part.
// Every fold (absolute value), floor, shift, truncation (rejection loop) and mixture weight of the
// sampler is included. The result is -inf where the mode cannot produce v (below a cut, a floor or
// the shift, above CRAWLING_FLY's cut, negative, NaN, infinite) and for the modes without a fixed
// law (CUSTOM and the guessing modes); it is never NaN or +inf, and it stays finite far in the
// tails, where the densities themselves underflow, because it is computed in log space.
double speed_log_likelihood(MovementMode mode, double v, double sigma);
