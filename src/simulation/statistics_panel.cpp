/*
 * Constructs the panel as a plain child widget; the update and open methods have empty bodies, so
 * calling them changes nothing.
 */
#include "statistics_panel.h"

#include "walk/walk.h"

StatisticsPanel::StatisticsPanel(QWidget* parent) : QWidget(parent) {}

void StatisticsPanel::update_velocity_plot(const Walk&) {}
void StatisticsPanel::update_position_plot(const Walk&) {}
void StatisticsPanel::update_msd_plot(const Walk&) {}
void StatisticsPanel::open_velocity_window() {}
void StatisticsPanel::open_position_window() {}
void StatisticsPanel::open_msd_window() {}
