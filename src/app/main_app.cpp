// SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/main_app.h"

#include "pages/authors_page.h"
#include "pages/analysis/analysis_window.h"
#include "pages/ensemble/ensemble_window.h"
#include "pages/lesson_files.h"
#include "pages/start_page.h"
#include "pages/theory/theory_page.h"
#include "ui/app_settings.h"
#include "ui/dialogs.h"
#include "ui/projector_mode.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "pages/simulation/simulation_page.h"

#include <QStackedLayout>
#include <QVBoxLayout>

// For example, a 1001 x 701 screen of the medium tier gives 900 x 595, cut from 900.9 and 595.85.
QSize main_window_size(QSize screen)
{
    struct Share {
        ScreenTier tier;
        double width, height;
    };
    static constexpr Share shares[] = {{ScreenTier::WIDE, 0.8, 0.8},
                                       {ScreenTier::MEDIUM, 0.9, 0.85},
                                       {ScreenTier::NARROW, 0.95, 0.9}};
    const ScreenTier tier = screen_tier_for_width(screen.width());
    for (const Share& share : shares)
        if (share.tier == tier) return QSize(int(share.width * screen.width()), int(share.height * screen.height()));
    // Reached only by a tier without a row in the table; the window then takes the whole screen.
    return screen;
}

MainApp::MainApp(QWidget* root, LaunchOptions options) : root_(root), options_(std::move(options))
{
    root_->setWindowTitle(QStringLiteral("Скиталия"));
    // The stored choice, or this start's --presenter (which is not stored): before the pages are
    // built, so that they are laid out once, at their size.
    ProjectorMode::instance().set_on(options_.presenter || AppSettings().projector_mode());
    root_->resize(main_window_size(screen_size()));

    auto* outer = new QVBoxLayout(root_);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window may be made as small as the user likes; the pages' own minimum sizes must not stop it.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    root_->setMinimumSize(0, 0);
    container_ = new QWidget(root_);
    outer->addWidget(container_);
    stack_ = new QStackedLayout(container_);
    stack_->setContentsMargins(0, 0, 0, 0);

    // Each page is complete before the next one is started; stacked in the order of PageId.
    auto add = [this](const QString& name, QWidget* page) {
        page->setObjectName(name);
        stack_->addWidget(page);
    };
    // Pages receive `this` while the ones after them are still null, so a page's constructor must
    // not ask the controller for a later page.
    start_ = new StartPage(container_, this);
    start_->set_lesson_opener([this] { choose_lesson(); });
    add(QStringLiteral("StartPage"), start_);
    simulation_ = new SimulationPage(container_, this);
    // Runs at each opening of an ensemble window, not now, so it sees the lesson in force at that
    // moment. Windows already open are not touched when another lesson is opened. The lesson is
    // applied after construction and so acts on top of `base`.
    simulation_->set_ensemble_opener([this](QWidget* parent, EnsembleSettings base) {
        auto* window = new EnsembleWindow(parent, std::move(base));
        if (lesson_) window->apply_lesson(*lesson_);
        window->set_lesson_setup(simulation_->lesson_setup());
        window->show();
        return static_cast<QWidget*>(window);
    });
    simulation_->set_analysis_opener(&AnalysisWindow::open);
    add(QStringLiteral("SimulationPage"), simulation_);
    theory_ = new TheoryPage(container_, this);
    add(QStringLiteral("TheoryPage"), theory_);
    authors_ = new AuthorsPage(container_, this);
    add(QStringLiteral("AuthorsPage"), authors_);
    // Needs the pages to be in the stack already, so it comes last.
    show_page(PageId::START);
}

// Deletes no widget: the pages are children of the container and go with root_. The openers given
// to the pages hold `this`, so they must not be called once this object is gone.
MainApp::~MainApp() = default;

// All that can be refused is settled by read_lesson_file before the first change, so a failure
// leaves the previous lesson in force.
bool MainApp::open_lesson(const QString& path)
{
    const LessonFileRead read = read_lesson_file(path);
    if (!read.lesson) {
        show_message(root_, MessageKind::ERROR, QStringLiteral("Задание не открыто"),
                     QStringLiteral("Файл %1 не принят, ничего не изменено:\n%2").arg(path, read.error));
        return false;
    }
    // Set before anything is applied, so that an ensemble window opened from now on finds the new
    // lesson.
    lesson_ = read.lesson;
    simulation_->apply_lesson(*lesson_);
    // The page is switched before the box is put up, so the question appears over the simulation
    // it is about.
    show_page(PageId::SIMULATION);
    const QString question = to_qstring(lesson_->question);
    show_message(root_, MessageKind::INFORMATION, to_qstring(lesson_->title),
                 question.isEmpty() ? QStringLiteral("Задание открыто.") : question);
    return true;
}

void MainApp::choose_lesson()
{
    const QString path =
        ask_open_file_name(root_, {QStringLiteral("json"),
                                   {QStringLiteral("Задания (*.json)"), QStringLiteral("Все файлы (*)")},
                                   QString()});
    // An empty path means the dialog was cancelled. The result of open_lesson can be dropped, as
    // it reports a refusal itself.
    if (!path.isEmpty()) open_lesson(path);
}

QWidget* MainApp::page(PageId page) const
{
    switch (page) {
    case PageId::START: return start_;
    case PageId::SIMULATION: return simulation_;
    case PageId::THEORY: return theory_;
    case PageId::AUTHORS: return authors_;
    }
    // Reached only by a value outside the enumeration. A new PageId needs a case above, or
    // show_page would be given null.
    return nullptr;
}

// `this->` is needed because the parameter hides the method of the same name.
void MainApp::show_page(PageId page) { stack_->setCurrentWidget(this->page(page)); }
