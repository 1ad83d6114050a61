// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/window_geometry.h"

#include "ui/app_settings.h"
#include "ui/screen.h"

#include <QEvent>
#include <QWidget>

namespace {
// Stores the window's geometry as it closes or hides; lives as the window's child.
class GeometryKeeper : public QObject {
public:
    GeometryKeeper(QWidget* window, const QString& name) : QObject(window), window_(window), name_(name) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
            AppSettings().set_window_geometry(name_, window_->saveGeometry());
        return false;
    }

private:
    QWidget* window_;
    QString name_;
};
}  // namespace

void keep_window_geometry(QWidget* window, const QString& name)
{
    const QByteArray stored = AppSettings().window_geometry(name);
    if (!stored.isEmpty()) {
        const QSize own_size = window->size();
        if (!window->restoreGeometry(stored)) {
            qWarning().noquote()
                << QStringLiteral("Настройки: место окна «%1» не читается; окно открыто на обычном месте.").arg(name);
        } else if (!fits_a_screen(window->frameGeometry())) {
            // Stored on a screen that is gone or was larger: the window's own size, placed by the
            // window manager, serves better.
            window->setWindowState(Qt::WindowNoState);
            window->setAttribute(Qt::WA_Moved, false);
            window->resize(own_size);
        }
    }
    window->installEventFilter(new GeometryKeeper(window, name));
}
