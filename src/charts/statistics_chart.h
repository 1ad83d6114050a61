// One chart of the statistics column. The column (StatisticsPanel) is built from a table of these:
// a new chart is one class deriving from StatisticsChart and one row of that table.
#pragma once

#include <QString>

class ChartFigure;
class Walk;

class StatisticsChart {
public:
    virtual ~StatisticsChart() = default;

    // The chart's name: the caption above it and the title of its detached windows. The figure's
    // own title may say more (the speed chart names its state).
    virtual QString title() const = 0;
    // Redraws the figure from the walk's records and statistics.
    virtual void update(const Walk& walk) = 0;
    // The walk passed to every update outlives the chart: a chart may read its records in place
    // instead of copying them.
    virtual void read_records_in_place() {}

    // The figure the chart draws on; a detached window copies it.
    ChartFigure& figure() const { return *fig_; }

protected:
    explicit StatisticsChart(ChartFigure* fig) : fig_(fig) {}

private:
    ChartFigure* fig_;
};
