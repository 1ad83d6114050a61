// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's chart "Первый выход из сферы": the histogram of the walkers' first-passage
// times as a density (over all walkers, so its area is the fraction absorbed), the continuum's
// density f(t) as a dashed line, and on the right axis the fraction still walking S(t), measured
// and exact. The theory's lines can be hidden (predict first).
#pragma once

class ChartFigure;
class EnsembleStatistics;
class EnsembleTheory;
class QCPBars;
class QCPGraph;

class FirstPassageChart {
public:
    explicit FirstPassageChart(ChartFigure* fig);

    // Redraws from the walkers done; `theory` null or `theory_shown` false draws no theory line.
    void update(const EnsembleStatistics& statistics, const EnsembleTheory* theory, bool theory_shown);

    ChartFigure& figure() const { return *fig_; }
    QCPBars* bars() const { return bars_; }
    QCPGraph* density_line() const { return density_; }
    QCPGraph* survival() const { return survival_; }
    QCPGraph* survival_line() const { return survival_theory_; }

private:
    ChartFigure* fig_;
    QCPBars* bars_;
    QCPGraph* density_;
    QCPGraph* survival_;
    QCPGraph* survival_theory_;
};
