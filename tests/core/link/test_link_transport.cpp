/*
 * Checks what the link remembers of sent commands, how incoming bytes are joined into chunks, and
 * which ports are offered. Chunker cases feed bytes through an attached recording transport or
 * straight in with append(), then read the results from a spy on chunkReady. The spy has to exist
 * before the first byte goes in, or an early chunk is missed. The port case works on an ini file
 * in a temporary directory.
 */
#include "recording_transport.h"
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

class LinkTransportTest : public QObject {
    Q_OBJECT
  private slots:
    void recordSent_remembersLastCommand() {
        LoggerLink link;
        QSignalSpy sent(&link, &LoggerLink::frameSent);
        link.recordSent(command::identify());
        link.recordSent(command::readClock());
        QCOMPARE(link.lastCommand(), command::readClock());
        QCOMPARE(link.pending().lastCommand, command::readClock());
        QCOMPARE(sent.count(), 2);
    }

    // Bytes that keep coming form one chunk; it is handed on only after the line is quiet.
    void chunker_joinsUntilQuiet() {
        test::RecordingTransport transport;
        ReplyChunker chunker;
        chunker.attach(&transport);
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);

        transport.deliver("FA5C");
        transport.deliver("0300");
        // No event loop runs between the two deliveries, so the quiet time cannot end here;
        // flush() takes its place below.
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
        // The macro runs the event loop while it waits, which lets the quiet time pass; it gives
        // up after 1000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(chunks.count(), 1, 1000);
        QCOMPARE(chunks.at(0).at(0).toByteArray(), QByteArray("abc"));
    }

    void chunker_cutsEndlessStreamAt16BitLength() {
        ReplyChunker chunker;
        QSignalSpy chunks(&chunker, &ReplyChunker::chunkReady);
        // The limit is applied inside append(): the full chunk leaves at once, and the 100 bytes
        // over it wait for flush().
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
        // Four entries with blanks, an empty one and a repeat must shrink to two trimmed paths in
        // file order.
        file.write("[CONFIG]\r\nAUTOSTART=1\r\nextraports= /dev/pts/7 ;;/tmp/logger-sim;/dev/pts/7\r\n");
        file.close();

        const QStringList extras{"/dev/pts/7", "/tmp/logger-sim"};
        QCOMPARE(extraPortPaths(ini), extras);
        const QStringList ports = listPorts(ini);
        QCOMPARE(ports, systemPortNames() + extras);
        QCOMPARE(extraPortPaths(dir.filePath(QStringLiteral("missing.ini"))), QStringList());
    }
};

QTEST_GUILESS_MAIN(LinkTransportTest)
#include "test_link_transport.moc"
