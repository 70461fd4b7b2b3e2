#include "live_command.h"

#include "cli_context.h"
#include "cli_output.h"

#include "link/port_list.h"
#include "link/serial_transport.h"
#include "live/live_readings.h"
#include "session/session.h"
#include "shell/journal.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace pelago {

namespace {

using namespace cli;

const QString kCount = QStringLiteral("count");
constexpr int kSecondMs = 1000;

// Ctrl-C (and a polite kill) ends the readings through the event loop, so that the port is closed
// the ordinary way: the handler only writes a byte into a pipe that the loop watches.
class InterruptWatch {
  public:
    InterruptWatch() {
        if (::pipe(pipe_) != 0) return;
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        writeEnd_ = pipe_[1];
        for (int s : {SIGINT, SIGTERM})
            ::sigaction(s, &action, &previous_[s == SIGINT ? 0 : 1]);
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    }
    ~InterruptWatch() {
        if (!notifier_) return;
        notifier_.reset();
        ::sigaction(SIGINT, &previous_[0], nullptr);
        ::sigaction(SIGTERM, &previous_[1], nullptr);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    QSocketNotifier* notifier() const { return notifier_.get(); }

  private:
    static inline int writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[2]{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// A field as a JSON number, exactly as displayed; null when the logger gave none.
QByteArray jsonNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return number.match(text).hasMatch() ? text.toLatin1() : QByteArrayLiteral("null");
}

QByteArray readingLine(const LiveReadings& live, bool json) {
    const LiveFields& f = live.fields();
    const QByteArray time = live.readingTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    if (!json)
        return time + ',' + f.pressure.toLatin1() + ',' + f.temperature.toLatin1() + ',' +
               f.third.toLatin1() + ',' + f.turbidity.toLatin1() + '\n';
    return "{\"time\": \"" + time + "\", \"pressure\": " + jsonNumber(f.pressure) +
           ", \"temperature\": " + jsonNumber(f.temperature) + ", \"third\": " + jsonNumber(f.third) +
           ", \"turbidity\": " + jsonNumber(f.turbidity) + "}\n";
}

int watchLive(const CliOptions& options) {
    int count = 0; // 0: until interrupted
    if (options.isSet(kCount)) {
        bool ok = false;
        count = options.value(kCount).toInt(&ok);
        if (!ok || count < 1)
            return usageError(options,
                              QStringLiteral("bad value for --count: %1").arg(options.value(kCount)));
    }
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    const QString settingsPath = context.folder().settingsPath();
    const QString port = options.port();
    if (port.isEmpty() && listPorts(settingsPath).isEmpty()) {
        note(QStringLiteral("no serial ports to search (none on the system, no CONFIG EXTRAPORTS in %1)")
                 .arg(settingsPath));
        return kExitNoLogger;
    }

    Journal journal;
    SerialTransport transport;
    Session session(context.profile(), context.settings(), context.texts(), journal, transport);
    LiveHistory history; // the command line keeps no history between runs
    LiveReadings live(session, context.settings(), history);
    session.portScan().setPortSource([&] {
        QStringList ports = listPorts(settingsPath);
        if (!port.isEmpty() && !ports.contains(port)) ports << port;
        return ports;
    });
    // The command line never changes the logger's clock.
    QObject::connect(&session.clockCheck(), &ClockCheck::confirmationRequested, &session,
                     [&] { session.clockCheck().answer(false); });
    if (options.verbose()) QObject::connect(&journal, &Journal::lineAppended, &session, note);

    QEventLoop loop;
    int status = kExitOk;
    auto finish = [&](int exitStatus, const QString& message) {
        if (!message.isEmpty()) note(message);
        status = exitStatus;
        loop.quit();
    };
    InterruptWatch interrupt;
    if (interrupt.notifier())
        QObject::connect(interrupt.notifier(), &QSocketNotifier::activated, &loop, [&] {
            interrupt.notifier()->setEnabled(false); // the byte stays unread: once is enough
            finish(kExitOk, {});
        });

    // Without a reading for this long, the logger is no longer there.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(options.timeoutMs());
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        finish(kExitNoLogger,
               session.connection().isConnected()
                   ? QStringLiteral("no live reading within %1 s").arg(options.timeoutMs() / 1000.0)
                   : QStringLiteral("no logger answered within %1 s").arg(options.timeoutMs() / 1000.0));
    });
    QTimer second;
    second.setTimerType(Qt::PreciseTimer);
    second.setInterval(kSecondMs);
    QObject::connect(&second, &QTimer::timeout, &session, [&] {
        session.secondElapsed();
        live.secondElapsed();
    });
    QObject::connect(&session, &Session::connectionLost, &loop,
                     [&] { finish(kExitNoLogger, QStringLiteral("the connection to the logger was lost")); });
    QObject::connect(&session, &Session::loggerFound, &loop, [&](const QString& found) {
        note(QStringLiteral("found logger on %1").arg(port.isEmpty() ? found : port));
    });
    // Everything about the logger is read: the readings begin. (The connection's own probe of the
    // combined reading is not one of them.)
    bool watching = false;
    QObject::connect(&session, &Session::fileListScanRequested, &loop, [&] {
        watching = true;
        if (!options.json()) writeOut("time,pressure_kPa,temperature_C,third,turbidity\n");
        live.show();
        deadline.start();
    });
    int printed = 0;
    QObject::connect(&live, &LiveReadings::readingCompleted, &loop, [&] {
        if (!watching) return;
        writeOut(readingLine(live, options.json()));
        deadline.start();
        if (count > 0 && ++printed >= count) finish(kExitOk, {});
    });

    if (port.isEmpty()) {
        note(QStringLiteral("searching for the logger on %1")
                 .arg(listPorts(settingsPath).join(QStringLiteral(", "))));
        session.setAutomatic(true);
        session.secondElapsed();
        session.startPortScan();
    } else {
        note(QStringLiteral("opening %1").arg(port));
        session.connectManual(port, QString::number(Transport::kDefaultBaudRate));
        if (!transport.isOpen()) {
            note(QStringLiteral("cannot open port %1").arg(port));
            session.shutDown();
            return kExitNoLogger;
        }
    }
    second.start();
    deadline.start();
    loop.exec();

    second.stop();
    deadline.stop();
    session.quiet();
    session.shutDown();
    return status;
}

const CliCommand kLive{
    QStringLiteral("live"),
    QStringLiteral("[--count N]"),
    QStringLiteral("Connect and print one live reading per second."),
    QStringLiteral("CSV with the header \"time,pressure_kPa,temperature_C,third,turbidity\" (the third value "
                   "as Dororo.ini CONFIG DIS_THIRD chooses: 1 conductivity, 3 internal temperature, else "
                   "depth; empty where the logger gives none), or with --json one object per line with "
                   "\"time\", \"pressure\", \"temperature\", \"third\", \"turbidity\" (numbers as displayed, "
                   "null where absent). Runs until N readings or Ctrl-C, then closes the port."),
    {{{kCount}, QStringLiteral("Stop after N readings."), QStringLiteral("N")}},
    0,
    0,
    watchLive};

} // namespace

const CliCommand& liveCommand() {
    return kLive;
}

} // namespace pelago
