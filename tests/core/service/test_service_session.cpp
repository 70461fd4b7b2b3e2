// The service exchanges against the in-process virtual logger: offsets and the live readings that
// show them, the conductivity polynomial round trip and its give-up, and the memory format's wait.
#include "lang/language_table.h"
#include "link/command_set.h"
#include "service/conductivity_setup.h"
#include "service/memory_format.h"
#include "service/offset_calibration.h"
#include "service/setup_readings.h"
#include "session/frame_sequence.h"
#include "session/session.h"
#include "session_rig.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;

namespace {

// Pinned start time of the rig. The expected journal lines below spell it out as "2026-12-16
// 10:00:00", so those texts must change along with it.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0, 0));

// A connected session on the in-process logger; the logger's clock is `now`, moved by the test.
struct Rig : test::SessionRig {
    // Connecting happens in the constructor, so a test body starts with a session that has already
    // been through its connection.
    Rig() : SessionRig(BuildProfile::pelagoB(), {}, kNow) {
        connect();
        session.quiet();
    }
    // One runner tick with its replies; returns the frames written during it.
    QList<QByteArray> tick() {
        // The size is taken before the tick so that mid() cuts off the older frames. Replies are
        // delivered before the cut, so a frame written in answer to one of them counts as part of
        // this tick.
        const qsizetype before = transport.written().size();
        session.tick();
        deliver();
        return transport.written().mid(before);
    }
};

// The ticks (counted from 1) at which `frame` went out while `exchange` ran.
QList<int> ticksSending(Rig& rig, const Exchange& exchange, const QByteArray& frame) {
    // Tick 1 is the first one after the call, so the exchange has to be started just before it. A
    // tick that writes the frame twice is listed once, and the cap of 999 ticks keeps an exchange
    // that does not end from hanging the test.
    QList<int> at;
    for (int t = 1; rig.session.isRunning(exchange) && t < 1000; ++t)
        if (rig.tick().contains(frame)) at << t;
    return at;
}

} // namespace

class ServiceSessionTest : public QObject {
    Q_OBJECT
  private slots:
    void offsets_temperatureFollows250msLater_andReadingsShowThem() {
        Rig rig;
        const offset_calibration::Plan plan =
            offset_calibration::planChange(QStringLiteral("101.3"), QStringLiteral("5.5"), true);
        FrameSequence sending;
        sending.begin(plan.frames);
        rig.session.run(sending);
        QList<int> sentAt;
        // The session is ticked by hand here because the tick number of the two offset frames is
        // the thing under test; other frames are ignored.
        for (int t = 1; rig.session.isBusy() && t < 100; ++t)
            for (const QByteArray& frame : rig.tick())
                if (frame == plan.frames[0].frame || frame == plan.frames[1].frame) sentAt << t;
        QCOMPARE(sentAt, (QList<int>{1, 11})); // 10 ticks of 25 ms apart
        QCOMPARE(sending.sentCount(), 2);

        // One request fetches one value, so the pressure exchange must finish before the
        // temperature is asked for. The typed "101.3" comes back as "101.30" because the text has
        // two decimals.
        SetupReadings readings(rig.session, rig.settings);
        readings.requestNext(); // pressure
        rig.runExchanges();
        readings.requestNext(); // temperature
        rig.runExchanges();
        QCOMPARE(readings.pressureText(), QStringLiteral("101.30"));
        QCOMPARE(readings.temperatureText(), QStringLiteral("5.50"));

        // The same sequence object is loaded again, which needs its first run to be over; the loop
        // above ran until the session was idle.
        sending.begin(offset_calibration::resetFrames());
        rig.session.run(sending);
        rig.runExchanges();
        // The reset is checked in the logger's own model, not through a displayed reading.
        QCOMPARE(rig.logger.model().pressureOffsetKPa(), 0.0);
        QCOMPARE(rig.logger.model().temperatureOffsetC(), 0.0);
    }

    void conductivity_roundTrip() {
        Rig rig;
        ConductivitySetup setup(rig.session, rig.language);
        QSignalSpy read(&setup, &ConductivitySetup::coefficientsRead);
        QSignalSpy written(&setup, &ConductivitySetup::writeFinished);
        setup.open();
        rig.runExchanges();
        QCOMPARE(read.size(), 1); // the logger starts with the polynomial off
        QCOMPARE(read[0][0].toBool(), false);
        // A polynomial that is off is reported as six empty fields, not as six zeros.
        QCOMPARE(read[0][1].toStringList(), QStringList(6, QString()));

        // Five numbers and one blank: with the polynomial switched on, a single empty field makes
        // submit() refuse the whole set.
        QVERIFY(!setup.submit(true, {"1", "2", "3", "4", "5", ""}));
        QCOMPARE(rig.session.isBusy(), false); // nothing sent
        QVERIFY(setup.submit(true, {"0.5", "-2", "0.25", "0", "3", "1e-3"}));
        rig.runExchanges();
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0][0].toBool(), true);
        // The typed texts must arrive as exactly these floats, so "1e-3" has to round to the same
        // value as 1e-3f.
        QCOMPARE(rig.logger.model().condCoefficients(),
                 (cond_polynomial::Coefficients{0.5f, -2, 0.25f, 0, 3, 1e-3f}));

        setup.open();
        rig.runExchanges();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[1][0].toBool(), true);
        // The values are formatted afresh when read, so the typed spelling is not kept: "1e-3"
        // returns as "0.001".
        QCOMPARE(read[1][1].toStringList(), (QStringList{"0.5", "-2", "0.25", "0", "3", "0.001"}));
    }

    void conductivity_silentLogger_givesUpWithMessage() {
        Rig rig;
        ConductivitySetup setup(rig.session, rig.language);
        QSignalSpy written(&setup, &ConductivitySetup::writeFinished);
        // Switching off with an empty list must send exactly this frame. With any other bytes the
        // filter below would not match and the logger would not be kept silent.
        const QByteArray frame = command::writeCondCoefficients(cond_polynomial::kOff);
        rig.transport.setSilentFor([&frame](const QByteArray& command) { return command == frame; });
        QVERIFY(setup.submit(false, {}));
        const int ticks = rig.runExchanges();
        QCOMPARE(ticks, AcknowledgedWrite::kGiveUpTicks + 1); // 20 s of 80 ms ticks
        QCOMPARE(written.size(), 1);
        QCOMPARE(written[0][0].toBool(), false);
        // The message says that the instrument did not confirm the write within 20 seconds, that
        // the coefficients may be unchanged, and asks the user to try again.
        QCOMPARE(written[0][1].toString(),
                 QStringLiteral("仪器在 20 秒内未确认电导率系数的写入，系数可能未更改，请重试."));
    }

    void format_sendsThriceThenClosesOnFirstIdentityAnswer() {
        Rig rig;
        // Files must exist beforehand, or the check for zero written pages after the format would
        // prove nothing.
        QVERIFY(!rig.logger.files().isEmpty());
        MemoryFormat format(rig.session, rig.journal);
        // The journal times and the "(3 s)" duration come from this clock, so they depend on
        // rig.now and not on how fast the test runs.
        format.setClock([&rig] { return rig.now; });
        QSignalSpy closeRequested(&format, &MemoryFormat::closeRequested);
        format.start();
        QCOMPARE(rig.journal.lines().last(), QStringLiteral("2026-12-16 10:00:00  Format Rom."));
        QCOMPARE(ticksSending(rig, format.sending(), command::formatMemory()),
                 (QList<int>{1, 9, 17})); // 200 ms apart
        QCOMPARE(rig.logger.memory().writtenPages(), 0);

        // Still busy: the identity is asked again and again, and the window stays.
        for (int i = 0; i < 50; ++i)
            rig.tick();
        QCOMPARE(closeRequested.size(), 0);
        QVERIFY(rig.session.isRunning(rig.session.formatWait()));
        QVERIFY(rig.transport.written().count(command::identify()) > 3);

        // Ticks alone do not move the logger's clock. This step ends its busy time, so the next
        // identity question gets an answer.
        rig.now = rig.now.addSecs(3);
        int ticks = 0;
        while (closeRequested.isEmpty() && ticks < 20) {
            rig.tick();
            ++ticks;
        }
        QCOMPARE(closeRequested.size(), 1);
        QCOMPARE(rig.session.formatWait().step(), FormatWait::kAnswered);
        // The closing runs on a real timer, so the event loop has to spin here; the check after it
        // shows that no second request was made meanwhile.
        QTRY_VERIFY(!format.isWaiting()); // closed 200 ms later
        QCOMPARE(closeRequested.size(), 1);
        QCOMPARE(rig.journal.lines().last(), QStringLiteral("2026-12-16 10:00:03  Format Rom done (3 s)."));
    }

    void formatQuestion_namesFilesNeverDownloaded() {
        const QString question = QStringLiteral("Format?");
        // With no files to name, the question stays as it is, without the heading or a trailing
        // blank line.
        QCOMPARE(formatQuestion(question, {}, QStringLiteral("Never downloaded:")), question);
        QCOMPARE(formatQuestion(question, {QStringLiteral("1   a"), QStringLiteral("3   c")},
                                QStringLiteral("Never downloaded:")),
                 QStringLiteral("Format?\n\nNever downloaded:\n1   a\n3   c"));
    }

    void format_pressureChangeClosesOnlyAbove10Percent() {
        Rig rig;
        MemoryFormat format(rig.session, rig.journal);
        QSignalSpy closeRequested(&format, &MemoryFormat::closeRequested);
        format.start();
        format.watchPressure(QStringLiteral("181.20"));
        format.watchPressure(QStringLiteral("181.35")); // bar at 0: no
        QCOMPARE(closeRequested.size(), 0);
        // Progress is stepped by hand, which avoids waiting for the real duration, until the bar
        // has just passed the threshold.
        while (format.estimate().barValue() <= MemoryFormat::kPressureWatchFromBar)
            format.progressTick();
        // This holds only if readings are remembered while the bar is still low. Compared with the
        // older "181.20", the same text would count as a change and request the close.
        format.watchPressure(QStringLiteral("181.35")); // unchanged: no
        QCOMPARE(closeRequested.size(), 0);
        format.watchPressure(QStringLiteral("181.40"));
        QCOMPARE(closeRequested.size(), 1);
    }
};

QTEST_MAIN(ServiceSessionTest)
#include "test_service_session.moc"
