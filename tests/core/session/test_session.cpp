/*
 * Drives a whole session against the virtual logger, from finding a port through the connection
 * dialogue, clock check and acknowledged writes to the loss of the logger. Time moves only as a
 * test moves it in most steps: tick() advances the exchanges, deliver() hands over replies,
 * portScan().step() advances the search, and secondElapsed() stands for one second of the port
 * watch. A few delays run on real timers, and the QTRY macros wait for those. Two port lists
 * matter: rig.ports is what the system lists, while transport.setPorts() decides what can be
 * opened and where the logger answers. Faults, silent commands and denied ports are set up before
 * the step they should affect.
 */
#include "common/byte_codec.h"
#include "common/logger_time.h"
#include "lang/language_table.h"
#include "link/command_set.h"
#include "session/session.h"
#include "session_rig.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {

// Serves as the PC time and, with no clock offset set, as the logger's time too, which is why the
// clock text read after connecting equals it.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0, 0));

// A session on the in-process virtual logger, with the PC clock pinned.
struct Rig : test::SessionRig {
    // Unlike a rig that connects at once, this one leaves connecting to the test, so that silent
    // commands, ports and signal handlers can be in place first.
    explicit Rig(const BuildProfile& profile, sim::VirtualLoggerOptions options = {})
        : SessionRig(profile, std::move(options), kNow) {}
};

// PelagoB runs on the simulator's defaults; only PelagoA needs its own values.
sim::VirtualLoggerOptions optionsFor(const BuildProfile& profile) {
    sim::VirtualLoggerOptions o;
    if (profile.model == LoggerModel::PelagoA) {
        // These values return in the expected results of the connection test: 0x0C is the sensor
        // configuration 12, and the page mask 0x0FFF is 4095, which times 4096 bytes gives the
        // memory size 16773120.
        o.logger.sensorCode = 0x0C;
        o.logger.pageMask = 0x0FFF;
        o.logger.subPagesPerPage = 4;
        o.logger.fastBlockPages = 256;
    }
    return o;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests build their own Rig, so no session state passes from one to the
// next.
class SessionTest : public QObject {
    Q_OBJECT
  private slots:
    // The rows differ only in model and line faults while the checks stay the same, so an echoed,
    // split or damaged reply must not alter what the instrument state ends up holding.
    void connectionSequence_fillsInstrumentState_data() {
        QTest::addColumn<bool>("pelagoB");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("split");
        QTest::addColumn<double>("damage");
        QTest::newRow("PelagoB clean") << true << false << 0 << 0.0;
        QTest::newRow("PelagoA clean") << false << false << 0 << 0.0;
        QTest::newRow("PelagoB echo") << true << true << 0 << 0.0;
        QTest::newRow("PelagoB split") << true << false << 3 << 0.0;
        QTest::newRow("PelagoB echo split damaged") << true << true << 5 << 0.1;
        QTest::newRow("PelagoA echo split damaged") << false << true << 4 << 0.1;
    }
    void connectionSequence_fillsInstrumentState() {
        QFETCH(bool, pelagoB);
        QFETCH(bool, echo);
        QFETCH(int, split);
        QFETCH(double, damage);
        const BuildProfile& profile = pelagoB ? BuildProfile::pelagoB() : BuildProfile::pelagoA();
        sim::VirtualLoggerOptions options = optionsFor(profile);
        // The values are assigned by position and must follow the member order of the faults
        // struct. The fixed last ones are the same for all rows.
        options.faults = {echo, split, damage, 0.0, 7};
        Rig rig(profile, options);
        // The request for the file list marks the end of the connection sequence, so the spy has
        // to be attached before connecting.
        QSignalSpy scanRequested(&rig.session, &Session::fileListScanRequested);
        rig.connect();

        const InstrumentState& state = rig.session.instrument();
        // Checked first because the later comparisons mean little if the sequence stalled. The
        // failure text then gives the step reached and the last frame written, in hex.
        QVERIFY2(scanRequested.count() == 1,
                 qPrintable(QStringLiteral("stalled at step %1, last %2")
                                .arg(rig.session.connectionSequence().step())
                                .arg(QString::fromLatin1(rig.transport.written().last().toHex(32)))));
        QVERIFY(rig.session.connection().isConnected());
        QCOMPARE(rig.session.status().linkStateText(),
                 rig.language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_ok")));
        QCOMPARE(state.serialText(), QStringLiteral("0212345678"));
        QCOMPARE(state.modelText(),
                 rig.language.text(QStringLiteral("MAIN"), QStringLiteral("machine_name")));
        QCOMPARE(state.sensorConfig(), pelagoB ? 21 : 12);
        QCOMPARE(state.hardwareVersion(), QStringLiteral("3.2.0.1"));
        QCOMPARE(state.firmwareVersion(), QStringLiteral("1.8.0.4"));
        QCOMPARE(state.memoryText(), pelagoB ? QStringLiteral("268435456") : QStringLiteral("16773120"));
        QCOMPARE(state.clockText(), QStringLiteral("2026-12-16 10:00:00"));
        const sim::LoggerModel& model = rig.logger.model();
        // The expected text is built from the model's own values, in the form pressure with two
        // decimals, "kPa@" and the time, so it does not depend on the simulator's defaults.
        QCOMPARE(state.maxPressureText(), QString::number(double(model.maxPressureKPa()), 'f', 2) +
                                              QStringLiteral("kPa@") +
                                              timeText(qint32(model.maxPressureTime())));
        QCOMPARE(state.workCount(), 9'000'000u);
        QCOMPARE(state.batteryPercent(), 75); // (36,000,000 - 9,000,000) / 360,000
        QCOMPARE(state.identifierText(), QStringLiteral("SIM-01"));
        QCOMPARE(rig.session.task().taskName, QStringLiteral("Harbour"));
        // The battery charge must also reach the journal, with the same 75 % as in the state
        // above.
        QVERIFY(rig.journal.lines().contains(
            rig.language.text(QStringLiteral("SUB"), QStringLiteral("sub_bat_left")) +
            QStringLiteral(" 75%")));
        QVERIFY(!rig.session.isBusy());
    }

    // Replies that trickle in byte by byte take longer than a step's wait; the wait counts from
    // the last byte, so no command is asked again while its reply is still arriving.
    void slowReplies_eachCommandSentOnce() {
        sim::VirtualLoggerOptions options;
        // Replies are cut into single bytes, so one delivery below hands over one byte.
        options.faults.splitBytes = 1;
        Rig rig(BuildProfile::pelagoB(), options);
        QSignalSpy scanRequested(&rig.session, &Session::fileListScanRequested);
        rig.session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        // Connecting by hand starts the sequence a little later from the event loop; without this
        // wait the loop below could find the session idle and end at once.
        QTRY_VERIFY(rig.session.isBusy());
        // The tick cap only stops a hang. At four 25 ms ticks per byte, a reply of 10 bytes takes
        // 40 ticks, or one second.
        for (int tick = 1; tick < 100000 && rig.session.isBusy(); ++tick) {
            rig.session.tick();
            if (tick % 4 == 0 && rig.transport.hasPendingReply()) { // a byte every 100 ms
                rig.transport.deliverNext();
                rig.session.flushReceived();
            }
        }
        QCOMPARE(scanRequested.count(), 1);
        // A second copy of one of these frames would mean that the wait had run out while its
        // reply was still coming in.
        for (const QByteArray& frame :
             {command::readSerialNumber(), command::readClock(), command::readMemorySize(),
              command::readInfoBlock(InfoBlock::Identifier, 0x7FFF), command::readSupply()})
            QCOMPARE(rig.countSent(frame), 1);
        QCOMPARE(rig.session.instrument().identifierText(), QStringLiteral("SIM-01"));
    }

    void unansweredMaxPressure_givesUpAfterThreeSends() {
        Rig rig(BuildProfile::pelagoB());
        const QByteArray maxPressure = command::readMaxPressure();
        // Only this one command goes unanswered, so the rest of the dialogue runs normally and
        // shows what the sequence does after giving up.
        rig.transport.setSilentFor([maxPressure](const QByteArray& c) { return c == maxPressure; });
        rig.connect();
        QCOMPARE(rig.countSent(maxPressure), 3);
        // Giving up on one value must not end the sequence: the supply and live readings are still
        // asked for afterwards.
        QVERIFY(rig.sent(command::readSupply()));
        QVERIFY(rig.sent(command::readLive()));
    }

    void clockBehind_asksOnceThenCorrects() {
        sim::VirtualLoggerOptions options;
        // A negative offset puts the logger's clock behind the PC's, here by 301 s.
        options.logger.clockOffsetSeconds = -301;
        Rig rig(BuildProfile::pelagoB(), options);
        int asked = 0;
        bool confirm = true;
        // The handler answers from inside the signal, as a user would in a dialog. It is attached
        // before connecting because the first check follows the connection's polling.
        QObject::connect(&rig.session.clockCheck(), &ClockCheck::confirmationRequested, &rig.session, [&] {
            ++asked;
            rig.session.clockCheck().answer(confirm);
        });
        rig.connect();
        QTRY_COMPARE(asked, 1); // 300 ms after the polling ended
        // Confirming starts a pause of 600 s, during which a clock that is still wrong raises no
        // new question.
        QCOMPARE(rig.session.clockCheck().correctionCountdownS(), 600);
        // The correction sets the clock, reads it back and sets the clock registers.
        QTRY_VERIFY(rig.session.isBusy());
        rig.runExchanges();
        // The PC time is sent, not the logger's, and only once because the logger acknowledges it.
        QCOMPARE(rig.countSent(command::setClock(kNow)), 1);
        QVERIFY(rig.sent(command::setClockRegisters(kNow)));
        // Still 301 s apart in the clock field (the simulated clock keeps its offset): no question for 600 s.
        // The check reads the PC clock each time it runs: counting the readings shows that it ran.
        int checks = 0;
        // The replacement clock returns the same time as before and only adds the counting.
        // Without the count, a check that did not run would look the same as one that stayed
        // quiet.
        rig.session.clockCheck().setClock([&] {
            ++checks;
            return rig.now;
        });
        rig.session.startFormatWait(); // another exchange that ends with the clock check
        rig.runExchanges();
        // Waiting for the check to run comes first; only then does an unchanged question count
        // prove that the pause held.
        QTRY_COMPARE(checks, 1);
        QCOMPARE(asked, 1);
    }

    void clockBehind_cancelAsksAgainAtNextPollingEnd() {
        sim::VirtualLoggerOptions options;
        options.logger.clockOffsetSeconds = -400;
        Rig rig(BuildProfile::pelagoB(), options);
        int asked = 0;
        QObject::connect(&rig.session.clockCheck(), &ClockCheck::confirmationRequested, &rig.session, [&] {
            ++asked;
            rig.session.clockCheck().answer(false);
        });
        rig.connect();
        QTRY_COMPARE(asked, 1);
        // A refusal leaves the logger's clock alone.
        QVERIFY(!rig.sent(command::setClock(kNow)));
        rig.session.startFormatWait(); // asks for the identity, then ends with the clock check
        rig.runExchanges();
        // A refusal does not start the 600 s pause, so the next exchange that ends with the clock
        // check asks again, in contrast to the confirmed case above.
        QTRY_COMPARE(asked, 2);
    }

    void clockCorrection_repeatsUntilAcknowledgedThenGivesUp() {
        Rig rig(BuildProfile::pelagoB());
        rig.connect();
        const QByteArray setClock = command::setClock(kNow);
        rig.transport.setSilentFor([&setClock](const QByteArray& command) { return command == setClock; });
        // Connecting has already read the clock, so the count is kept here and compared later
        // instead of expecting zero.
        const int clockReads = rig.countSent(command::readClock());
        // Emitting the signal directly starts the correction without needing a clock that is wrong
        // or a user's answer.
        emit rig.session.clockCheck().correctionRequested();
        // Every sixth 80 ms tick for 20 s, then the line is free again and nothing else was read.
        const int ticks = rig.runExchanges();
        QCOMPARE(ticks, AcknowledgedWrite::kGiveUpTicks + 1);
        // The first send plus the repeats that fit in the wait. With 20 s of 80 ms ticks that is
        // 250 ticks; one send every 6 ticks gives 250 / 6 = 41 repeats, rounded down, so 42 sends.
        QCOMPARE(rig.countSent(setClock),
                 AcknowledgedWrite::kGiveUpTicks / (AcknowledgedWrite::kRepeatTicks + 1) + 1);
        // Without an acknowledgement the clock is not read back.
        QCOMPARE(rig.countSent(command::readClock()), clockReads);
    }

    void condCoefficientsWrite_acknowledgedOrGivenUp_data() {
        QTest::addColumn<bool>("silent");
        QTest::newRow("logger answers") << false;
        QTest::newRow("logger silent") << true;
    }
    void condCoefficientsWrite_acknowledgedOrGivenUp() {
        QFETCH(bool, silent);
        Rig rig(BuildProfile::pelagoB());
        rig.connect();
        // These values are all exact in binary floating point, so the comparison with the logger's
        // copy at the end needs no tolerance.
        const std::array<float, 6> coefficients{1.5f, -2.0f, 0.25f, 0.0f, 3.0f, -500.0f};
        const QByteArray frame = command::writeCondCoefficients(coefficients);
        if (silent)
            rig.transport.setSilentFor([&frame](const QByteArray& command) { return command == frame; });
        QSignalSpy finished(&rig.session.condCoefficientsWrite(), &CondCoefficientsWrite::finished);
        // The session gets the finished frame, the same bytes that the filter and the send count
        // compare against.
        rig.session.startCondCoefficientsWrite(frame);
        rig.runExchanges();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), !silent);
        // An answered write goes out once. A silent one is repeated until the wait ends, by the
        // same sum as for the clock correction.
        QCOMPARE(rig.countSent(frame),
                 silent ? AcknowledgedWrite::kGiveUpTicks / (AcknowledgedWrite::kRepeatTicks + 1) + 1 : 1);
        // The write must be over in both cases, since a giving up that left it pending would block
        // a later one.
        QCOMPARE(rig.session.condCoefficientsWrite().isWriting(), false);
        if (!silent) QCOMPARE(rig.logger.model().condCoefficients(), coefficients);
    }

    void portScan_findsLoggerOnThirdPort() {
        Rig rig(BuildProfile::pelagoB());
        rig.ports = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                     QStringLiteral("/dev/ttyUSB0")};
        // The second argument names the only port on which the logger answers; the other two open
        // but stay silent.
        rig.transport.setPorts(rig.ports, QStringLiteral("/dev/ttyUSB0"));
        rig.session.setAutomatic(true);
        rig.session.secondElapsed(); // refills the port list and starts the search
        QCOMPARE(rig.session.portScan().ports(), rig.ports);
        int steps = 0;
        // A step only tries a port. The logger's reply arrives through deliver(), so both are
        // needed in each round.
        while (!rig.session.connection().isConnected() && steps < 10) {
            rig.session.portScan().step();
            rig.deliver();
            ++steps;
        }
        QVERIFY(rig.session.connection().isConnected());
        QCOMPARE(rig.session.connection().heldPort, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(rig.session.status().linkStateText(),
                 rig.language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_ok")));
        // Finding the logger is not the end: the session goes on by itself to read the
        // instrument's data.
        QVERIFY(rig.session.isBusy());
    }

    // A port the user may not open: the status line and the log say why and what helps; the log
    // hears of it once however often the search comes back to it. Another failure keeps its text.
    void portScan_deniedPort_reportedOnceWithRemedy() {
        Rig rig(BuildProfile::pelagoB());
        // The expected sentence is English, so that language file has to be loaded before the port
        // fails.
        QVERIFY(rig.language.load(test::stagedAppFolder() + QStringLiteral("/english.lag")));
        const QString denied = QStringLiteral("/dev/ttyPELAGO-denied");
        rig.ports = {denied, QStringLiteral("/dev/ttyS1")};
        // The logger's port is left out of the listed ones, so the search finds nothing and keeps
        // going round, coming back to the denied port.
        rig.transport.setPorts(rig.ports, QStringLiteral("/dev/ttyUSB9")); // no logger answers
        rig.transport.setDeniedPorts({denied});
        const QString expected =
            QStringLiteral("The port /dev/ttyPELAGO-denied cannot be opened: Permission denied; "
                           "add yourself to the dialout group: sudo usermod -aG dialout $USER, "
                           "then log in again.");
        rig.session.setAutomatic(true);
        rig.session.secondElapsed();
        for (int step = 0; step < 12; ++step) { // six times round both ports
            rig.session.portScan().step();
            rig.deliver();
        }
        QCOMPARE(rig.journal.lines().count(expected), 1);
        // The remedy stays on the status line although the last port tried was the other one, so a
        // later attempt must not overwrite it.
        QCOMPARE(rig.session.status().connectionText(), expected);
        QCOMPARE(rig.transport.portName(), QStringLiteral("/dev/ttyS1")); // the search went on
    }

    void connectManual_failedOpen_saysWhy_data() {
        QTest::addColumn<bool>("denied");
        QTest::addColumn<QString>("expected");
        QTest::newRow("denied")
            << true
            << "The port /dev/ttyPELAGO0 cannot be opened: Permission denied; add yourself to "
               "the dialout group: sudo usermod -aG dialout $USER, then log in again.";
        QTest::newRow("missing") << false
                                 << "The port /dev/ttyPELAGO0 cannot be opened: No such file or directory";
    }
    void connectManual_failedOpen_saysWhy() {
        QFETCH(bool, denied);
        QFETCH(QString, expected);
        Rig rig(BuildProfile::pelagoB());
        QVERIFY(rig.language.load(test::stagedAppFolder() + QStringLiteral("/english.lag")));
        // In the "missing" row the port is simply unknown to the transport, which gives the other
        // error text.
        if (denied) rig.transport.setDeniedPorts({QStringLiteral("/dev/ttyPELAGO0")});
        rig.session.connectManual(QStringLiteral("/dev/ttyPELAGO0"), QStringLiteral("9600"));
        // Both failures are logged once, but only the denied port puts its text on the status
        // line. The comparison with the flag checks both directions.
        QCOMPARE(rig.journal.lines().count(expected), 1);
        QCOMPARE(rig.session.status().connectionText() == expected, denied);
    }

    void portScan_noPortsShowsNoneFound() {
        Rig rig(BuildProfile::pelagoB());
        rig.ports.clear();
        rig.session.setAutomatic(true);
        rig.session.secondElapsed();
        QCOMPARE(rig.session.status().connectionText(),
                 rig.language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_find_no")));
        // A step with an empty port list must do nothing; in particular it must not open a port.
        rig.session.portScan().step();
        QVERIFY(!rig.transport.isOpen());
    }

    void bluetoothAdapter_connectsOnlyWhenInquiryListsLogger_data() {
        QTest::addColumn<QByteArray>("radioName");
        QTest::addColumn<bool>("connects");
        QTest::newRow("logger listed") << QByteArray("CKV5-SIM") << true;
        QTest::newRow("other device only") << QByteArray("HEADSET") << false;
    }
    void bluetoothAdapter_connectsOnlyWhenInquiryListsLogger() {
        QFETCH(QByteArray, radioName);
        QFETCH(bool, connects);
        sim::VirtualLoggerOptions options;
        options.bluetooth = true;
        // The name that the simulated adapter reports for the device it finds. It is the only
        // thing that differs between the two rows.
        options.adapter.loggerRadioName = radioName;
        Rig rig(BuildProfile::pelagoB(), options);
        // The stored setting and the running search are switched separately, so both are set here.
        rig.settings.bluetooth = 1;
        rig.session.portScan().setBluetooth(true);
        rig.session.setAutomatic(true);
        rig.session.secondElapsed();
        // Port steps until the adapter dialogue has run its course once.
        for (int i = 0; i < 8 && !rig.sent(command::adapterInquire()); ++i) {
            rig.session.portScan().step();
            rig.deliver();
        }
        QVERIFY(rig.sent(command::adapterInquire()));
        rig.session.portScan().step(); // after the inquiry's wait
        rig.deliver();
        // The inquiry's answer decides: the connect command may go out only if the logger's name
        // was listed.
        QCOMPARE(rig.sent(command::adapterConnect()), connects);
    }

    void lostPort_forgottenAfterGracePeriod() {
        Rig rig(BuildProfile::pelagoB());
        rig.connect();
        QSignalSpy lost(&rig.session, &Session::connectionLost);
        rig.ports.clear(); // the cable was pulled: the system lists it no more, its device is gone
        // The grace period is inclusive. After 30 missing seconds the connection still stands, and
        // the 31st ends it.
        for (int s = 0; s < Session::kLostPortGraceS; ++s)
            rig.session.secondElapsed();
        QVERIFY(rig.session.connection().isConnected()); // not within the first 30 s
        rig.session.secondElapsed();
        QVERIFY(!rig.session.connection().isConnected());
        QCOMPARE(lost.count(), 1);
        QCOMPARE(rig.session.status().linkStateText(),
                 rig.language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not")));
    }

    // A port that the system does not list (a path given by hand, a pseudo-terminal) stays held
    // while its device exists; it is lost when the device goes.
    void lostPort_unlistedPath_heldWhileItsDeviceExists() {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("virtual-logger"));
        // An empty file stands in for the device, since only its existence matters here.
        QFile(device).open(QIODevice::WriteOnly);
        Rig rig(BuildProfile::pelagoB());
        rig.transport.setPorts({device});
        // The transport can open the device although the system lists no port at all, which is the
        // situation under test.
        rig.ports.clear();
        rig.session.connectManual(device, QStringLiteral("9600"));
        QTRY_VERIFY(rig.session.isBusy());
        rig.deliver();
        rig.runExchanges();
        QSignalSpy lost(&rig.session, &Session::connectionLost);
        // Three grace periods, 90 s, rule out that the connection was merely still within its
        // grace.
        for (int s = 0; s < 3 * Session::kLostPortGraceS; ++s)
            rig.session.secondElapsed();
        QVERIFY(rig.session.connection().isConnected());
        QFile::remove(device);
        // One second is enough now, because the port has already been unlisted for longer than the
        // grace period.
        rig.session.secondElapsed();
        QVERIFY(!rig.session.connection().isConnected());
        QCOMPARE(lost.count(), 1);
    }

    // However the logger goes (the cable pulled, the disconnect button, the port closed for a
    // language switch), the state field stops showing its last work state and its clock stops.
    void notConnected_stateFieldSaysSo_andTheClockStops_data() {
        QTest::addColumn<QString>("how");
        // The same word serves as the row name and as the value that selects the branch below.
        for (const char* how : {"unplugged", "disconnect button", "port closed"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void notConnected_stateFieldSaysSo_andTheClockStops() {
        QFETCH(QString, how);
        Rig rig(BuildProfile::pelagoB());
        rig.connect();
        const InstrumentState& instrument = rig.session.instrument();
        // The starting state has to be a known one with a full date and time of 19 characters, or
        // the checks after the loss would pass without any change.
        QVERIFY(instrument.workState() != InstrumentState::WorkState::Unknown);
        QCOMPARE(instrument.clockText().size(), 19);

        if (how == QLatin1String("unplugged")) {
            rig.transport.unplug();
        } else if (how == QLatin1String("disconnect button")) {
            rig.session.disconnectLogger();
            // The disconnect button does not close the port at once, so the test waits for it; the
            // other two ways take effect immediately.
            QTRY_VERIFY(!rig.transport.isOpen());
        } else {
            rig.session.closePort();
        }
        QVERIFY(!rig.session.connection().isConnected());
        QCOMPARE(instrument.workState(), InstrumentState::WorkState::Unknown);
        QCOMPARE(instrument.workStateText(),
                 rig.language.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not")));
        const QString clock = instrument.clockText();
        // The PC clock moves on by 5 s and the session gets its second. A clock still running
        // would show a later time than the text kept above.
        rig.now = rig.now.addSecs(5);
        rig.session.secondElapsed();
        QCOMPARE(instrument.clockText(), clock);
    }

    // A pulled cable while the automatic box is ticked: the search starts over from a fresh port
    // list and finds the logger again once the system lists its port, without a click, and without
    // waiting for the search to restart while another port stays listed.
    void unplugged_automatic_searchesAgainAndFindsTheLogger() {
        Rig rig(BuildProfile::pelagoB());
        const QString other = QStringLiteral("/dev/ttyS0");
        const QString logger = QStringLiteral("/dev/ttySIM0");
        rig.ports = {other, logger};
        rig.transport.setPorts(rig.ports, logger);
        rig.session.setAutomatic(true);
        rig.session.secondElapsed();
        for (int s = 0; s < 5 && !rig.session.connection().isConnected(); ++s) {
            rig.session.portScan().step();
            rig.deliver();
        }
        QVERIFY(rig.session.connection().isConnected());
        // The connection dialogue is finished before the cable is pulled, so the loss hits an idle
        // session.
        rig.runExchanges();
        // Attached only after the first success, so that it counts new finds alone.
        QSignalSpy found(&rig.session, &Session::loggerFound);

        rig.transport.unplug();
        rig.ports = {other};
        // The move from connected back to searching, with the port list emptied, happens on the
        // unplugging itself; no second has passed yet.
        QVERIFY(rig.session.connection().isScanning());
        QVERIFY(rig.session.isAutomatic());
        QCOMPARE(rig.session.portScan().ports(), QStringList());
        for (int s = 0; s < 3; ++s) {
            rig.session.secondElapsed();
            rig.session.portScan().step();
            rig.deliver();
        }
        QCOMPARE(rig.session.portScan().ports(), QStringList{other});
        // With only the other port listed, the search runs but must not report a logger.
        QCOMPARE(found.count(), 0);

        rig.ports = {other, logger}; // put back
        rig.session.secondElapsed();
        // A single second brings the returned port into the list, although the search is already
        // running on the old one.
        QCOMPARE(rig.session.portScan().ports(), rig.ports);
        for (int s = 0; s < 3 && found.isEmpty(); ++s) {
            rig.session.portScan().step();
            rig.deliver();
        }
        QCOMPARE(found.count(), 1);
        QCOMPARE(rig.session.connection().heldPort, logger);
    }

    void unansweredIdentity_mixesAdapterCommandsIntoRetries() {
        Rig rig(BuildProfile::pelagoB());
        rig.transport.setSilentFor([](const QByteArray&) { return true; });
        rig.session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        QTRY_VERIFY(rig.session.isBusy());
        // With no answer at all the sequence would not finish by itself, so the run is limited to
        // 220 ticks.
        rig.runExchanges(20 * 11);
        QCOMPARE(rig.countSent(command::adapterInquire()), 1);
        QCOMPARE(rig.countSent(command::adapterConnect()), 1);
        // Without an identity the sequence stays at its first question, and the adapter commands
        // sent in between do not move it on.
        QCOMPARE(rig.session.connectionSequence().step(), ConnectionSequence::kIdentify);
    }
};

// The session needs an event loop for its timers but no windows, so the main function without a
// GUI is enough.
QTEST_GUILESS_MAIN(SessionTest)
#include "test_session.moc"
