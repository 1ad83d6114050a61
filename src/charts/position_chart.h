// The coordinate histogram: plain counts of the chosen coordinate over the fixed range, read from
// the walk's incremental position histogram.
#pragma once

class ChartFigure;
class Walk;

class PositionChart {
public:
    explicit PositionChart(ChartFigure* fig) : fig_(fig) {}
    void update(const Walk& walk);

private:
    ChartFigure* fig_;
};
