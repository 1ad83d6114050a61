// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The simulation page's control panel: the control column with its labelled frame "⚙️ Управление",
// the scrolling inner frame and its wheel handling, every control in its order, and the mode
// groups in their slots (the projection and coordinate-axis groups here, the custom and game groups
// in classes of their own). It holds widgets only: the page connects them to its handlers and
// writes the walk.
#pragma once

#include <QObject>

class CustomGroup;
class QAbstractButton;
class GameGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class QWheelEvent;
class QWidget;
struct Lesson;
struct ModeTraits;

class ControlPanel : public QObject {
    Q_OBJECT
public:
    // Builds the column as a child of `parent`; the page places `control_container_frame`. No mode
    // group is shown until show_mode_groups().
    explicit ControlPanel(QWidget* parent);

    // Takes every mode group out, then rebuilds and shows those of `mode` in the table's order: the
    // custom or projection group, the coordinate-axis group, and the game group (built on its first
    // showing only). Each shown group stands last above the ensemble button.
    void show_mode_groups(const ModeTraits& mode);

    // The fast-forward controls: while one runs, the button reads "⏹️" without its menu (a click
    // asks to stop) and the progress bar under it shows `done` of `total` steps (total > 0); idle,
    // "⏩" with its menu and no bar.
    void show_fast_forward_running(long long done, long long total);
    void show_fast_forward_idle();
    bool shows_fast_forward_running() const;

    // A lesson's dt, animation speed and bins on their sliders (their handlers follow as for a
    // user's move); the controls the lesson locks disabled, the mode's drop-down among them, the
    // others enabled.
    void show_lesson(const Lesson& lesson);
    // Writes dt, the animation speed and the bins as the sliders stand into `lesson`.
    void read_lesson(Lesson& lesson) const;

    // --- frames -------------------------------------------------------------------------------
    QFrame* control_container_frame = nullptr;  // the control column
    QScrollArea* control_scroll_area = nullptr;
    QWidget* scrollable_frame = nullptr;  // the inner frame, at its natural size
    QFrame* control_content_frame = nullptr;

    // --- controls, top to bottom ----------------------------------------------------------------
    QComboBox* mode_var = nullptr;
    QPushButton* start_btn = nullptr;
    QPushButton* reset_btn = nullptr;
    // "⏩" with its menu of step counts; reads "⏹️" (menu taken off) while a fast-forward runs.
    QPushButton* fast_forward_btn = nullptr;
    QMenu* fast_forward_menu = nullptr;
    QProgressBar* fast_forward_progress = nullptr;  // under the button row, shown while slicing
    QSlider* dt_var = nullptr;
    QLabel* dt_label = nullptr;
    QSlider* speed_var = nullptr;
    QLabel* speed_label = nullptr;
    QSlider* bin_var = nullptr;
    QLabel* bin_label = nullptr;
    QLabel* time_label = nullptr;
    QLabel* steps_label = nullptr;
    QPushButton* export_history_btn = nullptr;
    QPushButton* analysis_btn = nullptr;  // below every mode group, directly above the ensemble button
    QPushButton* ensemble_btn = nullptr;  // below every mode group, directly above the back button
    QPushButton* back_btn = nullptr;
    QAbstractButton* projector_toggle = nullptr;  // "📽 Режим проектора", the panel's last control

    // --- mode groups; each shown group stands between the export and the ensemble button --------
    QFrame* custom_frame = nullptr;
    QFrame* projection_frame = nullptr;
    QFrame* histogram_frame = nullptr;
    CustomGroup* custom_group = nullptr;  // fills `custom_frame`
    GameGroup* game_group = nullptr;      // its `guessing_frame` exists once a guessing mode was chosen
    QComboBox* x_axis_var = nullptr;      // 0..7, exists while the projection group is built
    QComboBox* y_axis_var = nullptr;
    QComboBox* hist_axis_var = nullptr;  // "x", "y", "z"; exists while the coordinate-axis group is built

    // Fine integer scales of the sliders: position = value * scale. An arrow key moves dt by 0.01,
    // the speed by 0.1 and the bins by 1; PageUp and PageDown by ten times that.
    static constexpr int dt_scale = 1000;
    static constexpr int speed_scale = 1000;
    static constexpr int bin_scale = 100;

signals:
    // A choice from the fast-forward menu: the number of steps to add.
    void fast_forward_chosen(long long steps);
    // A click on "⏹️" while a fast-forward runs.
    void fast_forward_stop_requested();
    // A choice from the coordinate-axis drop-down's list (typed text does nothing).
    void hist_axis_chosen();
    // A choice from one of the projection's two drop-down lists.
    void projection_chosen();

private:
    void setup_scrollable_control_panel(QGroupBox* panel);
    void setup_control_panel(QWidget* inner);
    void setup_projection_controls();
    void setup_histogram_controls();
    // Takes a group out of the content frame's layout and hides it.
    void take_out_group(QFrame* group);
    // Shows a group as the last one above the ensemble button.
    void show_group(QFrame* group);
    // Drop-downs and sliders of the content frame take the wheel only while they have the keyboard
    // focus; otherwise it scrolls the panel. Run again whenever controls are built.
    void scroll_past_unfocused_controls();
    // Scrolls by pixel deltas where the device gives them, else by one unit (a tenth of the visible
    // height) per 120 of angle delta, accumulated over smaller deltas; positive deltas scroll up.
    void scroll_by_wheel(const QWheelEvent& event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QVBoxLayout* content_layout_ = nullptr;
    int wheel_rest_ = 0;  // angle delta not yet scrolled, less than a notch
};
