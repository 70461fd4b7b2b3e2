#pragma once

#include "app_fixture.h"
#include "lang/language_table.h"
#include "session/session.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"
#include "simulated_transport.h"

#include <QtTest>

namespace pelago::test {

inline const QDateTime kSessionRigStart(QDate(2026, 12, 16), QTime(10, 0, 0));

// A session on the in-process virtual logger at /dev/ttySIM0, with the Chinese texts, driven tick by
// tick. The PC clock of the session and of the logger is `now`, which only the test moves.
struct SessionRig {
    explicit SessionRig(const BuildProfile& profile, sim::VirtualLoggerOptions options = {},
                        const QDateTime& start = kSessionRigStart)
        : now(start), logger((
                          options.logger.pcClock = [this] { return now; }, options)),
          transport(logger), session(profile, settings, language, journal, transport) {
        language.load(stagedAppFolder() + QStringLiteral("/chinese.lag"));
        session.setClock([this] { return now; });
        transport.setPorts({QStringLiteral("/dev/ttySIM0")});
        session.portScan().setPortSource([this] { return ports; });
    }
    SessionRig(const SessionRig&) = delete;
    SessionRig& operator=(const SessionRig&) = delete;

    // Delivers every queued reply piece as its own received chunk.
    void deliver() {
        while (transport.hasPendingReply()) {
            transport.deliverNext();
            session.flushReceived();
        }
    }
    // Runs the exchanges tick by tick until none is left (or `maxTicks` pass); returns the ticks.
    int runExchanges(int maxTicks = 20000) {
        int ticks = 0;
        while (session.isBusy() && ticks < maxTicks) {
            session.tick();
            deliver();
            ++ticks;
        }
        return ticks;
    }
    // Connects by hand and runs the connection sequence to its end.
    void connect() {
        session.connectManual(QStringLiteral("/dev/ttySIM0"), QStringLiteral("9600"));
        QTRY_VERIFY(session.isBusy());
        deliver();
        runExchanges();
    }
    bool sent(const QByteArray& frame) const { return transport.written().contains(frame); }
    int countSent(const QByteArray& frame) const { return int(transport.written().count(frame)); }

    QDateTime now;
    QStringList ports{QStringLiteral("/dev/ttySIM0")}; // what the system lists
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    sim::VirtualLogger logger;
    SimulatedTransport transport;
    Session session;
};

} // namespace pelago::test
