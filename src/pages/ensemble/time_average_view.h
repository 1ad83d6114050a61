// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The ensemble window's time averages: the kept walkers' δ²(τ), their mean, the ensemble's ⟨r²⟩
// and the exact line on one chart, and under it the lag at which the ergodicity-breaking parameter
// EB is read with its text. The window places the chart and the lag's row.
#pragma once

#include "walk/analysis/trajectory_analysis.h"
#include "walk/ensemble/ensemble_settings.h"
#include "walk/ensemble/ensemble_statistics.h"
#include "walk/ensemble/kept_time_averages.h"

#include <QObject>

#include <memory>

class AnalysisChart;
class ChartFigure;
class EnsembleTheory;
class QComboBox;
class QLabel;
class QLayout;
class QWidget;

class TimeAverageView : public QObject {
    Q_OBJECT
public:
    // The chart drawn at `dpi`; widgets are children of `parent`. `statistics` and `settings` are
    // the window's run shown, read as they stand whenever the view draws or writes its text.
    TimeAverageView(double dpi, const EnsembleStatistics& statistics, const EnsembleSettings& settings,
                    QWidget* parent);
    ~TimeAverageView() override;

    ChartFigure* figure() const { return fig_; }
    AnalysisChart* chart() const { return chart_.get(); }
    // "Сдвиг τ для EB:" with its list, and the EB text under it.
    QLayout* make_lag_row() const;
    QLabel* eb_label() const { return eb_label_; }

    // Redraws from the statistics (of a run of `theory`'s settings); the exact line only when
    // `theory_shown`.
    void update(const EnsembleTheory& theory, bool theory_shown);
    // The lags of a run of the statistics' length, starting at the one nearest T / 10.
    void fill_lags();
    // One of kept().lags; a value not among them is taken as the nearest one (on the log scale).
    void set_lag(std::size_t lag);
    std::size_t lag() const;
    const KeptTimeAverages& kept() const { return kept_; }
    // EB = Var(δ²) / ⟨δ²⟩² over the kept walkers at the chosen lag with its standard error, the
    // walkers it comes from, and the Brownian value in d dimensions.
    QString eb_text() const;

private:
    ChartFigure* fig_ = nullptr;
    std::unique_ptr<AnalysisChart> chart_;
    QComboBox* lag_var_ = nullptr;
    QLabel* eb_label_ = nullptr;
    KeptTimeAverages kept_;
    const EnsembleStatistics& statistics_;
    const EnsembleSettings& settings_;
};
