/*
 * Pins down the exact bytes sent to the logger, its Bluetooth-style text adapter commands and the
 * loader, and the recognition of loader replies. Each command function returns a finished frame,
 * which is compared with hex text from the helpers in wire_bytes.h. Logger frames start with FA,
 * register frames follow Modbus, and both end in a two-byte CRC, while adapter and loader commands
 * are sent without one. No port is opened, so the tests cover only the building and reading of
 * bytes.
 */
#include "wire_bytes.h"

#include "link/command_set.h"
#include "link/frame_builder.h"
#include "link/loader_reply.h"

#include <QtTest>

using namespace pelago;
using wire::hex;

class LinkFramesTest : public QObject {
    Q_OBJECT
  private slots:
    void commands_matchWireBytes_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        // Check values
        QTest::newRow("Identify") << command::identify() << hex("FA300443");
        QTest::newRow("Wake") << command::wake() << hex("FA45E382");
        QTest::newRow("ReadClock") << command::readClock() << hex("FA5C03F028");
        QTest::newRow("ReadSerialNumber") << command::readSerialNumber() << hex("0103200200026E0B");
        QTest::newRow("ReadSupply") << command::readSupply() << hex("010301010001D436");
        QTest::newRow("condCoefficientsWritten")
            << command::condCoefficientsWritten() << hex("01103019000C1ECB");
        // Bodies, with the CRC computed independently
        QTest::newRow("ReadRunControl") << command::readRunControl() << wire::logger("FA5C00");
        QTest::newRow("ReadWorkState") << command::readWorkState() << wire::logger("FA5C01");
        QTest::newRow("ReadMemorySize") << command::readMemorySize() << wire::logger("FA5C02");
        QTest::newRow("ReadStartTime") << command::readStartTime() << wire::logger("FA5C04");
        QTest::newRow("ReadTiming") << command::readTiming() << wire::logger("FA5C06");
        QTest::newRow("ReadWorkMode") << command::readWorkMode() << wire::logger("FA5C07");
        QTest::newRow("ReadChannels") << command::readChannels() << wire::logger("FA5C08");
        QTest::newRow("ReadInterval") << command::readInterval() << wire::logger("FA5C09");
        QTest::newRow("ReadStopTime") << command::readStopTime() << wire::logger("FA5C0A");
        QTest::newRow("ReadWorkCount") << command::readWorkCount() << wire::logger("FA5C0C");
        QTest::newRow("stopRecording") << command::stopRecording() << wire::logger("FA5D000200000000");
        QTest::newRow("startTask") << command::startTask() << wire::logger("FA5D000500000000");
        // The data part is always five bytes: the single 01 is followed by four zeros.
        QTest::newRow("writeParam pads to five")
            << command::writeParam(LoggerParam::WorkState, hex("01")) << wire::logger("FA5D010100000000");
        // Six bytes are given and the last one, 77, is dropped without an error, so a caller must
        // keep its value within the first five.
        QTest::newRow("writeParam cuts to five")
            << command::writeParam(LoggerParam::Interval, hex("0000003C0077"))
            << wire::logger("FA5D090000003C00");
        QTest::newRow("ReadVar 60") << command::readVar(FloatSlot::Var1) << wire::logger("FA1E60");
        // Floats travel as IEEE 754 single precision with the high byte first: 2.5 is 40 20 00 00.
        QTest::newRow("WriteVar 61 2.5")
            << command::writeVar(FloatSlot::Var2, 2.5f) << wire::logger("FA1F6140200000");
        QTest::newRow("ReadPageHeader 0x1234")
            << command::readPageHeader(0x1234) << wire::logger("FA44123400");
        // Only the high byte of the page is used. 8183 is 0x1FF7, so 1F stays and F7 gives way to
        // the block code F8. Pages that share a high byte therefore share the block.
        QTest::newRow("ReadInfoBlock F8 of page 8183")
            << command::readInfoBlock(InfoBlock::Identifier, 8183) << wire::logger("FA441FF801");
        QTest::newRow("ReadInfoBlock F9 large")
            << command::readInfoBlock(InfoBlock::Note, 0x7FFF) << wire::logger("FA447FF901");
        // Page 300 is 0x012C and goes out whole. Sub-page 7 becomes 6B, which is 0x64 + 7.
        QTest::newRow("ReadSubPage 7 of page 300")
            << command::readSubPage(300, 7) << wire::logger("FA44012C6B");
        QTest::newRow("ReadBlockFast 5") << command::readBlockFast(5) << wire::logger("FA440005C8");
        QTest::newRow("ReadMaxPressure") << command::readMaxPressure() << wire::logger("FAEF01");
        QTest::newRow("ReadLive") << command::readLive() << wire::logger("FAEF25");
        QTest::newRow("SetFastBaud") << command::setFastBaud() << wire::logger("FAEF51");
        QTest::newRow("ReadLiveChannel temperature")
            << command::readLiveChannel(LiveChannel::Temperature) << wire::logger("FA4904");
        QTest::newRow("WriteCalOffset pressure 1.0")
            << command::writeCalOffset(CalOffset::SetPressure, 1.0f) << wire::logger("FA5F003F800000");
        // A reset takes two frames, and their order in the result is part of the check. Sending
        // just the first would leave the second value as it was.
        QTest::newRow("ResetCalOffset first")
            << command::resetCalOffset()[0] << wire::logger("FA5F0100000000");
        QTest::newRow("ResetCalOffset second")
            << command::resetCalOffset()[1] << wire::logger("FA5F0300000000");
        QTest::newRow("ReadHardwareVersion")
            << command::readHardwareVersion() << wire::modbus("010320040002");
        QTest::newRow("ReadFirmwareVersion")
            << command::readFirmwareVersion() << wire::modbus("010320060002");
        QTest::newRow("ReadWorkCounter") << command::readWorkCounter() << wire::modbus("010320800002");
        QTest::newRow("ReadCondCoefficients")
            << command::readCondCoefficients() << wire::modbus("01033019000C");
        // Six floats of 4 bytes are 24 bytes, the 18 in the frame, and fill 12 registers, the
        // 000C. The different first and last values would reveal a reversed order.
        QTest::newRow("WriteCondCoefficients")
            << command::writeCondCoefficients({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -500.0f})
            << wire::modbus("01103019000C18"
                            "3F800000"
                            "00000000"
                            "00000000"
                            "00000000"
                            "00000000"
                            "C3FA0000");
        QTest::newRow("FormatMemory") << command::formatMemory() << wire::modbus("0110E00D000102F0F0");
        QTest::newRow("LampOn") << command::lampOn() << wire::modbus("010401010106");
        QTest::newRow("LampOff") << command::lampOff() << wire::modbus("010401010105");
        QTest::newRow("AdapterName") << command::adapterName() << QByteArray("\r\nAT+NAME\r\n");
        QTest::newRow("AdapterInquire") << command::adapterInquire() << QByteArray("\r\nAT+INQ\r\n");
        QTest::newRow("AdapterConnect") << command::adapterConnect() << QByteArray("\r\nAT+CONN1\r\n");
        // Unlike the other adapter commands, this one has no line break in front.
        QTest::newRow("AdapterDisconnect") << command::adapterDisconnect() << QByteArray("AT+DISCON\r\n");
        QTest::newRow("EnterLoader") << command::enterLoader() << hex("0109") + "uploadiap";
        // The size on the wire is 0x3EC = 1004, four more than the 1000 passed in, so a caller
        // gives the plain size and must not add the four itself.
        QTest::newRow("UploadSize 1000") << command::uploadSize(1000) << "upsize=" + hex("000003EC") + "2";
    }
    void commands_matchWireBytes() {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        // Compared as spaced hex, so a failure prints byte values that can be read against the
        // table.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void frameBuilders_giveCheckValues() {
        QCOMPARE(buildLoggerFrame(0x30), hex("FA300443"));
        QCOMPARE(buildLoggerFrame(0x5C, hex("03")), hex("FA5C03F028"));
        // The caller supplies the whole register frame here and only the CRC D4 36 is added,
        // whereas buildLoggerFrame also puts FA in front.
        QCOMPARE(buildRegisterFrame(hex("010301010001")), hex("010301010001D436"));
        QVERIFY(command::formatMemory().endsWith(hex("02C7")));
        QVERIFY(hasLoggerCrc(hex("FA300443")));
        QVERIFY(!hasLoggerCrc(hex("FA300444")));
        // Two bytes have no room for a body before the CRC, so the answer must be false without
        // reading outside the array.
        QVERIFY(!hasLoggerCrc(hex("FA30")));
    }

    // The two clock commands carry time differently. One sends calendar fields, the other a count
    // of seconds in four bytes, high byte first, where 100 is 00 00 00 64 and the fifth byte is
    // padding.
    void clockCommands_encodeLocalTime() {
        const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
        // Each field is one binary byte and the year counts from 2000: 2024 is 18, 14 hours is 0E.
        // Six bytes fill three registers.
        QCOMPARE(command::setClockRegisters(t), wire::modbus("011010090003061803050E0709"));
        // 2000-01-01 00:01:40 is 100 seconds into the logger's era.
        QCOMPARE(command::setClock(QDateTime(QDate(2000, 1, 1), QTime(0, 1, 40))),
                 wire::logger("FA5D030000006400"));
    }

    // Text pages take two bytes per frame; the text is followed by FF FF and frames go on while the
    // offset does not pass that length.
    void writeInfoBlock_pairsWithFfPadding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("pairs"); // offset and two data bytes of each frame
        // The text with its FF FF is 2 long, so offsets 0 and 2 are both sent. The second frame
        // lies past the end and is filled with FF.
        QTest::newRow("empty") << QByteArray() << QStringList{"00 ff ff", "02 ff ff"};
        QTest::newRow("one character") << QByteArray("A") << QStringList{"00 41 ff", "02 ff ff"};
        // Here the length is 4, so offsets 0, 2 and 4 are sent: one more frame than for a single
        // character, whose length of 3 stops after offset 2.
        QTest::newRow("two characters")
            << QByteArray("AB") << QStringList{"00 41 42", "02 ff ff", "04 ff ff"};
        QTest::newRow("three characters")
            << QByteArray("ABC") << QStringList{"00 41 42", "02 43 ff", "04 ff ff"};
    }
    void writeInfoBlock_pairsWithFfPadding() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, pairs);
        const QList<QByteArray> frames = command::writeInfoBlockFrames(InfoBlock::Note, 0x1FFF, text);
        // The counts are compared first because the loop uses the index of a frame to read pairs.
        QCOMPARE(frames.size(), pairs.size());
        for (qsizetype i = 0; i < frames.size(); ++i) {
            // Each row text splits into the offset, its first two characters, and the data from
            // position 3 on. The page 0x1FFF again gives only its high byte, followed by F9.
            const QByteArray body = hex("FA241FF9") + hex(pairs[i].left(2).toLatin1()) + hex("02") +
                                    hex(pairs[i].mid(3).toLatin1());
            QCOMPARE(frames[i].toHex(' '), wire::logger(body).toHex(' '));
        }
    }

    void uploadBlock_cutsImageIn256ByteBlocks() {
        const QByteArray image(600, 'x');
        QCOMPARE(command::uploadBlock(image, 0).size(), 256);
        // The second argument is a byte offset, not a block number: 600 - 512 leaves a short last
        // block of 88, which is not padded.
        QCOMPARE(command::uploadBlock(image, 512).size(), 88);
        // An offset at the end of the image gives an empty block, so a sending loop can stop on
        // it.
        QVERIFY(command::uploadBlock(image, 600).isEmpty());
    }

    void loaderReply_foundAnywhereInChunk_data() {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<LoaderReply>("reply");
        // The two bytes 21 0F must stand in front of the reply word. They may come after other
        // bytes, as in the first row, since a chunk need not begin where a reply does.
        const QByteArray mark("!\x0F", 2);
        QTest::newRow("getsize") << "xx" + mark + "getsize:" << LoaderReply::GetSize;
        QTest::newRow("readyup") << mark + "readyup:\r\n" << LoaderReply::ReadyUp;
        QTest::newRow("wrong") << "\r\n" + mark + "uploadiswrong" << LoaderReply::UploadWrong;
        QTest::newRow("right") << mark + "uploadisright" << LoaderReply::UploadRight;
        // The word alone is not enough: without the mark the same text is no reply.
        QTest::newRow("no mark") << QByteArray("getsize:") << LoaderReply::None;
    }
    void loaderReply_foundAnywhereInChunk() {
        QFETCH(QByteArray, chunk);
        QFETCH(LoaderReply, reply);
        QCOMPARE(parseLoaderReply(chunk), reply);
    }
};

QTEST_GUILESS_MAIN(LinkFramesTest)
#include "test_link_frames.moc"
