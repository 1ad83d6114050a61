// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulation page: the toggle strip, the control panel (ControlPanel), the trajectory area and
// the statistics column; the run loop and its timing, and the handlers that connect the controls
// to the walk. The page owns the walk state (walk(), the drawn distribution inside it) and the
// guessing game's options and score (game()); the statistics and the rules (which modes export,
// open the ensemble, play the game) are the model's, read from the mode's traits.
#pragma once

#include "walk/ensemble/ensemble_run.h"
#include "walk/game/guessing_game.h"
#include "walk/files/lesson.h"
#include "walk/particle/walk.h"

#include <QFrame>

#include <functional>

class ControlPanel;
class PageController;
class QBoxLayout;
class QGroupBox;
class QPushButton;
class QTimer;
class StatisticsPanel;
class TrajectoryChart;

// Delay in whole milliseconds for an animation speed in [0.1, 5.0]: trunc(100 / speed). Speeds
// below 0.1 (0, negative, NaN) count as 0.1, so the result is always a finite 20..1000 for the
// slider's range and never more than 1000.
int animation_delay_for_speed(double speed);

class SimulationPage : public QFrame {
    Q_OBJECT
public:
    SimulationPage(QWidget* parent, PageController* controller);

    const Walk& walk() const { return walk_; }
    // The guessing game's options and score: kept for the page's lifetime.
    const GuessingGame& game() const { return game_; }

    // --- run loop ---------------------------------------------------------------------------
    bool running() const { return running_; }
    // Milliseconds between steps, from the speed slider (animation_delay_for_speed).
    int animation_delay() const { return animation_delay_; }
    // Sets the delay directly, beyond the slider's range: tests and benchmarks hold the loop
    // still with a long one and step it themselves. The next armed step takes it.
    void set_animation_delay(int ms) { animation_delay_ = ms; }
    // One step if running: record keeping, labels, charts, then arms the next step after
    // animation_delay() ms. At most one step is ever armed.
    void simulation_step();
    void toggle_simulation();
    // Stops (disarming any armed step) and empties the walk; redraws labels and charts.
    void reset_simulation();
    // A lesson's set-up: the mode (a new walk, as a choice from the list makes it), dt, the
    // animation speed and the bins; the controls the lesson locks are disabled, the others enabled.
    // The walk is left paused and any fast-forward stopped.
    void apply_lesson(const Lesson& lesson);
    // The page's part of a lesson as the controls stand: the mode, dt, animation speed and bins
    // (the rest at the lesson's defaults).
    Lesson lesson_setup() const;
    // The two information labels (and the computer's answer in a game); nothing else.
    void update_display();
    // Redraws the four charts, the only way they are redrawn.
    void update_plots();
    // How many times update_plots() ran (tests and benchmarks).
    long long plot_update_count() const { return plot_updates_; }
    void on_dt_change(double value);     // seconds, 0.01..1.0
    void on_speed_change(double value);  // animation speed factor, 0.1..5.0

    // --- fast-forward -------------------------------------------------------------------------
    // Adds `steps` steps of exactly the run loop's kind (the same records, statistics, time and
    // labels), then redraws the charts once; paused or running alike (a running walk's armed step
    // is held meanwhile and armed again at the end). Work beyond one slice of about 40 ms goes on
    // in further slices between events, with the progress bar shown and the button reading "⏹️";
    // the records are consistent at every slice boundary. Ignored while a fast-forward runs.
    void fast_forward(long long steps);
    // Ends a fast-forward in progress and keeps the steps made so far, as if it had been asked for
    // that many; nothing while none runs. A reset, a mode change and hiding the page (another page
    // shown, the window closed) end it too.
    void stop_fast_forward();
    bool fast_forwarding() const { return fast_forward_left_ > 0; }
    QTimer* fast_forward_timer() const { return fast_forward_timer_; }
    // The length of one slice, milliseconds (40): long enough that the slices' overhead does not
    // count, short enough that the window answers between them. Tests shorten it to get many.
    int fast_forward_slice_ms() const { return fast_forward_slice_ms_; }
    void set_fast_forward_slice_ms(int ms) { fast_forward_slice_ms_ = ms; }

    // --- controls -----------------------------------------------------------------------------
    // Applies the mode shown in the mode drop-down (a choice from its list): the mode, the controls
    // (update_ui_elements), then one reset, which redraws every chart once.
    void on_mode_change();
    // Shows the mode groups of the walk's mode, deals a game in the guessing modes, sets the
    // dimension, the export and the ensemble button. Neither resets nor redraws.
    void update_ui_elements();
    void update_export_button_state();
    void toggle_control_panel();
    void on_bin_change(double value);  // 5..50; the whole part is used
    void on_hist_axis_change();        // applies the axis shown in the coordinate-axis drop-down
    void return_to_menu();

    // --- custom group and editor --------------------------------------------------------------
    void on_dimension_change(int value);  // 1 or 2
    // Opens a new, independent distribution editor window; returns it (owned by Qt, deletes
    // itself on close).
    QWidget* draw_distribution();
    // What the editor's save does: the walk takes the drawing (see Walk::set_custom_distribution)
    // and the ensemble button follows.
    void apply_custom_distribution(CustomDistribution custom);

    // --- guessing game ------------------------------------------------------------------------
    // Deals a new game and resets the walk (one redraw).
    void start_new_guessing_game();
    void check_guess(int index);  // option button 0..3
    void update_score_display();

    // --- ensemble window ----------------------------------------------------------------------
    // Opens a shown ensemble window for `settings` as a top-level window of `parent` and returns
    // it (owned by Qt, deletes itself on close). The application supplies it: the window lives in
    // a page folder of its own.
    using EnsembleOpener = std::function<QWidget*(QWidget* parent, EnsembleSettings settings)>;
    void set_ensemble_opener(EnsembleOpener opener) { ensemble_opener_ = std::move(opener); }
    // Enabled as the mode's traits allow (ensemble_allowed).
    void update_ensemble_button_state();
    // Opens a new ensemble window for the mode, dimension, dt and drawing in force; returns it.
    // Nothing while the button is disabled or without an opener.
    QWidget* open_ensemble_window();

    // --- trajectory analysis window -------------------------------------------------------------
    // Opens a shown analysis window that follows walk() (the page's) as a top-level window of
    // `parent`; supplied by the application like the ensemble's opener.
    using AnalysisOpener = std::function<QWidget*(QWidget* parent, const Walk& walk)>;
    void set_analysis_opener(AnalysisOpener opener) { analysis_opener_ = std::move(opener); }
    // Opens a new analysis window of the page's walk; nothing while the button is disabled (the
    // same modes as the ensemble's) or without an opener.
    QWidget* open_analysis_window();

    // --- history export -----------------------------------------------------------------------
    // Warns about an empty history, or opens the name window and returns it.
    QWidget* export_history();

    // --- layout -------------------------------------------------------------------------------
    bool control_frame_hidden() const { return control_frame_hidden_; }
    QPushButton* toggle_button() const { return toggle_button_; }
    ControlPanel* panel() const { return panel_; }  // every control, the mode groups among them
    QFrame* vis_stats_container() const { return vis_stats_container_; }
    QGroupBox* vis_frame() const { return vis_frame_; }
    QGroupBox* stats_frame() const { return stats_frame_; }
    TrajectoryChart* trajectory_chart() const { return trajectory_chart_; }
    StatisticsPanel* statistics_panel() const { return statistics_panel_; }

    QTimer* step_timer() const { return step_timer_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The game's options and score for a new hidden mode, without touching the walk's records.
    void deal_guessing_game();
    // Brings the computer's answer up to the walk's records (guessing modes only).
    void follow_game();
    void fast_forward_slice();
    // Labels, charts and the run loop as after a completed fast-forward.
    void stop_fast_forward_at_slice_end();
    // Leaves the fast-forward state; the panel shows it idle.
    void leave_fast_forward();
    void setup_ui();
    // Connects the panel's controls and groups to the handlers above.
    void connect_controls();
    // Space, Ctrl+R, Ctrl+E and Esc for the start, reset, export and back buttons.
    void setup_keys();
    void setup_visualization_panel(QGroupBox* frame);
    void setup_statistics_panel(QGroupBox* frame);

    // The parent of the windows the page opens.
    QWidget* window_parent();
    // The main window, for transient windows.
    QWidget* main_window();

    PageController* controller_;
    Walk walk_;
    GuessingGame game_;
    bool running_ = false;
    int animation_delay_ = 100;
    int fast_forward_slice_ms_ = 40;
    bool control_frame_hidden_ = false;
    QFrame* toggle_frame_ = nullptr;
    QPushButton* toggle_button_ = nullptr;
    ControlPanel* panel_ = nullptr;
    QFrame* vis_stats_container_ = nullptr;
    QGroupBox* vis_frame_ = nullptr;
    QGroupBox* stats_frame_ = nullptr;
    TrajectoryChart* trajectory_chart_ = nullptr;
    StatisticsPanel* statistics_panel_ = nullptr;
    QTimer* step_timer_ = nullptr;
    QTimer* fast_forward_timer_ = nullptr;  // the next slice, at the event loop's next turn
    long long fast_forward_left_ = 0;
    long long fast_forward_total_ = 0;
    long long plot_updates_ = 0;
    QBoxLayout* chart_layout_ = nullptr;
    // The game's own generator, separate from the walk's so that drawing a game does not shift
    // the walk's random sequence.
    Rng game_rng_{std::random_device{}()};
    EnsembleOpener ensemble_opener_;
    AnalysisOpener analysis_opener_;
};
