// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The authors page: the institution and the faculty between the two logos, the two authors side by
// side (photograph and name), the supervisor, and "Назад". Unlike the other pages it scales every size
// continuously with the screen, which is read once, when the page is built. At the button band's left
// end, "ℹ О программе" shows the version, the licence (its text behind a button) and the versions of
// the libraries the program runs with.
#pragma once

#include "ui/dialogs.h"

#include <QFrame>
#include <QSize>

class PageController;

// min(width / 1920, height / 1080, 1.2) for a screen of `screen` pixels.
double authors_scale_factor(QSize screen);
// Less than 1024 pixels wide or less than 768 high: every band then gets the small-screen spacing.
bool is_small_screen(QSize screen);
// int(n x factor), truncated toward zero.
int scale_by(int n, double factor);

// What "ℹ О программе" shows. The licence's text is read, when asked for, from LICENSE among the
// shipped data files; when it cannot be read the text says so, naming the file, and where the licence
// is published.
AboutBox about_program();

class AuthorsPage : public QFrame {
    Q_OBJECT
public:
    AuthorsPage(QWidget* parent, PageController* controller);

    // authors_scale_factor of the screen the page was built on.
    double scale_factor() const { return scale_factor_; }
    // A base size in pixels or points under the page's scale factor.
    int scaled_size(int n) const { return scale_by(n, scale_factor_); }

public slots:
    void return_to_menu();  // shows the start page
    void show_about();      // the about box, modal

private:
    void setup_ui();

    PageController* controller_;
    double scale_factor_ = 1.0;
};
