// What a page may ask of the application that holds it: bring another page to the front, and the
// widgets that the page's own windows hang from. The application implements it, so a page never
// depends on the application's class.
#pragma once

#include <QString>

class QWidget;

class PageController {
public:
    virtual ~PageController() = default;

    // Brings the page registered under `page_name` ("StartPage", "SimulationPage", "TheoryPage",
    // "AuthorsPage") to the front; every page keeps its state. Any other name changes nothing.
    virtual void show_page(const QString& page_name) = 0;
    // The main window (the parent and transient owner of a page's top-level windows).
    virtual QWidget* root() const = 0;
    // The page container (the parent of the windows a page opens, which live as long as it).
    virtual QWidget* container() const = 0;
};
