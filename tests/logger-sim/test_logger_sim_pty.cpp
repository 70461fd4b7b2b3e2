// The real program on a real pseudo-terminal, reached with plain POSIX calls as any PC program
// would: start, read the device path, ask for the identity, reopen, stop.
#include "test_slowdown.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

int openRaw(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Reads until `want` bytes arrived or the line stays quiet for `quietMs`.
QByteArray readReply(int fd, int want, int quietMs = 3000) {
    QByteArray out;
    char buffer[256];
    while (out.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<int>(n));
    }
    return out;
}

QByteArray identify(const QByteArray& path) {
    const int fd = openRaw(path);
    if (fd < 0) return {};
    const QByteArray request = QByteArray::fromHex("FA300443");
    QByteArray reply;
    if (::write(fd, request.constData(), request.size()) == request.size()) reply = readReply(fd, 10);
    ::close(fd);
    return reply;
}

} // namespace

class TestLoggerSimPty : public QObject {
    Q_OBJECT

  private slots:
    void program_answersIdentifyOverPty();
};

void TestLoggerSimPty::program_answersIdentifyOverPty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("logger"));

    QProcess sim;
    sim.start(QStringLiteral(PELAGO_LOGGER_SIM_PROGRAM), {QStringLiteral("--link"), link});
    QVERIFY(sim.waitForStarted(pelago::test::scaledMs(5000)));
    QVERIFY(sim.waitForReadyRead(pelago::test::scaledMs(5000)));
    const QByteArray path = sim.readLine().trimmed();
    QVERIFY(path.startsWith("/dev/pts/"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), QString::fromLocal8Bit(path));

    const QByteArray reply = identify(path);
    QCOMPARE(reply.size(), 10);
    QCOMPARE(reply.left(2), QByteArray::fromHex("FA30"));
    QCOMPARE(quint8(reply[6]), quint8(0x15));

    // Closing and reopening the device (through the link this time) keeps working.
    QCOMPARE(identify(link.toLocal8Bit()), reply);

    sim.terminate();
    QVERIFY(sim.waitForFinished(pelago::test::scaledMs(5000)));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestLoggerSimPty)
#include "test_logger_sim_pty.moc"
