// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Screen size and tiers, read through one seam so that tests can set any screen.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

enum class ScreenTier { WIDE, MEDIUM, NARROW };

// Wide: width > 1920; medium: 1366 < width <= 1920; narrow: width <= 1366.
ScreenTier screen_tier_for_width(int width);

// The primary screen's size in pixels, or the override when one is set.
QSize screen_size();
// The tier of screen_size(); read afresh on every call.
ScreenTier screen_tier();

// Whether `frame` (a window's frame in desktop coordinates) lies wholly on one screen: one of the
// screens present, or the pretended screen at the origin when an override is set.
bool fits_a_screen(const QRect& frame);

// Tests: pretend the screen has this size (std::nullopt restores the real screen).
void set_screen_size_override(std::optional<QSize> size);

// The value for the current tier, given in the order wide, medium, narrow.
template <typename T>
T by_tier(T wide, T medium, T narrow)
{
    switch (screen_tier()) {
    case ScreenTier::WIDE: return wide;
    case ScreenTier::MEDIUM: return medium;
    case ScreenTier::NARROW: break;
    }
    return narrow;
}
