// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Keyboard control of the pages: shortcuts that belong to one page, and buttons that Enter clicks.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QShortcut;
class QWidget;

// One shortcut of a page: its keys, the button whose action it is (the button's tooltip then
// names the keys; may be null) and what it does.
struct PageShortcut {
    QList<QKeySequence> keys;
    QString tooltip;  // the keys as the user reads them ("Пробел", "Ctrl+R")
    QAbstractButton* button = nullptr;
    std::function<void()> action;
};

// Installs `shortcuts` on `page`. Each fires only while the page is shown and its window is the
// active one, so never while a modal box, a dialog or another window of the program is active,
// never while a popup (a drop-down's list, a menu) is open, and never on another page. A text
// field with the focus keeps the keys it types (Space among them). A disabled button's shortcut
// does nothing, as the button would.
void install_page_shortcuts(QWidget* page, const QList<PageShortcut>& shortcuts);

// Enter and Return click `button` while it has the keyboard focus, as Space does.
void click_on_enter(QAbstractButton* button);
