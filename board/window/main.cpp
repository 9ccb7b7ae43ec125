#include "window/window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Window window;
    QApplication::setOrganizationName("TAV");
    QApplication::setApplicationName("TAV Board");
    window.show();
    return application.exec();
}
