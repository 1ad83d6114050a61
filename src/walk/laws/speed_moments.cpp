// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/laws/speed_moments.h"

#include "walk/laws/speed_laws.h"

// Each moment is found by handing with_law a generic callback, which runs on the law object picked
// for the mode and asks it for the moment at sigma; the three functions keep no state and differ
// only in that request.
double speed_second_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    return speed_laws::with_law(effective, custom, [&](const auto& law) { return law.second_moment(sigma); });
}

double speed_first_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    return speed_laws::with_law(effective, custom, [&](const auto& law) { return law.first_moment(sigma); });
}

double speed_fourth_moment(MovementMode effective, double sigma, const CustomDistribution& custom)
{
    return speed_laws::with_law(effective, custom, [&](const auto& law) { return law.fourth_moment(sigma); });
}
