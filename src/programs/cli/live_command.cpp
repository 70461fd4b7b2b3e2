/*
 * Connects to the logger and prints each live reading as a CSV or JSON line until a count, an
 * interrupt, silence or a lost connection ends it. watchLive opens the port with runConnection,
 * then runs an event loop in which LiveReadings, ticked by the runner's timer, signals each
 * completed reading. Once the readings run, an end goes through finish(), which sets the exit
 * status and quits the loop. InterruptWatch feeds SIGINT and SIGTERM into the event loop and is
 * set up before the connection, so an interrupt can stop that phase too.
 */
#include "live_command.h"

#include "cli_context.h"
#include "cli_output.h"
#include "connect_runner.h"

#include "live/live_readings.h"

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

// Ctrl-C (and a polite kill) ends the readings through the event loop, so that the port is closed
// the ordinary way: the handler only writes a byte into a pipe that the loop watches.
class InterruptWatch {
  public:
    InterruptWatch() {
        if (::pipe(pipe_) != 0) return;
        struct sigaction action {};
        // A signal handler may call only a few functions, and write() is one of them. Only a
        // lambda without captures converts to the plain function pointer needed here, hence the
        // static writeEnd_.
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        // Set before the handlers are installed, so that a signal arriving at once finds the pipe.
        writeEnd_ = pipe_[1];
        for (int s : {SIGINT, SIGTERM})
            ::sigaction(s, &action, &previous_[s == SIGINT ? 0 : 1]);
        notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    }
    ~InterruptWatch() {
        if (!notifier_) return;
        // The notifier goes first because it must not watch a closed descriptor. The former
        // handlers return before the pipe is closed, so a late signal does not write to a
        // descriptor that is gone.
        notifier_.reset();
        ::sigaction(SIGINT, &previous_[0], nullptr);
        ::sigaction(SIGTERM, &previous_[1], nullptr);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Null when the pipe could not be made; the signals then keep their former handling.
    QSocketNotifier* notifier() const { return notifier_.get(); }

  private:
    static inline int writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    struct sigaction previous_[2]{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

// A field as a JSON number, exactly as displayed; null when the logger gave none.
QByteArray jsonNumber(const QString& text) {
    // Follows JSON's number syntax without exponents: "-0.50" passes and keeps its last zero,
    // while "012", ".5", "+3" and an empty text become null, since a JSON parser would reject them
    // as numbers.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return number.match(text).hasMatch() ? text.toLatin1() : QByteArrayLiteral("null");
}

QByteArray readingLine(const LiveReadings& live, bool json) {
    const LiveFields& f = live.fields();
    const QByteArray time = live.readingTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    // The CSV keeps a field the logger did not give as an empty column, so the columns stay in
    // place: with a pressure of 101.3 alone the line ends in "101.3,,,".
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
            return usageError(options, QStringLiteral("bad value for --count: %1 (a whole number from 1)")
                                           .arg(options.value(kCount)));
    }
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner runner(context.profile(), context.settings(), context.texts(),
                         context.folder().settingsPath());
    LiveHistory history; // the command line keeps no history between runs
    LiveReadings live(runner.session(), context.settings(), history);
    QObject::connect(&runner.secondTimer(), &QTimer::timeout, &live, &LiveReadings::secondElapsed);

    QEventLoop loop;
    int status = kExitOk;
    auto finish = [&](int exitStatus, const QString& message) {
        if (!message.isEmpty()) note(message);
        status = exitStatus;
        loop.quit();
    };
    // quit() has no effect on a loop that is not running yet, so this flag carries an interrupt
    // from the connection phase to the checks below. Without it loop.exec() would start after the
    // user had already asked to stop.
    bool interrupted = false;
    InterruptWatch interrupt;
    if (interrupt.notifier())
        QObject::connect(interrupt.notifier(), &QSocketNotifier::activated, &loop, [&] {
            interrupt.notifier()->setEnabled(false); // the byte stays unread: once is enough
            interrupted = true;
            runner.stop();
            finish(kExitOk, {});
        });
    if (const int opened = runConnection(runner, options, ConnectRunner::Ending::KeepOpen); opened != kExitOk)
        return interrupted ? kExitOk : opened;

    // Everything about the logger is read: the readings begin. (The connection's own probe of the
    // combined reading is not one of them.) Without a reading for the time-out, the logger is gone.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(options.timeoutMs());
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        finish(kExitNoLogger,
               QStringLiteral("no live reading within %1 s").arg(options.timeoutMs() / 1000.0));
    });
    QObject::connect(&runner.session(), &Session::connectionLost, &loop,
                     [&] { finish(kExitNoLogger, QStringLiteral("the connection to the logger was lost")); });
    int printed = 0;
    QObject::connect(&live, &LiveReadings::readingCompleted, &loop, [&] {
        writeOut(readingLine(live, options.json()));
        // Starts the time-out afresh: with 5 s, a reading after 4 s moves the end to 9 s.
        deadline.start();
        // With --count 3 the third line ends the loop. Without a count the short circuit leaves
        // printed at 0, so a long run cannot overflow it.
        if (count > 0 && ++printed >= count) finish(kExitOk, {});
    });
    // Written only once the connection stands, so a failed one leaves no header on standard
    // output.
    if (!options.json()) writeOut("time,pressure_kPa,temperature_C,third,turbidity\n");
    live.show();
    deadline.start();
    if (!interrupted) loop.exec();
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
