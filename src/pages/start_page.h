// The start menu: the institution and the course between two logos, the program's title, and the
// buttons to the simulation, the theory, the authors and out of the program. Built once; the screen
// tier is read only then.
#pragma once

#include <QFrame>

class PageController;
class QPushButton;

class StartPage : public QFrame {
    Q_OBJECT
public:
    StartPage(QWidget* parent, PageController* controller);

public slots:
    void start_demo();    // shows "SimulationPage" as it was left, a running walk included
    void open_theory();   // shows "TheoryPage"
    void open_authors();  // shows "AuthorsPage"
    void exit_app();      // leaves the event loop at once; nothing is asked or saved

private:
    PageController* controller_;
    QPushButton* demo_button_ = nullptr;
    QPushButton* theory_button_ = nullptr;
    QPushButton* authors_button_ = nullptr;
    QPushButton* exit_button_ = nullptr;
};
