// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Exact second moments of the step speed: the laws the samplers really draw from, with their
// floors, shifts, rejections and mixtures, not the idealised densities.
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/laws/movement_mode.h"

// ⟨v²⟩ of generate_velocity(effective, sigma, custom, ·), in (length / time)². For CUSTOM the law
// of the drawn distribution's sampler (linear in the cumulative area within each segment, nothing
// below the first point, floored at 0.01), or exponential with mean 1 while nothing is drawn.
// Modes without a law of their own give 1 (their constant speed 1.0).
double speed_second_moment(MovementMode effective, double sigma, const CustomDistribution& custom);

// ⟨v⟩ of the same law, in length / time. Closed forms for the Brownian modes (the means of their
// exponential, half-normal, gamma, Rayleigh and chi laws); for the animal modes and CUSTOM the
// mean of v over 2^18 draws of the mode's own sampler from a fixed seed (relative error about
// 0.2 % for these laws, whose spread is below their mean); modes without a law of their own give 1.
double speed_first_moment(MovementMode effective, double sigma, const CustomDistribution& custom);

// ⟨v⁴⟩ of the same law, in (length / time)⁴. Closed forms for the Brownian modes (the fourth
// moments of their exponential, normal, gamma and chi laws); for the animal modes and CUSTOM, whose
// truncations and floors make closed forms long, the mean of v⁴ over 2^18 draws of the mode's own
// sampler from a fixed seed (relative error about 1 %; it enters only the spread of the page's fit,
// at weight O(1/steps) beside ⟨v²⟩²).
double speed_fourth_moment(MovementMode effective, double sigma, const CustomDistribution& custom);

// Expected squared distance of a walk's record at time t (the time before its step, as the page
// records it), for steps of speed second moment `v2` and time step `dt`: after k + 1 steps of
// independent uniform directions E r² = (k + 1) ⟨v²⟩ dt², and t = k dt, so ⟨v²⟩ dt (t + dt).
inline double expected_squared_distance(double v2, double dt, double t) { return v2 * dt * (t + dt); }

// The diffusion coefficient of such a walk in `dimension` dimensions: E r² grows by ⟨v²⟩ dt per
// unit time and r² = 2 d D t, so D = ⟨v²⟩ dt / (2 d).
inline double exact_diffusion(double v2, double dt, int dimension) { return v2 * dt / (2.0 * dimension); }
