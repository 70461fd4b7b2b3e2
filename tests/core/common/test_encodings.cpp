/*
 * Pins the conversions between raw bytes, numbers and text: size texts, CRC frames, big-endian
 * integers and floats, hex dumps, logger times and text decoding. Expected values are mostly
 * literal bytes or texts, so that an encoder and a decoder sharing the same mistake cannot pass by
 * agreeing with each other. Two helpers append the same CRC in opposite byte orders, and the CRC
 * table chooses between them row by row.
 */
#include "common/byte_codec.h"
#include "common/byte_size_text.h"
#include "common/crc16.h"
#include "common/hex_dump.h"
#include "common/logger_time.h"
#include "common/text_codec.h"

#include <QtTest>

using namespace pelago;

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so a typing error here shortens
// the bytes without any message.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The logger's frame: address, command, parameters, CRC high byte first.
QByteArray loggerFrame(const QByteArray& body) {
    // For FA 30 the CRC is 0x0443, so the frame ends in 04 43.
    const quint16 crc = crc16(body);
    return body + char(crc >> 8) + char(crc & 0xFF);
}
// Modbus RTU: CRC low byte first.
QByteArray registerFrame(const QByteArray& body) {
    // For 01 03 01 01 00 01 the CRC is 0x36D4, so the frame ends in D4 36.
    const quint16 crc = crc16(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}
} // namespace

class EncodingsTest : public QObject {
    Q_OBJECT
  private slots:
    void byteSizeText_data() {
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("shown");
        // 268435456 / 1048576 = 256 and 12288 / 1024 = 12; 100 stays below one KiB and is shown in
        // bytes.
        QTest::newRow("whole MiB") << "268435456"
                                   << "256 MiB";
        QTest::newRow("whole KiB") << "12288"
                                   << "12 KiB";
        QTest::newRow("bytes") << "100"
                               << "100 B";
        QTest::newRow("zero") << "0"
                              << "0 B";
        // Text that is no number gives an empty text, unlike "0", which gives "0 B".
        QTest::newRow("not a number") << ""
                                      << "";
    }
    void byteSizeText() {
        QFETCH(QString, bytes);
        QFETCH(QString, shown);
        // The namespace is needed: inside the class the plain name finds this test slot, which
        // takes no arguments.
        QCOMPARE(pelago::byteSizeText(bytes), shown);
    }

    void crc16_checkValues_data() {
        QTest::addColumn<QByteArray>("body");
        // True appends the CRC low byte first, false high byte first.
        QTest::addColumn<bool>("registerForm");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("Identify") << hex("FA30") << false << hex("FA300443");
        QTest::newRow("Wake") << hex("FA45") << false << hex("FA45E382");
        QTest::newRow("ReadClock") << hex("FA5C03") << false << hex("FA5C03F028");
        QTest::newRow("ReadSerialNumber") << hex("010320020002") << true << hex("0103200200026E0B");
        QTest::newRow("ReadSupply") << hex("010301010001") << true << hex("010301010001D436");
    }
    void crc16_checkValues() {
        QFETCH(QByteArray, body);
        QFETCH(bool, registerForm);
        QFETCH(QByteArray, frame);
        QCOMPARE(registerForm ? registerFrame(body) : loggerFrame(body), frame);
    }
    void crc16_formatMemoryEndsWith02C7() {
        QVERIFY(registerFrame(hex("0110E00D000102F0F0")).endsWith(hex("02C7")));
    }

    void float32_readsFfMarkersAsZero_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<float>("value");
        // 0x42C80000 has the exponent 133 - 127 = 6 and the significand 1.5625, and 1.5625 * 64 =
        // 100.
        QTest::newRow("100") << hex("42C80000") << 100.0f;
        QTest::newRow("negative") << hex("C2C80000") << -100.0f;
        QTest::newRow("all FF") << hex("FFFFFFFF") << 0.0f;
        // Three leading FF bytes are enough for the marker; the fourth does not matter.
        QTest::newRow("first three FF") << hex("FFFFFF00") << 0.0f;
        // Input that is not four bytes long reads as 0, whether too short or too long.
        QTest::newRow("three bytes") << hex("42C800") << 0.0f;
        QTest::newRow("five bytes") << hex("42C8000000") << 0.0f;
    }
    void float32_readsFfMarkersAsZero() {
        QFETCH(QByteArray, bytes);
        QFETCH(float, value);
        QCOMPARE(bytesToFloat(bytes), value);
    }
    // With only two FF bytes the value is decoded as usual: all exponent bits set and a fraction
    // other than zero make a NaN.
    void float32_twoLeadingFfAreNotAMarker() { QVERIFY(std::isnan(bytesToFloat(hex("FFFF0000")))); }
    void float32_roundTrip() {
        for (float v : {0.0f, 1.025f, -100.0f, 9.81f, 3.4e38f})
            QCOMPARE(bytesToFloat(floatToBytes(v)), v);
        // The round trip alone would also pass with the bytes swapped both ways; this line fixes
        // the order, high byte first.
        QCOMPARE(floatToBytes(100.0f), hex("42C80000"));
    }
    void int32_bigEndianAndShortInput() {
        QCOMPARE(bytesToInt32(hex("00000102")), 258);
        QCOMPARE(bytesToInt32(hex("FFFFFFFE")), -2);
        // Too few bytes give 0, not a partial value; the one-byte read below does the same.
        QCOMPARE(bytesToInt32(hex("0102")), 0);
        QCOMPARE(int32ToBytes(-2), hex("FFFFFFFE"));
        // The second argument is the offset of the first byte, so AA is skipped.
        QCOMPARE(readInt32BE(hex("AA00000102"), 1), 258);
        QCOMPARE(readUInt16BE(hex("FA44"), 0), quint16(0xFA44));
        QCOMPARE(readUInt16BE(hex("FA"), 0), quint16(0));
        QCOMPARE(uint16ToBytes(0x1234), hex("1234"));
    }
    void hexDump_upperCaseSingleBlanks() {
        QCOMPARE(hexDump(hex("FA30")), QStringLiteral("FA 30"));
        QCOMPARE(hexDump(hex("0a")), QStringLiteral("0A"));
        QCOMPARE(hexDump({}), QString());
    }
    void loggerTime_countsWallClockSecondsSince2000() {
        QCOMPARE(secondsSince2000(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), 0);
        // One full day and one second: 86400 + 1.
        QCOMPARE(secondsSince2000(QDateTime(QDate(2000, 1, 2), QTime(0, 0, 1))), 86401);
        QCOMPARE(secondsSince2000(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 500))), 1); // rounded
        QCOMPARE(secondsSince2000(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 499))), 0);
        QCOMPARE(timeText(86401), QStringLiteral("2000-01-02 00:00:01"));
        const QDateTime t(QDate(2026, 12, 16), QTime(7, 30, 15));
        QCOMPARE(timeText(secondsSince2000(t)), QStringLiteral("2026-12-16 07:30:15"));
        // The way back is exact because t has no milliseconds that rounding could change.
        QCOMPARE(loggerTimeToDateTime(secondsSince2000(t)), t);
    }
    void decodeText_fallsBackToGb18030() {
        QCOMPARE(decodeText(QStringLiteral("数据下载").toUtf8()), QStringLiteral("数据下载"));
        // The UTF-8 byte order mark is dropped and does not become a first character.
        QCOMPARE(decodeText(hex("EFBBBF") + "abc"), QStringLiteral("abc"));
        // D6 opens a two-byte UTF-8 sequence, but D0 cannot continue one. The bytes are therefore
        // invalid as UTF-8, which brings in the fallback.
        QCOMPARE(decodeText(hex("D6D0CEC4")), QStringLiteral("中文")); // GBK bytes
    }
};

QTEST_GUILESS_MAIN(EncodingsTest)
#include "test_encodings.moc"
