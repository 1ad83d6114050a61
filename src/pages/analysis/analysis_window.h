// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window "📐 Анализ траектории": the page's walk read by time averages, as it is now and
// following it while it runs (recomputed at most 4 times a second, and only when the walk has
// changed): δ²(τ) on log-log axes with its exact line, the local exponent against 1, the velocity
// autocorrelation, and a box that sets the page's "D ≈" (its naive least-squares interval and the
// real spread of that estimate from the law) beside the increments' estimate with its 95 %
// interval, the Green–Kubo sum and the exact value. Long walks are analysed on a worker thread on
// a copy of the records; the result comes back through the event loop. Any number may be open.
#pragma once

#include "walk/laws/movement_mode.h"
#include "walk/analysis/trajectory_analysis.h"

#include <QWidget>

#include <memory>
#include <thread>
#include <utility>

class AnalysisChart;
class ChartFigure;
class QLabel;
class QTimer;
class Walk;

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    // A top-level window of `parent`, deleted when closed; `walk` must outlive it (the page's).
    AnalysisWindow(QWidget* parent, const Walk& walk);
    ~AnalysisWindow() override;
    // A new window as above, shown.
    static QWidget* open(QWidget* parent, const Walk& walk);

    // Analyses the walk now if it changed since the last analysis (synchronously, whatever its
    // length: tests and the first showing).
    void refresh_now();

    const TrajectoryAnalysis& analysis() const { return analysis_; }
    QString result_text() const;
    AnalysisChart* msd_chart() const { return msd_chart_.get(); }
    AnalysisChart* exponent_chart() const { return exponent_chart_.get(); }
    AnalysisChart* velocity_chart() const { return velocity_chart_.get(); }

signals:
    // An analysis was shown.
    void analysed();

private:
    void poll();
    void show_analysis(TrajectoryAnalysis analysis);
    // Mode, dimension, dt and steps of the walk, for the tables' first line.
    std::string settings_text() const;
    double exact_v2() const;
    double exact_v4() const;
    bool allowed() const;

    const Walk& walk_;
    QTimer* timer_;
    QLabel* result_box_;
    ChartFigure* msd_fig_;
    ChartFigure* exponent_fig_;
    ChartFigure* velocity_fig_;
    std::unique_ptr<AnalysisChart> msd_chart_, exponent_chart_, velocity_chart_;
    TrajectoryAnalysis analysis_;
    long long analysed_steps_ = -1;  // the walk's step count at the last analysis started
    double analysed_time_ = -1.0;
    std::jthread worker_;
    bool busy_ = false;
    mutable std::pair<MovementMode, std::size_t> v4_key_{};
    mutable double v4_ = -1.0;
};
