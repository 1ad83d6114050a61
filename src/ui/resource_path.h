// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the shipped data files (the logos, the photographs and the theory document) are looked up.
//
// Packaged run: the install step puts the program in <prefix>/bin and its data in
// <prefix>/share/skitaliya, together with the marker file share/skitaliya/skitaliya.installed. The
// program counts as installed when that marker exists at <executable's directory>/../share/skitaliya;
// the base directory is then that data directory, whatever the working directory. A build tree never
// holds the marker, so a run from it is always unpackaged.
// Unpackaged run: the base directory is the current working directory at the moment of the lookup
// (not the executable's directory), so the program must be started from the directory that holds
// "images".
#pragma once

#include <QString>
#include <QStringList>

// Name of the marker file that the install step alone writes into the data directory.
inline constexpr const char* INSTALLED_MARKER_NAME = "skitaliya.installed";

// The installed data directory for a program living in `executable_dir`, or an empty string when
// the marker is absent there (an unpackaged run).
QString installed_data_dir(const QString& executable_dir);

// The resource base directory: the installed data directory, else the absolute working directory.
QString resource_base_dir();

// Never fails. Returns base/<components...> when anything (file or directory) exists there, else
// base/<last component> when anything exists there, else base/<components...> anyway, so that the
// caller's attempt to open it fails and the caller falls back.
QString get_resource_path(const QStringList& components);
