// The ensemble window's chart "Средний квадрат смещения": the ensemble mean of r²(t) as a line, a
// shaded band of ± 1 standard error, the exact expectation as a dashed line "Теория", a legend;
// linear or logarithmic axes. Under laboratory conditions the theory's line is the conditions' own
// (none where theory has none); with drift the mean can be drawn without it, ⟨|r − u t e_x|²⟩;
// with Lévy flights the squared median of |r| and its asymptote are drawn too, since the mean
// of r² does not settle.
#pragma once

class ChartFigure;
class EnsembleStatistics;
class EnsembleTheory;
class QCPGraph;

class EnsembleMsdChart {
public:
    explicit EnsembleMsdChart(ChartFigure* fig);

    // Redraws from the walkers done so far (nothing while there are none). On logarithmic axes only
    // the records with t > 0 are drawn, and the band's lower edge is kept above 0.
    // `theory` (of the run's settings) replaces the free walk's line when its conditions are on;
    // `drift_corrected` draws ⟨|r − u t e_x|²⟩ = ⟨r²⟩ − 2ut⟨x⟩ + (ut)² in place of the mean (no band:
    // the sums kept give no standard error for it).
    void update(const EnsembleStatistics& statistics, bool log_axes, const EnsembleTheory* theory = nullptr,
                bool drift_corrected = false);
    // Whether the exact line is drawn (with its legend entry); hidden, it has no data and takes no
    // part in the limits, so nothing of it can be read off the chart. Taken by the next update.
    void set_theory_shown(bool shown);
    bool theory_shown() const { return theory_shown_; }

    ChartFigure& figure() const { return *fig_; }
    QCPGraph* mean_line() const { return mean_; }
    QCPGraph* band_lower() const { return lower_; }
    QCPGraph* band_upper() const { return upper_; }
    QCPGraph* theory_line() const { return theory_; }
    QCPGraph* median_line() const { return median_; }
    QCPGraph* median_theory_line() const { return median_theory_; }

private:
    ChartFigure* fig_;
    QCPGraph* lower_;
    QCPGraph* upper_;
    QCPGraph* mean_;
    QCPGraph* theory_;
    QCPGraph* median_;
    QCPGraph* median_theory_;
    bool theory_shown_ = true;
};
