// The simulation page.
#pragma once

#include "walk/walk.h"

#include <QFrame>

class MainApp;

class SimulationPage : public QFrame {
    Q_OBJECT
public:
    SimulationPage(QWidget* parent, MainApp* controller);

    // Held by value, so the walk lives exactly as long as the page.
    Walk walk;

private:
    MainApp* controller;
};
