// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The statistics column: one section per chart of its table (statistics_panel.cpp), top to
// bottom, each with a title row and a "🔍" button that opens a detached copy. The sections share
// the column's height equally.
#pragma once

#include "charts/statistics/statistics_chart.h"

#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

class MsdChart;
class QPushButton;
class SpeedChart;
class Walk;

class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget* parent = nullptr);
    ~StatisticsPanel() override;

    // Redraws every chart, top to bottom.
    void update_charts(const Walk& walk);
    // The walk passed to every redraw outlives the panel: its records are read in place, not
    // copied.
    void read_records_in_place();

    std::size_t chart_count() const { return sections_.size(); }
    StatisticsChart& chart(std::size_t index) const { return *sections_[index].chart; }
    QPushButton* zoom_btn(std::size_t index) const { return sections_[index].zoom; }
    // Opens a new detached copy of chart `index` and returns the window (owned by Qt); a caption
    // in it tells the step and time of the walk it shows.
    QWidget* open_window(std::size_t index);

    // The three charts by name.
    void update_velocity_plot(const Walk& walk);
    void update_position_plot(const Walk& walk);
    void update_msd_plot(const Walk& walk);
    QWidget* open_velocity_window();
    QWidget* open_position_window();
    QWidget* open_msd_window();
    ChartFigure* velocity_fig() const;
    ChartFigure* position_fig() const;
    ChartFigure* msd_fig() const;
    const SpeedChart& speed_chart() const;
    const MsdChart& msd_chart() const;
    QPushButton* velocity_btn() const;

private:
    struct Section {
        std::unique_ptr<StatisticsChart> chart;
        QPushButton* zoom;
        long long steps = 0;  // the walk's steps and time at the chart's last redraw
        double time = 0.0;
    };
    void update_section(std::size_t index, const Walk& walk);
    // The index of the section whose chart is a `Chart`; a chart missing from the column fails the
    // build.
    template <typename Chart>
    static std::size_t index_of();

    std::vector<Section> sections_;
};
