// The ensemble window: many independent walkers of the page's mode, dt and drawn distribution at
// the moment it was opened, computed on worker threads, with the ensemble's mean squared
// displacement beside the exact theory, the distribution of the displacement, a few paths and the
// diffusion coefficient with its 95 % interval. Independent of the page's walk; any number may be
// open. Closing it stops the computation and waits for the workers.
#pragma once

#include "walk/ensemble_run.h"
#include "walk/ensemble_statistics.h"

#include <QWidget>

#include <memory>

class ChartFigure;
class DisplacementChart;
class EnsembleMsdChart;
class EnsemblePathsChart;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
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

    // "▶️ Рассчитать": starts a run with the window's choices (a seed that is not a whole number
    // from 0 to 2^64 - 1 is refused with a message); while running, "⏹️ Стоп" keeps what is done.
    void toggle_run();
    void new_seed();
    // "Сохранить таблицу…": t, mean r², standard error, exact expectation, through the save dialog.
    void save_table();

    bool running() const { return run_ != nullptr; }
    // What the charts show: the walkers done so far.
    const EnsembleStatistics& statistics() const { return statistics_; }
    // The text of the box with the slope and D.
    QString result_text() const;

    QComboBox* walkers_var = nullptr;  // 100, 1 000, 10 000, 100 000
    QComboBox* steps_var = nullptr;    // 100, 1 000, 10 000
    QLabel* dt_label = nullptr;
    QLineEdit* seed_entry = nullptr;
    QPushButton* seed_btn = nullptr;
    QPushButton* run_btn = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* save_btn = nullptr;
    QCheckBox* log_axes_check = nullptr;
    QLabel* result_box = nullptr;
    QSlider* step_var = nullptr;  // the chosen step, 0-based
    QLabel* step_label = nullptr;
    ChartFigure* msd_fig = nullptr;
    ChartFigure* displacement_fig = nullptr;
    ChartFigure* paths_fig = nullptr;
    EnsembleMsdChart* msd_chart() const { return msd_chart_.get(); }
    DisplacementChart* displacement_chart() const { return displacement_chart_.get(); }
    EnsemblePathsChart* paths_chart() const { return paths_chart_.get(); }

signals:
    // A run ended: all walkers done, or stopped.
    void run_finished();

private:
    void poll();
    void finish_run();
    void redraw();
    void redraw_step();
    int chosen_step() const;

    EnsembleSettings base_;
    std::unique_ptr<EnsembleRun> run_;
    EnsembleStatistics statistics_;
    QTimer* timer_ = nullptr;
    std::unique_ptr<EnsembleMsdChart> msd_chart_;
    std::unique_ptr<DisplacementChart> displacement_chart_;
    std::unique_ptr<EnsemblePathsChart> paths_chart_;
};
