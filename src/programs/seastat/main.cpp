// Seastat, the wave calculator: started by the main program with its parameters in Dororo.ini,
// computes the wave statistics of one data file and reports through the same file.
#include "calculator_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

using namespace pelago;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);

    // One calculator at a time. A lock left by a calculator that died is taken over (its process is
    // gone); a running one is never treated as stale, however long it computes.
    QLockFile instance(QDir::temp().filePath(QStringLiteral("PaZdzkylisQmff")));
    instance.setStaleLockTime(0);
    if (!instance.tryLock(0)) return 0;

    const AppFolder folder = AppFolder::fromEnvironment();
    CalculatorProgram program(folder, CalculatorSettings::read(folder.settingsPath()));
    QObject::connect(&program, &CalculatorProgram::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.start();
    return app.exec();
}
