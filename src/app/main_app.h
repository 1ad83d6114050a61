// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: the main window, the page container and the page registry, and what the
// command line asked of this start.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/command_line.h"
#include "ui/page_controller.h"
#include "walk/files/lesson.h"

#include <optional>

class AuthorsPage;
class QStackedLayout;
class SimulationPage;
class StartPage;
class TheoryPage;

// The desktop entry's name without ".desktop", which also names the AppStream metadata: the window
// names it, so that the desktop shows the program's icon (Wayland) and groups its windows. Set in the
// top CMakeLists.txt, which names the files in packaging/ by it.
inline constexpr const char* DESKTOP_FILE_ID = SKITALIYA_DESKTOP_ID;

// The main window's size for a screen of `screen` pixels: by tier 0.8 x 0.8 (wide), 0.9 x 0.85
// (medium), 0.95 x 0.9 (narrow) of the screen's width and height, each truncated toward zero.
QSize main_window_size(QSize screen);

class MainApp : public PageController {
public:
    // Titles and sizes `root` (resizable, no minimum size), builds the four pages in the order of
    // PageId, each named after its class (objectName), in one stretching cell of the page
    // container, and shows the start page. `options` are kept as given (the
    // lesson's path has been checked readable by the command line).
    explicit MainApp(QWidget* root, LaunchOptions options = {});
    ~MainApp();
    MainApp(const MainApp&) = delete;
    MainApp& operator=(const MainApp&) = delete;

    void show_page(PageId page) override;
    QWidget* root() const override { return root_; }
    QWidget* container() const override { return container_; }
    // Each page as built; never null once the constructor has run.
    QWidget* page(PageId page) const;
    StartPage* start_page() const { return start_; }
    SimulationPage* simulation_page() const { return simulation_; }
    TheoryPage* theory_page() const { return theory_; }
    AuthorsPage* authors_page() const { return authors_; }
    // The lesson file to open, absolute; empty when none was asked for.
    const QString& lesson_path() const { return options_.lesson_path; }
    // Whether this start asked for the projector mode (--presenter). The mode itself
    // (ProjectorMode) is on from the start when asked for or stored in the settings.
    bool presenter() const { return options_.presenter; }

    // Opens the lesson at `path`: a file refused (unreadable, damaged, foreign) is reported in a box
    // naming the field and the reason, and nothing changes; a lesson read is applied whole (the
    // simulation page's set-up, the ensemble window's for the windows opened from then on), the
    // simulation page shown and the question put in a box. Returns whether it was applied.
    bool open_lesson(const QString& path);
    // "📂 Открыть задание…": asks for a file, then as open_lesson.
    void choose_lesson();
    const std::optional<Lesson>& lesson() const { return lesson_; }

private:
    QWidget* root_;
    LaunchOptions options_;
    QWidget* container_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    // Owned through the container, which lives as long as root.
    StartPage* start_ = nullptr;
    SimulationPage* simulation_ = nullptr;
    TheoryPage* theory_ = nullptr;
    AuthorsPage* authors_ = nullptr;
    std::optional<Lesson> lesson_;  // the lesson in force, if one was opened
};
