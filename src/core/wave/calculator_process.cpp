#include "calculator_process.h"

#include "hand_over_code.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/types.h>

namespace pelago {

namespace {
// "Z" (zombie) or "X" (dead) in /proc/<id>/stat: the process has ended and waits to be reaped.
bool hasEnded(qint64 processId) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly)) return false; // no /proc: trust the signal check
    const QByteArray text = stat.read(512);
    const qsizetype close = text.lastIndexOf(')'); // the name in brackets may hold blanks
    if (close < 0 || close + 2 >= text.size()) return false;
    const char state = text.at(close + 2);
    return state == 'Z' || state == 'X';
}
} // namespace

qint64 CalculatorProcess::start(const QString& program, const QString& appRoot) {
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(appRoot);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELAGO_HOME"), appRoot);
    process.setProcessEnvironment(environment);
    qint64 processId = 0;
    return process.startDetached(&processId) ? processId : 0;
}

bool CalculatorProcess::lives(qint64 processId) {
    return HandOverCode::processLives(processId) && !hasEnded(processId);
}

void CalculatorProcess::end(qint64 processId) {
    if (lives(processId)) ::kill(pid_t(processId), SIGTERM);
}

} // namespace pelago
