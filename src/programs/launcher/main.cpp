/*
 * Shows the launcher window and runs the event loop until it closes.
 */
#include "launcher_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    pelago::LauncherWindow window(pelago::LauncherWindow::defaultAppFolder());
    window.show();
    return app.exec();
}
