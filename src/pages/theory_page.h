// TheoryPage.
#pragma once

#include <QFrame>

class MainApp;

class TheoryPage : public QFrame {
    Q_OBJECT
public:
    TheoryPage(QWidget* parent, MainApp* controller);

private:
    // Not owned: the page stores the pointer and never deletes it.
    MainApp* controller;
};
