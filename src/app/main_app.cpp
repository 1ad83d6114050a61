#include "app/main_app.h"

#include "pages/authors_page.h"
#include "pages/ensemble/ensemble_window.h"
#include "pages/start_page.h"
#include "pages/theory/theory_page.h"
#include "ui/screen.h"
#include "pages/simulation/simulation_page.h"

#include <QStackedLayout>
#include <QVBoxLayout>

QSize main_window_size(QSize screen)
{
    struct Share {
        ScreenTier tier;
        double width, height;
    };
    static constexpr Share shares[] = {
        {ScreenTier::WIDE, 0.8, 0.8}, {ScreenTier::MEDIUM, 0.9, 0.85}, {ScreenTier::NARROW, 0.95, 0.9}};
    const ScreenTier tier = screen_tier_for_width(screen.width());
    for (const Share& share : shares)
        if (share.tier == tier) return QSize(int(share.width * screen.width()), int(share.height * screen.height()));
    return screen;
}

MainApp::MainApp(QWidget* root, LaunchOptions options) : root_(root), options_(std::move(options))
{
    root_->setWindowTitle(QStringLiteral("Скиталия"));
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

    // Each page is registered under its class name and is complete before the next one is started.
    auto add = [this](const QString& name, QWidget* page) {
        page->setObjectName(name);
        pages_.insert(name, page);
        stack_->addWidget(page);
    };
    add(QStringLiteral("StartPage"), new StartPage(container_, this));
    auto* simulation = new SimulationPage(container_, this);
    simulation->set_ensemble_opener(&EnsembleWindow::open);
    add(QStringLiteral("SimulationPage"), simulation);
    add(QStringLiteral("TheoryPage"), new TheoryPage(container_, this));
    add(QStringLiteral("AuthorsPage"), new AuthorsPage(container_, this));
    show_page(QStringLiteral("StartPage"));
}

MainApp::~MainApp() = default;

void MainApp::show_page(const QString& page_name)
{
    if (QWidget* page = pages_.value(page_name)) stack_->setCurrentWidget(page);
}
