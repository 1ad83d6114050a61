// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/particle/step_direction.h"

#include <algorithm>

void generate_displacement(int dimension, double length, Rng& rng, std::span<double> out)
{
    // Zeroing first is what gives dimensions without a case their zero vector. The cases write
    // through a raw pointer, so `out` must hold at least `dimension` doubles.
    std::fill(out.begin(), out.end(), 0.0);
    switch (dimension) {
    case 1: displacement_in<1>(length, rng, out.data()); break;
    case 2: displacement_in<2>(length, rng, out.data()); break;
    case 3: displacement_in<3>(length, rng, out.data()); break;
    case 8: displacement_in<8>(length, rng, out.data()); break;
    default: break;
    }
}
