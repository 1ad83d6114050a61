// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// MovementMode as QtTest data, declared once for every test that puts modes in a data table.
#pragma once

#include "walk/laws/movement_mode.h"

#include <QMetaType>

Q_DECLARE_METATYPE(MovementMode)
