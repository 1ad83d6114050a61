// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The custom group of the control panel (mode CUSTOM): the button that opens the distribution
// editor and the 1D/2D choice. Its frame is the panel's `custom_frame` slot; the group is emptied
// and rebuilt every time it is shown, so the choice shows 2D again. Widgets only: the page acts on
// the signals.
#pragma once

#include <QObject>

class QFrame;

class CustomGroup : public QObject {
    Q_OBJECT
public:
    // `custom_frame`: the empty slot the group fills.
    CustomGroup(QFrame* custom_frame, QObject* parent);

    // Empties the slot and builds the group in it afresh.
    void setup_custom_controls();

    QFrame* const custom_frame;

signals:
    void draw_requested();
    void dimension_chosen(int dimension);  // 1 or 2
};
