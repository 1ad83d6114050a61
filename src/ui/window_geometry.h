// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows that open where the user last left them.
#pragma once

#include <QString>

class QWidget;

// Gives `window` the geometry last stored under `name` (AppSettings) if it lies wholly on a screen
// present now, else leaves the size it has; from then on its geometry is stored under `name` each
// time it is closed or hidden. Call after the window's default size is set, before it is shown.
void keep_window_geometry(QWidget* window, const QString& name);
