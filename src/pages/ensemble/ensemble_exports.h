// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Everything that leaves the ensemble window: the table "Сохранить таблицу…" (one action, for the
// button and the mean-square chart's menu alike) and every chart's menu (picture, copy, CSV). One
// rule for them all: while the answer is hidden nothing leaves, since the tables hold the exact
// line or the conditions' theory and a lecturer hides the answer to keep it from the class; each
// action then says why and saves nothing.
#pragma once

#include <QString>

#include <string>

class ChartFigure;
class EnsembleWindow;

class EnsembleExports {
public:
    explicit EnsembleExports(EnsembleWindow& window) : window_(window) {}

    // Why nothing may leave now (the answer is hidden), or an empty text.
    QString refusal() const;
    // The run's settings line, then t, mean r², standard error, exact expectation (and what the
    // conditions add), through the save dialog; nothing while no walker is done.
    void save_table();
    // The charts' menus: each saves its picture and, as CSV, what it shows now after a line of the
    // run's settings and seed, from which the same numbers can be computed again; the pictures carry
    // the same line as their description.
    void install_menus(ChartFigure* msd, ChartFigure* displacement, ChartFigure* paths, ChartFigure* time_average,
                       ChartFigure* first_passage);

private:
    EnsembleWindow& window_;
};
