// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What an ensemble run computes: the law of the steps, the dimension, the time step, how many
// walkers of how many steps, the seed, and how the work is done.
#pragma once

#include "walk/laws/custom_distribution.h"
#include "walk/ensemble/ensemble_conditions.h"
#include "walk/laws/movement_mode.h"

#include <cstdint>

// How the ensemble kernel computes: VECTOR with the widest vector instructions the processor has
// (chosen at run time), SCALAR one walker at a time in plain C++. Both take the same draws, so
// they give the same walks up to the rounding of their logarithms (see ensemble_kernel.h).
enum class KernelPath { VECTOR, SCALAR };

struct EnsembleSettings {
    MovementMode mode = MovementMode::BROWNIAN_2D;  // the law of the speeds (an effective mode)
    int dimension = 2;                              // 1, 2, 3 or 8
    double dt = 0.1;                                // seconds
    double sigma = 1.0;
    CustomDistribution custom;     // for CUSTOM
    std::uint64_t walkers = 1000;  // >= 1, < 2^63
    int steps = 1000;              // >= 1
    std::uint64_t seed = 1;
    int threads = 0;  // worker threads; 0: one per core
    KernelPath kernel = KernelPath::VECTOR;
    EnsembleConditions conditions;  // all off: the free walk
};
