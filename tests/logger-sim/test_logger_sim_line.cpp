// The line between PC and logger: cutting the byte stream into commands, the named faults and the
// Bluetooth adapter in front of the logger.
#include "sim_test_support.h"

#include <QTest>

using namespace pelago::sim;
using namespace simtest;

namespace {
// Complete requests with the CRC written out, high byte first, so these two don't depend on the
// CRC helper.
const QByteArray kIdentify = hex("FA 30 04 43");
const QByteArray kWake = hex("FA 45 E3 82");
} // namespace

// Each test builds its own VirtualLogger, so no partial input, link state or random sequence
// passes from one to the next.
class TestLoggerSimLine : public QObject {
    Q_OBJECT

  private slots:
    void reader_frameInPieces_answeredOnceComplete();
    void reader_severalFramesTogether_eachAnswered();
    void reader_resynchronisesAfterNoiseAndBadCrc();
    void reader_partialFrameForgottenAfterQuiet();
    void faults_echoPrecedesReply();
    void faults_splitCutsReplyIntoPieces();
    void faults_damageAndDrop_data();
    void faults_damageAndDrop();
    void faults_sameSeedSameSequence();
    void adapter_dialogueThenPassThrough();
    void adapter_loggerOutOfRange_noCkv5NoLink();
};

// receive() returns the list of reply pieces and stays empty until the last byte of a frame is in.
void TestLoggerSimLine::reader_frameInPieces_answeredOnceComplete() {
    VirtualLogger logger(options());
    QVERIFY(logger.receive(hex("FA")).isEmpty());
    QVERIFY(logger.receive(hex("30 04")).isEmpty());
    QVERIFY(logger.hasPartialInput());
    const QList<QByteArray> reply = logger.receive(hex("43"));
    QCOMPARE(reply.size(), 1);
    QCOMPARE(reply[0].size(), 10);

    // A register frame whose length comes from its byte count, in pieces.
    const QByteArray write =
        registerFrame("01 10 30 19 00 0C 18 3F800000 40000000 40400000 40800000 40A00000 40C00000");
    // The first cut falls just before the byte count 0x18, when the length can't be known yet. The
    // count gives 24 data bytes, so the frame is 7 + 24 + 2 = 33 bytes long, and the last piece
    // carries the remaining 17.
    QVERIFY(logger.receive(write.left(6)).isEmpty());
    QVERIFY(logger.receive(write.mid(6, 10)).isEmpty());
    // The answer repeats the first six bytes of the request and adds its own CRC, low byte first.
    QCOMPARE(logger.receive(write.mid(16)).join(), hex("01 10 30 19 00 0C 1E CB"));
}

// The two logger frames take 4 bytes each and the register frame 8, so the reader has to find each
// end by the kind of frame. Replies come in the order of the requests.
void TestLoggerSimLine::reader_severalFramesTogether_eachAnswered() {
    VirtualLogger logger(options());
    const QList<QByteArray> replies = logger.receive(kIdentify + kWake + hex("01 03 20 02 00 02 6E 0B"));
    QCOMPARE(replies.size(), 3);
    QCOMPARE(replies[0].left(2), hex("FA 30"));
    QCOMPARE(replies[1].left(2), hex("FA 45"));
    QCOMPARE(replies[2].left(3), hex("01 03 04"));
}

void TestLoggerSimLine::reader_resynchronisesAfterNoiseAndBadCrc() {
    VirtualLogger logger(options());
    // Two noise bytes, then the identify command with its last CRC byte 44 instead of 43, then a
    // good frame. Only the good one is answered, and the noise does not count as a rejected frame.
    const QList<QByteArray> replies = logger.receive(hex("00 13 FA 30 04 44") + kWake);
    QCOMPARE(replies.size(), 1);
    QCOMPARE(replies[0].left(2), hex("FA 45"));
    QCOMPARE(logger.reader().rejectedFrames(), 1);
}

void TestLoggerSimLine::reader_partialFrameForgottenAfterQuiet() {
    VirtualLogger logger(options());
    QVERIFY(logger.receive(hex("FA 30 04")).isEmpty());
    // No time passes in this test; the call takes the place of the quiet. Were the three bytes
    // kept, the next FA would land where the last CRC byte belongs.
    logger.discardPartialInput();
    QCOMPARE(logger.receive(kIdentify).size(), 1);
}

void TestLoggerSimLine::faults_echoPrecedesReply() {
    VirtualLoggerOptions o = options();
    o.faults.echo = true;
    VirtualLogger logger(o);
    const QList<QByteArray> reply = logger.receive(kIdentify);
    QCOMPARE(reply.size(), 1);
    // 4 echoed bytes and the 10 of the reply, joined in one piece. The reply's CRC covers only its
    // own bytes, so the check below starts after the echo.
    QCOMPARE(reply[0].size(), 14);
    QCOMPARE(reply[0].left(4), kIdentify);
    QVERIFY(loggerCrcOk(reply[0].mid(4)));
    // A command without an answer still comes back.
    QCOMPARE(logger.receive(loggerFrame("FA 5F 01 00 00 00 00")).join(), loggerFrame("FA 5F 01 00 00 00 00"));
}

void TestLoggerSimLine::faults_splitCutsReplyIntoPieces() {
    VirtualLoggerOptions o = options();
    o.faults.splitBytes = 300;
    VirtualLogger logger(o);
    const QList<QByteArray> pieces = logger.receive(loggerFrame("FA 44 00 00 64"));
    // 1060 bytes cut at 300 give 300, 300, 300 and 160. Cutting must not alter the content, so the
    // joined pieces still pass the CRC.
    QCOMPARE(pieces.size(), 4);
    QCOMPARE(pieces[0].size(), 300);
    QCOMPARE(pieces[3].size(), 1060 - 900);
    QVERIFY(loggerCrcOk(pieces.join()));

    // The unframed fast block is never cut.
    QCOMPARE(logger.receive(loggerFrame("FA 44 00 00 C8")).size(), 1);
}

// Rates of 0 and 1 make each outcome certain whatever the seed. In the dropped row crcOk is not
// looked at, as there is no reply to check.
void TestLoggerSimLine::faults_damageAndDrop_data() {
    QTest::addColumn<double>("damage");
    QTest::addColumn<double>("drop");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("crcOk");
    QTest::newRow("damaged") << 1.0 << 0.0 << true << false;
    QTest::newRow("dropped") << 0.0 << 1.0 << false << false;
    QTest::newRow("clean") << 0.0 << 0.0 << true << true;
}

void TestLoggerSimLine::faults_damageAndDrop() {
    QFETCH(double, damage);
    QFETCH(double, drop);
    QFETCH(bool, answered);
    QFETCH(bool, crcOk);
    VirtualLoggerOptions o = options();
    o.faults.damageRate = damage;
    o.faults.dropRate = drop;
    VirtualLogger logger(o);
    const QByteArray reply = logger.receive(kIdentify).join();
    QCOMPARE(!reply.isEmpty(), answered);
    if (answered) QCOMPARE(loggerCrcOk(reply), crcOk);
}

// Writes the fate of 40 requests as a string: '-' for no reply, 'o' for a good CRC, 'x' for a
// damaged one. Each call builds a new logger, so the random sequence starts again from its seed.
void TestLoggerSimLine::faults_sameSeedSameSequence() {
    auto outcomes = [](quint64 seed) {
        VirtualLoggerOptions o = options();
        o.faults.damageRate = 0.3;
        o.faults.dropRate = 0.3;
        o.faults.seed = seed;
        VirtualLogger logger(o);
        QString s;
        for (int i = 0; i < 40; ++i) {
            const QByteArray r = logger.receive(kIdentify).join();
            s += r.isEmpty() ? QLatin1Char('-') : loggerCrcOk(r) ? QLatin1Char('o') : QLatin1Char('x');
        }
        return s;
    };
    const QString first = outcomes(7);
    QCOMPARE(outcomes(7), first);
    QVERIFY(outcomes(8) != first);
    // All three outcomes must occur; otherwise equal strings would prove little, for instance if
    // every reply came through intact. Other rates, seeds or fewer requests may no longer meet
    // this.
    QVERIFY(first.contains(QLatin1Char('-')) && first.contains(QLatin1Char('x')) &&
            first.contains(QLatin1Char('o')));
}

// Follows the adapter through its states: unlinked, where logger frames get no answer but AT
// commands do; linked by AT+CONN1, where frames pass through to the logger; and unlinked again.
void TestLoggerSimLine::adapter_dialogueThenPassThrough() {
    VirtualLoggerOptions o = options();
    o.bluetooth = true;
    VirtualLogger logger(o);
    QVERIFY(logger.receive(kIdentify).isEmpty()); // no radio link yet

    QVERIFY(logger.receive("\r\nAT+NAME\r\n").join().contains("+NAME="));
    // The inquiry answer arrives as the adapter sends it, possibly in two writes from the PC.
    QVERIFY(logger.receive("\r\nAT+I").isEmpty());
    // The command is held until its line end arrives, so the two halves are answered as one
    // inquiry.
    const QByteArray inquiry = logger.receive("NQ\r\n").join();
    QVERIFY(inquiry.contains("+INQ:"));
    QVERIFY(inquiry.contains("CKV5"));
    QVERIFY(logger.receive("\r\nAT+CONN1\r\n").join().contains("CONNECTED"));
    QVERIFY(logger.adapter().isLinked());
    QCOMPARE(logger.receive(kIdentify).join().size(), 10);

    // Sent while the link is up, when other bytes pass through to the logger, so the adapter has
    // to pick this command out of the stream.
    logger.receive("AT+DISCON\r\n");
    QVERIFY(!logger.adapter().isLinked());
    QVERIFY(logger.receive(kIdentify).isEmpty());
}

// The adapter itself still works: it gives its name and completes the inquiry, only without the
// logger in the list. What it says to the connect attempt is left open; what counts is that the
// logger stays silent.
void TestLoggerSimLine::adapter_loggerOutOfRange_noCkv5NoLink() {
    VirtualLoggerOptions o = options();
    o.bluetooth = true;
    o.adapter.loggerInRange = false;
    VirtualLogger logger(o);
    QVERIFY(logger.receive("\r\nAT+NAME\r\n").join().contains("+NAME="));
    const QByteArray inquiry = logger.receive("\r\nAT+INQ\r\n").join();
    QVERIFY(inquiry.contains("+INQ:"));
    QVERIFY(!inquiry.contains("CKV5"));
    logger.receive("\r\nAT+CONN1\r\n");
    QVERIFY(logger.receive(kIdentify).isEmpty());
}

QTEST_GUILESS_MAIN(TestLoggerSimLine)
#include "test_logger_sim_line.moc"
