// A session over the real serial transport against the virtual logger program on a pseudo-terminal:
// the whole connection sequence for both builds, also on a line that echoes, splits and damages.
#include "app_fixture.h"
#include "sim_process.h"

#include "lang/language_table.h"
#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;

namespace {
// One limit for clean and damaged lines alike, so it has to leave time for repeated commands.
constexpr int kSequenceTimeoutMs = 60000;

// These values return in the PelagoA rows in another form: sensor code 0x0C as 12, page mask
// 0x0FFF as 4095, and the nine-digit serial number with a leading zero, 0301234567. Change an
// option and its expected value together.
const QStringList kModelAOptions{QStringLiteral("--sensor-code"),  QStringLiteral("0x0C"),
                                 QStringLiteral("--sub-pages"),    QStringLiteral("4"),
                                 QStringLiteral("--block-pages"),  QStringLiteral("256"),
                                 QStringLiteral("--page-mask"),    QStringLiteral("0x0FFF"),
                                 QStringLiteral("--hardware"),     QStringLiteral("2.1.0.3"),
                                 QStringLiteral("--serial"),       QStringLiteral("301234567"),
                                 QStringLiteral("--identifier"),   QStringLiteral("BUOY-3"),
                                 QStringLiteral("--note"),         QStringLiteral("Pier7"),
                                 QStringLiteral("--clock-offset"), QStringLiteral("-3600")};
// The program echoes what it receives, splits its answers and damages some of the traffic.
const QStringList kLineFaults{QStringLiteral("--echo"), QStringLiteral("--split"), QStringLiteral("5"),
                              QStringLiteral("--damage-rate"), QStringLiteral("0.1")};
// The seed is fixed for each row, so a failing row can be run again with the same arguments.
QStringList seeded(const QStringList& options, int seed) {
    return options + kLineFaults + QStringList{QStringLiteral("--seed"), QString::number(seed)};
}
} // namespace

class SessionPtyTest : public QObject {
    Q_OBJECT
  private slots:
    // The `simOptions` column is what the program is started with; the columns from `serial` on
    // are what the session must have read.
    void connectionSequence_overPty_readsTheLogger_data() {
        QTest::addColumn<bool>("pelagoB");
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("sensorConfig");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("clockOffsetS");

        const QString b = QStringLiteral("0212345678"), bHw = QStringLiteral("3.2.0.1"),
                      bMem = QStringLiteral("268435456");
        // 16,773,120 is 4,095 times 4,096, so the expected size is 4,096 bytes short of 16 MiB.
        const QString a = QStringLiteral("0301234567"), aHw = QStringLiteral("2.1.0.3"),
                      aMem = QStringLiteral("16773120");
        const QString bId = QStringLiteral("SIM-01"), bNote = QStringLiteral("Harbour");
        const QString aId = QStringLiteral("BUOY-3"), aNote = QStringLiteral("Pier7");
        // Large memory: every page usable. Hardware 2.x with 4,096 pages: the last eight are reserved.
        QTest::newRow("PelagoB") << true << QStringList() << b << bHw << bMem << 0x7FFF << 21 << bId << bNote
                                 << 0;
        QTest::newRow("PelagoA") << false << kModelAOptions << a << aHw << aMem << 4095 - 8 << 12 << aId
                                 << aNote << -3600;
        // The damaged rows expect exactly the values of the clean ones: faults on the line may
        // cost time but must not change what is read.
        QTest::newRow("PelagoB echo split damaged")
            << true << seeded({}, 3) << b << bHw << bMem << 0x7FFF << 21 << bId << bNote << 0;
        QTest::newRow("PelagoA echo split damaged") << false << seeded(kModelAOptions, 11) << a << aHw << aMem
                                                    << 4095 - 8 << 12 << aId << aNote << -3600;
    }
    void connectionSequence_overPty_readsTheLogger() {
        QFETCH(bool, pelagoB);
        QFETCH(QStringList, simOptions);
        QFETCH(QString, serial);
        QFETCH(QString, hardware);
        QFETCH(QString, memory);
        QFETCH(int, lastPage);
        QFETCH(int, sensorConfig);
        QFETCH(QString, identifier);
        QFETCH(QString, note);
        QFETCH(int, clockOffsetS);

        test::SimProcess sim(simOptions);
        // An empty path means that the program did not start, and its own error output then
        // becomes the message.
        QVERIFY2(sim.devicePath().startsWith(QStringLiteral("/dev/")), qPrintable(sim.errors()));

        const BuildProfile& profile = pelagoB ? BuildProfile::pelagoB() : BuildProfile::pelagoA();
        AppSettings settings;
        LanguageTable language;
        QVERIFY(language.load(test::stagedAppFolder() + QStringLiteral("/chinese.lag")));
        Journal journal;
        SerialTransport transport;
        Session session(profile, settings, language, journal, transport);
        // The spies are set before connecting, so that a signal sent during connectManual() is
        // counted as well.
        QSignalSpy found(&session, &Session::loggerFound);
        QSignalSpy sequenceEnd(&session, &Session::fileListScanRequested);
        QSignalSpy lost(&session, &Session::connectionLost);

        session.connectManual(sim.devicePath(), QStringLiteral("9600"));
        // The port must be open as soon as connectManual() returns, before the event loop runs.
        QVERIFY(transport.isOpen());
        // The request for the file list marks the end of the sequence. On a timeout the message
        // names the step at which it stopped.
        QVERIFY2(sequenceEnd.wait(kSequenceTimeoutMs),
                 qPrintable(QStringLiteral("stalled at step %1").arg(session.connectionSequence().step())));
        // Even on a damaged line the logger is found once and not lost in between; a session that
        // dropped and reconnected would fail here.
        QCOMPARE(found.count(), 1);
        QCOMPARE(lost.count(), 0);
        QVERIFY(session.connection().isConnected());
        QCOMPARE(session.status().linkStateText(),
                 language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_ok")));

        const InstrumentState& state = session.instrument();
        QCOMPARE(state.serialText(), serial);
        QCOMPARE(state.modelText(), language.text(QStringLiteral("MAIN"), QStringLiteral("machine_name")));
        QCOMPARE(state.hardwareVersion(), hardware);
        // The firmware version, like the work count, battery level and recording state below, is
        // set by no row's options, so one expected value serves both builds.
        QCOMPARE(state.firmwareVersion(), QStringLiteral("1.8.0.4"));
        QCOMPARE(state.memoryText(), memory);
        QCOMPARE(state.lastPage(), lastPage);
        QCOMPARE(state.sensorConfig(), sensorConfig);
        QCOMPARE(state.identifierText(), identifier);
        // What the program takes as its note is read back as the name of the task.
        QCOMPARE(session.task().taskName, note);
        QCOMPARE(state.workCount(), 9000000u);
        QCOMPARE(state.batteryPercent(), 75);
        QCOMPARE(state.workState(), InstrumentState::WorkState::Recording);
        QVERIFY(state.maxPressureText().contains(QStringLiteral("kPa@")));
        // The logger's clock as read, against the PC's (a second or two pass on a damaged line).
        const QDateTime clock =
            QDateTime::fromString(state.clockText(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(clock.isValid(), qPrintable(state.clockText()));
        // secsTo() is negative when the logger is behind. With the PC at 12:00:00 and the logger
        // at 11:00:02 it gives -3598; less the offset of -3600 that leaves 2, within the 10 s
        // allowed.
        QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(clock) - clockOffsetS) <= 10);

        // Shutting the session down must also close the port, although the transport belongs to
        // the test.
        session.shutDown();
        QVERIFY(!transport.isOpen());
    }
};

QTEST_GUILESS_MAIN(SessionPtyTest)
#include "test_session_pty.moc"
