// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way out of the program to the system's web browser, through a seam that tests replace.
#pragma once

#include <QUrl>
#include <functional>

// Hands `url` to the desktop's handler for its scheme (the browser, or the mail program for
// mailto:). False when the desktop refuses it. Asking the user first is the caller's part.
bool open_in_browser(const QUrl& url);

using BrowserHook = std::function<bool(const QUrl&)>;
// Tests: receive the addresses instead of the desktop (an empty function restores it).
void set_browser_hook(BrowserHook hook);
