// AuthorsPage.
#pragma once

#include <QFrame>

class MainApp;

class AuthorsPage : public QFrame {
    Q_OBJECT
public:
    AuthorsPage(QWidget* parent, MainApp* controller);

private:
    MainApp* controller;
};
