// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Lets a field or list of the theory page keep keys that the page binds (the widget gets them
// instead of the page's shortcut) and handle its own key presses before the widget does.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

class KeyFilter : public QObject {
public:
    // `kept`: the keys the watched widget keeps; `on_press` (may be empty) sees every key press
    // first and returns true for one it has handled.
    KeyFilter(QObject* parent, QList<int> kept, std::function<bool(QKeyEvent*)> on_press)
        : QObject(parent), kept_(std::move(kept)), on_press_(std::move(on_press))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && kept_.contains(static_cast<QKeyEvent*>(event)->key())) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && on_press_) return on_press_(static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    QList<int> kept_;
    std::function<bool(QKeyEvent*)> on_press_;
};
