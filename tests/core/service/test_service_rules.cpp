// The service functions' rules without a logger: the prompt's codes, the offset frames, the setup
// values, the conductivity polynomial and the format estimate.
#include "common/profile_file.h"
#include "link/command_set.h"
#include "link/instrument_state.h"
#include "service/cond_polynomial.h"
#include "service/format_estimate.h"
#include "service/offset_calibration.h"
#include "service/service_access_codes.h"
#include "service/setup_values.h"
#include "shell/app_settings.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
namespace poly = pelago::cond_polynomial;

namespace {

// Lets expected frames be written as spaced byte pairs. fromHex() skips characters that are not
// hex digits, so a typing slip shortens the result instead of raising an error.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The body of a logger frame: everything before its two CRC bytes.
QByteArray body(const QByteArray& frame) {
    // Used where the expected bytes are written without a checksum; a wrong CRC does not show in
    // those comparisons.
    return frame.left(frame.size() - 2);
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row,
// so the column names and types must match the QFETCH lines. Rows stand alone: each run builds its
// own objects and, where needed, its own directory.
class ServiceRulesTest : public QObject {
    Q_OBJECT
  private slots:
    // Entries are compared exactly: case counts, and a trailing blank is not trimmed off. The
    // prompt shows the first entry of the list in force, whichever code is typed.
    void prompt_acceptsExactEntriesOnly_data() {
        QTest::addColumn<QString>("setting"); // SYSTEM SERVICEACCESSCODES; empty: the key is missing
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("prompt");
        const QString defaultPrompt = QStringLiteral("Please type : HARBORLIGHT");
        QTest::newRow("first default") << ""
                                       << "HARBORLIGHT" << true << defaultPrompt;
        QTest::newRow("second default") << ""
                                        << "5830" << true << defaultPrompt;
        QTest::newRow("two-character default") << ""
                                               << "SV" << true << defaultPrompt;
        QTest::newRow("lower case") << ""
                                    << "harborlight" << false << defaultPrompt;
        QTest::newRow("trailing blank") << ""
                                        << "5830 " << false << defaultPrompt;
        QTest::newRow("empty entry") << ""
                                     << "" << false << defaultPrompt;
        // The list is split at semicolons, and the blank after one is not part of the code, so
        // "Reef; 77" accepts "77".
        QTest::newRow("own list") << "Reef; 77"
                                  << "77" << true << "Please type : Reef";
        // A configured list stands in place of the built-in one and does not extend it, so a
        // default code is then refused.
        QTest::newRow("own list replaces the defaults") << "Reef;77"
                                                        << "HARBORLIGHT" << false << "Please type : Reef";
    }
    void prompt_acceptsExactEntriesOnly() {
        QFETCH(QString, setting);
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        QFETCH(QString, prompt);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Dororo.ini"));
        // For an empty setting nothing is written, so load() meets an ini file that does not exist
        // and must fall back to the defaults.
        if (!setting.isEmpty())
            QVERIFY(writeProfileString(ini, QStringLiteral("SYSTEM"), QStringLiteral("SERVICEACCESSCODES"),
                                       setting));
        const ServiceAccessCodes codes = ServiceAccessCodes::load(ini);
        QCOMPARE(codes.accepts(entry), accepted);
        QCOMPARE(codes.promptText(), prompt);
    }

    // Pauses and bodies are parallel lists, one entry per frame. In a body the third byte picks
    // the quantity, 00 for pressure and 02 for temperature, and the last four are a float with its
    // high byte first: 1.013 is 3F 81 A9 FC.
    void offsetChange_frames_data() {
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<bool>("readingsShown");
        QTest::addColumn<int>("check");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<QList<QByteArray>>("bodies");
        using offset_calibration::Check;
        // 101.3 kPa goes as 1.013 (units of 100 kPa): 0x3F81AA9F.
        QTest::newRow("pressure") << "101.3"
                                  << "" << true << int(Check::Ready) << QList<int>{0}
                                  << QList<QByteArray>{hex("FA 5F 00 3F 81 A9 FC")};
        // The 250 ms pause belongs to the temperature frame itself and stays even when no pressure
        // frame goes before it. The value is sent unscaled: 20.5 is 41 A4 00 00.
        QTest::newRow("temperature alone waits 250 ms")
            << ""
            << "20.5" << true << int(Check::Ready) << QList<int>{250}
            << QList<QByteArray>{hex("FA 5F 02 41 A4 00 00")};
        // Pressure goes first. 200 is divided by 100 and sent as 2.0, or 40 00 00 00, while -1.5
        // goes as it is, BF C0 00 00.
        QTest::newRow("both") << "200"
                              << "-1.5" << true << int(Check::Ready) << QList<int>{0, 250}
                              << QList<QByteArray>{hex("FA 5F 00 40 00 00 00"), hex("FA 5F 02 BF C0 00 00")};
        // The number is valid, yet without readings on show the answer is NotLinked and no frame
        // is planned.
        QTest::newRow("no logger") << "101.3"
                                   << "" << false << int(Check::NotLinked) << QList<int>{}
                                   << QList<QByteArray>{};
        // One unreadable field blocks both: the valid temperature must not be sent alone. The next
        // row checks the same the other way round.
        QTest::newRow("bad pressure")
            << "10x"
            << "20" << true << int(Check::BadNumber) << QList<int>{} << QList<QByteArray>{};
        QTest::newRow("bad temperature")
            << "100"
            << "warm" << true << int(Check::BadNumber) << QList<int>{} << QList<QByteArray>{};
        // A single empty field just leaves that quantity out, as the first rows show; two empty
        // fields get a result of their own.
        QTest::newRow("nothing typed")
            << ""
            << "" << true << int(Check::NothingTyped) << QList<int>{} << QList<QByteArray>{};
    }
    void offsetChange_frames() {
        QFETCH(QString, pressure);
        QFETCH(QString, temperature);
        QFETCH(bool, readingsShown);
        QFETCH(int, check);
        QFETCH(QList<int>, pauses);
        QFETCH(QList<QByteArray>, bodies);
        // planChange() only builds the frames and their pauses, so the rules can be tested with
        // nothing to send to.
        const offset_calibration::Plan plan =
            offset_calibration::planChange(pressure, temperature, readingsShown);
        // The result is compared as an int, the type the table stores it in.
        QCOMPARE(int(plan.check), check);
        QList<int> gotPauses;
        QList<QByteArray> gotBodies;
        for (const TimedFrame& f : plan.frames) {
            gotPauses << f.pauseBeforeMs;
            gotBodies << body(f.frame);
        }
        QCOMPARE(gotPauses, pauses);
        QCOMPARE(gotBodies, bodies);
    }

    // A reset uses the codes 01 and 03, each one above its change code, with four zero data bytes.
    // Order and pauses are those of a change of both values.
    void offsetReset_pressureThenTemperature() {
        const TimedFrames frames = offset_calibration::resetFrames();
        // QCOMPARE leaves the function on a mismatch, so the indexing below never goes past the
        // end of the list.
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0].pauseBeforeMs, 0);
        QCOMPARE(body(frames[0].frame), hex("FA 5F 01 00 00 00 00"));
        QCOMPARE(frames[1].pauseBeforeMs, 250);
        QCOMPARE(body(frames[1].frame), hex("FA 5F 03 00 00 00 00"));
    }

    // Blanks are removed everywhere, also inside the text: " S 12 - 7 " becomes "S12-7". If
    // nothing is left, the stored identifier stays, so it cannot be erased by clearing the field.
    void setup_identifierBlankRule_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks between") << " S 12 - 7 "
                                        << "S12-7";
        QTest::newRow("only blanks keeps the old one") << "    "
                                                       << "OLD-ID";
        QTest::newRow("empty keeps the old one") << ""
                                                 << "OLD-ID";
        QTest::newRow("plain") << "Pier4"
                               << "Pier4";
    }
    void setup_identifierBlankRule() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        AppSettings settings;
        InstrumentState instrument;
        // Set before read(), so that the old identifier is there to be kept.
        instrument.setIdentifierText(QStringLiteral("OLD-ID"));
        SetupValues values =
            SetupValues::read(settings, instrument, dir.filePath(QStringLiteral("Dororo.ini")));
        // Only this field is changed after read(); the others go back through store() as they were
        // read.
        values.identifierText = typed;
        values.store(settings, instrument, dir.filePath(QStringLiteral("Dororo.ini")));
        QCOMPARE(instrument.identifierText(), stored);
    }

    // The identifier is checked in bytes against the logger's text page, after its blanks go.
    void setup_identifierFits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fits");
        // An empty text passes because storing it keeps the old identifier.
        QTest::newRow("empty keeps the logger's") << QString() << true;
        // The limit is 64 bytes inclusive: 64 one-byte letters fit and 65 do not.
        QTest::newRow("64 letters") << QString(64, u'a') << true;
        QTest::newRow("65 letters") << QString(65, u'a') << false;
        // 66 characters are typed, but 64 remain once the blanks are gone.
        QTest::newRow("blanks do not count") << QString(64, u'a') + QStringLiteral("  ") << true;
        // The character U+6D4B takes three bytes in UTF-8, so 21 of them make 63 bytes and 22 make
        // 66. A count of characters would wrongly let both through.
        QTest::newRow("21 Chinese characters, 63 bytes") << QString(21, QChar(0x6D4B)) << true;
        QTest::newRow("22 Chinese characters, 66 bytes") << QString(22, QChar(0x6D4B)) << false;
        // Six characters are far below the limit, so this is refused for the line break, not for
        // its length.
        QTest::newRow("newline") << QStringLiteral("KV\n520") << false;
        // U+202E is invisible and reverses the display order of the text after it. It too is
        // refused for its kind, at only 8 bytes.
        QTest::newRow("right-to-left override")
            << QStringLiteral("KV") + QChar(0x202E) + QStringLiteral("520") << false;
    }
    void setup_identifierFits() {
        QFETCH(QString, typed);
        QFETCH(bool, fits);
        // The check needs only the typed text, so no settings or instrument are set up.
        SetupValues values;
        values.identifierText = typed;
        QCOMPARE(values.identifierFits(), fits);
    }

    // Text that is not a number, or no text, is stored as 10000 rows; the store is not refused and
    // the other values still go through.
    void setup_storesPrecisionRowsAndWaveInterval_data() {
        QTest::addColumn<QString>("rowsText");
        QTest::addColumn<int>("rows");
        QTest::newRow("number") << "500" << 500;
        QTest::newRow("unreadable") << "many" << 10000;
        QTest::newRow("empty") << "" << 10000;
    }
    void setup_storesPrecisionRowsAndWaveInterval() {
        QFETCH(QString, rowsText);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Dororo.ini"));
        // A stored 4 differs from the 7 written later, so the test can tell that read() takes the
        // value from the ini file and store() replaces it.
        QVERIFY(writeProfileString(ini, QStringLiteral("Cal_WAVE"), QStringLiteral("WorkMode"),
                                   QStringLiteral("4")));
        AppSettings settings;
        InstrumentState instrument;
        SetupValues values = SetupValues::read(settings, instrument, ini);
        QCOMPARE(values.waveIntervalPosition, 4);
        QCOMPARE(values.temperatureDecimals, 2); // nothing stored yet: shown as 2
        values.temperatureDecimals = 4;
        values.pressureDecimals = 1;
        values.rowsText = rowsText;
        values.waveIntervalPosition = 7;
        // One call serves two places: decimals and row count go to the settings object, the wave
        // interval to the ini file.
        values.store(settings, instrument, ini);
        QCOMPARE(settings.temperatureDecimals, 4);
        QCOMPARE(settings.pressureDecimals, 1);
        QCOMPARE(settings.tableRows, rows);
        // The fallback of 0 would show a missing key, as it differs from both the old 4 and the
        // new 7.
        QCOMPARE(readProfileInt(ini, QStringLiteral("Cal_WAVE"), QStringLiteral("WorkMode"), 0), 7);
    }

    // A first coefficient of -500 marks the polynomial as not in use, and then all six labels are
    // empty. The same number in another position is an ordinary coefficient.
    void polynomial_readUseRule_data() {
        QTest::addColumn<QList<float>>("read");
        QTest::addColumn<bool>("use");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("not in use") << QList<float>{-500.0f, 0, 0, 0, 0, 0} << false
                                    << QStringList{"", "", "", "", "", ""};
        // The labels show short decimal text: the float nearest to 0.1 appears as "0.1", without
        // its extra digits, and very small values take the exponent form.
        QTest::newRow("in use") << QList<float>{0.5f, -2.25f, 0.1f, 0, 1e-6f, 3} << true
                                << QStringList{"0.5", "-2.25", "0.1", "0", "1e-06", "3"};
        QTest::newRow("-500 elsewhere does not matter")
            << QList<float>{1, -500.0f, 0, 0, 0, 0} << true << QStringList{"1", "-500", "0", "0", "0", "0"};
    }
    void polynomial_readUseRule() {
        QFETCH(QList<float>, read);
        QFETCH(bool, use);
        QFETCH(QStringList, labels);
        QCOMPARE(poly::inUse(read), use);
        QCOMPARE(poly::labelTexts(read), labels);
    }

    // Six four-byte floats make the 24 data bytes, in the order of the edits and each with its
    // high byte first.
    void polynomial_writeFrame_data() {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QByteArray>("data"); // the 24 data bytes; empty: nothing is written
        // -500 is C3 FA 00 00, the mark that reading tests for. The edits are not parsed when the
        // polynomial is switched off, so the "x" does no harm here.
        QTest::newRow("unticked sends -500 and zeros whatever the edits")
            << false << QStringList{"1", "2", "x", "", "", ""} << hex("C3 FA 00 00") + QByteArray(20, '\0');
        QTest::newRow("A = 0.5") << true << QStringList{"0.5", "0", "0", "0", "0", "0"}
                                 << hex("3F 00 00 00") + QByteArray(20, '\0');
        QTest::newRow("all six") << true << QStringList{"1", "-2", "0.25", "0", "3", "-1"}
                                 << hex("3F800000 C0000000 3E800000 00000000 40400000 BF800000");
        // One empty or unreadable edit stops the whole write, so a partial set of coefficients
        // never reaches a frame.
        QTest::newRow("F empty") << true << QStringList{"1", "2", "3", "4", "5", ""} << QByteArray();
        QTest::newRow("unreadable C") << true << QStringList{"1", "2", "c", "4", "5", "6"} << QByteArray();
    }
    void polynomial_writeFrame() {
        QFETCH(bool, use);
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, data);
        const auto coefficients = poly::toWrite(use, edits);
        // An empty expected array stands for "no value returned", so it is compared with
        // has_value() before the result is used.
        QCOMPARE(coefficients.has_value(), !data.isEmpty());
        if (!coefficients) return;
        const QByteArray frame = command::writeCondCoefficients(*coefficients);
        // Seven bytes of head, 24 of data and two of CRC give 33.
        QCOMPARE(frame.size(), 7 + 24 + 2);
        // The head follows the Modbus layout for writing registers: 00 0C is twelve registers of
        // two bytes each, and 18 is the resulting 24 data bytes.
        QCOMPARE(frame.left(7), hex("01 10 30 19 00 0C 18"));
        QCOMPARE(frame.mid(7, 24), data);
    }

    void polynomial_fixedFrames() {
        QCOMPARE(body(command::readCondCoefficients()), hex("01 03 30 19 00 0C"));
        // The expected reply is compared whole, CRC included. It repeats the head of the write up
        // to the register count and carries no data.
        QCOMPARE(command::condCoefficientsWritten(), hex("01 10 30 19 00 0C 1E CB"));
    }

    void formatEstimate_growth_data() {
        QTest::addColumn<int>("pageMask");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("bar");
        // 12590 / 8191 = 1.537…, each step continuing from the shown two decimals.
        QTest::newRow("P 8191, one second") << 8191 << 1 << "1.54%" << 2;
        // Because each step starts from the rounded value, 1.54 + 1.537 = 3.077 shows as 3.08, and
        // so on by 1.54 a second to 15.40. Adding unrounded steps would give 15.37.
        QTest::newRow("P 8191, ten seconds") << 8191 << 10 << "15.40%" << 15;
        // 64 steps of 1.54 give 98.56; the second before stands at 97.02. The bar is the
        // percentage rounded to a whole number, here 99.
        QTest::newRow("P 8191, reaches 98 after 64 s") << 8191 << 64 << "98.56%" << 99;
        QTest::newRow("P 0, one second") << 0 << 1 << "0.78%" << 1;
        QTest::newRow("P 0, four seconds") << 0 << 4 << "3.12%" << 3;
        // The 65th step would pass 100, so the text stops at 99.99 while the bar rounds to 100. A
        // hundred ticks are still too few for the estimate to give up.
        QTest::newRow("capped at 99.99") << 8191 << 100 << "99.99%" << 100;
    }
    void formatEstimate_growth() {
        QFETCH(int, pageMask);
        QFETCH(int, ticks);
        QFETCH(QString, percent);
        QFETCH(int, bar);
        FormatEstimate estimate;
        estimate.restart(pageMask);
        // restart() sets the estimate to zero, and the first growth comes with the first tick.
        QCOMPARE(estimate.percentText(), QStringLiteral("0.00%"));
        for (int i = 0; i < ticks; ++i)
            QVERIFY(!estimate.tick());
        QCOMPARE(estimate.percentText(), percent);
        QCOMPARE(estimate.barValue(), bar);
    }

    // First finds the tick at which the count above 98 % starts, then checks that tick() turns
    // true on exactly the kGiveUpCount-th tick after it and not earlier.
    void formatEstimate_givesUp161SecondsAfter98() {
        FormatEstimate estimate;
        estimate.restart(8191);
        int seconds = 0;
        // The bound of 1000 ends the loop if the count never starts; the comparison with 64 then
        // fails instead of the test hanging.
        while (estimate.nearlyDoneCount() == 0 && seconds < 1000) {
            QVERIFY(!estimate.tick());
            ++seconds;
        }
        QCOMPARE(seconds, 64); // the first second above 98 %
        for (int i = 0; i < FormatEstimate::kGiveUpCount - 1; ++i)
            QVERIFY(!estimate.tick());
        QVERIFY(estimate.tick());
        // Giving up clears the count but leaves the percentage at its cap.
        QCOMPARE(estimate.nearlyDoneCount(), 0);
        QCOMPARE(estimate.percentText(), QStringLiteral("99.99%"));
    }
};

QTEST_GUILESS_MAIN(ServiceRulesTest)
#include "test_service_rules.moc"
