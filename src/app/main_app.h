// The application object: the main window, the page container and the page registry.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QStackedLayout;

class MainApp {
public:
    // Titles and sizes `root`, builds the four pages in order and shows "StartPage".
    explicit MainApp(QWidget* root);
    ~MainApp();
    MainApp(const MainApp&) = delete;
    MainApp& operator=(const MainApp&) = delete;

    // Brings the page registered under `page_name` ("StartPage", "SimulationPage", "TheoryPage",
    // "AuthorsPage") to the front; every page keeps its state.
    void show_page(const QString& page_name);

    QWidget* root() const { return root_; }
    QWidget* container() const { return container_; }
    QWidget* page(const QString& page_name) const { return pages_.value(page_name); }
    const QMap<QString, QWidget*>& pages() const { return pages_; }

private:
    QWidget* root_;
    QWidget* container_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QMap<QString, QWidget*> pages_;
};
