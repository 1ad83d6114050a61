// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Small fixtures shared by the shell's tests: a scratch working directory with chosen pictures, a
// recorder of message boxes, and finding widgets by their text.
#pragma once

#include "ui/dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

// A temporary directory made the working directory for the fixture's lifetime (an unpackaged run
// looks its files up there).
class ScratchWorkingDir {
public:
    ScratchWorkingDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScratchWorkingDir() { QDir::setCurrent(previous_); }
    ScratchWorkingDir(const ScratchWorkingDir&) = delete;
    ScratchWorkingDir& operator=(const ScratchWorkingDir&) = delete;

    // Absolute path of `relative` inside the directory, as the program would see it.
    QString path(const QString& relative) const { return QDir::currentPath() + QLatin1Char('/') + relative; }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    // A flat-coloured picture of the given size and format ("PNG", "JPG", "PPM").
    void write_image(const QString& relative, int width, int height, const char* format = "PNG") const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        image.save(path(relative), format);
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// Records every message box instead of showing it, for as long as it lives.
class MessageRecorder {
public:
    MessageRecorder()
    {
        set_message_hook([this](const ShownMessage& m) { shown.append(m); });
    }
    ~MessageRecorder() { set_message_hook({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QList<ShownMessage> shown;
};

template <typename Widget>
Widget* find_by_text(const QWidget* root, const QString& text)
{
    for (Widget* widget : root->findChildren<Widget*>())
        if (widget->text() == text) return widget;
    return nullptr;
}
