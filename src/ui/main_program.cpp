#include "main_program.h"

#include "main_window.h"
#include "unix_signal_closer.h"

#include <QApplication>
#include <QFileInfo>

namespace pelago {

int runMainProgram(int argc, char* argv[], const BuildProfile& profile) {
    QApplication app(argc, argv);
    app.setApplicationName(profile.programName);
    MainWindow window(profile,
                      AppFolder::fromEnvironment(AppFolder::buildName(profile.model == LoggerModel::PelagoB)),
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    UnixSignalCloser closer(&window);
    // Created hidden; shown once built. Without its pictures the program only shows the error box.
    if (window.shell().startedUp()) window.show();
    return app.exec();
}

} // namespace pelago
