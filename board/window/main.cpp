/*
 * Starts the board program: installs the rules' confirmation box and calls the process-tree setup,
 * then creates and shows the main window and runs Qt's event loop.
 */
#include "core/process_tree.h"
#include "window/confirmation_box.h"
#include "window/window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    installConfirmationBox();
    tav::match::adoptOrphanedDescendants();
    Window window;
    QApplication::setOrganizationName("TAV");
    QApplication::setApplicationName("TAV Board");
    window.show();
    return application.exec();
}
