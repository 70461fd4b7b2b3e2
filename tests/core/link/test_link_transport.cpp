/*
 * Exercises the path between a serial port and the reply decoder, with a recording transport in
 * place of a real port. Outgoing frames go through LoggerLink to the transport, while incoming
 * bytes reach ReplyChunker through the bytesReceived signal and leave as chunks. Apart from the
 * quiet-time test, the chunker tests end a chunk by calling flush(), so they do not depend on
 * timing. The last test reads extra port paths from a temporary ini file.
 */
#include "wire_bytes.h"

#include "link/command_set.h"
#include "link/logger_link.h"
#include "link/port_list.h"
#include "link/reply_chunker.h"
#include "link/transport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {
// Records what is written; open or closed as the test says.
class RecordingTransport : public Transport {
  public:
    bool open(const QString& name) override {
        name_ = name;
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QString portName() const override { return name_; }
    bool setBaudRate(int baud) override {
        baud_ = baud;
        return true;
    }
    int baudRate() const override { return baud_; }
    // Bytes are stored even while closed and only the return value tells of the failure, so an
    // empty `writes` proves that write() was not called at all.
    bool write(const QByteArray& bytes) override {
        writes << bytes;
        return open_;
    }
    void deliver(const QByteArray& bytes) { emit bytesReceived(bytes); }

    QList<QByteArray> writes;

  private:
    QString name_;
    bool open_ = false;
    int baud_ = kDefaultBaudRate;
};
} // namespace

class LinkTransportTest : public QObject {
    Q_OBJECT
  private slots:
    void sendFrame_remembersLastCommandEvenWhenPortIsClosed() {
        RecordingTransport transport;
        LoggerLink link(&transport);
        QSignalSpy sent(&link, &LoggerLink::frameSent);

        link.sendFrame(command::identify());
        QVERIFY(transport.writes.isEmpty());
        QCOMPARE(link.lastCommand(), command::identify());
        QCOMPARE(sent.count(), 1);

        transport.open(QStringLiteral("ttyUSB0"));
        link.sendFrame(command::readClock());
        QCOMPARE(transport.writes, QList<QByteArray>{command::readClock()});
        QCOMPARE(link.pending().lastCommand, command::readClock());
        QCOMPARE(sent.count(), 2);

        // A link without a transport must still remember the command.
        LoggerLink portless;
        portless.sendFrame(command::wake());
        QCOMPARE(portless.lastCommand(), command::wake());
    }

    // Bytes that keep coming form one chunk; it is handed on only after the line is quiet.
    void chunker_joinsUntilQuiet() {
        RecordingTransport transport;
        ReplyChunker chunker;
        chunker.attach(&transport);
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);

        transport.deliver("FA5C");
        transport.deliver("0300");
        // No event loop runs between the two deliveries, so the quiet time cannot end here by
        // itself.
        QCOMPARE(chunks.count(), 0);
        QVERIFY(chunker.isWaitingForQuiet());
        chunker.flush();
        QCOMPARE(chunks.count(), 1);
        QCOMPARE(chunks.at(0).at(0).toByteArray(), QByteArray("FA5C0300"));
        QVERIFY(!chunker.isWaitingForQuiet());

        chunker.flush(); // nothing collected: nothing delivered
        QCOMPARE(chunks.count(), 1);

        transport.deliver("stale");
        chunker.discard();
        chunker.flush();
        QCOMPARE(chunks.count(), 1);
    }

    void chunker_deliversAfterQuietTime() {
        ReplyChunker chunker;
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);
        chunker.append("abc");
        QCOMPARE(chunks.count(), 0);
        // The macro runs the event loop while it waits; 1000 ms is the upper limit, not the
        // expected quiet time.
        QTRY_COMPARE_WITH_TIMEOUT(chunks.count(), 1, 1000);
        QCOMPARE(chunks.at(0).at(0).toByteArray(), QByteArray("abc"));
    }

    void chunker_cutsEndlessStreamAt16BitLength() {
        ReplyChunker chunker;
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);
        // The full chunk is delivered at once, without any quiet time; the 100 bytes left over
        // stay collected until flush().
        chunker.append(QByteArray(ReplyChunker::kMaxChunkBytes + 100, 'x'));
        QCOMPARE(chunks.count(), 1);
        QCOMPARE(chunks.at(0).at(0).toByteArray().size(), ReplyChunker::kMaxChunkBytes);
        chunker.flush();
        QCOMPARE(chunks.at(1).at(0).toByteArray().size(), 100);
    }

    void portList_endsWithExtraPortsFromSettings() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Dororo.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The value holds padding spaces, an empty item and a repeated path. Trimming, skipping
        // and dropping the repeat leave two paths in their first order.
        file.write("[CONFIG]\r\nAUTOSTART=1\r\nextraports= /dev/pts/7 ;;/tmp/logger-sim;/dev/pts/7\r\n");
        file.close();

        const QStringList extras{"/dev/pts/7", "/tmp/logger-sim"};
        QCOMPARE(extraPortPaths(ini), extras);
        const QStringList ports = listPorts(ini);
        // Extra ports come after the system ports, in ini order.
        QCOMPARE(ports, systemPortNames() + extras);
        QCOMPARE(extraPortPaths(dir.filePath(QStringLiteral("missing.ini"))), QStringList());
    }
};

QTEST_GUILESS_MAIN(LinkTransportTest)
#include "test_link_transport.moc"
