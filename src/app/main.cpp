// Entry point: the main window and the application object; the event loop runs until the start
// page's "Выход" stops it or the window is closed. Nothing is asked or saved on the way out.
#include "app/main_app.h"
#include "ui/language.h"
#include "walk/allocator_policy.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    keep_large_blocks_mapped();
    QApplication app(argc, argv);
    install_russian_qt_translations(app);
    QWidget root;
    MainApp main_app(&root);
    root.show();
    return app.exec();
}
