// The ensemble window's chart "Средний квадрат смещения": the ensemble mean of r²(t) as a line, a
// shaded band of ± 1 standard error, the exact expectation as a dashed line "Теория", a legend;
// linear or logarithmic axes.
#pragma once

class ChartFigure;
class EnsembleStatistics;
class QCPGraph;

class EnsembleMsdChart {
public:
    explicit EnsembleMsdChart(ChartFigure* fig);

    // Redraws from the walkers done so far (nothing while there are none). On logarithmic axes only
    // the records with t > 0 are drawn, and the band's lower edge is kept above 0.
    void update(const EnsembleStatistics& statistics, bool log_axes);
    // Whether the exact line is drawn (with its legend entry); hidden, it has no data and takes no
    // part in the limits, so nothing of it can be read off the chart. Taken by the next update.
    void set_theory_shown(bool shown);
    bool theory_shown() const { return theory_shown_; }

    ChartFigure& figure() const { return *fig_; }
    QCPGraph* mean_line() const { return mean_; }
    QCPGraph* band_lower() const { return lower_; }
    QCPGraph* band_upper() const { return upper_; }
    QCPGraph* theory_line() const { return theory_; }

private:
    ChartFigure* fig_;
    QCPGraph* lower_;
    QCPGraph* upper_;
    QCPGraph* mean_;
    QCPGraph* theory_;
    bool theory_shown_ = true;
};
