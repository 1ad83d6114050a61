// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>

namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled()) button->click();
        return true;
    }
};

// While a popup (a drop-down's list, a menu) is open, every key is the popup's: Qt would still
// match a shortcut of the window under it (Esc closing a list also left the page), so the override
// is taken for the popup before any shortcut is tried.
class PopupKeepsItsKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) event->accept();
        return false;
    }
};

void keep_popup_keys()
{
    static QPointer<PopupKeepsItsKeys> filter;
    if (filter || !qApp) return;
    filter = new PopupKeepsItsKeys(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace

void install_page_shortcuts(QWidget* page, const QList<PageShortcut>& shortcuts)
{
    keep_popup_keys();
    for (const PageShortcut& s : shortcuts) {
        if (s.button) s.button->setToolTip(s.tooltip);
        for (const QKeySequence& keys : s.keys) {
            // A window shortcut of a hidden widget never fires, so a page in the back stays quiet.
            auto* shortcut = new QShortcut(keys, page);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, page, [button = s.button, action = s.action] {
                if (!button || button->isEnabled()) action();
            });
        }
    }
}

void click_on_enter(QAbstractButton* button) { button->installEventFilter(new EnterClicks(button)); }
