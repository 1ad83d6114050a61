// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Widths given in characters, as the pages size their buttons.
#pragma once

class QFont;

// `characters` times the average character width of `font`, in pixels.
int characters_to_pixels(const QFont& font, int characters);
