// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading back what a chart shows, for the chart tests.
#pragma once

#include "charts/kit/chart_style.h"

#include <QStringList>

// The names in the figure's legend, top to bottom; none while the legend is hidden.
inline QStringList legend_texts(ChartFigure& fig)
{
    QStringList texts;
    if (!fig.legend->visible()) return texts;
    for (int i = 0; i < fig.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(fig.legend->item(i))) texts << item->plottable()->name();
    return texts;
}
