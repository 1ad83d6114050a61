// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory analysis window's result box as lines of text (UTF-8): the page's "D ≈" with its
// naive least-squares interval beside the real spread of that estimate from the law, the
// increments' estimate with its 95 % interval, the Green–Kubo sum and the exact value, all as
// slopes of ⟨r²⟩ ÷ 2 with 4 decimals, as the page writes its "D ≈".
#pragma once

#include "walk/analysis/trajectory_analysis.h"

#include <functional>
#include <string>
#include <vector>

class Walk;

// The box for `analysis` of `walk` (made from its records), the law's ⟨v²⟩ `v2` and its ⟨v⁴⟩,
// asked for only when the page's fit exists (a sampled law's moment costs 2^18 draws). A mode
// whose walk may not be analysed gets one line saying so.
std::vector<std::string> analysis_result_lines(const Walk& walk, const TrajectoryAnalysis& analysis, bool allowed,
                                               double v2, const std::function<double()>& v4);
