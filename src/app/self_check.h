// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A start that checks itself and quits: for the package's own test, which starts the installed
// program from an empty folder without a display.
#pragma once

class MainApp;

// Boxes are printed on standard error instead of shown, so that nothing waits for a user.
void print_messages_instead_of_showing();

// Prints where the data files are looked up and whether the theory document opened (with its page
// count) on standard output; 0 when it opened, 1 when not.
int report_self_check(const MainApp& app);
