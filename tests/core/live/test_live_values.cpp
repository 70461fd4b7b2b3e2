// The live values from the replies: the combined reading under both firmware rules, the fields by
// decimals and DIS_THIRD, the text line and the ring's wrap.
#include "common/byte_codec.h"
#include "lang/language_table.h"
#include "live/combined_reading.h"
#include "live/live_readings.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;

namespace {

// FA EF, the four integers and two CRC bytes (the decoder reads only the integers); `length` cuts
// the reply short.
QByteArray combinedReply(qint32 a, qint32 b, qint32 c, qint32 d, int length = 20) {
    // A whole reply is 2 + 4 * 4 + 2 = 20 bytes. Cutting it to 19 drops just the last CRC byte, so
    // all four integers are still there and a refusal of that reply comes from its length, not
    // from missing values.
    QByteArray r = QByteArray::fromHex("FAEF");
    for (qint32 v : {a, b, c, d})
        r += int32ToBytes(v);
    r += QByteArray::fromHex("0000");
    return r.left(length);
}

// Live readings over a session whose logger is never connected: the tests hand it the replies.
struct Rig {
    // The members below are already constructed when this body runs, session and live included.
    // The expected texts therefore come out only if LiveReadings looks at the settings when a
    // reply arrives instead of copying them at construction. The firmware version has to be set
    // before the first reply, since it picks the scale of the integers.
    explicit Rig(int disThird = 1, int temperatureDecimals = 2, int pressureDecimals = 2,
                 const QString& firmware = QStringLiteral("1.8.0.4")) {
        settings.disThird = disThird;
        settings.temperatureDecimals = temperatureDecimals;
        settings.pressureDecimals = pressureDecimals;
        session.instrument().setFirmwareVersion(firmware);
        // The fixed clock lets the ring test compare a stamp as exact text.
        live.setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15)); });
    }

    // The order of these members matters. C++ initialises them as declared: transport takes
    // logger, session takes settings, language, journal and transport, and live takes session,
    // settings and history. Moving one above something it takes would hand on an object that is
    // not constructed yet.
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    sim::VirtualLogger logger;
    test::SimulatedTransport transport{logger};
    Session session{BuildProfile::pelagoB(), settings, language, journal, transport};
    LiveHistory history;
    LiveReadings live{session, settings, history};
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. The tests that
// apply readings build a new Rig in each run, so fields, ring position and stamps do not carry
// over between rows.
class LiveValuesTest : public QObject {
    Q_OBJECT
  private slots:
    void combined_decode_followsTheFirmwareRule_data() {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<double>("pressure");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<double>("conductivity");
        QTest::addColumn<double>("turbidity");
        QTest::addColumn<double>("internal");
        // One reply serves several versions, so only the scale differs. Finer firmware divides
        // pressure and temperature by 100000, coarse firmware by 10000: 18123456 becomes 181.23456
        // or 1812.3456. The third integer is divided by 100000 under both rules. The fourth is
        // used twice: as turbidity it is 250000 / 100000 = 2.5 under both, as internal temperature
        // it follows the firmware and gives 2.5 or 25.0.
        const QByteArray fine = combinedReply(18123456, 1750049, 4480000, 250000);
        QTest::newRow("1.8.0.4 finer")
            << "1.8.0.4" << fine << true << 181.23456 << 17.50049 << 44.8 << 2.5 << 2.5;
        QTest::newRow("1.3.2 is finer")
            << "1.3.2.0" << fine << true << 181.23456 << 17.50049 << 44.8 << 2.5 << 2.5;
        QTest::newRow("1.3.1 coarse")
            << "1.3.1.9" << fine << true << 1812.3456 << 175.0049 << 44.8 << 2.5 << 25.0;
        QTest::newRow("1.10 compares as text: coarse")
            << "1.10.0.0" << fine << true << 1812.3456 << 175.0049 << 44.8 << 2.5 << 25.0;
        QTest::newRow("no firmware read: coarse")
            << "" << combinedReply(1812345, -12345, 0, 0) << true << 181.2345 << -1.2345 << 0.0 << 0.0 << 0.0;
        // The integers are signed and the division keeps the fraction: -5 becomes -0.00005 and not
        // 0.
        QTest::newRow("negative values") << "1.8.0.4" << combinedReply(-100000, -250000, -5, -100000) << true
                                         << -1.0 << -2.5 << -0.00005 << -1.0 << -1.0;
        QTest::newRow("19 bytes: no reading")
            << "1.8.0.4" << combinedReply(18123456, 1750049, 4480000, 250000, 19) << false << 0.0 << 0.0
            << 0.0 << 0.0 << 0.0;
    }
    void combined_decode_followsTheFirmwareRule() {
        QFETCH(QString, firmware);
        QFETCH(QByteArray, reply);
        QFETCH(bool, reading);
        const std::optional<CombinedReading> r = CombinedReading::decode(reply, firmware);
        QCOMPARE(r.has_value(), reading);
        // Without a reading the value columns are not fetched, so the zeros in the 19-byte row are
        // mere fillers.
        if (!r) return;
        QFETCH(double, pressure);
        QFETCH(double, temperature);
        QFETCH(double, conductivity);
        QFETCH(double, turbidity);
        QFETCH(double, internal);
        // QCOMPARE on doubles allows a relative error of about 1e-12, enough for the rounding of a
        // division. Against 0.0 that tolerance shrinks to nothing, so rows that expect 0.0 need an
        // exact zero.
        QCOMPARE(r->pressureKPa, pressure);
        QCOMPARE(r->temperatureC, temperature);
        QCOMPARE(r->conductivityMsPerCm, conductivity);
        QCOMPARE(r->turbidity, turbidity);
        QCOMPARE(r->internalTemperatureC, internal);
    }

    void combined_fields_byDecimalsAndThirdValue_data() {
        QTest::addColumn<int>("disThird");
        QTest::addColumn<int>("temperatureDecimals");
        QTest::addColumn<int>("pressureDecimals");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("turbidity");
        // The decimals settings shape the pressure and the temperatures, with rounding: 181.23456
        // is 181.235 at three decimals and 181.2346 at four. Conductivity and turbidity keep four
        // decimals and the depth three, whatever the settings.
        const QByteArray reply = combinedReply(18123456, 1750049, 4480000, 250000);
        QTest::newRow("conductivity, 2 decimals") << 1 << 2 << 2 << "1.8.0.4" << reply << "181.23"
                                                  << "17.50"
                                                  << "44.8000"
                                                  << "2.5000";
        QTest::newRow("conductivity, 1 and 3 decimals") << 1 << 1 << 3 << "1.8.0.4" << reply << "181.235"
                                                        << "17.5"
                                                        << "44.8000"
                                                        << "2.5000";
        QTest::newRow("5 and 4 decimals") << 1 << 5 << 4 << "1.8.0.4" << reply << "181.2346"
                                          << "17.50049"
                                          << "44.8000"
                                          << "2.5000";
        // An unusable setting falls back to two decimals, not to the nearest usable number: 7 for
        // the pressure still gives 181.23.
        QTest::newRow("0 and 7 decimals show 2") << 1 << 0 << 7 << "1.8.0.4" << reply << "181.23"
                                                 << "17.50"
                                                 << "44.8000"
                                                 << "2.5000";
        // The depth comes from the pressure above 100 kPa: 181.23456 - 100 = 81.23456 kPa gives
        // 8.087, about 10.045 kPa for one unit of depth.
        QTest::newRow("depth") << 2 << 2 << 2 << "1.8.0.4" << reply << "181.23"
                               << "17.50"
                               << "8.087"
                               << "2.5000";
        QTest::newRow("depth at 100 kPa is 0.000")
            << 2 << 2 << 2 << "1.8.0.4" << combinedReply(10000000, 1750049, 0, 0) << "100.00"
            << "17.50"
            << "0.000"
            << "0.0000";
        QTest::newRow("DIS_THIRD 0 shows depth") << 0 << 2 << 2 << "1.8.0.4" << reply << "181.23"
                                                 << "17.50"
                                                 << "8.087"
                                                 << "2.5000";
        QTest::newRow("internal temperature, finer")
            << 3 << 3 << 2 << "1.8.0.4" << combinedReply(18123456, 1750049, 4480000, 2112340) << "181.23"
            << "17.500"
            << "21.123"
            << "21.1234";
        // Coarse firmware sets the two uses of the fourth integer apart: 211234 / 10000 = 21.1234
        // is the internal temperature, shown with the temperature decimals as 21.12, while 211234
        // / 100000 = 2.11234 is the turbidity, shown as 2.1123.
        QTest::newRow("internal temperature, coarse")
            << 3 << 2 << 2 << "1.2.0.0" << combinedReply(1812345, 175005, 4480000, 211234) << "181.23"
            << "17.50"
            << "21.12"
            << "2.1123";
    }
    void combined_fields_byDecimalsAndThirdValue() {
        QFETCH(int, disThird);
        QFETCH(int, temperatureDecimals);
        QFETCH(int, pressureDecimals);
        QFETCH(QString, firmware);
        QFETCH(QByteArray, reply);
        Rig rig(disThird, temperatureDecimals, pressureDecimals, firmware);
        rig.live.applyCombined(reply);
        QTEST(rig.live.fields().pressure, "pressure");
        QTEST(rig.live.fields().temperature, "temperature");
        QTEST(rig.live.fields().third, "third");
        QTEST(rig.live.fields().turbidity, "turbidity");
        // This label repeats the third field for each DIS_THIRD value in the table, so it holds
        // the conductivity or the depth when the third field does.
        QCOMPARE(rig.live.monitorLabels().internalTemperature, rig.live.fields().third);
    }

    void combined_shortReply_changesNothing() {
        Rig rig;
        // A position other than 0 and a spy on the signal make the effects of a reading visible: a
        // refused reply may neither write the slot, move the ring nor report completion.
        rig.history.position = 7;
        QSignalSpy completed(&rig.live, &LiveReadings::readingCompleted);
        rig.live.applyCombined(combinedReply(18123456, 1750049, 4480000, 250000, 19));
        QCOMPARE(completed.count(), 0);
        QCOMPARE(rig.live.fields().pressure, QString());
        QCOMPARE(rig.history.position, 7);
        QCOMPARE(rig.history.pressure[7], 0.0);
    }

    void channels_fields_byDecimalsAndThirdValue_data() {
        QTest::addColumn<int>("disThird");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("third");
        QTest::newRow("conductivity: no channel gives it") << 1 << 2 << "181.25"
                                                           << "-1.50"
                                                           << "";
        // No depth is sent here. It follows from the pressure as in the combined reading: 181.25 -
        // 100 = 81.25 kPa, and 81.25 / 10.045 = 8.089.
        QTest::newRow("depth from the shown pressure") << 2 << 2 << "181.25"
                                                       << "-1.50"
                                                       << "8.089";
        QTest::newRow("internal temperature") << 3 << 2 << "181.25"
                                              << "-1.50"
                                              << "21.75";
        QTest::newRow("internal temperature, 4 decimals") << 3 << 4 << "181.2500"
                                                          << "-1.5000"
                                                          << "21.7500";
    }
    void channels_fields_byDecimalsAndThirdValue() {
        QFETCH(int, disThird);
        QFETCH(int, decimals);
        Rig rig(disThird, decimals, decimals);
        // 1.8125, -1.5 and 21.75 are exact in binary, so widening them from float to double adds
        // no stray digits.
        rig.live.applyChannel(LiveChannel::Pressure, 1.8125f); // units of 100 kPa
        rig.live.applyChannel(LiveChannel::Temperature, -1.5f);
        if (disThird == 3) rig.live.applyChannel(LiveChannel::Third, 21.75f);
        QTEST(rig.live.fields().pressure, "pressure");
        QTEST(rig.live.fields().temperature, "temperature");
        QTEST(rig.live.fields().third, "third");
        QCOMPARE(rig.live.fields().turbidity, QString());
    }

    void textLine_columns_data() {
        QTest::addColumn<QString>("pressure");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("line");
        QTest::newRow("all values") << "181.23"
                                    << "8.087"
                                    << "17.50"
                                    << "44.8000"
                                    << " 181.23           8.087                  17.50               44.8000";
        // The gaps are fixed runs of blanks, not padding to a column width. An empty depth adds no
        // characters while the gaps on both sides of it stay, so the temperature stands further
        // left than in the row above.
        QTest::newRow("no depth in air") << "12.00"
                                         << ""
                                         << "17.50"
                                         << ""
                                         << " 12.00                             17.50               ";
        QTest::newRow("nothing read yet") << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "                                             ";
    }
    void textLine_columns() {
        QFETCH(QString, pressure);
        QFETCH(QString, depth);
        QFETCH(QString, temperature);
        QFETCH(QString, third);
        QTEST(liveTextLine(pressure, depth, temperature, third), "line");
    }

    // The combined reading fills one slot and then moves on; the channel reading moves on with the
    // pressure, so temperature and time land in the next slot.
    void ring_wrapsAtTheLastSlot_data() {
        QTest::addColumn<bool>("combined");
        QTest::newRow("combined") << true;
        QTest::newRow("channels") << false;
    }
    void ring_wrapsAtTheLastSlot() {
        QFETCH(bool, combined);
        // With 3 the third field shows the internal temperature, which separates what is shown
        // from what is recorded: the combined branch sends 21.75 as the fourth integer and still
        // expects 44.8 in the third series.
        Rig rig(3);
        constexpr int kLast = LiveHistory::kCapacity - 1;
        // From the last slot a single step is enough to reach the wrap to 0.
        rig.history.position = kLast;
        if (combined) {
            rig.live.applyCombined(combinedReply(18125000, -150000, 4480000, 2175000));
            QCOMPARE(rig.history.pressure[kLast], 181.25);
            QCOMPARE(rig.history.temperature[kLast], -1.5);
            QCOMPARE(rig.history.third[kLast], 44.8); // the conductivity series, whatever is shown
            QCOMPARE(rig.history.stamps[kLast], QStringLiteral("2026-03-01 08:30:15"));
            QCOMPARE(rig.history.stamps[0], QString());
        } else {
            // The pressure has to come first. Sent after the others, it would leave the
            // temperature and the third value in the last slot.
            rig.live.applyChannel(LiveChannel::Pressure, 1.8125f);
            rig.live.applyChannel(LiveChannel::Temperature, -1.5f);
            rig.live.applyChannel(LiveChannel::Third, 21.75f);
            QCOMPARE(rig.history.pressure[kLast], 181.25);
            QCOMPARE(rig.history.temperature[0], -1.5);
            QCOMPARE(rig.history.third[0], 21.75);
            QCOMPARE(rig.history.stamps[0], QStringLiteral("2026-03-01 08:30:15"));
        }
        QCOMPARE(rig.history.position, 0);
        // The pressure without a history step writes the slot again and stays.
        rig.live.applyChannel(LiveChannel::PressureNoHistory, 1.0f);
        QCOMPARE(rig.history.position, 0);
        QCOMPARE(rig.history.pressure[0], 100.0);
    }
};

// This main needs no display. The .moc line below it is required because a Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(LiveValuesTest)
#include "test_live_values.moc"
