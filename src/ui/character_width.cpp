// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/character_width.h"

#include <QFont>
#include <QFontMetrics>

int characters_to_pixels(const QFont& font, int characters)
{
    return characters * QFontMetrics(font).averageCharWidth();
}
