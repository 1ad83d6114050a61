#include "main_app.h"

#include "pages/authors_page.h"
#include "pages/start_page.h"
#include "pages/theory_page.h"
#include "screen.h"
#include "simulation/simulation_page.h"

#include <QStackedLayout>
#include <QVBoxLayout>

MainApp::MainApp(QWidget* root) : root_(root)
{
    root_->setWindowTitle(QStringLiteral("Скиталия"));
    const QSize screen = screen_size();
    const double fw = by_tier(0.8, 0.9, 0.95), fh = by_tier(0.8, 0.85, 0.9);
    root_->resize(int(fw * screen.width()), int(fh * screen.height()));

    auto* outer = new QVBoxLayout(root_);
    outer->setContentsMargins(0, 0, 0, 0);
    container_ = new QWidget(root_);
    outer->addWidget(container_);
    stack_ = new QStackedLayout(container_);
    stack_->setContentsMargins(0, 0, 0, 0);

    auto add = [this](const QString& name, QWidget* page) {
        page->setObjectName(name);
        pages_.insert(name, page);
        stack_->addWidget(page);
    };
    add(QStringLiteral("StartPage"), new StartPage(container_, this));
    add(QStringLiteral("SimulationPage"), new SimulationPage(container_, this));
    add(QStringLiteral("TheoryPage"), new TheoryPage(container_, this));
    add(QStringLiteral("AuthorsPage"), new AuthorsPage(container_, this));
    show_page(QStringLiteral("StartPage"));
}

MainApp::~MainApp() = default;

void MainApp::show_page(const QString& page_name)
{
    if (QWidget* page = pages_.value(page_name)) stack_->setCurrentWidget(page);
}
