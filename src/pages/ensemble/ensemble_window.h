// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window: many independent walkers of the page's mode, dt and drawn distribution at
// the moment it was opened, computed on worker threads, with the ensemble's mean squared
// displacement beside the exact theory, the distribution of the displacement, a few paths, the
// kept walkers' time averages δ²(τ) against the ensemble's ⟨r²⟩ with the ergodicity-breaking
// parameter at a chosen lag, and the diffusion coefficient with its 95 % interval. Independent of the page's walk; any number may be
// open. Closing it stops the computation and waits for the workers.
#pragma once

#include "walk/ensemble/ensemble_run.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/ensemble_theory.h"
#include "walk/files/lesson.h"
#include "walk/analysis/trajectory_analysis.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class AnalysisChart;
class ChartFigure;
class ConditionsGroup;
class EnsembleControls;
class EnsembleExports;
class TimeAverageView;
class FirstPassageChart;
class XHistogramChart;
class EnsembleMsdChart;
class EnsemblePathsChart;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

class EnsembleWindow : public QWidget {
    Q_OBJECT
public:
    // A top-level window of `parent`, deleted when closed. `base` gives the law (mode, sigma, drawn
    // distribution), the dimension and dt; the walkers, steps and seed are chosen in the window
    // (`base.threads` is kept: 0 uses every core).
    EnsembleWindow(QWidget* parent, EnsembleSettings base);
    ~EnsembleWindow() override;
    // A new window as above, shown.
    static QWidget* open(QWidget* parent, EnsembleSettings base);

    // "▶️ Рассчитать": starts a run with the window's choices (a seed that is not a whole number
    // from 0 to 2^64 - 1 is refused with a message); while running, "⏹️ Стоп" keeps what is done.
    void toggle_run();
    void new_seed();
    // "Сохранить таблицу…" (also the mean-square chart's "Сохранить данные (CSV)…"): the run's
    // settings line, then t, mean r², standard error, exact expectation, through the save dialog.
    // While the answer is hidden it, and every chart's picture, copy and CSV, refuse with a message.
    void save_table();

    // --- the choices, as the user makes them -------------------------------------------------
    // Walkers (100, 1 000, 10 000, 100 000) and steps (100, 1 000, 10 000) per run; a value not in
    // the list is added to it (benchmarks). Taken by the next run.
    void set_walkers(std::uint64_t walkers);
    void set_steps(int steps);
    void set_seed_text(const QString& text);
    QString seed_text() const;
    void set_log_axes(bool on);
    // The laboratory conditions of the next run ("Условия"); a run refuses a combination that
    // check_conditions refuses, with its message.
    ConditionsGroup* conditions_group() const { return conditions_; }
    void set_conditions(const EnsembleConditions& conditions);
    // With drift: draw ⟨|r − u t e_x|²⟩ in place of ⟨r²⟩ ("Без сноса").
    void set_drift_corrected(bool on);
    // A lesson's part: walkers, steps, seed and the prediction switch; the choices it locks are
    // disabled, also after every run.
    void apply_lesson(const Lesson& lesson);

    // --- predict first -------------------------------------------------------------------------
    // With "Сначала прогноз" on, a run starts only with a prediction of D in its field (else a
    // message, and no run); from the start of the run the exact line, the exact D and the measured
    // slope and D stay hidden until "Показать ответ", which then shows the prediction, the
    // measurement with its interval and the exact value side by side, with the prediction's
    // relative error. A new run hides them again.
    void set_predict_first(bool on);
    bool predict_first() const;
    void set_prediction_text(const QString& text);
    void reveal_answer();
    bool answer_hidden() const { return answer_hidden_; }

    // --- lessons ---------------------------------------------------------------------------------
    // Shows "💾 Сохранить как задание…", whose lessons start from `page_setup`: the simulation
    // page's part (mode, dt, animation speed, bins) as the page stood when the window was opened.
    void set_lesson_setup(Lesson page_setup);
    // Asks for the title, the question and whether to lock the settings (through the dialog seam's
    // form), then saves the lesson with the window's walkers, steps, seed, prediction switch and
    // conditions (save_lesson_as); a seed that is not a whole number is refused with a message first.
    void save_lesson();
    // The step the displacement and paths charts show, 0-based (the slider's range).
    void set_chosen_step(int step);
    int chosen_step() const;
    // The lag (steps) at which EB is read: one of kept_time_averages().lags; a value not among them
    // is taken as the nearest one. A new run of other length starts at the lag nearest T / 10.
    void set_eb_lag(std::size_t lag);
    std::size_t eb_lag() const;

    // --- what the window shows ---------------------------------------------------------------
    bool running() const { return run_ != nullptr; }
    // The theory of the run shown, its conditions among its settings.
    const EnsembleTheory& theory() const { return *theory_; }
    // What the prediction is made of for the conditions chosen now ("D", "плато ⟨r²⟩", ...).
    QString prediction_name() const;
    // What the charts show: the walkers done so far.
    const EnsembleStatistics& statistics() const { return statistics_; }
    // The text of the box with the slope and D (result_text.h).
    QString result_text() const;
    // The text under the time averages: EB = Var(δ²) / ⟨δ²⟩² over the kept walkers at the chosen lag
    // with its standard error, the walkers it comes from, and the Brownian value in d dimensions.
    QString eb_text() const;
    // The settings of the run shown (its seed among them), as every CSV of the window states them.
    std::string settings_text() const;
    const KeptTimeAverages& kept_time_averages() const;
    // The choices' texts as shown ("1 000"), the time step's label ("dt = 0.10 с").
    QString walkers_text() const;
    QString steps_text() const;
    QString dt_text() const;
    // Walkers done, as the progress bar shows them.
    int progress_value() const;
    bool can_save() const;
    ChartFigure* msd_figure() const { return msd_fig_; }
    EnsembleMsdChart* msd_chart() const { return msd_chart_.get(); }
    XHistogramChart* x_histogram_chart() const { return x_histogram_chart_.get(); }
    EnsemblePathsChart* paths_chart() const { return paths_chart_.get(); }
    // Series 0 .. kept_paths - 1: each kept walker's δ²(τ); then their mean, the ensemble's ⟨r²⟩
    // after τ steps, and the exact ⟨v²⟩ dt τ.
    AnalysisChart* time_average_chart() const;
    // Shown in the time averages' place while the run shown has an absorbing sphere.
    FirstPassageChart* first_passage_chart() const { return first_passage_chart_.get(); }
    ChartFigure* first_passage_figure() const { return first_passage_fig_; }
    static constexpr std::size_t mean_series = EnsembleStatistics::kept_paths, ensemble_series = mean_series + 1,
                                 exact_series = mean_series + 2;

    // --- test seam: the buttons a user presses ----------------------------------------------
    enum class Button { RUN, NEW_SEED, SAVE, REVEAL, SAVE_LESSON };
    QPushButton* button(Button which) const;

signals:
    // A run ended: all walkers done, or stopped.
    void run_finished();

private:
    void poll();
    void finish_run();
    void redraw();
    void redraw_step();
    // Enables the choices a run may change, or disables them all while running.
    void enable_choices(bool on);
    void show_condition_widgets();

    EnsembleControls* controls_ = nullptr;
    ConditionsGroup* conditions_ = nullptr;
    bool lesson_saving_ = false;
    Lesson page_setup_;
    QCheckBox* log_axes_check_ = nullptr;
    QCheckBox* drift_corrected_check_ = nullptr;
    QLabel* result_box_ = nullptr;
    QSlider* step_var_ = nullptr;  // the chosen step, 0-based
    QLabel* step_label_ = nullptr;
    ChartFigure* msd_fig_ = nullptr;
    ChartFigure* displacement_fig_ = nullptr;
    ChartFigure* paths_fig_ = nullptr;
    ChartFigure* first_passage_fig_ = nullptr;

    EnsembleSettings base_;
    std::set<LessonField> locked_;
    std::optional<double> prediction_;  // taken when the run started
    bool answer_hidden_ = false;
    EnsembleSettings shown_settings_;  // of the run whose statistics are shown
    std::unique_ptr<EnsembleRun> run_;
    EnsembleStatistics statistics_;
    QTimer* timer_ = nullptr;
    TimeAverageView* time_averages_ = nullptr;
    std::unique_ptr<EnsembleExports> exports_;
    std::unique_ptr<EnsembleMsdChart> msd_chart_;
    std::unique_ptr<XHistogramChart> x_histogram_chart_;
    std::unique_ptr<EnsemblePathsChart> paths_chart_;
    std::unique_ptr<FirstPassageChart> first_passage_chart_;
    std::unique_ptr<EnsembleTheory> theory_;
};
