// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pages/analysis/analysis_window.h"

#include "charts/analysis/analysis_chart.h"
#include "charts/kit/chart_menu.h"
#include "charts/kit/chart_style.h"
#include "ui/fonts.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "walk/analysis/analysis_result_text.h"
#include "walk/files/analysis_tables.h"
#include "walk/text/number_format.h"
#include "walk/laws/speed_moments.h"
#include "walk/particle/walk.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Four times a second: often enough to follow a run, rarely enough to leave the page its frames.
constexpr int poll_interval_ms = 250;
// Up to this many records the analysis takes a few milliseconds and runs on the GUI thread.
constexpr std::size_t records_on_gui_thread = 200000;

// Turns lags counted in steps into axis values: lags 1, 2 and 5 with scale 0.5 give 0.5, 1 and
// 2.5.
std::vector<double> as_doubles(const std::vector<std::size_t>& lags, double scale)
{
    std::vector<double> out;
    for (std::size_t lag : lags) out.push_back(double(lag) * scale);
    return out;
}

}  // namespace

AnalysisWindow::AnalysisWindow(QWidget* parent, const Walk& walk)
    : QWidget(parent, Qt::Window), walk_(walk), timer_(new QTimer(this)), result_box_(new QLabel(this))
{
    // Closing the window deletes it, which runs the destructor and its wait for the worker.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("📐 Анализ траектории"));
    resize(by_tier(QSize(1600, 1000), QSize(1400, 900), QSize(1200, 700)));
    setFont(small_font());
    const double dpi = by_tier(96.0, 84.0, 72.0);
    msd_fig_ = new ChartFigure(dpi, this);
    exponent_fig_ = new ChartFigure(dpi, this);
    velocity_fig_ = new ChartFigure(dpi, this);
    const QColor blue(31, 119, 180), red(214, 39, 40);
    // In all three charts series 0 is measured from the trajectory and series 1 is the exact
    // reference. show_analysis() fills them by these indices, so the order of the styles must not
    // change.
    msd_chart_ =
        std::make_unique<AnalysisChart>(msd_fig_, QStringLiteral("Усреднённый по времени квадрат смещения δ²(τ)"),
                                        QStringLiteral("τ, с"), QStringLiteral("δ²"), true, true,
                                        std::vector<SeriesStyle>{{QStringLiteral("δ²(τ) по траектории"), blue, 1.5,
                                                                  Qt::SolidLine, true},
                                                                 {QStringLiteral("Точно: ⟨v²⟩·dt·τ"), red, 1.5,
                                                                  Qt::DashLine, false}});
    exponent_chart_ =
        std::make_unique<AnalysisChart>(exponent_fig_, QStringLiteral("Локальный показатель α(τ) = d ln δ² / d ln τ"),
                                        QStringLiteral("τ, с"), QStringLiteral("α"), true, false,
                                        std::vector<SeriesStyle>{{QStringLiteral("α(τ)"), blue, 1.5, Qt::SolidLine,
                                                                  true},
                                                                 {QStringLiteral("Диффузия: α = 1"), red, 1.5,
                                                                  Qt::DashLine, false}});
    velocity_chart_ =
        std::make_unique<AnalysisChart>(velocity_fig_, QStringLiteral("Автокорреляция скорости ⟨v(i)·v(i+k)⟩"),
                                        QStringLiteral("Сдвиг k, шагов"), QStringLiteral("C(k)"), false, false,
                                        std::vector<SeriesStyle>{{QStringLiteral("По траектории"), blue, 1.5,
                                                                  Qt::SolidLine, true},
                                                                 {QStringLiteral("Точно: ⟨v²⟩ при k = 0, иначе 0"), red,
                                                                  1.5, Qt::DashLine, false}});

    // C(0) stands at the top left; the rest lies along 0, so the legend goes to the right.
    show_legend(*velocity_fig_, legend_pt(), Qt::AlignTop | Qt::AlignRight);

    result_box_->setFrameShape(QFrame::StyledPanel);
    result_box_->setContentsMargins(8, 4, 8, 4);
    result_box_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    result_box_->setWordWrap(true);
    result_box_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The factor in the text, by example: for d = 3 and D = 1, r² = 6t, so the slope is 6 and half
    // of it is 3, which is d times the diffusion coefficient.
    result_box_->setToolTip(QStringLiteral(
        "Все D здесь — наклон ⟨r²⟩ по времени, делённый на 2, как в поле «D ≈» на странице (оно делит "
        "наклон на 2 в любой размерности); коэффициент диффузии d-мерного движения (r² = 2dDt) в d раз меньше.\n"
        "«D ≈» страницы: МНК-прямая по r²(t) одной траектории с 21-й записи.\n"
        "Наивный интервал: наклон ± t·SE, как печатает электронная таблица, будто остатки независимы.\n"
        "Реальный разброс: СКО того же наклона, вычисленное точно из закона шага: "
        "Cov(r²ᵢ, r²ⱼ) = Var r²(min(i, j)), Var r²(n) = n(⟨|Δr|⁴⟩ − ⟨|Δr|²⟩²) + 2n(n−1)⟨|Δr|²⟩²/d.\n"
        "По приращениям: ⟨|Δr|²⟩ ÷ (2Δt), ошибка — выборочное СКО |Δr|² ÷ √n (шаги независимы).\n"
        "Грин–Кубо: Δt·(C(0)/2 + Σₖ₌₁..₁₀ C(k))."));

    auto* grid = new QGridLayout(this);
    grid->addWidget(msd_fig_, 0, 0);
    grid->addWidget(exponent_fig_, 0, 1);
    grid->addWidget(velocity_fig_, 1, 0);
    grid->addWidget(result_box_, 1, 1);
    for (int i = 0; i < 2; ++i) {
        grid->setRowStretch(i, 1);
        grid->setColumnStretch(i, 1);
    }

    // The export callbacks capture the window and read analysis_ when they are called, so a table
    // holds the analysis shown last, not the one present at construction.
    install_chart_menu(msd_fig_, {QStringLiteral("δ2 по времени"), [this](CsvWriter& csv) {
                                      write_time_averaged_msd_table(analysis_, exact_v2(), settings_text(), csv);
                                  }});
    install_chart_menu(exponent_fig_, {QStringLiteral("локальный показатель"), [this](CsvWriter& csv) {
                                           write_exponent_table(analysis_, settings_text(), csv);
                                       }});
    install_chart_menu(velocity_fig_, {QStringLiteral("автокорреляция скорости"), [this](CsvWriter& csv) {
                                           write_velocity_autocorrelation_table(analysis_, exact_v2(), settings_text(),
                                                                                csv);
                                       }});
    connect(timer_, &QTimer::timeout, this, &AnalysisWindow::poll);
    timer_->start(poll_interval_ms);
    // Fills the window before it is first shown instead of waiting for a timer tick. It needs the
    // charts and the result box to exist, so it comes last. The analysed() signal of this first
    // run goes out before a caller can connect to it.
    refresh_now();
}

// The worker posts its result to this object, so it has to finish while the object is whole.
// Closing during a long analysis therefore blocks until that analysis ends. A result already
// queued is discarded by Qt together with the receiver's pending events.
AnalysisWindow::~AnalysisWindow()
{
    if (worker_.joinable()) worker_.join();
}

// The window deletes itself on closing, or goes with its parent, so the caller does not own the
// returned pointer and must not use it after the window has closed.
QWidget* AnalysisWindow::open(QWidget* parent, const Walk& walk)
{
    auto* window = new AnalysisWindow(parent, walk);
    window->show();
    return window;
}

// Decides only what is displayed: the analysis runs either way, but show_analysis() leaves the
// curves empty and the result lines are told when this is false.
bool AnalysisWindow::allowed() const { return ensemble_allowed(walk_.mode(), !walk_.custom_distribution().empty()); }

double AnalysisWindow::exact_v2() const
{
    return speed_second_moment(walk_.effective_mode(), Walk::sigma, walk_.custom_distribution());
}

double AnalysisWindow::exact_v4() const
{
    // The sampled laws take 2^18 draws: once per law, not at every redraw.
    const auto key = std::make_pair(walk_.effective_mode(), walk_.custom_distribution().points().size());
    // A fourth moment cannot be negative, so the initial -1 marks a value not computed yet.
    // Without that test a first key equal to the default-constructed one would return -1.
    if (key != v4_key_ || v4_ < 0.0) {
        v4_key_ = key;
        v4_ = speed_fourth_moment(walk_.effective_mode(), Walk::sigma, walk_.custom_distribution());
    }
    return v4_;
}

std::string AnalysisWindow::settings_text() const
{
    return std::string(display_name(walk_.mode())) + "; d = " + std::to_string(walk_.dimension()) +
           "; dt = " + format_fixed(walk_.dt(), 2) + " с; шагов: " + std::to_string(walk_.steps());
}

// Returns at once while a worker runs, whose result will arrive by itself. Otherwise it analyses
// without asking whether the walk has changed; that comparison is made in poll().
void AnalysisWindow::refresh_now()
{
    if (busy_) return;
    analysed_steps_ = walk_.steps();
    analysed_time_ = walk_.time();
    show_analysis(analyse_trajectory(walk_.trajectory_flat(), walk_.dimension(), walk_.dt()));
}

// Either a new step count or a new time counts as a change. Walks of up to 200000 records are
// analysed right here, and one of 200001 goes to the worker. While busy_ is set ticks are skipped,
// so at most one worker runs at a time.
void AnalysisWindow::poll()
{
    if (busy_ || (walk_.steps() == analysed_steps_ && walk_.time() == analysed_time_)) return;
    if (walk_.record_count() <= records_on_gui_thread) {
        refresh_now();
        return;
    }
    // Noted at the start, not at the end: steps made while the worker runs then differ from these
    // values, and the first tick after the result starts another analysis.
    analysed_steps_ = walk_.steps();
    analysed_time_ = walk_.time();
    busy_ = true;
    // busy_ is cleared by the former worker's own queued result, so that thread has finished its
    // analysis and the join waits at most for it to return.
    if (worker_.joinable()) worker_.join();
    // The captures are evaluated on the GUI thread before the worker starts, and the worker itself
    // does not touch walk_, which may go on changing.
    worker_ = std::jthread([this, records = walk_.trajectory_flat(), d = walk_.dimension(), dt = walk_.dt()] {
        TrajectoryAnalysis result = analyse_trajectory(records, d, dt);
        // The queued call runs on the GUI thread, so busy_ and analysis_ are changed on that
        // thread only and need no lock. busy_ is cleared first, so a slot connected to analysed()
        // can already call refresh_now().
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                busy_ = false;
                show_analysis(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

// Stores the analysis first, because result_text() and the export callbacks read the member. Both
// the direct path and the worker's queued result end here.
void AnalysisWindow::show_analysis(TrajectoryAnalysis analysis)
{
    analysis_ = std::move(analysis);
    const bool shown = allowed();
    const double v2 = exact_v2(), dt = analysis_.dt;
    std::vector<double> tau = as_doubles(analysis_.lags, dt), exact;
    for (std::size_t lag : analysis_.lags) exact.push_back(expected_time_averaged_msd(v2, dt, double(lag)));
    // When the mode is not allowed the series still get their x values but no y values, which
    // replaces whatever an earlier analysis had put there.
    msd_chart_->set_data(0, tau, shown ? analysis_.msd : std::vector<double>{});
    msd_chart_->set_data(1, tau, shown ? exact : std::vector<double>{});
    std::vector<double> alpha_tau;
    for (double lag : analysis_.exponent_lags) alpha_tau.push_back(lag * dt);
    exponent_chart_->set_data(0, alpha_tau, shown ? analysis_.exponent : std::vector<double>{});
    // Two points are enough for the horizontal line at 1: lags 1 to 100 at dt = 0.1 draw it from
    // 0.1 to 10. With no lags, front() and back() would be undefined, hence the test.
    exponent_chart_->set_data(1, tau.empty() ? tau : std::vector<double>{tau.front(), tau.back()},
                              tau.empty() || !shown ? std::vector<double>{} : std::vector<double>{1.0, 1.0});
    std::vector<double> k, c_exact;
    // Independent steps correlate only with themselves, so the exact curve is ⟨v²⟩ at shift 0 and
    // zero beyond: 4, 0, 0 for ⟨v²⟩ = 4 and three shifts. The x axis counts steps here, not
    // seconds.
    for (std::size_t i = 0; i < analysis_.velocity_autocorrelation.size(); ++i) {
        k.push_back(double(i));
        c_exact.push_back(i == 0 ? v2 : 0.0);
    }
    velocity_chart_->set_data(0, k, shown ? analysis_.velocity_autocorrelation : std::vector<double>{});
    velocity_chart_->set_data(1, k, shown ? c_exact : std::vector<double>{});
    for (AnalysisChart* chart : {msd_chart_.get(), exponent_chart_.get(), velocity_chart_.get()}) chart->redraw();
    result_box_->setText(result_text());
    // Emitted last, so listeners find the charts and the text already updated.
    emit analysed();
}

// The fourth moment is passed as a function, not a value, so its sampling runs only if the lines
// ask for it. Line breaks go between lines, with none at the end.
QString AnalysisWindow::result_text() const
{
    QString text;
    const std::vector<std::string> lines =
        analysis_result_lines(walk_, analysis_, allowed(), exact_v2(), [this] { return exact_v4(); });
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? QStringLiteral("\n") : QString()) + to_qstring(lines[i]);
    return text;
}
