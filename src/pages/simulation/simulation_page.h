// The simulation page: the collapsible control panel that drives the walk, the trajectory area and
// the statistics column. The page owns the walk state (`walk`), the guessing score and the drawn
// distribution (inside `walk`); it does no statistics itself.
#pragma once

#include "walk/guessing_game.h"
#include "walk/walk.h"

#include <QFrame>
#include <QList>
#include <QString>


class PageController;
class QBoxLayout;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QVBoxLayout;
class StatisticsPanel;
class TrajectoryChart;

class SimulationPage : public QFrame {
    Q_OBJECT
public:
    SimulationPage(QWidget* parent, PageController* controller);

    Walk walk;

    // --- run loop ---------------------------------------------------------------------------
    // One step if running: record keeping, labels, charts, then arms the next step after
    // `walk.animation_delay` ms. At most one step is ever armed.
    void simulation_step();
    void toggle_simulation();
    // Stops (disarming any armed step) and empties the walk; redraws labels and charts.
    void reset_simulation();
    void update_display();
    void update_plots();
    void on_dt_change(double value);     // seconds, 0.01..1.0
    void on_speed_change(double value);  // animation speed factor, 0.1..5.0

    // --- controls -----------------------------------------------------------------------------
    // Applies the mode shown in `mode_var` (a choice from its list).
    void on_mode_change();
    void update_ui_elements();
    void update_export_button_state();
    void toggle_control_panel();
    void on_bin_change(double value);  // 5..50; the whole part is used
    void on_hist_axis_change();        // applies the axis shown in `hist_axis_var`
    void return_to_menu();

    // --- custom group and editor --------------------------------------------------------------
    void on_dimension_change(int value);  // 1 or 2
    // Opens a new, independent distribution editor window; returns it (owned by Qt, deletes
    // itself on close).
    QWidget* draw_distribution();

    // --- guessing game ------------------------------------------------------------------------
    void start_new_guessing_game();
    void check_guess(int index);  // option button 0..3
    void update_score_display();

    // --- history export -----------------------------------------------------------------------
    // Warns about an empty history, or opens the name window and returns it.
    QWidget* export_history();

    // --- layout state -------------------------------------------------------------------------
    bool control_frame_hidden = false;
    QFrame* toggle_frame = nullptr;
    QPushButton* toggle_button = nullptr;
    QFrame* control_container_frame = nullptr;
    QScrollArea* control_scroll_area = nullptr;
    QWidget* scrollable_frame = nullptr;
    QFrame* control_content_frame = nullptr;
    QFrame* vis_stats_container = nullptr;
    QGroupBox* vis_frame = nullptr;
    QGroupBox* stats_frame = nullptr;
    TrajectoryChart* trajectory_chart = nullptr;
    StatisticsPanel* statistics_panel = nullptr;

    QComboBox* mode_var = nullptr;
    QPushButton* start_btn = nullptr;
    QPushButton* reset_btn = nullptr;
    QSlider* dt_var = nullptr;
    QSlider* speed_var = nullptr;
    QSlider* bin_var = nullptr;
    QLabel* dt_label = nullptr;
    QLabel* speed_label = nullptr;
    QLabel* bin_label = nullptr;
    QLabel* time_label = nullptr;
    QLabel* steps_label = nullptr;
    QPushButton* export_history_btn = nullptr;
    QPushButton* back_btn = nullptr;

    // Mode group slots; each shown group stands between the export and the back button.
    QFrame* custom_frame = nullptr;
    QFrame* projection_frame = nullptr;
    QFrame* histogram_frame = nullptr;
    QFrame* guessing_frame = nullptr;  // built on the first choice of a guessing mode
    QComboBox* x_axis_var = nullptr;   // 0..7, exists while the projection group is built
    QComboBox* y_axis_var = nullptr;
    QComboBox* hist_axis_var = nullptr;

    // The guessing game's options and score: kept for the page's lifetime.
    GuessingGame game;
    QList<QPushButton*> guess_buttons;
    QPushButton* new_game_btn = nullptr;
    QLabel* score_label = nullptr;
    QLabel* games_label = nullptr;
    QLabel* accuracy_label = nullptr;

    // Fine integer scales of the sliders: position = value * scale.
    static constexpr int dt_scale = 1000;
    static constexpr int speed_scale = 1000;
    static constexpr int bin_scale = 100;

    QTimer* step_timer() const { return step_timer_; }

private:
    void setup_ui();
    void setup_scrollable_control_panel(QGroupBox* panel);
    void setup_control_panel(QWidget* inner);
    void setup_visualization_panel(QGroupBox* frame);
    void setup_statistics_panel(QGroupBox* frame);
    void setup_projection_controls();
    void setup_histogram_controls();
    void setup_custom_controls();
    void setup_guessing_controls();

    // Takes a group out of the content frame's layout and hides it.
    void take_out_group(QFrame* group);
    // Shows a group as the last one above the back button.
    void show_group(QFrame* group);
    // The parent of the windows the page opens.
    QWidget* window_parent();
    // The main window, for transient windows.
    QWidget* main_window();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PageController* controller;
    QTimer* step_timer_ = nullptr;
    QBoxLayout* chart_layout_ = nullptr;
    QVBoxLayout* content_layout_ = nullptr;
    // The game's own generator, separate from the walk's so that drawing a game does not shift
    // the walk's random sequence.
    Rng game_rng_{std::random_device{}()};
};
