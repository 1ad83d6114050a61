// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/fonts.h"

#include "ui/screen.h"

// Builds the fonts anew on every call; the two tiered sizes go through by_tier, so a changed
// screen size shows in the next font requested.
QFont arial(int point_size, QFont::Weight weight, bool italic)
{
    return QFont(QStringLiteral("Arial"), point_size, weight, italic);
}

QFont large_font() { return arial(by_tier(14, 11, 10)); }

QFont small_font() { return arial(by_tier(12, 11, 10)); }
