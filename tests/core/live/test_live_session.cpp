// A live session against the in-process virtual logger: one cycle per second fills the rings with
// the logger's readings of that second, by the combined reading or channel by channel.
#include "lang/language_table.h"
#include "link/command_set.h"
#include "live/live_readings.h"
#include "session/session.h"
#include "session_rig.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace pelago;

namespace {

// A fixed start makes the expected time stamps repeatable.
const QDateTime kStart(QDate(2026, 12, 16), QTime(10, 0, 0));

struct Rig : test::SessionRig {
    Rig(const BuildProfile& profile, sim::VirtualLoggerOptions options, int disThird)
        : SessionRig(profile, std::move(options), kStart), live(session, settings, history) {
        settings.disThird = disThird;
        live.setClock([this] { return now; });
    }
    // One second of the housekeeping timer, and the cycle it starts run to its end.
    void second() {
        now = now.addSecs(1);
        session.secondElapsed();
        live.secondElapsed();
        runExchanges();
        deliver();
    }

    LiveHistory history;
    LiveReadings live;
};

} // namespace

class LiveSessionTest : public QObject {
    Q_OBJECT
  private slots:
    void live_fillsTheRingsWithTheLoggersReadings_data() {
        QTest::addColumn<bool>("pelagoB");
        QTest::addColumn<bool>("combined");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("disThird");
        QTest::newRow("combined, finer firmware") << true << true << "1.8.0.4" << 1;
        QTest::newRow("combined, coarse firmware") << true << true << "1.2.0.7" << 2;
        QTest::newRow("combined, conductivity logger") << false << true << "1.8.0.4" << 1;
        QTest::newRow("channels") << true << false << "1.8.0.4" << 2;
        QTest::newRow("channels with internal temperature") << true << false << "1.8.0.4" << 3;
    }
    void live_fillsTheRingsWithTheLoggersReadings() {
        QFETCH(bool, pelagoB);
        QFETCH(bool, combined);
        QFETCH(QString, firmware);
        QFETCH(int, disThird);
        sim::VirtualLoggerOptions options;
        options.logger.answersCombinedReading = combined;
        const QStringList version = firmware.split(u'.');
        for (int i = 0; i < 4; ++i)
            options.logger.firmwareVersion[i] = quint8(version[i].toUInt());
        if (!pelagoB) {
            options.logger.sensorCode = 0x0E; // with a conductivity cell
            options.logger.pageMask = 0x0FFF;
            options.logger.subPagesPerPage = 4;
            options.logger.fastBlockPages = 256;
        }
        Rig rig(pelagoB ? BuildProfile::pelagoB() : BuildProfile::pelagoA(), options, disThird);
        rig.connect();
        QCOMPARE(rig.session.instrument().combinedReading(), combined);
        QVERIFY(rig.live.show());
        // The connection's probe of the combined reading is a reading too.
        const int base = combined ? 1 : 0;
        QCOMPARE(rig.history.position, base);
        const sim::LoggerModel& model = rig.logger.model();
        const double scale = combined && firmware >= QStringLiteral("1.3.2") ? 100000.0 : 10000.0;
        // A value as the combined reading carries it.
        auto scaled = [](double value, double by) { return std::round(value * by) / by; };
        QSignalSpy completed(&rig.live, &LiveReadings::readingCompleted);
        QSignalSpy lines(&rig.live, &LiveReadings::textLineComposed);

        constexpr int kSeconds = 4;
        for (int i = 1; i <= kSeconds; ++i) {
            rig.second();
            QCOMPARE(completed.count(), i);
            const QString stamp = rig.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (combined) {
                // One slot holds the whole reading; the position moved past it.
                const int slot = base + i - 1;
                QCOMPARE(rig.history.stamps[slot], stamp);
                QCOMPARE(rig.history.pressure[slot], scaled(model.livePressureKPa(), scale));
                QCOMPARE(rig.history.temperature[slot], scaled(model.liveTemperatureC(), scale));
                QCOMPARE(rig.history.third[slot], scaled(model.liveConductivity(), 100000.0));
            } else {
                // The logger sends a float in units of 100 kPa. The pressure stays in the slot it
                // found; time, temperature and third go to the next.
                QCOMPARE(rig.history.pressure[i - 1], double(float(model.livePressureKPa() / 100.0)) * 100.0);
                QCOMPARE(rig.history.stamps[i], stamp);
                QCOMPARE(rig.history.temperature[i], double(float(model.liveTemperatureC())));
                const double internal = disThird == 3 ? double(float(model.liveInternalTemperatureC())) : 0.0;
                QCOMPARE(rig.history.third[i], internal);
            }
            QCOMPARE(rig.history.position, base + i);
        }
        if (!pelagoB) QVERIFY(rig.history.third[base] > 40.0);
        QCOMPARE(lines.count(), kSeconds);
        const QList<QByteArray>& written = rig.transport.written();
        const QByteArray asked =
            combined ? command::readLive() : command::readLiveChannel(LiveChannel::Pressure);
        QCOMPARE(written.count(asked), kSeconds + (combined ? 1 : 0)); // the connection probed it once
        QCOMPARE(written.count(command::readLiveChannel(LiveChannel::Third)), disThird == 3 ? kSeconds : 0);
    }

    // While the firmware update holds the line no live frame goes out, whichever way the display
    // is switched on; the line given back, the cycle runs again.
    void live_whileLineLent_sendsNothing() {
        Rig rig(BuildProfile::pelagoB(), {}, 0);
        rig.connect();
        std::unique_ptr<LineLease> lease = rig.session.lendLine();
        QVERIFY(lease);
        QVERIFY(!rig.live.show());
        rig.live.setDisplayOn(true); // the monitor windows switch it on directly
        const qsizetype before = rig.transport.written().size();
        for (int s = 0; s < 3; ++s)
            rig.second();
        QCOMPARE(rig.transport.written().size(), before);

        lease.reset();
        rig.second();
        QVERIFY(rig.transport.written().size() > before);
    }

    void live_off_orNotConnected_asksNothing() {
        Rig rig(BuildProfile::pelagoB(), {}, 1);
        QVERIFY(!rig.live.show()); // no logger yet
        QVERIFY(!rig.live.isDisplayOn());
        rig.connect();
        QVERIFY(rig.live.show());
        // Taken from the ring itself, so the test holds whether or not connecting stored a probe
        // reading.
        const int base = rig.history.position;
        rig.second();
        rig.live.stop();
        // Counted after stop(), so the finished cycle is included and any later request shows as a
        // difference.
        const qsizetype sent = rig.transport.written().size();
        rig.second();
        rig.second();
        QCOMPARE(rig.transport.written().size(), sent);
        // One cycle ran before the stop, and the two seconds after it added nothing.
        QCOMPARE(rig.history.position, base + 1);
        // The automatic search switches the display off too.
        QVERIFY(rig.live.show());
        rig.session.setAutomatic(true);
        QVERIFY(!rig.live.isDisplayOn());
    }
};

QTEST_GUILESS_MAIN(LiveSessionTest)
#include "test_live_session.moc"
