#include "main_app.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget root;
    MainApp main_app(&root);
    root.show();
    return app.exec();
}
