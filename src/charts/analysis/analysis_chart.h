// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A chart of a few named series against one axis pair, linear or logarithmic on either axis: the
// trajectory analysis' δ²(τ), local exponent and velocity autocorrelation, and the ensemble's time
// averages. Each series has its style; a series without a name stays out of the legend. On a
// logarithmic axis points that are not positive are left out (and non-finite ones everywhere).
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <vector>

class ChartFigure;
class QCPGraph;

struct SeriesStyle {
    QString name;
    QColor colour;
    double width_pt = 1.5;
    Qt::PenStyle pen = Qt::SolidLine;
    bool markers = false;
};

class AnalysisChart {
public:
    AnalysisChart(ChartFigure* fig, const QString& title, const QString& x_label, const QString& y_label, bool log_x,
                  bool log_y, const std::vector<SeriesStyle>& series);

    // Replaces the points of series `index` (nothing drawn until redraw()).
    void set_data(std::size_t index, const std::vector<double>& x, const std::vector<double>& y);
    // Fits the ranges to every series' points (an empty chart keeps a default range) and replots.
    void redraw();

    ChartFigure& figure() const { return *fig_; }
    QCPGraph* graph(std::size_t index) const { return graphs_[index]; }
    std::size_t series_count() const { return graphs_.size(); }

private:
    ChartFigure* fig_;
    bool log_x_, log_y_;
    std::vector<QCPGraph*> graphs_;
};
