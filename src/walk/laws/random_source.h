// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The process-wide random source and the variates the model draws from it.
#pragma once

#include <random>

using Rng = std::mt19937_64;

// The one generator of the process, seeded once from std::random_device on first use. Every
// model function takes a generator by reference so that tests can pass a seeded one instead.
Rng& process_rng();

// A uniform variate on [0, 1), built from 53 random bits (never 1.0). Inline: every step draws
// several.
inline double uniform01(Rng& rng) { return double(rng() >> 11) * 0x1.0p-53; }

// A uniform variate on the open interval (0, 1): the 53-bit grid shifted by half a step, so that
// logarithms and inverse CDFs of it are always finite.
double uniform_open01(Rng& rng);

// normal(0, 1), exact law (ziggurat with 128 layers; the tail and wedges are sampled exactly).
double standard_normal(Rng& rng);

// exponential with mean `scale`: -scale * ln(1 - u), u on [0, 1), so finite and >= 0.
double exponential(Rng& rng, double scale);

// Laplace(0, scale) by inverse CDF from one uniform on (0, 1).
double laplace(Rng& rng, double scale);
