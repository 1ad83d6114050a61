// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/simulation_page.h"

#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/trajectory/space_view.h"
#include "charts/statistics/statistics_panel.h"
#include "charts/trajectory/trajectory_chart.h"
#include "pages/simulation/control_panel.h"
#include "pages/simulation/custom_group.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/export_name_window.h"
#include "pages/simulation/game_group.h"
#include "ui/panel_widgets.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/page_controller.h"
#include "ui/text.h"
#include "walk/files/chart_tables.h"
#include "walk/files/history_file.h"
#include "walk/text/number_format.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHideEvent>
#include <QMenu>
#include <QProgressBar>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Ties one walk to the control panel, the charts and the guessing game, and drives it with two
// single-shot timers. The step timer makes one step per shot and redraws; the fast-forward timer
// makes many steps in short slices, during which the ordinary loop stands still. Control signals
// change the walk first and then refresh the labels, buttons or charts that depend on it. A change
// of mode or dimension ends in reset_simulation(), which stops both timers and leaves the walk
// paused at its start.
SimulationPage::SimulationPage(QWidget* parent, PageController* controller) : QFrame(parent), controller_(controller)
{
    step_timer_ = new QTimer(this);
    // Single-shot, because simulation_step() arms it again after its own work; a slow redraw then
    // stretches the interval and no timeouts pile up.
    step_timer_->setSingleShot(true);
    step_timer_->setTimerType(Qt::PreciseTimer);
    connect(step_timer_, &QTimer::timeout, this, &SimulationPage::simulation_step);
    fast_forward_timer_ = new QTimer(this);
    fast_forward_timer_->setSingleShot(true);
    connect(fast_forward_timer_, &QTimer::timeout, this, &SimulationPage::fast_forward_slice);

    // The order matters: the shortcuts are bound to buttons that setup_ui() creates, and the reset
    // writes to the panel's labels and to the charts.
    setup_ui();
    setup_keys();
    reset_simulation();
}

// ------------------------------------------------------------------------------------------------
// Layout

void SimulationPage::setup_ui()
{
    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(5, 5, 5, 5);
    auto* main_frame = new QFrame(this);
    page_layout->addWidget(main_frame);
    auto* main_layout = new QHBoxLayout(main_frame);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    toggle_frame_ = new QFrame(main_frame);
    toggle_frame_->setFixedWidth(30);
    auto* toggle_layout = new QVBoxLayout(toggle_frame_);
    toggle_layout->setContentsMargins(5, 5, 5, 5);
    toggle_button_ = new QPushButton(QStringLiteral("<<"), toggle_frame_);
    toggle_button_->setFixedWidth(20);
    connect(toggle_button_, &QPushButton::clicked, this, &SimulationPage::toggle_control_panel);
    toggle_layout->addWidget(toggle_button_, 0, Qt::AlignLeft | Qt::AlignTop);
    toggle_layout->addStretch(1);
    main_layout->addWidget(toggle_frame_);
    main_layout->addSpacing(5);

    panel_ = new ControlPanel(main_frame);
    // The list is set from the walk, so the panel starts out with the mode that is really in
    // force.
    panel_->mode_var->setCurrentText(to_qstring(display_name(walk_.mode())));
    connect_controls();
    update_display();
    update_ui_elements();
    main_layout->addWidget(panel_->control_container_frame);

    vis_stats_container_ = new QFrame(main_frame);
    chart_layout_ = new QHBoxLayout(vis_stats_container_);
    chart_layout_->setContentsMargins(0, 0, 0, 0);
    chart_layout_->setSpacing(5);
    vis_frame_ = new QGroupBox(QStringLiteral("📊 Траектория частицы"), vis_stats_container_);
    stats_frame_ = new QGroupBox(QStringLiteral("📈 Статистика"), vis_stats_container_);
    stats_frame_->setMinimumWidth(350);
    keep_emoji_caption_whole(vis_frame_);
    keep_emoji_caption_whole(stats_frame_);
    // Stretch 1 against 0 gives the spare width to the trajectory, while the statistics keep their
    // own width until toggle_control_panel() changes the factor.
    chart_layout_->addWidget(vis_frame_, 1);
    chart_layout_->addWidget(stats_frame_, 0);
    main_layout->addWidget(vis_stats_container_, 1);

    setup_visualization_panel(vis_frame_);
    setup_statistics_panel(stats_frame_);
}

void SimulationPage::connect_controls()
{
    // Only a choice from the list acts; the list cannot be typed into.
    connect(panel_->mode_var, &QComboBox::activated, this, [this] { on_mode_change(); });
    connect(panel_->start_btn, &QPushButton::clicked, this, &SimulationPage::toggle_simulation);
    connect(panel_->reset_btn, &QPushButton::clicked, this, &SimulationPage::reset_simulation);
    connect(panel_, &ControlPanel::fast_forward_chosen, this, &SimulationPage::fast_forward);
    connect(panel_, &ControlPanel::fast_forward_stop_requested, this, &SimulationPage::stop_fast_forward);
    // Sliders hold whole numbers, so the real value is the position divided by the control's
    // scale; the cast to double keeps the fraction from being cut off.
    connect(panel_->dt_var, &QSlider::valueChanged, this,
            [this](int position) { on_dt_change(double(position) / ControlPanel::dt_scale); });
    connect(panel_->speed_var, &QSlider::valueChanged, this,
            [this](int position) { on_speed_change(double(position) / ControlPanel::speed_scale); });
    connect(panel_->bin_var, &QSlider::valueChanged, this,
            [this](int position) { on_bin_change(double(position) / ControlPanel::bin_scale); });
    connect(panel_->export_history_btn, &QPushButton::clicked, this, [this] { export_history(); });
    connect(panel_->ensemble_btn, &QPushButton::clicked, this, [this] { open_ensemble_window(); });
    connect(panel_->analysis_btn, &QPushButton::clicked, this, [this] { open_analysis_window(); });
    connect(panel_->back_btn, &QPushButton::clicked, this, &SimulationPage::return_to_menu);
    connect(panel_, &ControlPanel::hist_axis_chosen, this, &SimulationPage::on_hist_axis_change);
    // The trajectory shows the chosen coordinates at once, paused or not.
    connect(panel_, &ControlPanel::projection_chosen, this, &SimulationPage::update_plots);
    connect(panel_->custom_group, &CustomGroup::draw_requested, this, [this] { draw_distribution(); });
    connect(panel_->custom_group, &CustomGroup::dimension_chosen, this, &SimulationPage::on_dimension_change);
    connect(panel_->game_group, &GameGroup::option_chosen, this, &SimulationPage::check_guess);
    connect(panel_->game_group, &GameGroup::new_game_requested, this, &SimulationPage::start_new_guessing_game);
}

void SimulationPage::setup_keys()
{
    install_page_shortcuts(this, {
                                     {{QKeySequence(Qt::Key_Space)},
                                      QStringLiteral("Пробел"),
                                      panel_->start_btn,
                                      [this] { toggle_simulation(); }},
                                     {{QKeySequence(Qt::CTRL | Qt::Key_R)},
                                      QStringLiteral("Ctrl+R"),
                                      panel_->reset_btn,
                                      [this] { reset_simulation(); }},
                                     {{QKeySequence(Qt::CTRL | Qt::Key_E)},
                                      QStringLiteral("Ctrl+E"),
                                      panel_->export_history_btn,
                                      [this] { export_history(); }},
                                     {{QKeySequence(Qt::Key_Escape)},
                                      QStringLiteral("Esc"),
                                      panel_->back_btn,
                                      [this] { return_to_menu(); }},
                                 });
}

void SimulationPage::setup_visualization_panel(QGroupBox* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    trajectory_chart_ = new TrajectoryChart(frame);
    // `walk_` is destroyed before the page's child widgets and never redrawn from after that.
    trajectory_chart_->read_records_in_place();
    layout->addWidget(trajectory_chart_);
    // The plane figure and the 3D view take turns; both save the same records.
    const ChartExport records{QStringLiteral("Траектория частицы"),
                              [this](CsvWriter& csv) { write_trajectory_table(walk_, csv); }};
    // The table is written from the walk by a function that runs when it is called, so a saved
    // file has the records of that moment and not those of this set-up.
    install_chart_menu(trajectory_chart_->figure(), records);
    install_chart_menu(trajectory_chart_->space_view(), records);
}

void SimulationPage::setup_statistics_panel(QGroupBox* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    statistics_panel_ = new StatisticsPanel(frame);
    // As with the trajectory chart, the panel reads the walk's own records, so it must not redraw
    // once the walk is gone.
    statistics_panel_->read_records_in_place();
    layout->addWidget(statistics_panel_);
}

QWidget* SimulationPage::window_parent()
{
    // Falls back to the page itself when there is no controller or it has no container.
    return controller_ && controller_->container() ? controller_->container() : this;
}

QWidget* SimulationPage::main_window() { return controller_ && controller_->root() ? controller_->root() : window(); }

// ------------------------------------------------------------------------------------------------
// Run loop

int animation_delay_for_speed(double speed)
{
    constexpr double slowest = 0.1;  // the speed slider's minimum
    // Milliseconds between steps: speed 1 gives 100, 2.5 gives 40 and 0.1 gives 1000. Anything
    // below the minimum, zero and negative values included, is treated as 0.1, which avoids a
    // division by zero and bounds the delay at one second.
    return int(100.0 / (speed >= slowest ? speed : slowest));
}

void SimulationPage::simulation_step()
{
    // A fast-forward holds the run loop and arms it again when it ends.
    if (!running_ || fast_forwarding()) return;
    walk_.step(process_rng());
    // The game looks at the walk after the step and before the labels are written, so that the
    // computer's lines shown by update_display() belong to the new position.
    follow_game();
    update_display();
    update_plots();
    // Armed last, with the delay in force now; a speed changed since the previous shot takes
    // effect here.
    step_timer_->start(animation_delay_);
}

void SimulationPage::toggle_simulation()
{
    running_ = !running_;
    if (running_) {
        panel_->start_btn->setText(QStringLiteral("⏸️ Пауза"));
        // The first step is made at once instead of after a delay. During a fast-forward this call
        // returns without doing anything, and the run loop starts when the fast-forward ends,
        // because running_ is already set.
        simulation_step();
    } else {
        step_timer_->stop();
        panel_->start_btn->setText(QStringLiteral("▶️ Старт"));
    }
}

void SimulationPage::apply_lesson(const Lesson& lesson)
{
    panel_->mode_var->setCurrentIndex(panel_->mode_var->findText(to_qstring(display_name(lesson.mode))));
    // Setting the index from code does not emit activated(), so the change of mode has to be
    // carried out by hand. It comes before show_lesson(), which then fills in a panel that already
    // shows the groups of the right mode.
    on_mode_change();
    panel_->show_lesson(lesson);
}

Lesson SimulationPage::lesson_setup() const
{
    Lesson lesson;
    // The mode comes from the walk, and the panel fills in the rest from its controls.
    lesson.mode = walk_.mode();
    panel_->read_lesson(lesson);
    return lesson;
}

void SimulationPage::reset_simulation()
{
    step_timer_->stop();
    // Both timers are stopped before the walk is cleared, so no pending shot can add steps to the
    // fresh walk. leave_fast_forward() is used here, and not stop_fast_forward(), because the
    // latter would redraw the old walk and might arm the step timer again.
    leave_fast_forward();
    running_ = false;
    walk_.reset();
    // Called after the walk is cleared, so the game follows the emptied walk and not the old one.
    follow_game();
    panel_->start_btn->setText(QStringLiteral("▶️ Старт"));
    update_display();
    update_plots();
}

void SimulationPage::fast_forward(long long steps)
{
    // A second request during a fast-forward is ignored, and so is a count of zero or less, which
    // also keeps the conversion to size_t below from turning a negative number into a huge one.
    if (fast_forwarding() || steps <= 0) return;
    // running_ is left as it is; it tells the end of the fast-forward whether to resume the
    // ordinary loop.
    step_timer_->stop();
    walk_.make_room(std::size_t(steps));
    fast_forward_total_ = steps;
    fast_forward_left_ = steps;
    // The first slice runs straight away, so a short fast-forward can be finished before this call
    // returns.
    fast_forward_slice();
}

void SimulationPage::fast_forward_slice()
{
    constexpr long long chunk = 4096;
    QElapsedTimer clock;
    clock.start();
    // The clock is read only between chunks, so a slice can overrun its time by up to one chunk.
    // With 10000 steps left and time enough, the chunks are 4096, 4096 and 1808.
    while (fast_forward_left_ > 0 && clock.elapsed() < fast_forward_slice_ms_) {
        const long long n = std::min(chunk, fast_forward_left_);
        walk_.advance(process_rng(), std::size_t(n));
        fast_forward_left_ -= n;
        // The computer's answer follows in pieces too, not all at the end.
        follow_game();
    }
    if (!fast_forwarding()) {
        stop_fast_forward_at_slice_end();
        return;
    }
    // Between slices only the progress and the labels are refreshed; the charts wait for the end,
    // so their redrawing does not slow the steps down.
    panel_->show_fast_forward_running(fast_forward_total_ - fast_forward_left_, fast_forward_total_);
    update_display();
    // A zero delay goes back to the event loop first, which lets a click on stop, a key or a
    // repaint be handled before the next slice.
    fast_forward_timer_->start(0);
}

void SimulationPage::stop_fast_forward()
{
    // Makes the call harmless when nothing is being fast-forwarded, which hideEvent() relies on.
    // The steps already made stay in the walk.
    if (!fast_forwarding()) return;
    stop_fast_forward_at_slice_end();
}

void SimulationPage::stop_fast_forward_at_slice_end()
{
    // The counters are cleared first, because simulation_step() does nothing while a fast-forward
    // is still in force.
    leave_fast_forward();
    update_display();
    update_plots();
    // A walk that was running before, or was started meanwhile, goes on after the usual delay; a
    // paused one stays paused with the new steps shown.
    if (running_) step_timer_->start(animation_delay_);
}

void SimulationPage::leave_fast_forward()
{
    // Stopping the timer withdraws a slice already scheduled, which would otherwise run with zero
    // steps left.
    fast_forward_timer_->stop();
    fast_forward_left_ = 0;
    fast_forward_total_ = 0;
    panel_->show_fast_forward_idle();
}

void SimulationPage::hideEvent(QHideEvent* event)
{
    // Another page shown or the window closed; a minimised window goes on.
    if (!event->spontaneous()) stop_fast_forward();
    QFrame::hideEvent(event);
}

void SimulationPage::update_display()
{
    panel_->time_label->setText(QStringLiteral("Текущее время: %1 с").arg(to_qstring(format_fixed(walk_.time(), 2))));
    panel_->steps_label->setText(QStringLiteral("Количество шагов: %1").arg(walk_.steps()));
    // The computer's lines are refreshed here, so they keep pace with the labels during a
    // fast-forward as well.
    if (walk_.guessing_mode()) panel_->game_group->show_computer(game_.computer);
}

void SimulationPage::follow_game()
{
    // Outside the guessing modes this does nothing, so the callers need not check the mode. It is
    // called after each step, each chunk and each reset.
    if (walk_.guessing_mode()) game_.follow(walk_);
}

void SimulationPage::update_plots()
{
    ++plot_updates_;
    // Without axis lists the first two coordinates are drawn, indices 0 and 1. The checks below
    // likewise allow a call while a chart does not exist yet.
    const int x_axis = panel_->x_axis_var ? panel_->x_axis_var->currentIndex() : 0;
    const int y_axis = panel_->y_axis_var ? panel_->y_axis_var->currentIndex() : 1;
    if (trajectory_chart_) trajectory_chart_->update_trajectory_plot(walk_, x_axis, y_axis);
    if (statistics_panel_) statistics_panel_->update_charts(walk_);
}

void SimulationPage::on_dt_change(double value)
{
    // Neither the walk nor the charts are reset or redrawn here; the time label follows at the
    // next update_display().
    walk_.set_dt(value);
    panel_->dt_label->setText(to_qstring(format_fixed(value, 2)));
}

void SimulationPage::on_speed_change(double value)
{
    // Only the next arming of the step timer uses the new delay; a shot already waiting keeps the
    // old one.
    animation_delay_ = animation_delay_for_speed(value);
    panel_->speed_label->setText(to_qstring(format_fixed(value, 1)) + QLatin1Char('x'));
}

// ------------------------------------------------------------------------------------------------
// Controls

void SimulationPage::on_mode_change()
{
    const std::optional<MovementMode> mode = mode_from_display_name(panel_->mode_var->currentText().toStdString());
    // A text that matches no mode leaves the walk and the panel as they were.
    if (!mode) return;
    // The three calls depend on their order: update_ui_elements() reads the mode just set and puts
    // its dimension in force, and the reset then starts the walk with both.
    walk_.set_mode(*mode);
    update_ui_elements();
    reset_simulation();
}

void SimulationPage::update_ui_elements()
{
    const ModeTraits& mode_traits = traits(walk_.mode());
    panel_->show_mode_groups(mode_traits);
    // Each pass through here in a guessing mode deals a new game, so choosing the same mode again
    // does so too.
    if (mode_traits.further_group == FurtherGroup::GAME) deal_guessing_game();
    // CUSTOM's dimension 0 keeps the dimension in force.
    walk_.set_dimension(mode_traits.dimension);
    // Asked only after the dimension is set, since the answer depends on it as well as on the
    // mode.
    update_export_button_state();
    update_ensemble_button_state();
}

void SimulationPage::update_ensemble_button_state()
{
    // Two things decide: the mode, and whether a drawn distribution exists. That is why this is
    // called after a change of mode and after a distribution is stored. The analysis button shares
    // the same condition.
    const bool allowed = ensemble_allowed(walk_.mode(), !walk_.custom_distribution().empty());
    panel_->ensemble_btn->setEnabled(allowed);
    panel_->analysis_btn->setEnabled(allowed);
}

QWidget* SimulationPage::open_analysis_window()
{
    // The button's state is checked again, as this can also be called without a click. A null
    // result means that no window was opened, either for that reason or because no opener is set.
    if (!panel_->analysis_btn->isEnabled() || !analysis_opener_) return nullptr;
    return analysis_opener_(window_parent(), walk_);
}

QWidget* SimulationPage::open_ensemble_window()
{
    if (!panel_->ensemble_btn->isEnabled() || !ensemble_opener_) return nullptr;
    // The settings are read from the walk at the moment of opening: mode, dimension, dt and the
    // drawn distribution, with sigma being the walk's constant.
    EnsembleSettings settings;
    settings.mode = walk_.mode();
    settings.dimension = walk_.dimension();
    settings.dt = walk_.dt();
    settings.sigma = Walk::sigma;
    settings.custom = walk_.custom_distribution();
    return ensemble_opener_(window_parent(), std::move(settings));
}

void SimulationPage::update_export_button_state()
{
    // Called wherever the dimension may change, by mode or by the custom group, since the same
    // mode can allow the export in one dimension and not in another.
    const bool allowed = export_allowed(walk_.mode(), walk_.dimension());
    panel_->export_history_btn->setEnabled(allowed);
    panel_->export_history_btn->setText(allowed ? QStringLiteral("📤 Выгрузить историю")
                                                : QStringLiteral("📤 Выгрузить историю (недоступно)"));
}

void SimulationPage::toggle_control_panel()
{
    control_frame_hidden_ = !control_frame_hidden_;
    panel_->control_container_frame->setVisible(!control_frame_hidden_);
    // With the panel hidden, the statistics share the freed width with the trajectory; with it
    // shown, they go back to a stretch of 0.
    chart_layout_->setStretchFactor(stats_frame_, control_frame_hidden_ ? 1 : 0);
    toggle_button_->setText(control_frame_hidden_ ? QStringLiteral(">>") : QStringLiteral("<<"));
    // Outer layouts first, so that each inner one works with its frame's new size.
    for (QLayout* level :
         {layout(), vis_stats_container_->parentWidget()->layout(), static_cast<QLayout*>(chart_layout_)})
        level->activate();
}

void SimulationPage::on_bin_change(double value)
{
    // The conversion drops any fraction, so 12.7 would give 12 bins; the label shows the whole
    // number that the walk was given.
    const int bins = int(value);
    walk_.set_bin_count(bins);
    panel_->bin_label->setText(QString::number(bins));
    update_plots();
}

void SimulationPage::on_hist_axis_change()
{
    const QString axis = panel_->hist_axis_var->currentText();
    // Only a one-letter axis name can be passed on as a character; an empty selection, for
    // example, changes nothing.
    if (axis.size() != 1) return;
    walk_.set_histogram_axis(axis.at(0).toLatin1());
    update_plots();
}

void SimulationPage::return_to_menu()
{
    // Without a controller there is no other page to go to, and the button and Esc do nothing.
    if (controller_) controller_->show_page(PageId::START);
}

// ------------------------------------------------------------------------------------------------
// Custom group and distribution editor

void SimulationPage::on_dimension_change(int value)
{
    // The dimension is set before the export button is refreshed, because that reads it back from
    // the walk. The reset then starts a new walk in the new dimension.
    walk_.set_dimension(value);
    update_export_button_state();
    reset_simulation();
}

QWidget* SimulationPage::draw_distribution()
{
    // The editor hands its result to the page through this function. Several editors may be open
    // at once, and each save replaces the distribution stored before it.
    auto* editor = new DistributionEditor(window_parent(), [this](CustomDistribution custom) {
        apply_custom_distribution(std::move(custom));
    });
    editor->show();
    return editor;
}

void SimulationPage::apply_custom_distribution(CustomDistribution custom)
{
    walk_.set_custom_distribution(std::move(custom));
    // A stored distribution can make the ensemble and analysis windows available at once, without
    // a change of mode. The walk is not reset here.
    update_ensemble_button_state();
}

// ------------------------------------------------------------------------------------------------
// History export

QWidget* SimulationPage::export_history()
{
    // Checked before the window opens, so an empty history gives a warning and no name has to be
    // typed first.
    if (walk_.record_count() == 0) {
        show_message(this, MessageKind::WARNING, QStringLiteral("Нет данных"),
                     QStringLiteral("История движения пуста. Запустите симуляцию для накопления данных."));
        return nullptr;
    }
    // The records are taken when the file is written, so that steps made meanwhile are included;
    // the file is written at once, before any further step.
    auto* window = new ExportNameWindow(main_window(), [this] {
        // The count is taken when the snapshot is made, but the records are read when the writer
        // runs. The two agree because save_history() runs the writer directly after the snapshot,
        // with no step in between.
        return HistoryExport{[this](const ByteSink& sink) { return write_history_file(walk_, sink); },
                             qsizetype(walk_.record_count())};
    });
    window->open_window();
    return window;
}
