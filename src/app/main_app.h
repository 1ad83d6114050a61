// The application object: the main window, the page container and the page registry.
#pragma once

#include <QMap>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/page_controller.h"
#include "walk/lesson.h"

#include <optional>

class QStackedLayout;

// The main window's size for a screen of `screen` pixels: by tier 0.8 x 0.8 (wide), 0.9 x 0.85
// (medium), 0.95 x 0.9 (narrow) of the screen's width and height, each truncated toward zero.
QSize main_window_size(QSize screen);

class MainApp : public PageController {
public:
    // Titles and sizes `root` (resizable, no minimum size), builds the four pages in the order
    // StartPage, SimulationPage, TheoryPage, AuthorsPage, each registered under its class name, in one
    // stretching cell of the page container, and shows "StartPage".
    explicit MainApp(QWidget* root);
    ~MainApp();
    MainApp(const MainApp&) = delete;
    MainApp& operator=(const MainApp&) = delete;

    void show_page(const QString& page_name) override;
    QWidget* root() const override { return root_; }
    QWidget* container() const override { return container_; }
    QWidget* page(const QString& page_name) const { return pages_.value(page_name); }
    const QMap<QString, QWidget*>& pages() const { return pages_; }

    // Opens the lesson at `path`: a file refused (unreadable, damaged, foreign) is reported in a box
    // naming the field and the reason, and nothing changes; a lesson read is applied whole (the
    // simulation page's set-up, the ensemble window's for the windows opened from then on), the
    // simulation page shown and the question put in a box. Returns whether it was applied.
    bool open_lesson(const QString& path);
    // "📂 Открыть задание…": asks for a file, then as open_lesson.
    void choose_lesson();
    // "💾 Сохранить как задание…" of an ensemble window: a lesson out of its limits is reported and
    // not written; else asked for a path and written atomically, a failure reported.
    void save_lesson(QWidget* parent, const Lesson& lesson);
    const std::optional<Lesson>& lesson() const { return lesson_; }

private:
    QWidget* root_;
    QWidget* container_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QMap<QString, QWidget*> pages_;  // owned through the container, which lives as long as root
    std::optional<Lesson> lesson_;   // the lesson in force, if one was opened
};
