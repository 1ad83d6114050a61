// The trajectory chart: one coordinate over time, a plane path, a path in space, or a projection
// of an eight-dimensional path, redrawn from the walk's records.
#pragma once

#include <QWidget>

class Walk;

class TrajectoryChart : public QWidget {
    Q_OBJECT
public:
    explicit TrajectoryChart(QWidget* parent = nullptr);

    // Redraws from the walk's records. `x_axis_var` and `y_axis_var` (0..7) choose the projected
    // coordinates in eight dimensions.
    void update_trajectory_plot(const Walk& walk, int x_axis_var, int y_axis_var);
};
