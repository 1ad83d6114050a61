// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Detached copies of the statistics charts: a window of its own showing, larger and with larger
// texts, the lines and bars of a chart at the moment of the press. The copy is a snapshot that
// shares nothing with its source; any number may be open, and nobody keeps a reference to them.
#pragma once

#include <QString>

#include <functional>

class ChartFigure;
class CsvWriter;
class QWidget;

// Opens a non-modal top-level window of `main_window` (deleted when closed) titled `title`, with a
// figure copying `fig`'s lines (solid, same colours and widths in points) and bars (same spans,
// heights, face and edge colours; default edge width), the source's axis label texts, `title` as
// the chart title, a grid, and ranges fitted to the copy with default margins. No legend, no
// texts inside the plotting area. The copy has the charts' context menu, its CSV written by
// `write_csv` (the source's data at the moment of the copy). A non-empty `caption` (which moment
// the copy shows) stands above the figure. Returns the window, already shown.
QWidget* create_separate_window(ChartFigure& fig, const QString& title, QWidget* main_window,
                                std::function<void(CsvWriter&)> write_csv = {}, const QString& caption = {});
