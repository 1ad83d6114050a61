// StartPage.
#pragma once

#include <QFrame>

class MainApp;

class StartPage : public QFrame {
    Q_OBJECT
public:
    StartPage(QWidget* parent, MainApp* controller);

private:
    MainApp* controller;
};
