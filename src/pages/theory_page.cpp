/*
 * Builds the page as a frame that keeps its controller pointer.
 */
#include "theory_page.h"

TheoryPage::TheoryPage(QWidget* parent, MainApp* controller) : QFrame(parent), controller(controller) {}
