// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Placing a legend where it covers the least of the data.
#pragma once

#include <qcustomplot.h>

class ChartFigure;

// Among the corners and edge midpoints of the plotting area (preference order: upper right, upper
// left, lower left, lower right, centre right, centre left, lower centre, upper centre), the
// legend position whose box overlaps the fewest drawn line points and non-empty bars. Ties go to
// the earlier position. The legend must be visible; the figure is laid out to measure it.
Qt::Alignment least_overlap_legend_alignment(ChartFigure& fig);

// The box the legend would occupy at `where` inside a plotting area's inset rectangle.
QRectF legend_box(const QRect& inset_area, QSize legend_size, Qt::Alignment where);
