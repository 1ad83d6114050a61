// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/resource_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Finds data files by choosing a base directory and then trying two places under it.
// get_resource_path asks resource_base_dir on every call, and that takes the directory confirmed
// by installed_data_dir or else the working directory; nothing is cached.
QString installed_data_dir(const QString& executable_dir)
{
    if (executable_dir.isEmpty()) return {};
    // For /usr/bin this gives /usr/share/skitaliya.
    const QString data_dir = QDir::cleanPath(executable_dir + QStringLiteral("/../share/skitaliya"));
    if (!QFileInfo(data_dir + QLatin1Char('/') + QLatin1String(INSTALLED_MARKER_NAME)).isFile()) return {};
    return data_dir;
}

QString resource_base_dir()
{
    // Without an application object the executable's directory is unknown: treat the run as unpackaged.
    const QString installed =
        QCoreApplication::instance() ? installed_data_dir(QCoreApplication::applicationDirPath()) : QString();
    return installed.isEmpty() ? QDir::currentPath() : installed;
}

QString get_resource_path(const QStringList& components)
{
    const QString base = resource_base_dir();
    const QString first = QDir::cleanPath(base + QLatin1Char('/') + components.join(QLatin1Char('/')));
    // An empty list returns the base itself, and must leave here because constLast needs an
    // element.
    if (components.isEmpty() || QFileInfo::exists(first)) return first;
    // For images, logo.png the second try is base/logo.png.
    const QString second = QDir::cleanPath(base + QLatin1Char('/') + components.constLast());
    return QFileInfo::exists(second) ? second : first;
}
