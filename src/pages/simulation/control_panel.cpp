// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/simulation/control_panel.h"

#include "pages/simulation/custom_group.h"
#include "pages/simulation/game_group.h"
#include "ui/panel_widgets.h"
#include "ui/projector_mode.h"
#include "ui/fonts.h"
#include "ui/text.h"
#include "walk/files/lesson.h"
#include "walk/laws/movement_mode.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// `step`: the positions of one arrow key press; PageUp and PageDown move ten of them. The mouse
// still sets any position.
QSlider* make_slider(int lo, int hi, int initial, int step, QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // The range goes first because a slider clamps its value to the range in force: under the
    // default 0..99, an initial 1000 would be cut to 99 and then raised to the new minimum.
    slider->setRange(lo, hi);
    slider->setValue(initial);
    slider->setSingleStep(step);
    slider->setPageStep(10 * step);
    slider->setTracking(true);
    return slider;
}

// The wheel's delta of one classic notch.
constexpr int notch = 120;

}  // namespace

// The panel object and its column are both children of `parent`, so Qt destroys each with it;
// neither owns the other.
ControlPanel::ControlPanel(QWidget* parent) : QObject(parent)
{
    // The column's own right margin is its 5 px gap, so that it goes away with the column.
    control_container_frame = new QFrame(parent);
    control_container_frame->setMinimumWidth(350);
    auto* column_layout = new QVBoxLayout(control_container_frame);
    column_layout->setContentsMargins(0, 0, 5, 0);
    auto* panel = new QGroupBox(QStringLiteral("⚙️ Управление"), control_container_frame);
    keep_emoji_caption_whole(panel);
    column_layout->addWidget(panel);
    setup_scrollable_control_panel(panel);
}

void ControlPanel::setup_scrollable_control_panel(QGroupBox* panel)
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

    // Made without a parent: setWidget() below hands it to the scroll area, which owns it from
    // then on. It is filled first, so that the scroll area receives a frame that already has its
    // layout.
    scrollable_frame = new QWidget;
    setup_control_panel(scrollable_frame);
    control_scroll_area->setWidget(scrollable_frame);

    // Qt runs the filter installed last first, so this one sees the viewport's wheel events ahead
    // of the scroll area's own handling. The filter on the inner frame also catches its Resize
    // events.
    control_scroll_area->viewport()->installEventFilter(this);
    scrollable_frame->installEventFilter(this);
    scroll_past_unfocused_controls();
}

void ControlPanel::setup_control_panel(QWidget* inner)
{
    auto* inner_layout = new QVBoxLayout(inner);
    inner_layout->setContentsMargins(5, 5, 5, 5);
    // Holds the frame at the size its layout asks for. When a mode group is put in or taken out,
    // the frame grows or shrinks by itself, and eventFilter() hears of it as a Resize.
    inner_layout->setSizeConstraint(QLayout::SetFixedSize);
    control_content_frame = new QFrame(inner);
    inner_layout->addWidget(control_content_frame);
    QWidget* content = control_content_frame;
    content_layout_ = new QVBoxLayout(content);
    content_layout_->setContentsMargins(0, 0, 0, 0);
    content_layout_->setSpacing(0);
    // Each call appends three layout items: a space, the widget and a space, even where a space is
    // 0. show_group() counts items back from the analysis button, so that button is added by hand
    // further down.
    auto add = [this](QWidget* widget, int above, int below, Qt::Alignment align = {}) {
        content_layout_->addSpacing(above);
        content_layout_->addWidget(widget, 0, align);
        content_layout_->addSpacing(below);
    };
    const QFont font = large_font();

    add(make_label(QStringLiteral("Режим движения:"), font, content), 10, 5, Qt::AlignLeft);
    mode_var = new QComboBox(content);
    for (MovementMode mode : all_movement_modes()) mode_var->addItem(to_qstring(display_name(mode)));
    add(mode_var, 0, 10);

    auto* run_controls = new QWidget(content);
    auto* run_layout = new QVBoxLayout(run_controls);
    run_layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QWidget(run_controls);
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 0, 0, 0);
    buttons_layout->setSpacing(5);
    start_btn = make_button(QStringLiteral("▶️ Старт"), buttons);
    reset_btn = make_button(QStringLiteral("🔄 Сброс"), buttons);
    fast_forward_btn = make_button(QStringLiteral("⏩"), buttons);
    fast_forward_menu = new QMenu(fast_forward_btn);
    for (const auto& [text, steps] :
         {std::pair{QStringLiteral("+1 000 шагов"), 1'000LL}, std::pair{QStringLiteral("+10 000 шагов"), 10'000LL},
          std::pair{QStringLiteral("+100 000 шагов"), 100'000LL},
          std::pair{QStringLiteral("+1 000 000 шагов"), 1'000'000LL}}) {
        // The step count is captured by value because the list it comes from is gone by the time
        // the user picks an entry; a reference would dangle.
        connect(fast_forward_menu->addAction(text), &QAction::triggered, this,
                [this, steps = steps] { emit fast_forward_chosen(steps); });
    }
    fast_forward_btn->setMenu(fast_forward_menu);
    // The button gives clicks only without its menu, that is while a fast-forward runs.
    connect(fast_forward_btn, &QPushButton::clicked, this, &ControlPanel::fast_forward_stop_requested);
    buttons_layout->addWidget(start_btn);
    buttons_layout->addWidget(reset_btn);
    buttons_layout->addWidget(fast_forward_btn);
    buttons_layout->addStretch(1);
    run_layout->addWidget(buttons);
    fast_forward_progress = new QProgressBar(run_controls);
    // A fixed scale of thousandths, not the number of steps: the bar takes int values, while step
    // totals are long long.
    fast_forward_progress->setRange(0, 1000);
    fast_forward_progress->hide();
    run_layout->addWidget(fast_forward_progress);
    add(run_controls, 10, 10);

    add(make_label(QStringLiteral("Шаг времени (dt):"), font, content), 10, 5, Qt::AlignLeft);
    // Positions 10..1000 stand for dt 0.01..1.0, and the initial 100 for the 0.1 that the label
    // below starts with. One arrow key press moves 1000 / 100 = 10 positions.
    dt_var = make_slider(10, 1000, 100, dt_scale / 100, content);
    add(dt_var, 0, 0);
    dt_label = make_label(QStringLiteral("0.1"), font, content);
    add(dt_label, 0, 0, Qt::AlignLeft);

    add(make_label(QStringLiteral("Скорость анимации:"), font, content), 10, 5, Qt::AlignLeft);
    // Positions 100..5000 stand for 0.1..5.0, starting at 1000, that is 1.0x. A key press moves
    // 1000 / 10 = 100 positions.
    speed_var = make_slider(100, 5000, 1000, speed_scale / 10, content);
    add(speed_var, 0, 0);
    speed_label = make_label(QStringLiteral("1.0x"), font, content);
    add(speed_label, 0, 0, Qt::AlignLeft);

    add(make_label(QStringLiteral("Количество бинов:"), font, content), 10, 5, Qt::AlignLeft);
    // Positions 500..5000 stand for 5..50 bins, starting at 50. The mouse can leave the slider
    // between two whole counts, which read_lesson() rounds down.
    bin_var = make_slider(5 * bin_scale, 50 * bin_scale, 50 * bin_scale, bin_scale, content);
    add(bin_var, 0, 0);
    bin_label = make_label(QStringLiteral("50"), font, content);
    add(bin_label, 0, 0, Qt::AlignLeft);

    custom_frame = new QFrame(content);
    projection_frame = new QFrame(content);
    histogram_frame = new QFrame(content);
    // The slots are children of the content frame but stand in no layout yet; show_group() inserts
    // them when a mode needs them.
    for (QFrame* slot : {custom_frame, projection_frame, histogram_frame}) slot->hide();
    custom_group = new CustomGroup(custom_frame, this);
    game_group = new GameGroup(control_content_frame, this);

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

    export_history_btn = make_button(QStringLiteral("📤 Выгрузить историю"), content);
    // Forty digits wide in the button's own font, so the minimum follows the font size. A wide
    // control such as this one also sets the least width of the whole column through the Resize
    // branch of eventFilter().
    export_history_btn->setMinimumWidth(export_history_btn->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40);
    add(export_history_btn, 10, 5);

    analysis_btn = make_button(QStringLiteral("📐 Анализ траектории"), content);
    // Exactly one spacing item must stand directly before this button: show_group() inserts the
    // mode groups in front of that item. Another item added between the two would shift the
    // groups.
    content_layout_->addSpacing(10);
    content_layout_->addWidget(analysis_btn);
    ensemble_btn = make_button(QStringLiteral("👥 Ансамбль"), content);
    content_layout_->addSpacing(5);
    content_layout_->addWidget(ensemble_btn);

    back_btn = make_button(QStringLiteral("🔙 Назад в меню"), content);
    content_layout_->addSpacing(10);
    content_layout_->addWidget(back_btn);

    projector_toggle = make_projector_toggle(content);
    projector_toggle->setFont(small_font());
    content_layout_->addSpacing(10);
    content_layout_->addWidget(projector_toggle, 0, Qt::AlignLeft);
    content_layout_->addSpacing(10);
}

// Every group is taken out first, so those of the previous mode cannot linger. Each show_group()
// call inserts below the groups already shown, so the order of the calls here is the order on the
// screen.
void ControlPanel::show_mode_groups(const ModeTraits& mode)
{
    for (QFrame* group : {custom_frame, projection_frame, histogram_frame, game_group->guessing_frame})
        take_out_group(group);
    if (mode.further_group == FurtherGroup::CUSTOM) {
        custom_group->setup_custom_controls();
        show_group(custom_frame);
    } else if (mode.further_group == FurtherGroup::PROJECTION) {
        setup_projection_controls();
        show_group(projection_frame);
    }
    if (mode.coordinate_axis_group) {
        setup_histogram_controls();
        show_group(histogram_frame);
    }
    if (mode.further_group == FurtherGroup::GAME) {
        // show_group() has no null check, so the frame must exist before the call below.
        if (!game_group->guessing_frame) game_group->setup_guessing_controls();
        show_group(game_group->guessing_frame);
    }
    // Drop-downs rebuilt above are new objects without the wheel filter, so it has to be installed
    // again.
    scroll_past_unfocused_controls();
}

void ControlPanel::scroll_past_unfocused_controls()
{
    // findChildren() searches at every depth, so controls nested in rows, and those in slots now
    // hidden, are covered too.
    QList<QWidget*> controls;
    for (QComboBox* combo : control_content_frame->findChildren<QComboBox*>()) controls.append(combo);
    for (QSlider* slider : control_content_frame->findChildren<QSlider*>()) controls.append(slider);
    for (QWidget* control : std::as_const(controls)) {
        // The wheel no longer gives the focus; a second installation only moves the filter first.
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
}

void ControlPanel::scroll_by_wheel(const QWheelEvent& event)
{
    QScrollBar* bar = control_scroll_area->verticalScrollBar();
    if (!event.pixelDelta().isNull()) {
        // A scroll given in pixels drops the partial notch, which would otherwise add to a later
        // turn of a classic wheel.
        wheel_rest_ = 0;
        bar->setValue(bar->value() - event.pixelDelta().y());
        return;
    }
    const int delta = event.angleDelta().y();
    // A turn the other way starts afresh, so that a classic notch always scrolls one unit.
    if ((delta > 0 && wheel_rest_ < 0) || (delta < 0 && wheel_rest_ > 0)) wheel_rest_ = 0;
    // Small deltas add up to whole notches: three of 50 give 50, 100 and 150, so the third scrolls
    // one unit and leaves 30. Division truncates toward zero and the remainder keeps its sign, so
    // -150 gives one unit down and leaves -30; the sign test above relies on this.
    wheel_rest_ += delta;
    const int units = -(wheel_rest_ / notch);
    wheel_rest_ %= notch;
    // Positive units move down. With a viewport 600 high, one notch moves 60 pixels; the scroll
    // bar itself stops at its ends.
    bar->setValue(bar->value() + units * (control_scroll_area->viewport()->height() / 10));
}

void ControlPanel::setup_projection_controls()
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
        // Entries are added in order from 0, so an index equals its axis number. Each rebuild
        // returns to the initial axes, whatever was chosen before.
        combo->setCurrentIndex(initial);
        // Together with the policy below, this sizes the drop-down for five characters instead of
        // for its longest entry.
        combo->setMinimumContentsLength(5);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        row_layout->addWidget(combo);
        layout->addWidget(row);
        // activated comes for a user's choice, even of the entry already shown, but not for
        // setCurrentIndex(), so building the row emits no projection_chosen.
        connect(combo, &QComboBox::activated, this, &ControlPanel::projection_chosen);
        return combo;
    };
    x_axis_var = axis_row(QStringLiteral("Ось X:"), 0);
    y_axis_var = axis_row(QStringLiteral("Ось Y:"), 1);
}

void ControlPanel::setup_histogram_controls()
{
    empty_frame(histogram_frame);
    // Cleared at once, so that the member does not point to the previous drop-down while the new
    // one is being built.
    hist_axis_var = nullptr;
    auto* layout = group_layout(histogram_frame);
    layout->addWidget(make_label(QStringLiteral("Ось для гистограммы координаты:"), small_font(), histogram_frame), 0,
                      Qt::AlignLeft);
    hist_axis_var = new QComboBox(histogram_frame);
    // The first entry added to an empty drop-down becomes current, so every rebuild starts at "x".
    hist_axis_var->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    hist_axis_var->setMinimumContentsLength(5);
    hist_axis_var->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(hist_axis_var, &QComboBox::activated, this, &ControlPanel::hist_axis_chosen);
    layout->addWidget(hist_axis_var, 0, Qt::AlignLeft);
}

void ControlPanel::take_out_group(QFrame* group)
{
    // The guessing frame is null until a game mode has been shown.
    if (!group) return;
    // This does nothing for a group outside the layout, so show_mode_groups() need not know which
    // ones are shown. The group stays a child of the content frame, and without hide() it would
    // remain visible at its old place.
    content_layout_->removeWidget(group);
    group->hide();
}

void ControlPanel::show_group(QFrame* group)
{
    // Inserts before the spacing item above the analysis button. With the button at index 40 and
    // its space at 39, the group takes 39 and the button moves to 41; the next group then goes in
    // at 40, below the first.
    content_layout_->insertWidget(content_layout_->indexOf(analysis_btn) - 1, group);
    group->show();
}

bool ControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // A drop-down or slider with the keyboard focus keeps the wheel; any other control passes
        // it on to the panel's scrolling, so that scrolling over it never changes it.
        auto* widget = qobject_cast<QWidget*>(watched);
        // A wheel turn over a label or button arrives here as well: those ignore it, and Qt passes
        // it up to the inner frame.
        const bool panel_itself = watched == scrollable_frame || watched == control_scroll_area->viewport();
        if (!panel_itself && widget && widget->hasFocus()) return false;
        scroll_by_wheel(*static_cast<QWheelEvent*>(event));
        // Consuming the event keeps an unfocused slider or drop-down from changing its value.
        return true;
    }
    // The vertical bar is always on, so its width is added to the frame's: 340 and 15 need 355.
    // The event is not consumed, and the frame still handles its own resize.
    if (watched == scrollable_frame && event->type() == QEvent::Resize) {
        // The column grows with its widest control; nothing is scrolled sideways.
        control_scroll_area->setMinimumWidth(scrollable_frame->width() +
                                             control_scroll_area->verticalScrollBar()->sizeHint().width());
    }
    return QObject::eventFilter(watched, event);
}

void ControlPanel::show_fast_forward_running(long long done, long long total)
{
    // Whether the menu is attached is itself the running state; there is no separate flag. The
    // first call switches the button over and later ones just move the bar. setMenu(nullptr)
    // detaches the menu without deleting it, so show_fast_forward_idle() can put it back.
    if (fast_forward_btn->menu()) {
        fast_forward_btn->setMenu(nullptr);
        fast_forward_btn->setText(QStringLiteral("⏹️"));
        fast_forward_progress->show();
    }
    // Multiplies before dividing, in long long: 2500 of 10000 gives 1000 * 2500 / 10000 = 250,
    // where dividing first would give 0. The clamp keeps a `done` beyond `total` at the full bar.
    fast_forward_progress->setValue(int(fast_forward_progress->maximum() * std::clamp(done, 0LL, total) / total));
}

void ControlPanel::show_fast_forward_idle()
{
    fast_forward_progress->hide();
    // Already idle, the button is left as it is, so a repeated call changes nothing.
    if (!fast_forward_btn->menu()) {
        fast_forward_btn->setText(QStringLiteral("⏩"));
        fast_forward_btn->setMenu(fast_forward_menu);
    }
}

bool ControlPanel::shows_fast_forward_running() const { return !fast_forward_btn->menu(); }

void ControlPanel::show_lesson(const Lesson& lesson)
{
    // Rounds because a product can fall just short of a whole number: 1.005 * 1000 is slightly
    // below 1005, and truncation would lose a position. A value outside the slider's range is
    // clamped, so a dt of 2.0 would stand at 1000 and read back as 1.0.
    dt_var->setValue(int(std::lround(lesson.dt * dt_scale)));
    speed_var->setValue(int(std::lround(lesson.animation_speed * speed_scale)));
    bin_var->setValue(lesson.bins * bin_scale);
    const auto free = [&lesson](LessonField field) { return !lesson.locked.contains(field); };
    // Each control is set either way, so a lock left by the lesson shown before is lifted.
    // Disabling stops the user but not setValue(), so a locked slider still takes the next
    // lesson's value. The mode itself is not selected here.
    mode_var->setEnabled(free(LessonField::MODE));
    dt_var->setEnabled(free(LessonField::DT));
    speed_var->setEnabled(free(LessonField::ANIMATION_SPEED));
    bin_var->setEnabled(free(LessonField::BINS));
}

void ControlPanel::read_lesson(Lesson& lesson) const
{
    // Writes three fields and leaves the rest of `lesson` as the caller gave it. The cast comes
    // before the division, which in integers would turn 100 / 1000 into 0.
    lesson.dt = double(dt_var->value()) / dt_scale;
    lesson.animation_speed = double(speed_var->value()) / speed_scale;
    // Integer division drops the part of a bin: position 2570 gives 25.
    lesson.bins = bin_var->value() / bin_scale;
}
