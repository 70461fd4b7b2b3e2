// The firmware image checks in their order, the server's file names and the local image names.
#include "update/firmware/firmware_image.h"
#include "update/firmware/firmware_names.h"
#include "update/firmware/image_refusal.h"

#include "lang/language_table.h"

#include "common/crc16.h"

#include <QtTest>

using namespace pelago;
using namespace pelago::firmware;

namespace {

// Images built with this serial pass the serial check by equality. The rows about foreign images
// use other numbers and leave the logger's own serial as it is.
const QString kLogger = QStringLiteral("0212345678");

// Puts a valid CRC back after the bytes before it were changed.
QByteArray withCrc(QByteArray image) {
    // The old CRC is cut off first so that it is not counted into the new one. The new one goes in
    // low byte first: 0x1234 is appended as 34 12. The image comes in by value, so the caller's
    // copy keeps its stale CRC.
    image.chop(2);
    const quint16 crc = crc16(image);
    image += char(crc & 0xFF);
    image += char(crc >> 8);
    return image;
}

// Gives 3, 10, 17 and so on. As 7 is odd, 256 bytes pass before a value comes back, so a shifted
// or cut stream differs from the payload it is compared with.
QByteArray payload(int bytes) {
    QByteArray p(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        p[i] = char(i * 7 + 3);
    return p;
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name without the ending,
// which Qt Test then runs once per row. The images come from buildImage, which adds 106 bytes to
// the payload, so a row picks its file size through the payload length.
class TestFirmwareImage : public QObject {
    Q_OBJECT
  private slots:
    void check_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("loggerVersion");
        QTest::addColumn<ImageCheck>("expected");
        const QString v = QStringLiteral("1.3.9.0");
        // The base for the damaged rows: 2000 + 106 = 2106 bytes, the logger's own serial and a
        // newer version. QByteArray copies on the first write, so the changed copies below leave
        // this one as it is.
        const QByteArray good = buildImage(kLogger, QStringLiteral("1.4.0.0"), payload(2000));
        QTest::newRow("good") << good << v << ImageCheck::Passed;
        // 1,024 bytes is not enough; 1,025 is.
        QTest::newRow("1024 bytes") << buildImage(kLogger, QStringLiteral("1.4.0.0"), payload(918)) << v
                                    << ImageCheck::TooSmall;
        QTest::newRow("1025 bytes") << buildImage(kLogger, QStringLiteral("1.4.0.0"), payload(919)) << v
                                    << ImageCheck::Passed;
        // 65431 + 106 = 65537, one byte above the limit of 65536.
        QTest::newRow("65537 bytes") << buildImage(kLogger, QStringLiteral("1.4.0.0"), payload(65431)) << v
                                     << ImageCheck::TooLarge;
        QByteArray flipped = good;
        // Byte 500 lies in the payload, so this change upsets the payload sum as well. The CRC is
        // not put back, and the expected BadCrc shows that the CRC is compared before the sum.
        flipped[500] = char(flipped[500] ^ 0x10);
        QTest::newRow("one byte changed") << flipped << v << ImageCheck::BadCrc;
        // The last three digits of the serial are its group. An image made for another logger is
        // refused at group 200 and accepted at 201, so these two rows hold the limit from both
        // sides.
        QTest::newRow("another logger, group 200")
            << buildImage(QStringLiteral("0299999200"), QStringLiteral("1.4.0.0"), payload(2000)) << v
            << ImageCheck::ForeignSerial;
        QTest::newRow("another logger, group 201")
            << buildImage(QStringLiteral("0299999201"), QStringLiteral("1.4.0.0"), payload(2000)) << v
            << ImageCheck::Passed;
        QTest::newRow("shared image 0200506300")
            << buildImage(QStringLiteral("0200506300"), QStringLiteral("1.4.0.0"), payload(2000)) << v
            << ImageCheck::Passed;
        // An equal version is refused just as an older one is: the image must be strictly newer
        // than what the logger holds.
        QTest::newRow("same version") << buildImage(kLogger, v, payload(2000)) << v << ImageCheck::NotNewer;
        QTest::newRow("older version")
            << buildImage(kLogger, QStringLiteral("1.3.8.9"), payload(2000)) << v << ImageCheck::NotNewer;
        // Numbers, not characters: 10 is above 9.
        QTest::newRow("1.3.10.0 over 1.3.9.0")
            << buildImage(kLogger, QStringLiteral("1.3.10.0"), payload(2000)) << v << ImageCheck::Passed;
        QByteArray badSum = good;
        // This is the last byte before the two CRC bytes. withCrc() then renews the CRC; without
        // that the row would end at BadCrc and the sum would never be compared.
        badSum[badSum.size() - 3] = char(badSum[badSum.size() - 3] ^ 1);
        QTest::newRow("sum off by one") << withCrc(badSum) << v << ImageCheck::BadSum;
    }
    void check() {
        QFETCH(QByteArray, image);
        QFETCH(QString, loggerVersion);
        QFETCH(ImageCheck, expected);
        QCOMPARE(checkImage(image, kLogger, loggerVersion), expected);
    }

    // One text per refused check, naming the file and what did not fit.
    void refusal_namesFileAndReason_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("englishText");
        QTest::addColumn<QString>("chineseText");
        const QString v = QStringLiteral("1.4.0.0");
        QTest::newRow("1024 bytes")
            << buildImage(kLogger, v, payload(918))
            << "The firmware file new.obt holds only 1024 bytes; it must hold more than "
               "1024: incomplete."
            << "固件文件 new.obt 只有 1024 字节，须大于 1024 字节：文件不完整.";
        QTest::newRow("over 64 KiB") << buildImage(kLogger, v, payload(65431))
                                     << "The firmware file new.obt is larger than 65536 bytes (64 KiB), more "
                                        "than the logger's boot loader holds."
                                     << "固件文件 new.obt 超过 65536 字节（64 KiB），仪器的引导程序放不下.";
        QByteArray flipped = buildImage(kLogger, v, payload(2000));
        flipped[500] = char(flipped[500] ^ 0x10);
        QTest::newRow("CRC") << flipped
                             << "The CRC of the firmware file new.obt does not match: the file is damaged."
                             << "固件文件 new.obt 的 CRC 校验错误：文件损坏.";
        // Group 123 is within the range where the serial must match. The text names both serials:
        // the image's, which is read from its bytes, and the logger's, which is passed in.
        QTest::newRow("foreign serial")
            << buildImage(QStringLiteral("0299999123"), v, payload(2000))
            << "The firmware file new.obt is made for the logger 0299999123, not for this one (0212345678)."
            << "固件文件 new.obt 是为序列号 0299999123 的仪器制作的，不是本仪器（0212345678）.";
        QTest::newRow("not newer")
            << buildImage(kLogger, QStringLiteral("1.3.9.0"), payload(2000))
            << "The firmware is already the latest version. The firmware file new.obt holds "
               "version 1.3.9.0, not newer than the logger's 1.3.9.0."
            << "当前 firmware 已经是最新版本. 固件文件 new.obt 的版本 1.3.9.0 不比仪器的 "
               "1.3.9.0 新.";
        QByteArray badSum = buildImage(kLogger, v, payload(2000));
        badSum[badSum.size() - 3] = char(badSum[badSum.size() - 3] ^ 1);
        QTest::newRow("payload sum")
            << withCrc(badSum)
            << "The payload sum of the firmware file new.obt does not match: the file is damaged."
            << "固件文件 new.obt 的数据校验和错误：文件损坏.";
    }
    void refusal_namesFileAndReason() {
        QFETCH(QByteArray, image);
        QFETCH(QString, englishText);
        QFETCH(QString, chineseText);
        const QString loggerVersion = QStringLiteral("1.3.9.0");
        const ImageCheck check = checkImage(image, kLogger, loggerVersion);
        // A passed image has no refusal to put into words, so a row whose image is accepted ends
        // here.
        QVERIFY(check != ImageCheck::Passed);
        // A table that has loaded nothing answers with the built-in Chinese texts. The English
        // ones come from a language file whose path the build supplies as a string literal, and a
        // failed load ends the row before the English comparison.
        const LanguageTable builtIn;
        QCOMPARE(imageRefusalText(builtIn, check, image, QStringLiteral("new.obt"), kLogger, loggerVersion),
                 chineseText);
        LanguageTable english;
        QVERIFY(english.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
        QCOMPARE(imageRefusalText(english, check, image, QStringLiteral("new.obt"), kLogger, loggerVersion),
                 englishText);
    }

    void image_headerAndStream() {
        const QByteArray image = buildImage(kLogger, QStringLiteral("2.10.0.7"), payload(996));
        QCOMPARE(image.size(), 1102);
        QCOMPARE(imageVersion(image), QStringLiteral("2.10.0.7"));
        QCOMPARE(imageSerial(image), kLogger);
        // Taking the CRC over an image that ends in its own CRC, low byte first, leaves 0. The
        // last two bytes need not be cut off to check a file.
        QCOMPARE(crc16(image), quint16(0));
        const QByteArray stream = streamData(image);
        // The stream is the payload and four more bytes: 996 + 4 = 1000. The other 102 of the 1102
        // bytes are not part of what the loader gets.
        QCOMPARE(stream.size(), 1000);
        QCOMPARE(stream.left(996), payload(996));
    }

    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("10 after 9") << "1.3.10.0"
                                    << "1.3.9.0" << 1;
        // 6 is below 54 although the character 6 sorts after 5, so comparing the parts as text
        // would turn this result round. The next row has the V on one side only.
        QTest::newRow("V prefix ignored") << "V3.4.6.0"
                                          << "V3.4.54.1" << -1;
        QTest::newRow("equal") << "V1.2.3.4"
                               << "1.2.3.4" << 0;
    }
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // The namespace is spelled out because this slot has the same name: inside the class a
        // bare name finds the slot first, in spite of the using directive. The other slots named
        // after the function they test do the same.
        QCOMPARE(firmware::compareVersions(a, b), expected);
    }

    void serverFileName_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("sensorConfig");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own name") << "0212345678" << 21 << "0212345678.zip";
        QTest::newRow("group 250, code 19") << "0212345250" << 19 << "0212345250.zip";
        // The group and the code decide together. Group 300 leads to the shared image with codes
        // 19 and 12 but keeps its own name with 21, and group 250 keeps its own name even with 19.
        QTest::newRow("group 300, code 19") << "0212345300" << 19 << "0200506300.zip";
        QTest::newRow("group 300, code 12") << "0212345300" << 12 << "0200506300.zip";
        QTest::newRow("group 300, code 21") << "0212345300" << 21 << "0212345300.zip";
        // A serial too short to hold a group keeps its own name even with code 12, so the number
        // that stands in for the group falls on the same side of the limit as 250.
        QTest::newRow("unreadable group counts 267") << "02123" << 12 << "02123.zip";
        QTest::newRow("code 13") << "0212345678" << 13 << "0220829001.zip";
        // The code is looked at before the group: with group 300 the result is still the fixed
        // file that code 13 gives.
        QTest::newRow("code 15 wins over the group rule") << "0212345300" << 15 << "0220829001.zip";
    }
    void serverFileName() {
        QFETCH(QString, serial);
        QFETCH(int, sensorConfig);
        QFETCH(QString, expected);
        QCOMPARE(firmware::serverFileName(serial, sensorConfig), expected);
    }

    void serverUrl_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "http://127.0.0.1:8000"
                               << "http://127.0.0.1:8000/media/KV520/Firmware/0212345678.zip";
        QTest::newRow("trailing slash") << "http://h/"
                                        << "http://h/media/KV520/Firmware/0212345678.zip";
        QTest::newRow("no server") << ""
                                   << "";
    }
    void serverUrl() {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(firmware::serverUrl(base, QStringLiteral("0212345678.zip")), expected);
    }

    void imageFileName_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first") << "0212345678" << false << "0212345678.obt";
        QTest::newRow("second") << "0212345678" << true << "0212345678a.obt";
        // Each slash becomes an underscore, so the result is a single name inside the image folder
        // and cannot lead to another folder. The dots may stay here, but a serial of two dots
        // alone, as in the next row, has them replaced too.
        QTest::newRow("separators") << "../x/y" << false << ".._x_y.obt";
        QTest::newRow("dot dot") << ".." << false << "__.obt";
        QTest::newRow("empty") << "" << false << "_.obt";
    }
    void imageFileName() {
        QFETCH(QString, serial);
        QFETCH(bool, second);
        QFETCH(QString, expected);
        QCOMPARE(firmware::imageFileName(serial, second), expected);
    }
};

// No widget is used, so a QCoreApplication is enough and the test needs no display. The moc file
// is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "test_firmware_image.moc"
