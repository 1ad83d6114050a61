#include "start_page.h"

StartPage::StartPage(QWidget* parent, MainApp* controller) : QFrame(parent), controller(controller) {}
