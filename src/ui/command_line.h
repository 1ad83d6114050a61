// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's command line, read before any window machinery exists, so that --help, --version
// and a mistake answer on the console and end the program without a display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a start asks for beyond the usual window.
struct LaunchOptions {
    QString lesson_path;          // --lesson FILE: a readable file, absolute; empty when not given
    bool presenter = false;       // --presenter: the projector mode for this run
    bool reset_settings = false;  // --reset-settings: start from the built-in settings
    bool self_check = false;      // --self-check (not in the help): start, report the data found, quit
};

// The outcome of reading the command line: either options to start with, or a text to print and the
// exit code to end with (0 for --help and --version, printed on standard output; 2 for a mistake,
// printed on standard error).
struct CommandLine {
    std::optional<LaunchOptions> options;
    int exit_code = 0;
    QString text;
    bool text_is_error = false;
};

// Reads `arguments` (the program's name first, as in argv). Needs no application object. Qt's own
// window options (-platform, -style, -qwindowgeometry ...) are accepted and left to Qt.
CommandLine parse_command_line(const QStringList& arguments);

// The program's version, "1.0.0".
QString program_version();

// The licence in one line, its SPDX name among the words: "Лицензия: GNU GPL версии 3 или любой более
// поздней (GPL-3.0-or-later)." The full text ships as LICENSE beside the program's data.
QString program_licence_line();
