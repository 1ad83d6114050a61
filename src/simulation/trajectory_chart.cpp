/*
 * Constructs the chart as a plain widget; updating it changes nothing.
 */
#include "trajectory_chart.h"

#include "walk/walk.h"

TrajectoryChart::TrajectoryChart(QWidget* parent) : QWidget(parent) {}

void TrajectoryChart::update_trajectory_plot(const Walk&, int, int) {}
