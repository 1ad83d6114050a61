#include "pages/simulation/simulation_page.h"

#include "ui/dialogs.h"
#include "walk/history_file.h"
#include "pages/simulation/distribution_editor.h"
#include "pages/simulation/export_name_window.h"
#include "ui/page_controller.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "charts/statistics_panel.h"
#include "charts/trajectory_chart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Qt 6.4 measures a colour emoji narrower than it paints it, which cuts off the end of a frame's
// caption; a little room after the caption keeps it whole.
void keep_emoji_caption_whole(QGroupBox* frame)
{
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { padding-right: 8px; }"));
}

QLabel* make_label(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

QPushButton* make_button(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(large_font());
    return button;
}

QSlider* make_slider(int lo, int hi, int initial, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(lo, hi);
    slider->setValue(initial);
    slider->setTracking(true);
    return slider;
}

// Deletes everything a group frame holds, its layout included, so that it can be built afresh.
void empty_frame(QFrame* frame)
{
    qDeleteAll(frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    delete frame->layout();
}

// A fresh layout for a mode group: full width, 10 px above and below.
QVBoxLayout* group_layout(QFrame* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(0);
    return layout;
}

// Scroll distance of a wheel turn: whole notches only, one unit per notch, positive delta up.
int wheel_units(int delta) { return -delta / 120; }

}  // namespace

SimulationPage::SimulationPage(QWidget* parent, PageController* controller)
    : QFrame(parent), controller(controller)
{
#ifdef __GLIBC__
    // The walk's records grow by reallocation. glibc's sliding mmap threshold would move the freed
    // old blocks into the heap, where they stay resident (about 40 bytes per step of a long walk);
    // a fixed threshold keeps large blocks mapped, so each is returned to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    step_timer_ = new QTimer(this);
    step_timer_->setSingleShot(true);
    step_timer_->setTimerType(Qt::PreciseTimer);
    connect(step_timer_, &QTimer::timeout, this, &SimulationPage::simulation_step);

    setup_ui();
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

    toggle_frame = new QFrame(main_frame);
    toggle_frame->setFixedWidth(30);
    auto* toggle_layout = new QVBoxLayout(toggle_frame);
    toggle_layout->setContentsMargins(5, 5, 5, 5);
    toggle_button = new QPushButton(QStringLiteral("<<"), toggle_frame);
    toggle_button->setFixedWidth(20);
    connect(toggle_button, &QPushButton::clicked, this, &SimulationPage::toggle_control_panel);
    toggle_layout->addWidget(toggle_button, 0, Qt::AlignLeft | Qt::AlignTop);
    toggle_layout->addStretch(1);
    main_layout->addWidget(toggle_frame);
    main_layout->addSpacing(5);

    // The column's own right margin is its 5 px gap, so that it goes away with the column.
    control_container_frame = new QFrame(main_frame);
    control_container_frame->setMinimumWidth(350);
    auto* column_layout = new QVBoxLayout(control_container_frame);
    column_layout->setContentsMargins(0, 0, 5, 0);
    auto* panel = new QGroupBox(QStringLiteral("⚙️ Управление"), control_container_frame);
    column_layout->addWidget(panel);
    setup_scrollable_control_panel(panel);
    main_layout->addWidget(control_container_frame);

    vis_stats_container = new QFrame(main_frame);
    chart_layout_ = new QHBoxLayout(vis_stats_container);
    chart_layout_->setContentsMargins(0, 0, 0, 0);
    chart_layout_->setSpacing(5);
    vis_frame = new QGroupBox(QStringLiteral("📊 Траектория частицы"), vis_stats_container);
    stats_frame = new QGroupBox(QStringLiteral("📈 Статистика"), vis_stats_container);
    stats_frame->setMinimumWidth(350);
    keep_emoji_caption_whole(vis_frame);
    keep_emoji_caption_whole(stats_frame);
    chart_layout_->addWidget(vis_frame, 1);
    chart_layout_->addWidget(stats_frame, 0);
    main_layout->addWidget(vis_stats_container, 1);

    setup_visualization_panel(vis_frame);
    setup_statistics_panel(stats_frame);
}

void SimulationPage::setup_scrollable_control_panel(QGroupBox* panel)
{
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    control_scroll_area = new QScrollArea(panel);
    control_scroll_area->setFrameShape(QFrame::NoFrame);
    control_scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    control_scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The inner frame keeps its natural size; the scroll region follows it.
    control_scroll_area->setWidgetResizable(false);
    panel_layout->addWidget(control_scroll_area);

    scrollable_frame = new QWidget;
    setup_control_panel(scrollable_frame);
    control_scroll_area->setWidget(scrollable_frame);

    control_scroll_area->viewport()->installEventFilter(this);
    scrollable_frame->installEventFilter(this);
}

void SimulationPage::setup_control_panel(QWidget* inner)
{
    auto* inner_layout = new QVBoxLayout(inner);
    inner_layout->setContentsMargins(5, 5, 5, 5);
    inner_layout->setSizeConstraint(QLayout::SetFixedSize);
    control_content_frame = new QFrame(inner);
    inner_layout->addWidget(control_content_frame);
    QWidget* content = control_content_frame;
    content_layout_ = new QVBoxLayout(content);
    content_layout_->setContentsMargins(0, 0, 0, 0);
    content_layout_->setSpacing(0);
    auto add = [this](QWidget* widget, int above, int below, Qt::Alignment align = {}) {
        content_layout_->addSpacing(above);
        content_layout_->addWidget(widget, 0, align);
        content_layout_->addSpacing(below);
    };
    const QFont font = large_font();

    add(make_label(QStringLiteral("Режим движения:"), font, content), 10, 5, Qt::AlignLeft);
    mode_var = new QComboBox(content);
    for (MovementMode mode : all_movement_modes()) mode_var->addItem(to_qstring(display_name(mode)));
    mode_var->setCurrentText(to_qstring(display_name(walk.mode())));
    // Only a choice from the list acts; the list cannot be typed into.
    connect(mode_var, &QComboBox::activated, this, [this] { on_mode_change(); });
    add(mode_var, 0, 10);

    auto* buttons = new QWidget(content);
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 0, 0, 0);
    buttons_layout->setSpacing(5);
    start_btn = make_button(QStringLiteral("▶️ Старт"), buttons);
    reset_btn = make_button(QStringLiteral("🔄 Сброс"), buttons);
    connect(start_btn, &QPushButton::clicked, this, &SimulationPage::toggle_simulation);
    connect(reset_btn, &QPushButton::clicked, this, &SimulationPage::reset_simulation);
    buttons_layout->addWidget(start_btn);
    buttons_layout->addWidget(reset_btn);
    buttons_layout->addStretch(1);
    add(buttons, 10, 10);

    add(make_label(QStringLiteral("Шаг времени (dt):"), font, content), 10, 5, Qt::AlignLeft);
    dt_var = make_slider(10, 1000, 100, content);
    connect(dt_var, &QSlider::valueChanged, this,
            [this](int position) { on_dt_change(double(position) / dt_scale); });
    add(dt_var, 0, 0);
    dt_label = make_label(QStringLiteral("0.1"), font, content);
    add(dt_label, 0, 0, Qt::AlignLeft);

    add(make_label(QStringLiteral("Скорость анимации:"), font, content), 10, 5, Qt::AlignLeft);
    speed_var = make_slider(100, 5000, 1000, content);
    connect(speed_var, &QSlider::valueChanged, this,
            [this](int position) { on_speed_change(double(position) / speed_scale); });
    add(speed_var, 0, 0);
    speed_label = make_label(QStringLiteral("1.0x"), font, content);
    add(speed_label, 0, 0, Qt::AlignLeft);

    add(make_label(QStringLiteral("Количество бинов:"), font, content), 10, 5, Qt::AlignLeft);
    bin_var = make_slider(5 * bin_scale, 50 * bin_scale, 50 * bin_scale, content);
    connect(bin_var, &QSlider::valueChanged, this,
            [this](int position) { on_bin_change(double(position) / bin_scale); });
    add(bin_var, 0, 0);
    bin_label = make_label(QStringLiteral("50"), font, content);
    add(bin_label, 0, 0, Qt::AlignLeft);

    custom_frame = new QFrame(content);
    projection_frame = new QFrame(content);
    histogram_frame = new QFrame(content);
    for (QFrame* slot : {custom_frame, projection_frame, histogram_frame}) slot->hide();

    auto* info = new QGroupBox(QStringLiteral("Информация"), content);
    auto* info_layout = new QVBoxLayout(info);
    info_layout->setSpacing(0);
    time_label = make_label(QString(), font, info);
    steps_label = make_label(QString(), font, info);
    for (QLabel* label : {time_label, steps_label}) {
        label->setContentsMargins(5, 2, 5, 2);
        info_layout->addWidget(label, 0, Qt::AlignLeft);
    }
    add(info, 10, 10);
    update_display();

    export_history_btn = make_button(QStringLiteral("📤 Выгрузить историю"), content);
    export_history_btn->setMinimumWidth(
        export_history_btn->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    connect(export_history_btn, &QPushButton::clicked, this, [this] { export_history(); });
    add(export_history_btn, 10, 5);

    back_btn = make_button(QStringLiteral("🔙 Назад в меню"), content);
    connect(back_btn, &QPushButton::clicked, this, &SimulationPage::return_to_menu);
    content_layout_->addSpacing(10);
    content_layout_->addWidget(back_btn);
    content_layout_->addSpacing(10);

    update_ui_elements();
}

void SimulationPage::setup_visualization_panel(QGroupBox* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    trajectory_chart = new TrajectoryChart(frame);
    // `walk` is destroyed before the page's child widgets and never redrawn from after that.
    trajectory_chart->read_records_in_place();
    layout->addWidget(trajectory_chart);
}

void SimulationPage::setup_statistics_panel(QGroupBox* frame)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    statistics_panel = new StatisticsPanel(frame);
    statistics_panel->read_records_in_place();
    layout->addWidget(statistics_panel);
}

bool SimulationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const int units = wheel_units(static_cast<QWheelEvent*>(event)->angleDelta().y());
        QScrollBar* bar = control_scroll_area->verticalScrollBar();
        bar->setValue(bar->value() + units * (control_scroll_area->viewport()->height() / 10));
        return true;
    }
    if (watched == scrollable_frame && event->type() == QEvent::Resize) {
        // The column grows with its widest control; nothing is scrolled sideways.
        control_scroll_area->setMinimumWidth(scrollable_frame->width() +
                                             control_scroll_area->verticalScrollBar()->sizeHint().width());
    }
    return QFrame::eventFilter(watched, event);
}

void SimulationPage::take_out_group(QFrame* group)
{
    if (!group) return;
    content_layout_->removeWidget(group);
    group->hide();
}

void SimulationPage::show_group(QFrame* group)
{
    content_layout_->insertWidget(content_layout_->indexOf(back_btn) - 1, group);
    group->show();
}

QWidget* SimulationPage::window_parent()
{
    return controller && controller->container() ? controller->container() : this;
}

QWidget* SimulationPage::main_window()
{
    return controller && controller->root() ? controller->root() : window();
}

// ------------------------------------------------------------------------------------------------
// Run loop

void SimulationPage::simulation_step()
{
    if (!walk.running) return;
    walk.step(process_rng());
    update_display();
    update_plots();
    step_timer_->start(walk.animation_delay);
}

void SimulationPage::toggle_simulation()
{
    walk.running = !walk.running;
    if (walk.running) {
        start_btn->setText(QStringLiteral("⏸️ Пауза"));
        simulation_step();
    } else {
        step_timer_->stop();
        start_btn->setText(QStringLiteral("▶️ Старт"));
    }
}

void SimulationPage::reset_simulation()
{
    step_timer_->stop();
    walk.reset();
    start_btn->setText(QStringLiteral("▶️ Старт"));
    update_display();
    update_plots();
}

void SimulationPage::update_display()
{
    time_label->setText(QStringLiteral("Текущее время: %1 с").arg(walk.time(), 0, 'f', 2));
    steps_label->setText(QStringLiteral("Количество шагов: %1").arg(walk.steps()));
}

void SimulationPage::update_plots()
{
    const int x_axis = x_axis_var ? x_axis_var->currentIndex() : 0;
    const int y_axis = y_axis_var ? y_axis_var->currentIndex() : 1;
    if (trajectory_chart) trajectory_chart->update_trajectory_plot(walk, x_axis, y_axis);
    if (statistics_panel) {
        statistics_panel->update_velocity_plot(walk);
        statistics_panel->update_position_plot(walk);
        statistics_panel->update_msd_plot(walk);
    }
}

void SimulationPage::on_dt_change(double value)
{
    walk.set_dt(value);
    dt_label->setText(QString::number(value, 'f', 2));
}

void SimulationPage::on_speed_change(double value)
{
    walk.animation_delay = animation_delay_for_speed(value);
    speed_label->setText(QStringLiteral("%1x").arg(value, 0, 'f', 1));
}

// ------------------------------------------------------------------------------------------------
// Controls

void SimulationPage::on_mode_change()
{
    const std::optional<MovementMode> mode = mode_from_display_name(mode_var->currentText().toStdString());
    if (!mode) return;
    walk.set_mode(*mode);
    walk.guessing_mode = traits(*mode).speed_source == SpeedSource::HIDDEN_MODE;
    update_ui_elements();
    reset_simulation();
}

void SimulationPage::update_ui_elements()
{
    for (QFrame* group : {custom_frame, projection_frame, histogram_frame, guessing_frame}) take_out_group(group);

    const ModeTraits& mode_traits = traits(walk.mode());
    if (mode_traits.further_group == FurtherGroup::CUSTOM) {
        setup_custom_controls();
        show_group(custom_frame);
    } else if (mode_traits.further_group == FurtherGroup::PROJECTION) {
        setup_projection_controls();
        show_group(projection_frame);
    }
    if (mode_traits.coordinate_axis_group) {
        setup_histogram_controls();
        show_group(histogram_frame);
    }
    if (mode_traits.further_group == FurtherGroup::GAME) {
        if (!guessing_frame) setup_guessing_controls();
        show_group(guessing_frame);
        start_new_guessing_game();
    }
    // CUSTOM's dimension 0 keeps the dimension in force.
    walk.set_dimension(mode_traits.dimension);
    update_export_button_state();
}

void SimulationPage::update_export_button_state()
{
    const bool allowed = export_allowed(walk.mode(), walk.dimension());
    export_history_btn->setEnabled(allowed);
    export_history_btn->setText(allowed ? QStringLiteral("📤 Выгрузить историю")
                                        : QStringLiteral("📤 Выгрузить историю (недоступно)"));
}

void SimulationPage::toggle_control_panel()
{
    control_frame_hidden = !control_frame_hidden;
    control_container_frame->setVisible(!control_frame_hidden);
    chart_layout_->setStretchFactor(stats_frame, control_frame_hidden ? 1 : 0);
    toggle_button->setText(control_frame_hidden ? QStringLiteral(">>") : QStringLiteral("<<"));
    // Outer layouts first, so that each inner one works with its frame's new size.
    for (QLayout* level : {layout(), vis_stats_container->parentWidget()->layout(), static_cast<QLayout*>(chart_layout_)})
        level->activate();
}

void SimulationPage::on_bin_change(double value)
{
    const int bins = int(value);
    walk.set_bin_count(bins);
    bin_label->setText(QString::number(bins));
    update_plots();
}

void SimulationPage::on_hist_axis_change()
{
    const QString axis = hist_axis_var->currentText();
    if (axis.size() != 1) return;
    walk.set_histogram_axis(axis.at(0).toLatin1());
    update_plots();
}

void SimulationPage::return_to_menu()
{
    if (controller) controller->show_page(QStringLiteral("StartPage"));
}

void SimulationPage::setup_projection_controls()
{
    empty_frame(projection_frame);
    auto* layout = group_layout(projection_frame);
    const QFont font = small_font();
    layout->addWidget(make_label(QStringLiteral("Проекция 8D пространства:"), font, projection_frame), 0,
                      Qt::AlignLeft);
    auto axis_row = [&](const QString& caption, int initial) {
        auto* row = new QWidget(projection_frame);
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(0, 2, 0, 2);
        row_layout->addWidget(make_label(caption, font, row));
        row_layout->addStretch(1);
        // Not editable: the chart is only ever handed an axis number 0..7.
        auto* combo = new QComboBox(row);
        for (int axis = 0; axis < 8; ++axis) combo->addItem(QString::number(axis));
        combo->setCurrentIndex(initial);
        combo->setMinimumContentsLength(5);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row_layout->addWidget(combo);
        layout->addWidget(row);
        return combo;
    };
    x_axis_var = axis_row(QStringLiteral("Ось X:"), 0);
    y_axis_var = axis_row(QStringLiteral("Ось Y:"), 1);
}

void SimulationPage::setup_histogram_controls()
{
    empty_frame(histogram_frame);
    hist_axis_var = nullptr;
    auto* layout = group_layout(histogram_frame);
    layout->addWidget(
        make_label(QStringLiteral("Ось для гистограммы координаты:"), small_font(), histogram_frame), 0,
        Qt::AlignLeft);
    hist_axis_var = new QComboBox(histogram_frame);
    hist_axis_var->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    hist_axis_var->setMinimumContentsLength(5);
    hist_axis_var->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(hist_axis_var, &QComboBox::activated, this, [this] { on_hist_axis_change(); });
    layout->addWidget(hist_axis_var, 0, Qt::AlignLeft);
}

// ------------------------------------------------------------------------------------------------
// Custom group and distribution editor

void SimulationPage::setup_custom_controls()
{
    empty_frame(custom_frame);
    auto* layout = group_layout(custom_frame);
    auto* draw_btn = make_button(QStringLiteral("✏️ Нарисовать распределение"), custom_frame);
    connect(draw_btn, &QPushButton::clicked, this, [this] { draw_distribution(); });
    layout->addWidget(draw_btn);

    const QFont font = small_font();
    auto* row = new QWidget(custom_frame);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 5, 0, 5);
    row_layout->setSpacing(0);
    row_layout->addWidget(make_label(QStringLiteral("Размерность:"), font, row));
    auto* choice = new QButtonGroup(row);
    for (int value : {1, 2}) {
        auto* radio = new QRadioButton(QStringLiteral("%1D").arg(value), row);
        radio->setFont(font);
        radio->setContentsMargins(5, 0, 5, 0);
        radio->setChecked(value == 2);
        choice->addButton(radio, value);
        row_layout->addSpacing(5);
        row_layout->addWidget(radio);
    }
    row_layout->addStretch(1);
    connect(choice, &QButtonGroup::idClicked, this, &SimulationPage::on_dimension_change);
    layout->addWidget(row);
}

void SimulationPage::on_dimension_change(int value)
{
    walk.set_dimension(value);
    update_export_button_state();
    reset_simulation();
}

QWidget* SimulationPage::draw_distribution()
{
    auto* editor = new DistributionEditor(window_parent(), [this](CustomDistribution custom) {
        walk.set_custom_distribution(std::move(custom));
    });
    editor->show();
    return editor;
}

// ------------------------------------------------------------------------------------------------
// Guessing game

void SimulationPage::setup_guessing_controls()
{
    guessing_frame = new QFrame(control_content_frame);
    guessing_frame->hide();
    auto* layout = group_layout(guessing_frame);
    layout->setSpacing(0);

    auto* score_group = new QGroupBox(QStringLiteral("🎯 Статистика"), guessing_frame);
    keep_emoji_caption_whole(score_group);
    auto* score_layout = new QVBoxLayout(score_group);
    score_layout->setSpacing(0);
    score_label = make_label(QStringLiteral("Счет: 0"), small_font(), score_group);
    games_label = make_label(QStringLiteral("Игр сыграно: 0"), small_font(), score_group);
    for (QLabel* label : {score_label, games_label}) {
        label->setContentsMargins(5, 2, 5, 2);
        score_layout->addWidget(label, 0, Qt::AlignLeft);
    }
    layout->addSpacing(5);
    layout->addWidget(score_group);
    layout->addSpacing(5);

    auto* choice_group = new QGroupBox(QStringLiteral("Выберите распределение:"), guessing_frame);
    auto* choice_layout = new QVBoxLayout(choice_group);
    choice_layout->setSpacing(4);
    guess_buttons.clear();
    for (int i = 0; i < 4; ++i) {
        auto* button = make_button(QStringLiteral("Вариант %1").arg(i + 1), choice_group);
        connect(button, &QPushButton::clicked, this, [this, i] { check_guess(i); });
        choice_layout->addWidget(button);
        guess_buttons.append(button);
    }
    layout->addSpacing(5);
    layout->addWidget(choice_group);
    layout->addSpacing(5);

    new_game_btn = make_button(QStringLiteral("🔄 Новая игра"), guessing_frame);
    connect(new_game_btn, &QPushButton::clicked, this, &SimulationPage::start_new_guessing_game);
    layout->addSpacing(5);
    layout->addWidget(new_game_btn);
    layout->addSpacing(5);
}

void SimulationPage::start_new_guessing_game()
{
    game.start(walk, game_rng_);
    for (int i = 0; i < guess_buttons.size(); ++i) {
        guess_buttons[i]->setText(to_qstring(traits(game.guess_options[std::size_t(i)]).option_text));
        guess_buttons[i]->setEnabled(true);
    }
    reset_simulation();
    update_score_display();
    update_plots();
}

void SimulationPage::check_guess(int index)
{
    // One guess per game: the options are disabled once it is judged.
    if (index < 0 || index >= guess_buttons.size() || !guess_buttons[index]->isEnabled()) return;
    const std::optional<bool> right = game.judge(walk, index);
    if (!right) return;
    for (QPushButton* button : std::as_const(guess_buttons)) button->setEnabled(false);
    const QString name = to_qstring(display_name(*walk.current_secret_mode));
    if (*right) {
        show_message(this, MessageKind::INFORMATION, QStringLiteral("Правильно! 🎉"),
                     QStringLiteral("Вы угадали! Это было %1").arg(name));
    } else {
        show_message(this, MessageKind::INFORMATION, QStringLiteral("Неправильно 😞"),
                     QStringLiteral("Это был %1").arg(name));
    }
    update_score_display();
}

void SimulationPage::update_score_display()
{
    if (!score_label) return;
    score_label->setText(QStringLiteral("Счет: %1/%2").arg(game.score).arg(game.games_played));
    games_label->setText(QStringLiteral("Игр сыграно: %1").arg(game.games_played));
    if (game.games_played <= 0) return;
    if (!accuracy_label) {
        accuracy_label = make_label(QString(), arial(12), guessing_frame);
        accuracy_label->setContentsMargins(5, 2, 5, 2);
        guessing_frame->layout()->addWidget(accuracy_label);
        static_cast<QVBoxLayout*>(guessing_frame->layout())->setAlignment(accuracy_label, Qt::AlignLeft);
    }
    accuracy_label->setText(QStringLiteral("Точность: %1%").arg(game.accuracy(), 0, 'f', 1));
}

// ------------------------------------------------------------------------------------------------
// History export

QWidget* SimulationPage::export_history()
{
    if (walk.record_count() == 0) {
        show_message(this, MessageKind::WARNING, QStringLiteral("Нет данных"),
                     QStringLiteral("История движения пуста. Запустите симуляцию для накопления данных."));
        return nullptr;
    }
    // The text is taken when the file is written, so that steps made meanwhile are included.
    auto* window = new ExportNameWindow(main_window(), [this] {
        return HistoryExport{QByteArray::fromStdString(history_file_text(walk)),
                             qsizetype(walk.record_count())};
    });
    window->open_window();
    return window;
}
