// The squared-displacement chart: the squared distance over time (a SeriesLine that keeps its own
// copy and draws per pixel column), the straight-line fit from the 21st record on read from the
// walk's incremental fit, and the estimate "D ≈ {d:.4f}" with d = slope / 2.
#pragma once

#include <optional>

class ChartFigure;
class QCPGraph;
class RoundedTextItem;
class SeriesLine;
class Walk;

class MsdChart {
public:
    explicit MsdChart(ChartFigure* fig);
    void update(const Walk& walk);

    SeriesLine* line() const { return line_; }
    // The estimate shown by the last redraw, if a fit was made.
    std::optional<double> diffusion() const { return diffusion_; }
    QCPGraph* fit_line() const { return fit_; }
    RoundedTextItem* estimate_box() const { return box_; }

private:
    ChartFigure* fig_;
    SeriesLine* line_;
    QCPGraph* fit_ = nullptr;
    RoundedTextItem* box_ = nullptr;
    std::optional<double> diffusion_;
};
