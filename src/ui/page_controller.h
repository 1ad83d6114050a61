// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a page may ask of the application that holds it: bring another page to the front, and the
// widgets that the page's own windows hang from. The application implements it, so a page never
// depends on the application's class.
#pragma once

class QWidget;

// The main window's pages, in the order they are built and stacked.
enum class PageId { START, SIMULATION, THEORY, AUTHORS };

class PageController {
public:
    virtual ~PageController() = default;

    // Brings page `page` to the front; every page keeps its state.
    virtual void show_page(PageId page) = 0;
    // The main window (the parent and transient owner of a page's top-level windows).
    virtual QWidget* root() const = 0;
    // The page container (the parent of the windows a page opens, which live as long as it).
    virtual QWidget* container() const = 0;
};
