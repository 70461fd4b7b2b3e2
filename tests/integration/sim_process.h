#pragma once

#include "test_slowdown.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pelago::test {

// The virtual logger program on its own pseudo-terminal, for as long as the object lives.
class SimProcess {
  public:
    explicit SimProcess(const QStringList& arguments) {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral(PELAGO_LOGGER_SIM_PROGRAM), arguments);
        if (!process_.waitForStarted(scaledMs(5000))) return;
        // The program prints the device path as its first line, once the terminal is ready.
        while (!process_.canReadLine() && process_.waitForReadyRead(scaledMs(5000))) {
        }
        devicePath_ = QString::fromLocal8Bit(process_.readLine().trimmed());
    }
    ~SimProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        if (stop() < 0) {
            process_.kill();
            process_.waitForFinished(scaledMs(3000));
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // "/dev/pts/N"; empty when the program did not come up.
    QString devicePath() const { return devicePath_; }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
    qint64 processId() const { return process_.processId(); }
    // Asks the program to end (which lets it remove its link) and waits for it: its exit code, or
    // -1 when it did not end on its own within three seconds.
    int stop() {
        process_.terminate();
        if (!process_.waitForFinished(scaledMs(3000)) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }

  private:
    QProcess process_;
    QString devicePath_;
};

} // namespace pelago::test
