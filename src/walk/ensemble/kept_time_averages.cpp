// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "walk/ensemble/kept_time_averages.h"

#include "walk/analysis/trajectory_analysis.h"

std::vector<double> KeptTimeAverages::at_lag(std::size_t j) const
{
    // The index j is not checked, so it must be below lags.size(). The result holds one value per
    // finished kept walker, in the order of walker_msd, and is empty without any.
    std::vector<double> values;
    for (const std::vector<double>& msd : walker_msd) values.push_back(msd[j]);
    return values;
}

KeptTimeAverages kept_time_averages(const EnsembleStatistics& statistics)
{
    KeptTimeAverages kept;
    kept.lags = log_spaced_lags(std::size_t(statistics.steps()));
    // A finished path stores one coordinate per dimension and step, so 1000 steps in 3D give 3000
    // numbers. Paths of other sizes are skipped.
    const std::size_t wanted = std::size_t(statistics.steps()) * std::size_t(statistics.dimension());
    for (const std::vector<double>& path : statistics.paths())
        if (path.size() == wanted && wanted > 0)
            kept.walker_msd.push_back(time_averaged_msd(path, statistics.dimension(), kept.lags, 1));
    // Returning here leaves mean empty and keeps the division below from dividing by zero.
    if (kept.walker_msd.empty()) return kept;
    kept.mean.assign(kept.lags.size(), 0.0);
    for (const std::vector<double>& msd : kept.walker_msd)
        for (std::size_t j = 0; j < msd.size(); ++j) kept.mean[j] += msd[j];
    for (double& m : kept.mean) m /= double(kept.walker_msd.size());
    return kept;
}
