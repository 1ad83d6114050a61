// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/browser.h"

#include <QDesktopServices>

namespace {
// Opens a URL through one replaceable function kept in a static: an empty one means the desktop
// gets the URL, a set one answers instead.
BrowserHook& browser_hook()
{
    static BrowserHook hook;
    return hook;
}
}  // namespace

bool open_in_browser(const QUrl& url)
{
    if (browser_hook()) return browser_hook()(url);
    return QDesktopServices::openUrl(url);
}

void set_browser_hook(BrowserHook hook) { browser_hook() = std::move(hook); }
