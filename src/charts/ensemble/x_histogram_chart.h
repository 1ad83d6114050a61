// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's chart "Распределение смещения": the histogram of the first coordinate over
// all walkers at a chosen step, as a density, with the normal density of variance ⟨r²⟩ ÷ d as a red
// curve (the central limit theorem) and the sample's excess kurtosis.
#pragma once

#include <optional>

class ChartFigure;
class EnsembleStatistics;
class QCPBars;
class QCPGraph;
class QCPItemText;

class XHistogramChart {
public:
    explicit XHistogramChart(ChartFigure* fig);

    // Redraws for step `k` (0-based, below statistics.steps()); empty while no walker is done.
    // `sample_moments`: the normal curve takes the sample's mean and variance of x (under
    // conditions, where ⟨r²⟩ ÷ d about 0 is no longer the law's), labelled so.
    void update(const EnsembleStatistics& statistics, int k, bool sample_moments = false);

    ChartFigure& figure() const { return *fig_; }
    QCPBars* bars() const { return bars_; }
    QCPGraph* normal_curve() const { return normal_; }
    // The kurtosis shown by the last redraw.
    std::optional<double> kurtosis() const { return kurtosis_; }

private:
    ChartFigure* fig_;
    QCPBars* bars_;
    QCPGraph* normal_;
    QCPItemText* text_;
    std::optional<double> kurtosis_;
};
