// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The widgets' one font family and the two tiered sizes that recur across pages and windows.
// Sizes are in points; the chart texts have their own family (charts/kit/chart_style.h).
#pragma once

#include <QFont>

// "Arial" at `point_size` points (it resolves to a metric-compatible family where Arial is absent).
QFont arial(int point_size, QFont::Weight weight = QFont::Normal, bool italic = false);

// 14 / 11 / 10 pt (wide / medium / narrow): the simulation page's large-button style, its panel's
// captions and value labels, the name window's buttons.
QFont large_font();
// 12 / 11 / 10 pt: the mode groups' labels and score lines, the statistics titles, the name
// window's label and entry, the theory page's controls, the ensemble window.
QFont small_font();
