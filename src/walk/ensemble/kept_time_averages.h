// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "walk/ensemble/ensemble_statistics.h"

#include <cstddef>
#include <vector>

// The time averages of an ensemble's kept walkers (EnsembleStatistics::paths, the first ones by
// index): δ²(τ) of each walker finished so far at the log-spaced lags of its steps, and their mean.
struct KeptTimeAverages {
    std::vector<std::size_t> lags;                // log_spaced_lags(steps)
    std::vector<std::vector<double>> walker_msd;  // per finished kept walker, δ² at each lag
    std::vector<double> mean;                     // per lag, over those walkers (empty without any)

    // Every walker's δ² at lag number j, for ergodicity_breaking.
    std::vector<double> at_lag(std::size_t j) const;
};

KeptTimeAverages kept_time_averages(const EnsembleStatistics& statistics);
