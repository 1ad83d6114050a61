// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's chart "Траектории": the kept walkers' paths, thin and translucent (1D: x
// against t; otherwise the first two coordinates, on equal scales), with a circle at the chosen
// step whose radius is the rms distance in that plane, √(2⟨r²⟩/d) (in 1D a bar from -√⟨x²⟩ to
// √⟨x²⟩ at that step's time).
#pragma once

#include <vector>

class ChartFigure;
class EnsembleStatistics;
class QCPAbstractPlottable;
class QCPItemEllipse;
class QCPItemLine;
class QCPLayer;

class EnsemblePathsChart {
public:
    explicit EnsemblePathsChart(ChartFigure* fig);

    // Redraws the paths of the walkers done and the radius of step `k`. The paths' curves are
    // rebuilt only when the kept paths differ from those drawn (they are complete from the first
    // block of a run on, while the radius changes with every redraw).
    void update(const EnsembleStatistics& statistics, int k);

    ChartFigure& figure() const { return *fig_; }
    const std::vector<QCPAbstractPlottable*>& paths() const { return paths_; }
    // The radius drawn by the last redraw (0 when none).
    double radius() const { return radius_; }

private:
    void rebuild_paths(const EnsembleStatistics& statistics);
    void equal_scale(double cx, double cy, double half_x, double half_y);

    ChartFigure* fig_;
    std::vector<QCPAbstractPlottable*> paths_;
    QCPItemEllipse* circle_;
    QCPItemLine* bar_;
    QCPLayer* radius_layer_ = nullptr;
    double radius_ = 0.0;
    double room_radius_ = 0.0;  // the radius the limits make room for
    // What the curves were built from: per kept path its size and first and last point, the
    // dimension's kind, and the extents of all curves.
    std::vector<double> drawn_signature_;
    double x_lo_ = 0.0, x_hi_ = 0.0, y_lo_ = 0.0, y_hi_ = 0.0;
};
