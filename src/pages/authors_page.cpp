#include "authors_page.h"

AuthorsPage::AuthorsPage(QWidget* parent, MainApp* controller) : QFrame(parent), controller(controller) {}
