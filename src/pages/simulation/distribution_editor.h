// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The distribution editor: a non-modal window in which the user draws a speed distribution and
// saves it. Each editor is independent; several may be open, the last save wins.
#pragma once

#include "walk/laws/custom_distribution.h"

#include <QWidget>

#include <functional>

class DrawingCanvas;
class QPushButton;

class DistributionEditor : public QWidget {
    Q_OBJECT
public:
    // `store` receives the saved distribution. Size min(base, int(screen x 0.7)) per tier, centred
    // on the screen; canvas (width - 120) x (height - 200). Deletes itself when closed.
    DistributionEditor(QWidget* parent, std::function<void(CustomDistribution)> store);

    DrawingCanvas* canvas = nullptr;
    QPushButton* clear_btn = nullptr;
    QPushButton* save_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

    // Converts the drawing; a refusal is shown, and only a multi-valued drawing keeps the window
    // open. Success stores the distribution, tells the point count and closes.
    void save_distribution();

private:
    std::function<void(CustomDistribution)> store;
};
