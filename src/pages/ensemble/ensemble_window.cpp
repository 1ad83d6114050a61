// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/ensemble/ensemble_window.h"

#include "charts/analysis/analysis_chart.h"
#include "charts/ensemble/ensemble_msd_chart.h"
#include "charts/ensemble/ensemble_paths_chart.h"
#include "charts/ensemble/first_passage_chart.h"
#include "charts/ensemble/x_histogram_chart.h"
#include "charts/kit/chart_style.h"
#include "pages/ensemble/conditions_group.h"
#include "pages/ensemble/ensemble_controls.h"
#include "pages/ensemble/ensemble_exports.h"
#include "pages/ensemble/time_average_view.h"
#include "pages/lesson_files.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "ui/window_geometry.h"
#include "walk/ensemble/msd_series.h"
#include "walk/ensemble/prediction.h"
#include "walk/ensemble/result_text.h"
#include "walk/files/ensemble_tables.h"
#include "walk/text/number_format.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs an ensemble calculation from the chosen settings and shows it while it grows. toggle_run
// checks the conditions, the prediction and the seed, then replaces the shown settings, the theory
// and the statistics together and starts the run. A timer calls poll every 100 ms, which fetches
// newer statistics and redraws; finish_run, reached from poll or from a stop, takes the last copy
// and frees the controls. The charts draw from statistics_, theory_ and shown_settings_, which
// must describe the same run. While answer_hidden_ is set, the theory is not drawn and saving is
// refused, until reveal_answer.
constexpr int redraw_interval_ms = 100;

}  // namespace

// Builds the widgets, then connects them, then fills in the first state. That last step needs
// every chart to exist, since redraw updates them, and it shows the base settings with empty
// statistics until a run starts.
EnsembleWindow::EnsembleWindow(QWidget* parent, EnsembleSettings base)
    : QWidget(parent, Qt::Window), base_(std::move(base)), timer_(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ансамбль частиц: ") + to_qstring(display_name(base_.mode)));
    resize(by_tier(QSize(1600, 1000), QSize(1400, 900), QSize(1200, 700)));
    keep_window_geometry(this, QStringLiteral("ensemble"));
    setFont(small_font());

    auto* layout = new QVBoxLayout(this);
    controls_ = new EnsembleControls(base_.dt, this);
    layout->addWidget(controls_);
    conditions_ = new ConditionsGroup(this);
    layout->addWidget(conditions_);
    set_predict_first(false);

    const double dpi = by_tier(96.0, 84.0, 72.0);
    msd_fig_ = new ChartFigure(dpi, this);
    displacement_fig_ = new ChartFigure(dpi, this);
    paths_fig_ = new ChartFigure(dpi, this);
    time_averages_ = new TimeAverageView(dpi, statistics_, shown_settings_, this);
    first_passage_fig_ = new ChartFigure(dpi, this);
    first_passage_chart_ = std::make_unique<FirstPassageChart>(first_passage_fig_);
    first_passage_fig_->setVisible(false);
    msd_chart_ = std::make_unique<EnsembleMsdChart>(msd_fig_);
    x_histogram_chart_ = std::make_unique<XHistogramChart>(displacement_fig_);
    paths_chart_ = std::make_unique<EnsemblePathsChart>(paths_fig_);

    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    grid->addWidget(msd_fig_, 0, 0);
    grid->addWidget(time_averages_->figure(), 1, 0);
    // Same cell as the time averages: show_condition_widgets leaves one of the two visible, by
    // whether the run has an absorbing sphere.
    grid->addWidget(first_passage_fig_, 1, 0);
    grid->addWidget(displacement_fig_, 0, 1);
    grid->addWidget(paths_fig_, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    auto* below_msd = new QVBoxLayout;
    log_axes_check_ = new QCheckBox(QStringLiteral("Логарифмические оси"), this);
    result_box_ = new QLabel(this);
    result_box_->setFrameShape(QFrame::StyledPanel);
    result_box_->setContentsMargins(8, 4, 8, 4);
    result_box_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_box_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    drift_corrected_check_ = new QCheckBox(QStringLiteral("Без сноса: ⟨|r − u·t·eₓ|²⟩"), this);
    drift_corrected_check_->setToolTip(
        QStringLiteral("Вычесть из смещения снос u·t вдоль x: остаётся случайная часть,\n"
                       "её средний квадрат растёт как без сноса"));
    drift_corrected_check_->setVisible(false);
    auto* axes_row = new QHBoxLayout;
    axes_row->addWidget(log_axes_check_);
    axes_row->addWidget(drift_corrected_check_);
    axes_row->addStretch(1);
    below_msd->addLayout(axes_row);
    below_msd->addWidget(result_box_);
    grid->addLayout(below_msd, 2, 0);

    auto* step_row = new QHBoxLayout;
    step_label_ = new QLabel(this);
    step_var_ = new QSlider(Qt::Horizontal, this);
    step_var_->setRange(0, 0);
    step_row->addWidget(new QLabel(QStringLiteral("Шаг:"), this));
    step_row->addWidget(step_var_, 1);
    step_row->addWidget(step_label_);
    auto* below_paths = new QVBoxLayout;
    below_paths->addLayout(step_row);
    below_paths->addLayout(time_averages_->make_lag_row());
    below_paths->addWidget(time_averages_->eb_label());
    below_paths->addStretch(1);
    grid->addLayout(below_paths, 2, 1);

    connect(button(Button::RUN), &QPushButton::clicked, this, &EnsembleWindow::toggle_run);
    connect(button(Button::SAVE), &QPushButton::clicked, this, &EnsembleWindow::save_table);
    connect(controls_, &EnsembleControls::predict_first_toggled, this, &EnsembleWindow::set_predict_first);
    connect(button(Button::REVEAL), &QPushButton::clicked, this, &EnsembleWindow::reveal_answer);
    connect(button(Button::SAVE_LESSON), &QPushButton::clicked, this, &EnsembleWindow::save_lesson);
    connect(log_axes_check_, &QCheckBox::toggled, this, &EnsembleWindow::redraw);
    connect(drift_corrected_check_, &QCheckBox::toggled, this, &EnsembleWindow::redraw);
    // Passing the current state back changes no switch but renames the prediction's label, since
    // the conditions decide which quantity is to be predicted.
    connect(conditions_, &ConditionsGroup::changed, this, [this] { set_predict_first(predict_first()); });
    connect(step_var_, &QSlider::valueChanged, this, &EnsembleWindow::redraw_step);
    connect(timer_, &QTimer::timeout, this, &EnsembleWindow::poll);
    // enable_choices dereferences exports_, so it must exist before anything can call that.
    exports_ = std::make_unique<EnsembleExports>(*this);
    exports_->install_menus(msd_fig_, displacement_fig_, paths_fig_, time_averages_->figure(), first_passage_fig_);
    // The plane keeps equal scales at any size.
    paths_fig_->after_resize = [this] { paths_chart_->update(statistics_, chosen_step()); };

    shown_settings_ = base_;
    theory_ = std::make_unique<EnsembleTheory>(base_);
    statistics_ = empty_statistics(base_);
    time_averages_->fill_lags();
    redraw();
}

// No one has to delete the result: it goes when it is closed, or with its parent if that goes
// first. A kept pointer is dead after either.
QWidget* EnsembleWindow::open(QWidget* parent, EnsembleSettings base)
{
    auto* window = new EnsembleWindow(parent, std::move(base));
    window->show();
    return window;
}

EnsembleWindow::~EnsembleWindow()
{
    // The figure is a child widget, deleted by the base class after this class's own members are
    // gone; a resize in between would otherwise call into a destroyed paths_chart_.
    paths_fig_->after_resize = nullptr;
    run_.reset();  // stops the workers and waits for them
}

// The one button both starts and stops. A start first passes its checks, and each can return
// before the settings, theory and statistics are touched, so a refused start leaves the last
// result on the screen.
void EnsembleWindow::toggle_run()
{
    if (run_) {
        run_->stop();
        // Stopping keeps whatever the run has gathered: finish_run shows the partial statistics in
        // the same way as a full result.
        finish_run();
        return;
    }
    const EnsembleConditions conditions = conditions_->conditions();
    if (const std::optional<std::string> why = check_conditions(conditions)) {
        conditions_->set_expanded(true);
        show_message(this, MessageKind::WARNING, QStringLiteral("Условия"), QString::fromStdString(*why));
        return;
    }
    std::optional<double> prediction;
    if (controls_->predict_first()) {
        const Headline::Kind kind = headline_kind(conditions);
        prediction = parse_prediction(controls_->prediction_text().toStdString(), headline_signed(kind));
        if (!prediction) {
            show_message(this, MessageKind::WARNING, QStringLiteral("Сначала прогноз"),
                         QStringLiteral("Запишите прогноз %1 в поле «Прогноз %1:» — %2, "
                                        "например 0,05. Без прогноза расчёт не начнётся.")
                             .arg(prediction_name(), headline_signed(kind) ? QStringLiteral("число")
                                                                           : QStringLiteral("неотрицательное число")));
            controls_->focus_prediction();
            return;
        }
    }
    const std::optional<std::uint64_t> seed = controls_->entered_seed();
    if (!seed) return;
    EnsembleSettings settings = base_;
    settings.walkers = controls_->walkers();
    settings.steps = controls_->steps();
    settings.seed = *seed;
    settings.conditions = conditions;
    // Compared before statistics_ is replaced; afterwards the two would come from the same
    // settings. With an equal step count the lags are not refilled.
    const bool same_length = settings.steps == statistics_.steps();
    shown_settings_ = settings;
    theory_ = std::make_unique<EnsembleTheory>(settings);
    statistics_ = empty_statistics(settings);
    if (!same_length) time_averages_->fill_lags();
    show_condition_widgets();
    run_ = std::make_unique<EnsembleRun>(settings);
    controls_->show_running(true);
    prediction_ = prediction;
    // Set before enable_choices and redraw, which both read it.
    answer_hidden_ = prediction.has_value();
    msd_chart_->set_theory_shown(!answer_hidden_);
    enable_choices(false);
    controls_->enable_save(false);
    controls_->start_progress(int(settings.walkers));
    {
        // Each change would emit valueChanged and redraw the step's charts; the full redraw below
        // does it once. For 1000 steps the slider runs from 0 to 999 and starts at the last step.
        const QSignalBlocker block(step_var_);
        step_var_->setRange(0, settings.steps - 1);
        step_var_->setValue(settings.steps - 1);
    }
    redraw();
    timer_->start(redraw_interval_ms);
}

void EnsembleWindow::poll()
{
    if (!run_) return;
    const bool done = run_->finished();
    // Into the same storage, and only when more walkers are done: a copy of 10^4 steps' sums and
    // histograms is megabytes.
    const bool grew = run_->snapshot_if_newer(statistics_);
    controls_->set_progress(int(statistics_.walkers()));
    if (done) finish_run();
    else if (grew) redraw();
}

// Serves a run that ended by itself and a stopped one alike. The timer stops first, then wait lets
// the run end so that the snapshot is the final one, and run_ is cleared before the controls are
// freed. The signal comes last, when the controls and the charts already show the result.
void EnsembleWindow::finish_run()
{
    timer_->stop();
    if (run_) {
        run_->wait();
        statistics_ = run_->snapshot();
        run_.reset();
    }
    controls_->set_progress(int(statistics_.walkers()));
    controls_->show_running(false);
    enable_choices(true);
    redraw();
    emit run_finished();
}

// Combines the run's state with the lesson's locks and the hidden answer. After a finished run
// whose answer is still hidden, `on` is true and the walkers are above 0, yet the save button
// stays off until the reveal calls this again.
void EnsembleWindow::enable_choices(bool on)
{
    conditions_->setEnabled(on && !locked_.contains(LessonField::CONDITIONS));
    // The table holds the exact expectation: not before the reveal.
    controls_->enable_choices(on, locked_, answer_hidden_, statistics_.walkers() > 0 && exports_->refusal().isEmpty());
}

void EnsembleWindow::set_predict_first(bool on)
{
    if (controls_->predict_first() != on) {
        controls_->check_predict_first(on);  // comes back here through the signal
        return;
    }
    controls_->show_prediction_row(on, prediction_name());
    // The row just hidden holds the reveal button, so a hidden answer is shown at once instead of
    // being left out of reach.
    if (!on && answer_hidden_) reveal_answer();
}

bool EnsembleWindow::predict_first() const { return controls_->predict_first(); }

void EnsembleWindow::set_prediction_text(const QString& text) { controls_->set_prediction_text(text); }

void EnsembleWindow::reveal_answer()
{
    if (!answer_hidden_) return;
    answer_hidden_ = false;
    msd_chart_->set_theory_shown(true);
    // A reveal in mid-run must not free the choices, so they follow run_; prediction_ is kept for
    // the result's text.
    enable_choices(!run_);
    redraw();
}

// Fills the controls without starting anything; the values count from the next run. The setters
// work on disabled widgets too, so an earlier lesson's locks do not get in the way, and the new
// locks are applied at the end.
void EnsembleWindow::apply_lesson(const Lesson& lesson)
{
    set_walkers(lesson.walkers);
    set_steps(lesson.steps);
    set_seed_text(QString::number(lesson.seed));
    set_predict_first(lesson.predict_first);
    set_conditions(lesson.conditions);
    locked_ = lesson.locked;
    enable_choices(!run_);
}

void EnsembleWindow::set_lesson_setup(Lesson page_setup)
{
    lesson_saving_ = true;
    page_setup_ = std::move(page_setup);
    button(Button::SAVE_LESSON)->setVisible(true);
}

void EnsembleWindow::save_lesson()
{
    if (!lesson_saving_) return;
    // Checked before the form opens, so a bad seed does not cost the user a filled-in title and
    // question.
    const std::optional<std::uint64_t> seed = controls_->entered_seed();
    if (!seed) return;
    const std::optional<FormAnswer> answer =
        ask_form(this, {QStringLiteral("Сохранить как задание"), QStringLiteral("Название:"),
                        QStringLiteral("Вопрос для учеников:"), QStringLiteral("Запретить ученикам менять настройки")});
    if (!answer) return;
    // Starts from the page's setup and overwrites only what the form and this window supply.
    Lesson lesson = page_setup_;
    lesson.title = answer->line.trimmed().toStdString();
    lesson.question = answer->text.trimmed().toStdString();
    lesson.walkers = controls_->walkers();
    lesson.steps = controls_->steps();
    lesson.seed = *seed;
    lesson.predict_first = controls_->predict_first();
    lesson.conditions = conditions_->conditions();
    // Locks every field by number, from 0 to lesson_field_count - 1, so the enumeration must have
    // no gaps.
    if (answer->checked)
        for (int field = 0; field < lesson_field_count; ++field) lesson.locked.insert(LessonField(field));
    save_lesson_as(this, lesson);
}

void EnsembleWindow::new_seed() { controls_->new_seed(); }

void EnsembleWindow::save_table() { exports_->save_table(); }

void EnsembleWindow::set_walkers(std::uint64_t walkers) { controls_->set_walkers(walkers); }

void EnsembleWindow::set_steps(int steps) { controls_->set_steps(steps); }

void EnsembleWindow::set_seed_text(const QString& text) { controls_->set_seed_text(text); }

QString EnsembleWindow::seed_text() const { return controls_->seed_text(); }

void EnsembleWindow::set_log_axes(bool on) { log_axes_check_->setChecked(on); }

void EnsembleWindow::set_conditions(const EnsembleConditions& conditions) { conditions_->set_conditions(conditions); }

void EnsembleWindow::set_drift_corrected(bool on) { drift_corrected_check_->setChecked(on); }

// Follows the controls, not the run on the screen, since the prediction is for the next run.
QString EnsembleWindow::prediction_name() const
{
    return QString::fromStdString(headline_name(headline_kind(conditions_->conditions())));
}

// Reads the settings of the shown run, so editing the conditions leaves the charts as they are
// until a new run starts.
void EnsembleWindow::show_condition_widgets()
{
    const EnsembleConditions& c = shown_settings_.conditions;
    drift_corrected_check_->setVisible(c.has_drift());
    first_passage_fig_->setVisible(c.has_absorbing_sphere());
    time_averages_->figure()->setVisible(!c.has_absorbing_sphere());
}

void EnsembleWindow::set_chosen_step(int step) { step_var_->setValue(step); }

QString EnsembleWindow::walkers_text() const { return controls_->walkers_text(); }

QString EnsembleWindow::steps_text() const { return controls_->steps_text(); }

QString EnsembleWindow::dt_text() const { return controls_->dt_text(); }

int EnsembleWindow::progress_value() const { return controls_->progress(); }

bool EnsembleWindow::can_save() const { return button(Button::SAVE)->isEnabled(); }

QPushButton* EnsembleWindow::button(Button which) const
{
    // Converted by number: the same number must stand for the same button in both places.
    return controls_->button(EnsembleControls::Button(int(which)));
}

// The slider can be ahead of the data for a moment: when a run of 1000 steps is followed by one of
// 100, statistics_ is replaced before the slider's range, and 999 is cut to 99.
int EnsembleWindow::chosen_step() const { return std::min(step_var_->value(), statistics_.steps() - 1); }

QString EnsembleWindow::result_text() const
{
    return QString::fromStdString(
        ensemble_result_text(*theory_, statistics_, {prediction_, answer_hidden_, log_axes_check_->isChecked()}));
}

void EnsembleWindow::redraw()
{
    const bool log_axes = log_axes_check_->isChecked();
    msd_chart_->update(ensemble_msd_series(statistics_, *theory_,
                                           {log_axes, drift_corrected_check_->isChecked(), !answer_hidden_}),
                       log_axes);
    if (shown_settings_.conditions.has_absorbing_sphere())
        first_passage_chart_->update(statistics_, theory_.get(), !answer_hidden_);
    result_box_->setText(result_text());
    redraw_step();
    time_averages_->update(*theory_, !answer_hidden_);
}

// Describes the run on the screen even after the controls have been changed, so a saved table
// carries the settings that produced it.
std::string EnsembleWindow::settings_text() const { return ensemble_settings_text(shown_settings_); }

void EnsembleWindow::set_eb_lag(std::size_t lag) { time_averages_->set_lag(lag); }

std::size_t EnsembleWindow::eb_lag() const { return time_averages_->lag(); }

QString EnsembleWindow::eb_text() const { return time_averages_->eb_text(); }

const KeptTimeAverages& EnsembleWindow::kept_time_averages() const { return time_averages_->kept(); }

AnalysisChart* EnsembleWindow::time_average_chart() const { return time_averages_->chart(); }

// Kept apart from redraw so that moving the slider updates only the label and the two charts that
// depend on the step. The index counts from 0 and the label from 1: k = 999 reads as 1000.
void EnsembleWindow::redraw_step()
{
    const int k = chosen_step();
    step_label_->setText(
        QStringLiteral("%1 (t = %2 с)").arg(k + 1).arg(to_qstring(format_fixed(statistics_.time(k), 2))));
    x_histogram_chart_->update(statistics_, k, shown_settings_.conditions.any());
    paths_chart_->update(statistics_, k);
}
