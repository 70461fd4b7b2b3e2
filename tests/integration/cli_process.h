#pragma once

#include "test_slowdown.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pelago::test {

// Starts pelago-cli with PELAGO_HOME at `home` (when given), so that it never touches the build's
// folders; for tests that talk to it while it runs.
inline void startCli(QProcess& cli, const QStringList& arguments, const QString& home = {}) {
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELAGO_HOME"), home);
        cli.setProcessEnvironment(environment);
    }
    cli.start(QStringLiteral(PELAGO_CLI_PROGRAM), arguments);
}

// One finished run of pelago-cli; exitCode -1 when it crashed or did not end in time.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 elapsedMs = 0;
};

// Runs pelago-cli to its end, as startCli starts it; killed after `waitMs`.
inline CliRun runCli(const QStringList& arguments, const QString& home = {}, int waitMs = 120000) {
    QProcess cli;
    QElapsedTimer timer;
    timer.start();
    startCli(cli, arguments, home);
    CliRun run;
    if (!cli.waitForFinished(scaledMs(waitMs))) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.elapsedMs = timer.elapsed();
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

} // namespace pelago::test
