// The statistics column's three chart sections: speed distribution, coordinate histogram and
// squared displacement, each with a title row and a "🔍" button for a detached copy. The three
// share the column's height equally.
#pragma once

#include <QWidget>

#include <memory>

class ChartFigure;
class MsdChart;
class PositionChart;
class QLabel;
class QPushButton;
class SpeedChart;
class Walk;

class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget* parent = nullptr);
    ~StatisticsPanel() override;

    void update_velocity_plot(const Walk& walk);
    void update_position_plot(const Walk& walk);
    void update_msd_plot(const Walk& walk);
    // The walk passed to every redraw outlives the panel: its records are read in place, not
    // copied.
    void read_records_in_place();

    // Each opens a new detached copy of its chart and returns the window (owned by Qt).
    QWidget* open_velocity_window();
    QWidget* open_position_window();
    QWidget* open_msd_window();

    ChartFigure* velocity_fig() const { return velocity_fig_; }
    ChartFigure* position_fig() const { return position_fig_; }
    ChartFigure* msd_fig() const { return msd_fig_; }
    const SpeedChart& speed_chart() const { return *speed_; }
    const MsdChart& msd_chart() const { return *msd_; }
    QPushButton* velocity_button() const { return velocity_button_; }

private:
    ChartFigure* add_section(const QString& title, void (StatisticsPanel::*open)(), QPushButton** button = nullptr);
    void open_velocity() { open_velocity_window(); }
    void open_position() { open_position_window(); }
    void open_msd() { open_msd_window(); }

    ChartFigure* velocity_fig_;
    ChartFigure* position_fig_;
    ChartFigure* msd_fig_;
    QPushButton* velocity_button_ = nullptr;
    std::unique_ptr<SpeedChart> speed_;
    std::unique_ptr<PositionChart> position_;
    std::unique_ptr<MsdChart> msd_;
};
