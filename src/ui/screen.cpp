// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Answers questions about screen size and tier, with one process-wide override consulted before
// the real screens. The tier is derived from the size on each call, so setting or clearing the
// override takes effect at the next query.
std::optional<QSize>& size_override()
{
    static std::optional<QSize> value;
    return value;
}
}  // namespace

ScreenTier screen_tier_for_width(int width)
{
    if (width > 1920) return ScreenTier::WIDE;
    if (width > 1366) return ScreenTier::MEDIUM;
    return ScreenTier::NARROW;
}

QSize screen_size()
{
    if (size_override()) return *size_override();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    // Used when there is no primary screen; a width of 1920 falls in the medium tier.
    return QSize(1920, 1080);
}

bool fits_a_screen(const QRect& frame)
{
    if (size_override()) return QRect(QPoint(0, 0), *size_override()).contains(frame);
    // Screens are tested one by one, so a frame straddling two of them does not fit.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(frame)) return true;
    return false;
}

ScreenTier screen_tier() { return screen_tier_for_width(screen_size().width()); }

void set_screen_size_override(std::optional<QSize> size) { size_override() = size; }
