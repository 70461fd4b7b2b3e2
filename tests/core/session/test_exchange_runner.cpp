// The exchange runner as the one door to the line: exchanges one at a time and in order, frames
// only from the running exchange, an unanswered command holding the line, and the line lent whole.
#include "recording_transport.h"

#include "link/logger_link.h"
#include "session/exchange_runner.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pelago;

namespace {

// Sends its frame on every act, waiting two ticks for an answer; a typed reply ends it, and so does
// a third unanswered send.
class ScriptedExchange : public Exchange {
  public:
    explicit ScriptedExchange(QByteArray frame) : frame_(std::move(frame)) {}
    void begin() { enter(0); }
    // A send outside the runner's turn: what a stray caller would do.
    void sendOutOfTurn() { send(frame_, 2); }
    void changeBaud(int baud) { setLineBaud(baud); }

  protected:
    void act() override {
        if (++sends_ > 3) {
            end(Ending::Quiet);
            return;
        }
        send(frame_, 2);
    }
    void react(ReplyKind, const QByteArray&) override { end(Ending::Quiet); }

  private:
    QByteArray frame_;
    int sends_ = 0;
};

struct Rig {
    Rig() : runner(link, transport) { transport.open(QStringLiteral("ttyUSB0")); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            runner.tick();
    }
    test::RecordingTransport transport;
    LoggerLink link;
    ExchangeRunner runner;
};

const QByteArray kA("A-frame");
const QByteArray kB("B-frame");

} // namespace

class ExchangeRunnerTest : public QObject {
    Q_OBJECT
  private slots:
    void exchanges_runOneAtATimeInOrder() {
        Rig rig;
        ScriptedExchange a(kA), b(kB);
        a.begin();
        b.begin();
        rig.runner.start(a);
        rig.runner.start(b);
        rig.ticks(1);
        QCOMPARE(rig.transport.writes, QList<QByteArray>{kA});
        QCOMPARE(rig.link.lastCommand(), kA);
        rig.runner.onReply(ReplyKind::Identity, {});
        QVERIFY(!a.isRunning());
        rig.ticks(1);
        QCOMPARE(rig.transport.writes, (QList<QByteArray>{kA, kB}));
        QCOMPARE(rig.runner.current(), &b);
    }

    // Only the running exchange reaches the line: a queued one or one never started sends nothing.
    void frames_onlyFromTheRunningExchange() {
        Rig rig;
        ScriptedExchange a(kA), b(kB), stray("stray");
        a.begin();
        b.begin();
        rig.runner.start(a);
        rig.runner.start(b);
        rig.ticks(1);
        b.sendOutOfTurn();
        stray.begin();
        stray.sendOutOfTurn();
        QCOMPARE(rig.transport.writes, QList<QByteArray>{kA});
        QCOMPARE(rig.link.lastCommand(), kA);
    }

    // An exchange that ends with its question unanswered holds the line for the line's wait.
    void unansweredCommand_holdsTheLineForItsWait() {
        Rig rig;
        ScriptedExchange a(kA), b(kB);
        a.begin();
        rig.runner.start(a);
        rig.ticks(1);
        a.stop(); // ends with kA unanswered
        b.begin();
        rig.runner.start(b);
        rig.ticks(ExchangeRunner::kLineWaitTicks);
        QCOMPARE(rig.transport.writes, QList<QByteArray>{kA});
        rig.ticks(2); // the line frees, then the next exchange acts
        QCOMPARE(rig.transport.writes, (QList<QByteArray>{kA, kB}));
    }

    void exchangeBaudChange_undoneWhenItEnds() {
        Rig rig;
        ScriptedExchange a(kA);
        a.begin();
        rig.runner.start(a);
        rig.ticks(1);
        a.changeBaud(691200);
        QCOMPARE(rig.transport.baudRate(), 691200);
        rig.runner.onReply(ReplyKind::Identity, {});
        QCOMPARE(rig.transport.baudRate(), Transport::kDefaultBaudRate);
    }

    // While the line is lent nothing else runs; giving it back restores its speed and the exchanges.
    void lease_refusesOthers_andItsReturnRestoresTheLine() {
        Rig rig;
        QSignalSpy lent(&rig.runner, &ExchangeRunner::lentChanged);
        ScriptedExchange a(kA), b(kB);
        a.begin();
        rig.runner.start(a);
        rig.ticks(1);

        std::unique_ptr<LineLease> lease = rig.runner.lend();
        QVERIFY(lease);
        QVERIFY(!a.isRunning()); // the running exchange stopped
        QVERIFY(!rig.runner.lend());
        b.begin();
        QVERIFY(!rig.runner.start(b));
        QVERIFY(!b.isRunning());
        rig.ticks(20);
        QCOMPARE(rig.transport.writes, QList<QByteArray>{kA});

        QSignalSpy chunks(lease.get(), &LineLease::chunkReceived);
        QVERIFY(lease->setBaudRate(57600));
        QVERIFY(lease->write("loader"));
        QVERIFY(rig.runner.deliverToLease("getsize:"));
        QCOMPARE(chunks.count(), 1);
        QCOMPARE(rig.transport.writes.last(), QByteArray("loader"));
        QCOMPARE(rig.transport.baudRate(), 57600);

        lease.reset();
        QCOMPARE(rig.transport.baudRate(), Transport::kDefaultBaudRate);
        QCOMPARE(lent.count(), 2);
        QCOMPARE(lent.at(1).at(0).toBool(), false);
        QVERIFY(!rig.runner.deliverToLease("late"));
        b.begin();
        QVERIFY(rig.runner.start(b));
        rig.ticks(1);
        QCOMPARE(rig.transport.writes.last(), kB);
    }

    void lease_portClosedWhileLent_tellsTheHolder() {
        Rig rig;
        std::unique_ptr<LineLease> lease = rig.runner.lend();
        QSignalSpy lost(lease.get(), &LineLease::lineLost);
        rig.runner.closePort();
        QCOMPARE(lost.count(), 1);
        QVERIFY(!lease->write("after"));
        lease->giveBack();
        QVERIFY(!rig.runner.isLent());
    }
};

QTEST_GUILESS_MAIN(ExchangeRunnerTest)
#include "test_exchange_runner.moc"
