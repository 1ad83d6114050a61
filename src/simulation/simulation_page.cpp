/*
 * Constructs the page as a plain frame that remembers its controller.
 */
#include "simulation_page.h"

SimulationPage::SimulationPage(QWidget* parent, MainApp* controller)
    : QFrame(parent), controller(controller)
{
}
