/*
 * Checks SerialTransport against a real Linux pseudo-terminal instead of a simulated port. init()
 * opens a fresh pair for each test and puts it in raw mode, the transport then opens the slave by
 * its path, and the test reads and writes the master as the far device would. cleanup() closes
 * whatever descriptors the test still owns. The waits use QTRY macros because the transport and
 * the chunker need a running event loop.
 */
#include "link/reply_chunker.h"
#include "link/serial_transport.h"

#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace pelago;

// SerialTransport over a real pseudo-terminal: the test holds the master side, the transport
// opens the slave device like a USB-serial port.
class SerialTransportPtyTest : public QObject {
    Q_OBJECT
  private slots:
    // A failure here makes Qt Test skip the test function, so no test runs on an invalid
    // descriptor.
    void init() {
        char name[128] = {};
        QVERIFY(openpty(&master_, &slave_, name, nullptr, nullptr) == 0);
        slavePath_ = QString::fromLocal8Bit(name);
        termios raw{};
        tcgetattr(master_, &raw);
        // Raw mode switches off echo, line buffering and control characters. In the usual terminal
        // mode the 0x15 in the reply below is Ctrl-U, which erases the input line.
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
    // Runs after failed tests too. The -1 marks a descriptor as already closed, so that a number
    // the system has since reused is not closed by mistake.
    void cleanup() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
        master_ = slave_ = -1;
    }

    void bytesTravelBothWays_atEveryBaudRate() {
        SerialTransport transport;
        QVERIFY(transport.open(slavePath_));
        QVERIFY(transport.isOpen());
        // 691200 is not one of the standard termios speeds, so it needs a different way of setting
        // than the others. A pseudo-terminal has no real line speed, which lets the bytes pass at
        // any rate.
        for (int baud : {57600, 115200, 691200, 9600})
            QVERIFY2(transport.setBaudRate(baud), qPrintable(QString::number(baud)));
        QCOMPARE(transport.baudRate(), 9600);

        // Outgoing: one write of the exact frame.
        const QByteArray frame = QByteArray::fromHex("FA300443");
        QVERIFY(transport.write(frame));
        QByteArray seen;
        // The macro evaluates its expression repeatedly, so += gathers a frame that arrives in
        // pieces. Extra evaluations are harmless because readMaster() returns an empty array when
        // nothing waits.
        QTRY_VERIFY_WITH_TIMEOUT((seen += readMaster()).size() >= frame.size(), 2000);
        QCOMPARE(seen, frame);

        // Incoming: the logger's reply arrives as one chunk once the line is quiet.
        ReplyChunker chunker;
        // Attached before the reply is written, so that its first bytes already reach the chunker.
        chunker.attach(&transport);
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);
        const QByteArray reply = QByteArray::fromHex("FA300000000015009ACC");
        QCOMPARE(::write(master_, reply.constData(), size_t(reply.size())), reply.size());
        QTRY_COMPARE_WITH_TIMEOUT(chunks.count(), 1, 2000);
        QCOMPARE(chunks.at(0).at(0).toByteArray(), reply);

        transport.close();
        QVERIFY(!transport.isOpen());
        // Writing to a closed port has to report failure.
        QVERIFY(!transport.write(frame));
    }

    // The far end going away (an unplugged cable) closes the port and reports once.
    void lostDevice_closesAndReports() {
        SerialTransport transport;
        QVERIFY(transport.open(slavePath_));
        QSignalSpy errors(&transport, &Transport::errorOccurred);
        ::close(slave_);
        // Marks the descriptor as given up, so cleanup() does not close it again.
        slave_ = -1;
        ::close(master_);
        master_ = -1;
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 2000);
        QVERIFY(!transport.isOpen());
    }

    void missingDevice_failsToOpen() {
        SerialTransport transport;
        QVERIFY(!transport.open(QStringLiteral("/dev/pelago-no-such-port")));
        QVERIFY(!transport.isOpen());
    }

  private:
    // Takes up to 256 waiting bytes without blocking. A blocking read would stop the event loop
    // and with it the transport under test; with O_NONBLOCK an empty line makes read() return -1,
    // which becomes an empty array.
    QByteArray readMaster() {
        char buffer[256];
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
    }

    // The descriptors belong to the test; the transport opens its own on the same slave device.
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

QTEST_GUILESS_MAIN(SerialTransportPtyTest)
#include "test_serial_transport_pty.moc"
