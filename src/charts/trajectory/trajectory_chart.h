// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The trajectory chart: one coordinate over time, a plane path, a path in space, or a projection
// of an eight-dimensional path, redrawn from the walk's records.
//
// A redraw costs about the same at 10^6 records as at 10^3: the plane path and the path in space
// grow incrementally (PathPlot, SpaceView) and the time series draws per pixel column
// (SeriesLine). The two-dimensional figure and the 3D view are swapped when the mode's traits ask
// for the other kind of axes.
#pragma once

#include "charts/kit/plot_limits.h"

#include <QStringList>
#include <QWidget>

class ChartFigure;
class PathPlot;
class QCPGraph;
class QStackedLayout;
class SeriesLine;
class SpaceView;
class Walk;

class TrajectoryChart : public QWidget {
    Q_OBJECT
public:
    explicit TrajectoryChart(QWidget* parent = nullptr);

    // Redraws from the walk's records. `x_axis_var` and `y_axis_var` (0..7) choose the projected
    // coordinates in eight dimensions.
    void update_trajectory_plot(const Walk& walk, int x_axis_var, int y_axis_var);
    // The walk passed to every redraw outlives the chart: its records are read in place, not
    // copied.
    void read_records_in_place();

    ChartFigure* figure() const { return fig_; }
    SpaceView* space_view() const { return space_; }
    bool shows_space_view() const;
    PathPlot* path() const { return path_; }
    SeriesLine* series() const { return series_; }
    QCPGraph* end_marker() const { return end_marker_; }

private:
    // Sets the ranges to the window, widened to equal scale for the current plotting area.
    void apply_window();

    QStackedLayout* stack_;
    ChartFigure* fig_;
    SpaceView* space_;
    PathPlot* path_;
    SeriesLine* series_;
    QCPGraph* end_marker_;

    PlaneWindow window_{{0, 10}, {-10, 10}};
    bool equal_scale_ = false;
    // The last equal-scale result and what it was computed for: the window changes only when the
    // walk reaches a new extreme, so most redraws reuse it without laying the figure out.
    struct EqualScaleCache {
        PlaneWindow window{{0, 0}, {0, 0}};
        QSize size;
        QStringList texts;
        PlaneWindow result{{0, 0}, {0, 0}};
        bool valid = false;
    } cache_;
};
