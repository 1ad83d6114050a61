// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program remembers between runs: the last folder of each kind of file saved, the
// projector mode and the places of the detached chart windows and the ensemble window. Never the
// walk itself: every start begins with the walk the program sets up.
//
// The file is INI text, written by QSettings through a temporary file renamed over it. Every
// AppSettings reads and writes the one file that file_path() names.
#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

class AppSettings {
public:
    // The user's file: <configuration folder>/Skitaliya/skitaliya.conf (~/.config on Linux).
    static QString user_file_path();
    // The settings file in use; empty until use_file is called. Until then nothing is stored and
    // every value reads as its default, so that a run that never opts into a file (the tests, the
    // benchmarks) reads nothing of the user's and nothing of its own earlier windows.
    static QString file_path();
    // Makes `path` the settings file. A file there that is not a settings file (not UTF-8 text, or a
    // line that is neither a [section], a comment nor key=value) is moved aside to <path>.damaged
    // (replacing an older one) with a warning on the console, and the built-in settings apply. An
    // empty path goes back to storing nothing.
    static void use_file(const QString& path);
    // Forgets every stored value (removes the file); false, with a warning, when it cannot.
    static bool reset();

    AppSettings();
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // A value stored with the wrong type (an edited file) warns once on the console and reads as
    // the default. A value that cannot be stored (an unwritable folder) warns once; nothing else.

    // The folder of the last file saved of this kind ("txt", "png", ...): absolute, empty when none.
    QString last_folder(const QString& kind) const;
    void set_last_folder(const QString& kind, const QString& folder);
    // Off unless stored as on.
    bool projector_mode() const;
    void set_projector_mode(bool on);
    // QWidget::saveGeometry's bytes for the window named `window`; empty when none.
    QByteArray window_geometry(const QString& window) const;
    void set_window_geometry(const QString& window, const QByteArray& geometry);

private:
    void store(const QString& key, const QVariant& value);
    QSettings* settings_ = nullptr;  // null while no file is in use
};
