#include "pages/ensemble/ensemble_window.h"

#include "charts/analysis/analysis_chart.h"
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "charts/ensemble/x_histogram_chart.h"
#include "charts/ensemble/ensemble_msd_chart.h"
#include "charts/ensemble/ensemble_paths_chart.h"
#include "charts/ensemble/first_passage_chart.h"
#include "pages/ensemble/conditions_group.h"
#include "pages/lesson_files.h"
#include "ui/fonts.h"
#include "ui/panel_widgets.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/window_geometry.h"
#include "ui/streamed_file.h"
#include "walk/files/byte_sink.h"
#include "ui/text.h"
#include "walk/files/analysis_tables.h"
#include "walk/files/csv_writer.h"
#include "walk/files/ensemble_tables.h"
#include "walk/files/number_format.h"
#include "walk/ensemble/prediction.h"
#include "walk/laws/speed_moments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr int redraw_interval_ms = 100;

QString fixed(double value, int decimals) { return to_qstring(format_fixed(value, decimals)); }

// `digits` significant digits (at least the units).
QString significant(double value, int digits)
{
    const double size = value != 0.0 && std::isfinite(value) ? std::floor(std::log10(std::fabs(value))) : 0.0;
    return to_qstring(format_fixed(value, std::clamp(digits - 1 - int(size), 0, 12)));
}

// A whole number of steps of `dt` in seconds, with dt's decimals and without the product's noise.
QString seconds(double time, double dt) { return to_qstring(format_decimal(time, fixed_decimals(dt))); }

QComboBox* make_choice(const std::initializer_list<std::pair<const char*, int>>& entries, int current, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const auto& [text, value] : entries) combo->addItem(QString::fromUtf8(text), value);
    combo->setCurrentIndex(combo->findData(current));
    return combo;
}

// Makes `value` the list's choice, adding it (as its number) when the list lacks it.
void choose_value(QComboBox* combo, int value)
{
    if (combo->findData(value) < 0) combo->addItem(QString::number(value), value);
    combo->setCurrentIndex(combo->findData(value));
}

// Wide enough for any seed: 20 digits of the widest digit, with the field's frame and margins.
void fit_seed_width(QLineEdit* entry)
{
    const QFontMetrics metrics = entry->fontMetrics();
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QString(20, QLatin1Char(digit))));
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QMargins text = entry->textMargins();
    // QLineEdit keeps 2 px of its own on either side of the text.
    const QSize contents(widest + 4 + text.left() + text.right() + 2, metrics.height());
    entry->setMinimumWidth(entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, entry).width());
}

std::uint64_t fresh_seed()
{
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

}  // namespace

EnsembleWindow::EnsembleWindow(QWidget* parent, EnsembleSettings base)
    : QWidget(parent, Qt::Window), base_(std::move(base)), timer_(new QTimer(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Ансамбль частиц: ") + to_qstring(display_name(base_.mode)));
    resize(by_tier(QSize(1600, 1000), QSize(1400, 900), QSize(1200, 700)));
    keep_window_geometry(this, QStringLiteral("ensemble"));
    setFont(small_font());

    auto* layout = new QVBoxLayout(this);
    auto* controls = new QHBoxLayout;
    layout->addLayout(controls);
    walkers_var_ = make_choice({{"100", 100}, {"1 000", 1000}, {"10 000", 10000}, {"100 000", 100000}}, 1000, this);
    steps_var_ = make_choice({{"100", 100}, {"1 000", 1000}, {"10 000", 10000}}, 1000, this);
    dt_label_ = new QLabel(QStringLiteral("dt = %1 с").arg(fixed(base_.dt, 2)), this);
    seed_entry_ = new QLineEdit(QString::number(fresh_seed()), this);
    fit_seed_width(seed_entry_);
    seed_btn_ = new QPushButton(QStringLiteral("🎲"), this);
    seed_btn_->setToolTip(QStringLiteral("Новое зерно"));
    run_btn_ = make_button(QStringLiteral("▶️ Рассчитать"), this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    save_btn_ = make_button(QStringLiteral("Сохранить таблицу…"), this);
    save_btn_->setEnabled(false);
    controls->addWidget(new QLabel(QStringLiteral("Частиц:"), this));
    controls->addWidget(walkers_var_);
    controls->addSpacing(10);
    controls->addWidget(new QLabel(QStringLiteral("Шагов:"), this));
    controls->addWidget(steps_var_);
    controls->addSpacing(10);
    controls->addWidget(dt_label_);
    controls->addSpacing(10);
    controls->addWidget(new QLabel(QStringLiteral("Зерно:"), this));
    controls->addWidget(seed_entry_);
    controls->addWidget(seed_btn_);
    controls->addSpacing(10);
    controls->addWidget(run_btn_);
    controls->addWidget(progress_, 1);
    controls->addWidget(save_btn_);

    // Predict first: the switch, the field for D and the reveal, on a row of their own.
    auto* predict_row = new QHBoxLayout;
    layout->addLayout(predict_row);
    predict_check_ = new QCheckBox(QStringLiteral("Сначала прогноз"), this);
    predict_check_->setToolTip(QStringLiteral("Запишите свой прогноз D до расчёта: точная линия, точное и "
                                              "измеренное D будут скрыты до «Показать ответ»"));
    prediction_label_ = new QLabel(QStringLiteral("Прогноз D:"), this);
    prediction_entry_ = new QLineEdit(this);
    prediction_entry_->setPlaceholderText(QStringLiteral("например, 0,05"));
    reveal_btn_ = make_button(QStringLiteral("Показать ответ"), this);
    predict_row->addWidget(predict_check_);
    predict_row->addSpacing(10);
    predict_row->addWidget(prediction_label_);
    predict_row->addWidget(prediction_entry_);
    predict_row->addWidget(reveal_btn_);
    predict_row->addStretch(1);
    save_lesson_btn_ = make_button(QStringLiteral("💾 Сохранить как задание…"), this);
    save_lesson_btn_->setVisible(false);
    predict_row->addWidget(save_lesson_btn_);
    conditions_ = new ConditionsGroup(this);
    layout->addWidget(conditions_);
    set_predict_first(false);

    const double dpi = by_tier(96.0, 84.0, 72.0);
    msd_fig_ = new ChartFigure(dpi, this);
    displacement_fig_ = new ChartFigure(dpi, this);
    paths_fig_ = new ChartFigure(dpi, this);
    time_average_fig_ = new ChartFigure(dpi, this);
    first_passage_fig_ = new ChartFigure(dpi, this);
    first_passage_chart_ = std::make_unique<FirstPassageChart>(first_passage_fig_);
    first_passage_fig_->setVisible(false);
    msd_chart_ = std::make_unique<EnsembleMsdChart>(msd_fig_);
    x_histogram_chart_ = std::make_unique<XHistogramChart>(displacement_fig_);
    paths_chart_ = std::make_unique<EnsemblePathsChart>(paths_fig_);
    {
        // The walkers thin and translucent, so that their spread reads as a band around the mean.
        const QColor walker(31, 119, 180, 70), mean(31, 119, 180), ensemble(44, 160, 44), exact(214, 39, 40);
        std::vector<SeriesStyle> series;
        for (int w = 0; w < EnsembleStatistics::kept_paths; ++w)
            series.push_back({w == 0 ? QStringLiteral("δ²(τ) отдельных частиц") : QString(), walker, 0.8});
        series.push_back({QStringLiteral("Среднее δ² по частицам"), mean, 2.0, Qt::SolidLine, true});
        series.push_back({QStringLiteral("⟨r²(t)⟩ по ансамблю"), ensemble, 1.5, Qt::SolidLine, false});
        series.push_back({QStringLiteral("Точно: ⟨v²⟩·dt·τ"), exact, 1.5, Qt::DashLine, false});
        time_average_chart_ = std::make_unique<AnalysisChart>(time_average_fig_, QStringLiteral("Усреднение по времени"),
                                                              QStringLiteral("τ, с"), QStringLiteral("δ², ⟨r²⟩"), true,
                                                              true, series);
    }

    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    grid->addWidget(msd_fig_, 0, 0);
    grid->addWidget(time_average_fig_, 1, 0);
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
    drift_corrected_check_->setToolTip(QStringLiteral("Вычесть из смещения снос u·t вдоль x: остаётся случайная часть,\n"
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
    auto* eb_row = new QHBoxLayout;
    eb_lag_var_ = new QComboBox(this);
    eb_row->addWidget(new QLabel(QStringLiteral("Сдвиг τ для EB:"), this));
    eb_row->addWidget(eb_lag_var_);
    eb_row->addStretch(1);
    eb_label_ = new QLabel(this);
    eb_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    eb_label_->setToolTip(QStringLiteral(
        "EB = Var(δ²) / ⟨δ²⟩² по δ²(τ) сохранённых частиц (их не больше %1, по ним и считается: оценка шумная).\n"
        "Стандартная ошибка ≈ EB·√(2/(n−1)), как у выборочной дисперсии n нормальных величин.\n"
        "Броуновское значение — точное для гауссовых шагов, при 1 ≪ τ ≪ T оно равно 4τ/(3dT): "
        "d координат независимы и каждая делит его на d. Шаги модели не гауссовы, поправка порядка 1/τ.\n"
        "EB → 0 с ростом T: среднее по времени одной траектории совпадает со средним по ансамблю (эргодичность).")
                              .arg(EnsembleStatistics::kept_paths));
    auto* below_paths = new QVBoxLayout;
    below_paths->addLayout(step_row);
    below_paths->addLayout(eb_row);
    below_paths->addWidget(eb_label_);
    below_paths->addStretch(1);
    grid->addLayout(below_paths, 2, 1);

    connect(run_btn_, &QPushButton::clicked, this, &EnsembleWindow::toggle_run);
    connect(seed_btn_, &QPushButton::clicked, this, &EnsembleWindow::new_seed);
    connect(save_btn_, &QPushButton::clicked, this, &EnsembleWindow::save_table);
    connect(predict_check_, &QCheckBox::toggled, this, &EnsembleWindow::set_predict_first);
    connect(reveal_btn_, &QPushButton::clicked, this, &EnsembleWindow::reveal_answer);
    connect(save_lesson_btn_, &QPushButton::clicked, this, &EnsembleWindow::save_lesson);
    connect(log_axes_check_, &QCheckBox::toggled, this, &EnsembleWindow::redraw);
    connect(drift_corrected_check_, &QCheckBox::toggled, this, &EnsembleWindow::redraw);
    connect(conditions_, &ConditionsGroup::changed, this, [this] { set_predict_first(predict_first()); });
    connect(step_var_, &QSlider::valueChanged, this, &EnsembleWindow::redraw_step);
    connect(eb_lag_var_, &QComboBox::currentIndexChanged, this, [this] { eb_label_->setText(eb_text()); });
    connect(timer_, &QTimer::timeout, this, &EnsembleWindow::poll);
    // Every chart has the charts' menu: its picture and, as CSV, what it shows now, after a line of
    // the run's settings and seed, from which the same numbers can be computed again; the saved
    // pictures carry the same line as their description.
    install_chart_menu(msd_fig_, {QStringLiteral("Средний квадрат смещения"), [this](CsvWriter& csv) {
                                      csv.comment(settings_text());
                                      write_ensemble_table(statistics_, *theory_, csv);
                                  }, [this] { return settings_text(); }});
    install_chart_menu(displacement_fig_, {QStringLiteral("Распределение смещения"), [this](CsvWriter& csv) {
                                               csv.comment(settings_text());
                                               write_displacement_table(statistics_, chosen_step(), csv,
                                                                        shown_settings_.conditions.any());
                                           }, [this] { return settings_text(); }});
    install_chart_menu(paths_fig_, {QStringLiteral("Траектории"), [this](CsvWriter& csv) {
                                        csv.comment(settings_text());
                                        write_paths_table(statistics_, csv);
                                    }, [this] { return settings_text(); }});
    install_chart_menu(time_average_fig_, {QStringLiteral("Усреднение по времени"), [this](CsvWriter& csv) {
                                               write_ensemble_time_average_table(statistics_, kept_.lags, kept_.walker_msd,
                                                                                 settings_text(), csv, theory_.get());
                                           }, [this] { return settings_text(); }});
    install_chart_menu(first_passage_fig_, {QStringLiteral("Первый выход"), [this](CsvWriter& csv) {
                                                csv.comment(settings_text());
                                                write_first_passage_table(statistics_, *theory_, csv);
                                            }, [this] { return settings_text(); }});
    // The plane keeps equal scales at any size.
    paths_fig_->after_resize = [this] { paths_chart_->update(statistics_, chosen_step()); };

    shown_settings_ = base_;
    theory_ = std::make_unique<EnsembleTheory>(base_);
    statistics_ = empty_statistics(base_);
    fill_eb_lags();
    redraw();
}

QWidget* EnsembleWindow::open(QWidget* parent, EnsembleSettings base)
{
    auto* window = new EnsembleWindow(parent, std::move(base));
    window->show();
    return window;
}

EnsembleWindow::~EnsembleWindow()
{
    paths_fig_->after_resize = nullptr;
    run_.reset();  // stops the workers and waits for them
}

void EnsembleWindow::toggle_run()
{
    if (run_) {
        run_->stop();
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
    if (predict_check_->isChecked()) {
        const Headline::Kind kind = headline_kind(conditions);
        prediction = parse_prediction(prediction_entry_->text().toStdString(), headline_signed(kind));
        if (!prediction) {
            show_message(this, MessageKind::WARNING, QStringLiteral("Сначала прогноз"),
                         QStringLiteral("Запишите прогноз %1 в поле «Прогноз %1:» — %2, "
                                        "например 0,05. Без прогноза расчёт не начнётся.")
                             .arg(prediction_name(), headline_signed(kind) ? QStringLiteral("число")
                                                                           : QStringLiteral("неотрицательное число")));
            prediction_entry_->setFocus();
            return;
        }
    }
    const std::optional<std::uint64_t> seed = entered_seed();
    if (!seed) return;
    EnsembleSettings settings = base_;
    settings.walkers = std::uint64_t(walkers_var_->currentData().toInt());
    settings.steps = steps_var_->currentData().toInt();
    settings.seed = *seed;
    settings.conditions = conditions;
    const bool same_length = settings.steps == statistics_.steps();
    shown_settings_ = settings;
    theory_ = std::make_unique<EnsembleTheory>(settings);
    statistics_ = empty_statistics(settings);
    if (!same_length) fill_eb_lags();
    show_condition_widgets();
    run_ = std::make_unique<EnsembleRun>(settings);
    run_btn_->setText(QStringLiteral("⏹️ Стоп"));
    prediction_ = prediction;
    answer_hidden_ = prediction.has_value();
    msd_chart_->set_theory_shown(!answer_hidden_);
    enable_choices(false);
    save_btn_->setEnabled(false);
    progress_->setRange(0, int(settings.walkers));
    progress_->setValue(0);
    {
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
    progress_->setValue(int(statistics_.walkers()));
    if (done)
        finish_run();
    else if (grew)
        redraw();
}

void EnsembleWindow::finish_run()
{
    timer_->stop();
    if (run_) {
        run_->wait();
        statistics_ = run_->snapshot();
        run_.reset();
    }
    progress_->setValue(int(statistics_.walkers()));
    run_btn_->setText(QStringLiteral("▶️ Рассчитать"));
    enable_choices(true);
    redraw();
    emit run_finished();
}

void EnsembleWindow::enable_choices(bool on)
{
    const auto free = [&](LessonField field) { return on && !locked_.contains(field); };
    walkers_var_->setEnabled(free(LessonField::WALKERS));
    steps_var_->setEnabled(free(LessonField::STEPS));
    seed_entry_->setEnabled(free(LessonField::SEED));
    seed_btn_->setEnabled(free(LessonField::SEED));
    conditions_->setEnabled(free(LessonField::CONDITIONS));
    predict_check_->setEnabled(free(LessonField::PREDICT_FIRST) && !answer_hidden_);
    prediction_entry_->setEnabled(on && !answer_hidden_);
    // The answer can be revealed during the run as well as after it.
    reveal_btn_->setEnabled(answer_hidden_);
    // The table holds the exact expectation: not before the reveal.
    save_btn_->setEnabled(on && statistics_.walkers() > 0 && !answer_hidden_);
}

void EnsembleWindow::set_predict_first(bool on)
{
    if (predict_check_->isChecked() != on) {
        predict_check_->setChecked(on);  // comes back here through the signal
        return;
    }
    prediction_label_->setText(QStringLiteral("Прогноз %1:").arg(prediction_name()));
    prediction_label_->setVisible(on);
    prediction_entry_->setVisible(on);
    reveal_btn_->setVisible(on);
    if (!on && answer_hidden_) reveal_answer();
}

bool EnsembleWindow::predict_first() const { return predict_check_->isChecked(); }

void EnsembleWindow::set_prediction_text(const QString& text) { prediction_entry_->setText(text); }

void EnsembleWindow::reveal_answer()
{
    if (!answer_hidden_) return;
    answer_hidden_ = false;
    msd_chart_->set_theory_shown(true);
    enable_choices(!run_);
    redraw();
}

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

std::optional<std::uint64_t> EnsembleWindow::entered_seed()
{
    bool ok = false;
    const std::uint64_t seed = seed_entry_->text().trimmed().toULongLong(&ok);
    if (ok) return seed;
    show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка"),
                 QStringLiteral("Зерно должно быть целым числом от 0 до 18446744073709551615"));
    return std::nullopt;
}

void EnsembleWindow::set_lesson_setup(Lesson page_setup)
{
    lesson_saving_ = true;
    page_setup_ = std::move(page_setup);
    save_lesson_btn_->setVisible(true);
}

void EnsembleWindow::save_lesson()
{
    if (!lesson_saving_) return;
    const std::optional<std::uint64_t> seed = entered_seed();
    if (!seed) return;
    const std::optional<FormAnswer> answer =
        ask_form(this, {QStringLiteral("Сохранить как задание"), QStringLiteral("Название:"),
                        QStringLiteral("Вопрос для учеников:"), QStringLiteral("Запретить ученикам менять настройки")});
    if (!answer) return;
    Lesson lesson = page_setup_;
    lesson.title = answer->line.trimmed().toStdString();
    lesson.question = answer->text.trimmed().toStdString();
    lesson.walkers = std::uint64_t(walkers_var_->currentData().toInt());
    lesson.steps = steps_var_->currentData().toInt();
    lesson.seed = *seed;
    lesson.predict_first = predict_check_->isChecked();
    lesson.conditions = conditions_->conditions();
    if (answer->checked)
        for (int field = 0; field < lesson_field_count; ++field) lesson.locked.insert(LessonField(field));
    save_lesson_as(this, lesson);
}

void EnsembleWindow::new_seed() { seed_entry_->setText(QString::number(fresh_seed())); }

void EnsembleWindow::save_table()
{
    if (statistics_.walkers() == 0) return;
    const QString path = ask_save_file_name(
        this, {QStringLiteral("csv"), {QStringLiteral("CSV (*.csv)")}, QStringLiteral("ансамбль.csv")});
    if (path.isEmpty()) return;
    const EnsembleStatistics& statistics = statistics_;
    const std::string settings = settings_text();
    const EnsembleTheory& theory = *theory_;
    const QString reason = write_file_streamed(path, [&statistics, &settings, &theory](const ByteSink& sink) {
        CsvWriter csv(sink);
        csv.comment(settings);
        write_ensemble_table(statistics, theory, csv);
        return csv.finish();
    });
    if (!reason.isEmpty())
        show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка сохранения"),
                     QStringLiteral("Не удалось сохранить файл:\n") + reason);
}

void EnsembleWindow::set_walkers(std::uint64_t walkers) { choose_value(walkers_var_, int(std::min<std::uint64_t>(walkers, std::numeric_limits<int>::max()))); }

void EnsembleWindow::set_steps(int steps) { choose_value(steps_var_, steps); }

void EnsembleWindow::set_seed_text(const QString& text) { seed_entry_->setText(text); }

QString EnsembleWindow::seed_text() const { return seed_entry_->text(); }

void EnsembleWindow::set_log_axes(bool on) { log_axes_check_->setChecked(on); }

void EnsembleWindow::set_conditions(const EnsembleConditions& conditions) { conditions_->set_conditions(conditions); }

void EnsembleWindow::set_drift_corrected(bool on) { drift_corrected_check_->setChecked(on); }

QString EnsembleWindow::prediction_name() const
{
    return QString::fromStdString(headline_name(headline_kind(conditions_->conditions())));
}

void EnsembleWindow::show_condition_widgets()
{
    const EnsembleConditions& c = shown_settings_.conditions;
    drift_corrected_check_->setVisible(c.has_drift());
    first_passage_fig_->setVisible(c.has_absorbing_sphere());
    time_average_fig_->setVisible(!c.has_absorbing_sphere());
}

void EnsembleWindow::set_chosen_step(int step) { step_var_->setValue(step); }

QString EnsembleWindow::walkers_text() const { return walkers_var_->currentText(); }

QString EnsembleWindow::steps_text() const { return steps_var_->currentText(); }

QString EnsembleWindow::dt_text() const { return dt_label_->text(); }

int EnsembleWindow::progress_value() const { return progress_->value(); }

bool EnsembleWindow::can_save() const { return save_btn_->isEnabled(); }

QPushButton* EnsembleWindow::button(Button which) const
{
    switch (which) {
    case Button::RUN: return run_btn_;
    case Button::NEW_SEED: return seed_btn_;
    case Button::SAVE: return save_btn_;
    case Button::REVEAL: return reveal_btn_;
    case Button::SAVE_LESSON: return save_lesson_btn_;
    }
    return nullptr;
}

int EnsembleWindow::chosen_step() const { return std::min(step_var_->value(), statistics_.steps() - 1); }

QString EnsembleWindow::result_text() const
{
    if (shown_settings_.conditions.any()) return conditions_result_text();
    const int d = statistics_.dimension();
    const double exact = exact_diffusion(statistics_.expected_v2(), statistics_.dt(), d);
    QStringList lines;
    if (answer_hidden_) {
        lines << QStringLiteral("Ваш прогноз: D = %1").arg(fixed(*prediction_, 4))
              << QStringLiteral("Точное и измеренное D скрыты до «Показать ответ»")
              << QStringLiteral("Частиц рассчитано: %1").arg(statistics_.walkers());
        return lines.join(QLatin1Char('\n'));
    }
    if (prediction_) {
        const auto slope = statistics_.slope();
        const std::optional<double> error = prediction_relative_error(*prediction_, exact);
        QString measured = QStringLiteral("—");
        if (slope) {
            const double D = slope->slope / (2.0 * d), half = slope->half_width_95 / (2.0 * d);
            measured = QStringLiteral("%1, 95 %: [%2; %3]").arg(fixed(D, 4), fixed(D - half, 4), fixed(D + half, 4));
        }
        lines << QStringLiteral("Прогноз: %1 │ измерено: %2 │ точное: %3")
                     .arg(fixed(*prediction_, 4), measured, fixed(exact, 4))
              << QStringLiteral("Ошибка прогноза: %1")
                     .arg(error ? QStringLiteral("%1%2 %").arg(*error >= 0 ? QStringLiteral("+") : QString(),
                                                               fixed(100.0 * *error, 1))
                                : QStringLiteral("—"));
    }
    const auto slope = statistics_.slope();
    if (slope) {
        const double D = slope->slope / (2.0 * d), half = slope->half_width_95 / (2.0 * d);
        lines << QStringLiteral("Наклон: %1").arg(fixed(slope->slope, 4))
              << QStringLiteral("D = наклон ÷ %1 = %2, 95 %: [%3; %4]")
                     .arg(2 * d)
                     .arg(fixed(D, 4), fixed(D - half, 4), fixed(D + half, 4));
    } else {
        lines << QStringLiteral("Наклон: —") << QStringLiteral("D = наклон ÷ %1: —").arg(2 * d);
    }
    lines << QStringLiteral("D точное = ⟨v²⟩·dt ÷ %1 = %2").arg(2 * d).arg(fixed(exact, 4));
    lines << (slope ? QStringLiteral("Наклон ÷ 2 (как «D ≈» на странице): %1").arg(fixed(slope->slope / 2.0, 4))
                    : QStringLiteral("Наклон ÷ 2 (как «D ≈» на странице): —"));
    if (log_axes_check_->isChecked()) {
        const auto alpha = statistics_.log_log_exponent();
        lines << QStringLiteral("Показатель α (r² ∝ t^α): %1").arg(alpha ? fixed(*alpha, 3) : QStringLiteral("—"));
    }
    lines << QStringLiteral("Частиц рассчитано: %1").arg(statistics_.walkers());
    return lines.join(QLatin1Char('\n'));
}

QString EnsembleWindow::conditions_result_text() const
{
    const Headline h = theory_->headline(statistics_);
    const QString name = QString::fromStdString(h.name);
    const auto value = [](double v) { return significant(v, 4); };
    QString measured = QStringLiteral("—");
    if (h.measured) {
        measured = value(*h.measured);
        if (h.half_width_95)
            measured += QStringLiteral(", 95 %: [%1; %2]").arg(value(*h.measured - *h.half_width_95),
                                                               value(*h.measured + *h.half_width_95));
    }
    QStringList lines;
    lines << QStringLiteral("Условия: %1").arg(QString::fromStdString(conditions_text(shown_settings_.conditions)));
    if (answer_hidden_) {
        lines << QStringLiteral("Ваш прогноз: %1 = %2").arg(name, value(*prediction_))
              << QStringLiteral("Теория и измерение скрыты до «Показать ответ»")
              << QStringLiteral("Частиц рассчитано: %1").arg(statistics_.walkers());
        return lines.join(QLatin1Char('\n'));
    }
    if (prediction_) {
        const std::optional<double> error = prediction_relative_error(*prediction_, h.exact);
        lines << QStringLiteral("Прогноз: %1 │ измерено: %2 │ теория: %3").arg(value(*prediction_), measured, value(h.exact))
              << QStringLiteral("Ошибка прогноза: %1")
                     .arg(error ? QStringLiteral("%1%2 %").arg(*error >= 0 ? QStringLiteral("+") : QString(),
                                                               fixed(100.0 * *error, 1))
                                : QStringLiteral("—"));
    } else {
        lines << QStringLiteral("%1: измерено %2").arg(name, measured)
              << QStringLiteral("%1 по теории: %2").arg(name, value(h.exact));
    }
    lines << QString::fromStdString(h.how);
    const EnsembleConditions& c = shown_settings_.conditions;
    if (c.has_absorbing_sphere()) {
        if (const auto e = restricted_exit(statistics_))
            lines << QStringLiteral("Ещё блуждают: %1 из %2 (%3 %)")
                         .arg(e->walkers - e->absorbed)
                         .arg(e->walkers)
                         .arg(fixed(100.0 * double(e->walkers - e->absorbed) / double(e->walkers), 1));
        const double R = c.absorbing_radius * theory_->rms_step(), D = theory_->free_diffusion();
        const int d = shown_settings_.dimension;
        lines << QStringLiteral("⟨T⟩ без ограничения: R²/(2dD) = %1 с; с поправкой на перескок %2 с")
                     .arg(value(R * R / (2.0 * d * D)), value(theory_->mean_exit_time()));
    }
    if (c.has_drift()) {
        const double u = c.drift * theory_->rms_step(), D = theory_->free_diffusion();
        const double t = statistics_.steps() * shown_settings_.dt;
        lines << QStringLiteral("Число Пекле u²t/D в конце: %1").arg(value(u * u * t / D));
    }
    lines << QStringLiteral("Частиц рассчитано: %1").arg(statistics_.walkers());
    return lines.join(QLatin1Char('\n'));
}

void EnsembleWindow::redraw()
{
    msd_chart_->update(statistics_, log_axes_check_->isChecked(), theory_.get(), drift_corrected_check_->isChecked());
    if (shown_settings_.conditions.has_absorbing_sphere())
        first_passage_chart_->update(statistics_, theory_.get(), !answer_hidden_);
    result_box_->setText(result_text());
    redraw_step();
    redraw_time_averages();
}

std::string EnsembleWindow::settings_text() const { return ensemble_settings_text(shown_settings_); }

void EnsembleWindow::fill_eb_lags()
{
    const QSignalBlocker block(eb_lag_var_);
    eb_lag_var_->clear();
    const std::vector<std::size_t> lags = log_spaced_lags(std::size_t(statistics_.steps()));
    for (std::size_t lag : lags)
        eb_lag_var_->addItem(QStringLiteral("%1 с (шагов: %2)").arg(seconds(double(lag) * statistics_.dt(), statistics_.dt())).arg(lag),
                             QVariant::fromValue<qulonglong>(lag));
    set_eb_lag(std::size_t(std::llround(statistics_.steps() / 10.0)));
}

void EnsembleWindow::set_eb_lag(std::size_t lag)
{
    // Nearest on the log scale, as the lags are spaced.
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < eb_lag_var_->count(); ++i) {
        const double distance = std::fabs(std::log(double(eb_lag_var_->itemData(i).toULongLong()) / double(std::max<std::size_t>(lag, 1))));
        if (distance < best_distance) best = i, best_distance = distance;
    }
    eb_lag_var_->setCurrentIndex(best);
    eb_label_->setText(eb_text());
}

std::size_t EnsembleWindow::eb_lag() const
{
    return eb_lag_var_->currentIndex() < 0 ? 0 : std::size_t(eb_lag_var_->currentData().toULongLong());
}

QString EnsembleWindow::eb_text() const
{
    const std::size_t lag = eb_lag(), steps = std::size_t(statistics_.steps());
    const int d = statistics_.dimension();
    if (lag == 0) return QStringLiteral("EB: — (нужно не меньше 4 шагов)");
    const double tau = double(lag) * statistics_.dt();
    const QString at = QStringLiteral("τ = %1 с").arg(seconds(tau, statistics_.dt()));
    QString measured = QStringLiteral("—");
    const auto j = std::size_t(std::find(kept_.lags.begin(), kept_.lags.end(), lag) - kept_.lags.begin());
    if (j < kept_.lags.size()) {
        const std::vector<double> values = kept_.at_lag(j);
        if (const auto eb = ergodicity_breaking(values)) {
            const auto se = ergodicity_breaking_standard_error(*eb, values.size());
            measured = QStringLiteral("%1 ± %2").arg(fixed(*eb, 4), fixed(*se, 4));
        }
    }
    const double exact = brownian_ergodicity_breaking(lag, steps, d);
    const double limit = 4.0 * double(lag) / (3.0 * d * double(steps));
    return QStringLiteral("EB = Var(δ²) / ⟨δ²⟩² при %1: %2 (по %3 частицам)\n"
                          "Броуновское%6: 4τ/(3dT) = %4; точно для гауссовых шагов: %5")
        .arg(at, measured)
        .arg(kept_.walker_msd.size())
        .arg(fixed(limit, 4), fixed(exact, 4),
             shown_settings_.conditions.any() ? QStringLiteral(" (без условий)") : QString());
}

void EnsembleWindow::redraw_time_averages()
{
    kept_ = ::kept_time_averages(statistics_);
    const double dt = statistics_.dt();
    std::vector<double> tau, ensemble, exact;
    const bool any = statistics_.walkers() > 0;
    for (std::size_t lag : kept_.lags) {
        tau.push_back(double(lag) * dt);
        // ⟨r²⟩ after τ steps is the record τ - 1.
        if (any) ensemble.push_back(statistics_.mean_r2(int(lag) - 1));
        const std::optional<double> expected = shown_settings_.conditions.any()
                                                   ? theory_->time_averaged(double(lag))
                                                   : expected_time_averaged_msd(statistics_.expected_v2(), dt, double(lag));
        if (expected) exact.push_back(*expected);
    }
    for (std::size_t w = 0; w < mean_series; ++w)
        time_average_chart_->set_data(w, tau, w < kept_.walker_msd.size() ? kept_.walker_msd[w] : std::vector<double>{});
    time_average_chart_->set_data(mean_series, tau, kept_.mean);
    time_average_chart_->set_data(ensemble_series, tau, ensemble);
    // The exact line stays hidden with the answer, its legend entry too.
    // Hidden with the answer, and where the conditions have no line for the time averages.
    const bool exact_line_shown = !answer_hidden_ && exact.size() == tau.size();
    time_average_chart_->set_data(exact_series, tau, any && exact_line_shown ? exact : std::vector<double>{});
    time_average_chart_->graph(exact_series)
        ->setName(shown_settings_.conditions.any() ? QStringLiteral("Точно: ⟨δ²(τ)⟩ при этих условиях")
                                                   : QStringLiteral("Точно: ⟨v²⟩·dt·τ"));
    if (QCPGraph* exact_line = time_average_chart_->graph(exact_series); exact_line->visible() != exact_line_shown) {
        exact_line->setVisible(exact_line_shown);
        if (!exact_line_shown)
            exact_line->removeFromLegend();
        else
            exact_line->addToLegend();
    }
    time_average_chart_->redraw();
    eb_label_->setText(eb_text());
}

void EnsembleWindow::redraw_step()
{
    const int k = chosen_step();
    step_label_->setText(QStringLiteral("%1 (t = %2 с)").arg(k + 1).arg(fixed(statistics_.time(k), 2)));
    x_histogram_chart_->update(statistics_, k, shown_settings_.conditions.any());
    paths_chart_->update(statistics_, k);
}
