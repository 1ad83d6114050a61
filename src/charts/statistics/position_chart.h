// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The coordinate histogram: plain counts of the chosen coordinate over the fixed range, read from
// the walk's incremental position histogram.
#pragma once

#include "charts/statistics/statistics_chart.h"
#include "walk/files/chart_tables.h"

class PositionChart : public StatisticsChart {
public:
    explicit PositionChart(ChartFigure* fig) : StatisticsChart(fig) {}
    QString title() const override { return QStringLiteral("Распределение координаты"); }
    void update(const Walk& walk) override;
    void write_csv(CsvWriter& csv) const override;
    std::function<void(CsvWriter&)> csv_snapshot() const override;

private:
    BinTable table_;  // the bins drawn by the last update
};
