#include "pages/ensemble/ensemble_window.h"

#include "charts/chart_menu.h"
#include "charts/chart_style.h"
#include "charts/displacement_chart.h"
#include "charts/ensemble_msd_chart.h"
#include "charts/ensemble_paths_chart.h"
#include "ui/fonts.h"
#include "ui/panel_widgets.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/window_geometry.h"
#include "ui/streamed_file.h"
#include "walk/byte_sink.h"
#include "ui/text.h"
#include "walk/csv_writer.h"
#include "walk/ensemble_tables.h"
#include "walk/number_format.h"
#include "walk/speed_moments.h"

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

#include <limits>
#include <random>

namespace {

constexpr int redraw_interval_ms = 100;

QString fixed(double value, int decimals) { return to_qstring(format_fixed(value, decimals)); }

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

    const double dpi = by_tier(96.0, 84.0, 72.0);
    msd_fig_ = new ChartFigure(dpi, this);
    displacement_fig_ = new ChartFigure(dpi, this);
    paths_fig_ = new ChartFigure(dpi, this);
    msd_chart_ = std::make_unique<EnsembleMsdChart>(msd_fig_);
    displacement_chart_ = std::make_unique<DisplacementChart>(displacement_fig_);
    paths_chart_ = std::make_unique<EnsemblePathsChart>(paths_fig_);

    auto* grid = new QGridLayout;
    layout->addLayout(grid, 1);
    grid->addWidget(msd_fig_, 0, 0, 2, 1);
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
    below_msd->addWidget(log_axes_check_);
    below_msd->addWidget(result_box_);
    grid->addLayout(below_msd, 2, 0);

    auto* step_row = new QHBoxLayout;
    step_label_ = new QLabel(this);
    step_var_ = new QSlider(Qt::Horizontal, this);
    step_var_->setRange(0, 0);
    step_row->addWidget(new QLabel(QStringLiteral("Шаг:"), this));
    step_row->addWidget(step_var_, 1);
    step_row->addWidget(step_label_);
    grid->addLayout(step_row, 2, 1, Qt::AlignTop);

    connect(run_btn_, &QPushButton::clicked, this, &EnsembleWindow::toggle_run);
    connect(seed_btn_, &QPushButton::clicked, this, &EnsembleWindow::new_seed);
    connect(save_btn_, &QPushButton::clicked, this, &EnsembleWindow::save_table);
    connect(log_axes_check_, &QCheckBox::toggled, this, &EnsembleWindow::redraw);
    connect(step_var_, &QSlider::valueChanged, this, &EnsembleWindow::redraw_step);
    connect(timer_, &QTimer::timeout, this, &EnsembleWindow::poll);
    // Every chart has the charts' menu: its picture and, as CSV, what it shows now.
    install_chart_menu(msd_fig_, {QStringLiteral("Средний квадрат смещения"),
                                  [this](CsvWriter& csv) { write_ensemble_table(statistics_, csv); }});
    install_chart_menu(displacement_fig_, {QStringLiteral("Распределение смещения"), [this](CsvWriter& csv) {
                                               write_displacement_table(statistics_, chosen_step(), csv);
                                           }});
    install_chart_menu(paths_fig_,
                       {QStringLiteral("Траектории"), [this](CsvWriter& csv) { write_paths_table(statistics_, csv); }});
    // The plane keeps equal scales at any size.
    paths_fig_->after_resize = [this] { paths_chart_->update(statistics_, chosen_step()); };

    statistics_ = empty_statistics(base_);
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
    bool ok = false;
    const std::uint64_t seed = seed_entry_->text().trimmed().toULongLong(&ok);
    if (!ok) {
        show_message(this, MessageKind::ERROR, QStringLiteral("Ошибка"),
                     QStringLiteral("Зерно должно быть целым числом от 0 до 18446744073709551615"));
        return;
    }
    EnsembleSettings settings = base_;
    settings.walkers = std::uint64_t(walkers_var_->currentData().toInt());
    settings.steps = steps_var_->currentData().toInt();
    settings.seed = seed;
    statistics_ = empty_statistics(settings);
    run_ = std::make_unique<EnsembleRun>(settings);
    run_btn_->setText(QStringLiteral("⏹️ Стоп"));
    for (QWidget* w : {static_cast<QWidget*>(walkers_var_), static_cast<QWidget*>(steps_var_),
                       static_cast<QWidget*>(seed_entry_), static_cast<QWidget*>(seed_btn_),
                       static_cast<QWidget*>(save_btn_)})
        w->setEnabled(false);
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
    statistics_ = run_->snapshot();
    progress_->setValue(int(statistics_.walkers()));
    if (done)
        finish_run();
    else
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
    for (QWidget* w : {static_cast<QWidget*>(walkers_var_), static_cast<QWidget*>(steps_var_),
                       static_cast<QWidget*>(seed_entry_), static_cast<QWidget*>(seed_btn_)})
        w->setEnabled(true);
    save_btn_->setEnabled(statistics_.walkers() > 0);
    redraw();
    emit run_finished();
}

void EnsembleWindow::new_seed() { seed_entry_->setText(QString::number(fresh_seed())); }

void EnsembleWindow::save_table()
{
    if (statistics_.walkers() == 0) return;
    const QString path = ask_save_file_name(
        this, {QStringLiteral("csv"), {QStringLiteral("CSV (*.csv)")}, QStringLiteral("ансамбль.csv")});
    if (path.isEmpty()) return;
    const EnsembleStatistics& statistics = statistics_;
    const QString reason = write_file_streamed(path, [&statistics](const ByteSink& sink) {
        CsvWriter csv(sink);
        write_ensemble_table(statistics, csv);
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
    }
    return nullptr;
}

int EnsembleWindow::chosen_step() const { return std::min(step_var_->value(), statistics_.steps() - 1); }

QString EnsembleWindow::result_text() const
{
    const int d = statistics_.dimension();
    const double exact = exact_diffusion(statistics_.expected_v2(), statistics_.dt(), d);
    QStringList lines;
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

void EnsembleWindow::redraw()
{
    msd_chart_->update(statistics_, log_axes_check_->isChecked());
    result_box_->setText(result_text());
    redraw_step();
}

void EnsembleWindow::redraw_step()
{
    const int k = chosen_step();
    step_label_->setText(QStringLiteral("%1 (t = %2 с)").arg(k + 1).arg(fixed(statistics_.time(k), 2)));
    displacement_chart_->update(statistics_, k);
    paths_chart_->update(statistics_, k);
}
