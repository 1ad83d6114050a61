// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Following a link of the theory document that leads outside it: only http, https and mailto
// addresses (opens_in_browser) are offered to the system's browser, each after the user says yes;
// any other is named in a box and never opened.
#pragma once

#include <QString>

class QWidget;

// Asks about `uri` in boxes over `parent`, then opens it or says why not.
void offer_outside_link(QWidget* parent, const QString& uri);
