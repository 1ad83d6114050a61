// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A settings file of the test's own in a temporary folder, in use for the fixture's lifetime (then
// nothing is stored again); the user's settings are never read or written.
#pragma once

#include "ui/app_settings.h"

#include <QFile>
#include <QTemporaryDir>

class ScratchSettings {
public:
    ScratchSettings() { AppSettings::use_file(path()); }
    // Starts from `bytes` already in the file, as a file left by an earlier run (or damaged).
    explicit ScratchSettings(const QByteArray& bytes)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        file.close();
        AppSettings::use_file(path());
    }
    ~ScratchSettings() { AppSettings::use_file({}); }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    QString path() const { return dir_.filePath(QStringLiteral("skitaliya.conf")); }
    QByteArray bytes(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};
