// A serial device the user may not open, as a fresh Linux user meets /dev/ttyUSB0: a real
// pseudo-terminal owned by root and the dialout group (mode 660), opened by pelago-cli running as a
// user outside that group. Root may open anything, so when the tests run as root pelago-cli runs as
// "nobody" (setpriv); without a way to drop privileges the tests are skipped.
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRunWaitMs = 60000;

class PortDeniedPtyTest : public QObject {
    Q_OBJECT

    int master_ = -1;
    QString device_;
    QString group_;      // the group the remedy names
    QStringList prefix_; // how to run a program as the unprivileged user
    QTemporaryDir home_;

    pelago::test::CliRun run(const QStringList& arguments) {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELAGO_HOME"), home_.path());
        cli.setProcessEnvironment(environment);
        QStringList all = prefix_;
        all << QStringLiteral(PELAGO_CLI_PROGRAM) << arguments;
        cli.start(all.takeFirst(), all);
        pelago::test::CliRun result;
        if (!cli.waitForFinished(pelago::test::scaledMs(kRunWaitMs))) {
            cli.kill();
            cli.waitForFinished();
            return result;
        }
        result.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        result.err = cli.readAllStandardError();
        return result;
    }

    QString expectedLine() const {
        return QStringLiteral(
                   "pelago-cli: cannot open port %1: Permission denied; add yourself to the %2 group: "
                   "sudo usermod -aG %2 $USER, then log in again")
            .arg(device_, group_);
    }

  private slots:
    void initTestCase() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0);
        device_ = QString::fromLocal8Bit(::ptsname(master_));
        const QByteArray path = QFile::encodeName(device_);
        if (::geteuid() == 0) {
            const group* dialout = ::getgrnam("dialout");
            if (!dialout) QSKIP("no dialout group on this machine");
            QVERIFY(::chown(path.constData(), 0, dialout->gr_gid) == 0);
            QVERIFY(::chmod(path.constData(), 0660) == 0);
            group_ = QStringLiteral("dialout");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty()) QSKIP("running as root and setpriv is missing: cannot drop privileges");
            prefix_ = {setpriv, QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"), QStringLiteral("--")};
            // The check itself: as that user the device must be closed.
            QProcess probe;
            probe.start(setpriv, QStringList(prefix_.mid(1))
                                     << QStringLiteral("test") << QStringLiteral("-w") << device_);
            if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit)
                QSKIP("setpriv cannot drop privileges here");
            if (probe.exitCode() == 0) QSKIP("the unprivileged user may still open the device");
        } else {
            // The owner without any permission on its own device: refused like a stranger.
            QVERIFY(::chmod(path.constData(), 0) == 0);
            group_ = QFileInfo(device_).group();
        }
        QVERIFY(home_.isValid());
        // The unprivileged user reads the settings there.
        QFile::setPermissions(home_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther);
        QFile ini(QDir(home_.path()).filePath(QStringLiteral("Dororo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[CONFIG]\r\nEXTRAPORTS=%1\r\n").arg(device_).toUtf8());
        ini.close();
        ini.setPermissions(ini.permissions() | QFileDevice::ReadOther);
    }
    void cleanupTestCase() {
        if (master_ >= 0) ::close(master_);
    }

    // The port named on the command line: exit 2 with the reason and the remedy.
    void namedPort_exit2WithRemedy() {
        const pelago::test::CliRun result = run({QStringLiteral("--port"), device_, QStringLiteral("info")});
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(QString::fromLocal8Bit(result.err).split(u'\n').contains(expectedLine()),
                 result.err.constData());
    }

    // The automatic search tries the port every cycle (390 ms) for three seconds and says so once.
    void automaticSearch_reportsThePortOnce() {
        const pelago::test::CliRun result =
            run({QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("info")});
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(QString::fromLocal8Bit(result.err).split(u'\n').count(expectedLine()), 1);
    }
};

} // namespace

QTEST_GUILESS_MAIN(PortDeniedPtyTest)
#include "test_port_denied_pty.moc"
