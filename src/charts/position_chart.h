// The coordinate histogram: plain counts of the chosen coordinate over the fixed range, read from
// the walk's incremental position histogram.
#pragma once

#include "charts/statistics_chart.h"

class PositionChart : public StatisticsChart {
public:
    explicit PositionChart(ChartFigure* fig) : StatisticsChart(fig) {}
    QString title() const override { return QStringLiteral("Распределение координаты"); }
    void update(const Walk& walk) override;
};
