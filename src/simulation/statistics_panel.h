// The statistics column's three chart sections: speed distribution, coordinate histogram and
// squared displacement, each with a title row and a "🔍" button for a detached copy.
#pragma once

#include <QWidget>

class Walk;

class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget* parent = nullptr);

    void update_velocity_plot(const Walk& walk);
    void update_position_plot(const Walk& walk);
    void update_msd_plot(const Walk& walk);

    void open_velocity_window();
    void open_position_window();
    void open_msd_window();
};
