/*
 * Feeds RegisterReplyAssembler a register reply in pieces of various sizes and checks when it
 * reports a finished, damaged or unrelated reply. Each feed() also gets the command that was sent,
 * which lets the assembler drop its echo. State is kept between calls, so several tests check that
 * old bytes do not spoil the next reply.
 */
#include "common/crc16.h"
#include "link/register_reply_assembler.h"

#include <QtTest>

using namespace pelago;
using Outcome = RegisterReplyAssembler::Outcome;

namespace {
// The CRC goes on low byte first, after the body.
QByteArray withCrc(const char* hexBody) {
    const QByteArray body = QByteArray::fromHex(hexBody);
    const quint16 crc = crc16(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}
const QByteArray kCommand = withCrc("010320020002"); // read the serial number
const QByteArray kReply = withCrc("0103040CA8234E"); // 9 bytes
} // namespace

class RegisterReplyAssemblerTest : public QObject {
    Q_OBJECT
  private slots:
    void pieces_areJoinedIntoOneCheckedReply_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("whole") << kReply << 100;
        QTest::newRow("pieces of 3") << kReply << 3;
        QTest::newRow("pieces of 1") << kReply << 1;
        QTest::newRow("echo then reply, pieces of 5") << kCommand + kReply << 5;
        // The command is 8 bytes and the reply 9, so the pieces are 8, 8 and 1: the first holds
        // exactly the echo and must not count as a reply.
        QTest::newRow("echo alone, then reply") << kCommand + kReply << 8;
    }
    void pieces_areJoinedIntoOneCheckedReply() {
        QFETCH(QByteArray, stream);
        QFETCH(int, pieceBytes);
        RegisterReplyAssembler assembler;
        QList<Outcome> outcomes;
        for (qsizetype at = 0; at < stream.size(); at += pieceBytes)
            outcomes << assembler.feed(stream.mid(at, pieceBytes), kCommand);
        QCOMPARE(outcomes.last(), Outcome::Complete);
        QCOMPARE(outcomes.count(Outcome::Complete), 1);
        QCOMPARE(assembler.reply(), kReply);
    }
    void trailingBytes_stayOnTheReply() {
        RegisterReplyAssembler assembler;
        const QByteArray longer = kReply + QByteArray(1, '\0');
        QCOMPARE(assembler.feed(longer, kCommand), Outcome::Complete);
        QCOMPARE(assembler.reply(), longer);
    }
    void damagedReply_isRejected() {
        RegisterReplyAssembler assembler;
        QByteArray damaged = kReply;
        // One flipped bit turns A8 into B8 and breaks the CRC. The damaged bytes must then be
        // forgotten, or the repeated reply would be joined to them.
        damaged[4] = char(damaged[4] ^ 0x10);
        QCOMPARE(assembler.feed(damaged, kCommand), Outcome::Damaged);
        QCOMPARE(assembler.feed(kReply, kCommand), Outcome::Complete); // the repeated request
    }
    void newReplyIsNotJoinedToAnOldBeginning() {
        RegisterReplyAssembler assembler;
        // The four old bytes are kept as a beginning, yet the whole reply that follows must win
        // over the 13 joined bytes.
        QCOMPARE(assembler.feed(kReply.left(4), kCommand), Outcome::Incomplete);
        QCOMPARE(assembler.feed(kReply, kCommand), Outcome::Complete);
        QCOMPARE(assembler.reply(), kReply);
    }
    void writeAcknowledgement_passesThrough() {
        RegisterReplyAssembler assembler;
        const QByteArray ack = QByteArray::fromHex("01103019000C1ECB");
        QCOMPARE(assembler.feed(ack, kCommand), Outcome::Other);
        QCOMPARE(assembler.reply(), ack);
    }
};

QTEST_GUILESS_MAIN(RegisterReplyAssemblerTest)
#include "test_register_reply_assembler.moc"
