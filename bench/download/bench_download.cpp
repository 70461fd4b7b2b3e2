// Throughput of the downloads against the virtual logger program paced at the line rate
// (--line-rate): bytes on the line × 10 bits over the elapsed time and the baud rate. 1.0 would be
// a line that never rests between replies.
#include "bench_wait.h"

#include "download/download_controller.h"
#include "lang/language_table.h"
#include "link/serial_transport.h"
#include "session/session.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/journal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace pelago;

namespace {

using bench::waitFor;

// Ten bits for each byte make 960 bytes a second the most that a 9600 baud line can carry.
constexpr int kBitsPerByte = 10;

// One result line: fraction is the share of the baud rate that the counted bytes filled, 1.0 being
// a line with no pauses.
struct Measurement {
    const char* name;
    int baud;
    double fraction;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The slow rate gets fewer sub-pages by default, since each takes twelve times as long at 9600
    // baud as at 115200.
    const int subPagesAt9600 = argc > 1 ? std::atoi(argv[1]) : 8;
    const int subPagesAt115200 = argc > 2 ? std::atoi(argv[2]) : 64;

    QProcess sim;
    sim.start(QStringLiteral(PELAGO_LOGGER_SIM_PROGRAM),
              {QStringLiteral("--line-rate"), QStringLiteral("691200")});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_download: the virtual logger did not start\n");
        return 1;
    }
    // The program's first output line is taken as the port name, which is why output is awaited
    // above.
    const QString port = QString::fromLocal8Bit(sim.readLine().trimmed());

    QTemporaryDir dir;
    AppFolder folder(dir.path());
    AppSettings settings;
    LanguageTable language;
    Journal journal;
    SerialTransport transport;
    Session session(BuildProfile::pelagoB(), settings, language, journal, transport);
    // With an empty port source the scan offers no ports of this machine, leaving the one named in
    // connectManual.
    session.portScan().setPortSource([] { return QStringList(); });
    DownloadController controller(session, folder, BuildProfile::pelagoB(), settings, language, journal);
    // The spy must exist before the connection starts, or an early end of the scan would go
    // unseen.
    QSignalSpy listed(&controller.scan(), &FileListScan::finished);
    session.connectManual(port, QStringLiteral("9600"));
    if (!waitFor([&] { return listed.size() > 0; }, 60000) || controller.list().count() == 0) {
        std::fprintf(stderr, "bench_download: no file list from %s\n", qPrintable(port));
        return 1;
    }
    waitFor([&] { return !session.isBusy(); }, 5000);
    // Let the list's last work-state read finish before the line is measured.
    auto settle = [](int ms) { waitFor([] { return false; }, ms); };
    settle(500);
    const int lastFile = controller.list().count() - 1;

    QList<Measurement> results;
    // Paged: from the first sub-page request to the n-th reply, then cancel.
    auto paged = [&](const char* name, int fastBaudSetting, int baud, int subPages) {
        // Set before startPaged; the calls below pair 0 with 9600 baud and 1 with 115200.
        settings.getFileSpeed = fastBaudSetting;
        QElapsedTimer clock;
        int replies = 0;
        qint64 bytes = 0;
        qint64 endNs = 0;
        const auto sent = QObject::connect(&session, &Session::frameSent, [&](const QByteArray& frame) {
            // The clock starts once, at the first 7-byte frame whose fifth byte is at least 100;
            // other frames sent before it cost no time. The cast matters where char is signed: 200
            // would read as -56 and fail the test.
            if (!clock.isValid() && frame.size() == 7 && quint8(frame.at(4)) >= 100) clock.start();
        });
        const auto got =
            QObject::connect(&session, &Session::replyMatched, [&](ReplyKind kind, const QByteArray& reply) {
                // Replies beyond the wanted count are dropped, so bytes and endNs both stay at the
                // last counted reply.
                if (kind != ReplyKind::SubPage || replies >= subPages) return;
                ++replies;
                bytes += reply.size();
                endNs = clock.nsecsElapsed();
            });
        controller.startPaged(lastFile);
        // A file with fewer sub-pages than asked for ends the wait through the second condition.
        waitFor([&] { return replies >= subPages || !controller.isDownloading(); }, 600000);
        const double seconds = endNs / 1e9;
        // The lambdas hold references to locals of this call, so they must be disconnected before
        // it returns.
        QObject::disconnect(sent);
        QObject::disconnect(got);
        controller.cancel();
        waitFor([&] { return !session.isBusy(); }, 5000);
        settle(1500); // the reply under way when cancelled still crosses the line
        // For example, 8,000 bytes in 10 s at 9600 baud give 80,000 / 96,000 = 0.833, which misses
        // the target of 0.9.
        results << Measurement{name, baud, double(bytes) * kBitsPerByte / (seconds * baud)};
        std::fprintf(stderr, "%s: %d replies, %lld bytes in %.2f s\n", name, replies,
                     static_cast<long long>(bytes), seconds);
    };
    paged("paged 9600", 0, 9600, subPagesAt9600);
    paged("paged 115200", 1, 115200, subPagesAt115200);

    // High speed: one block, from its request to the last byte of its stream.
    {
        QElapsedTimer clock;
        qint64 bytes = 0;
        // Milliseconds from the request to the end of the block; -1 means that no end has been
        // seen yet.
        int done = -1;
        const auto sent = QObject::connect(&session, &Session::frameSent, [&](const QByteArray& frame) {
            if (!clock.isValid() && frame.size() == 7 && quint8(frame.at(4)) == 0xC8) clock.start();
        });
        const auto got =
            QObject::connect(&session, &Session::fastStreamReceived, [&](const QByteArray& chunk) {
                bytes += chunk.size();
                // Testing done first keeps the earliest end time when more chunks follow.
                if (done < 0 && (controller.fast().blocksDone() >= 1 || !controller.fast().isDownloading()))
                    done = int(clock.elapsed());
            });
        QSignalSpy finished(&controller, &DownloadController::downloadFinished);
        controller.startFast(lastFile);
        waitFor([&] { return done >= 0 || finished.size() > 0; }, 120000);
        // If the download finished or the wait ran out with no end noted, the time up to now is
        // used.
        const double seconds = (done >= 0 ? done : clock.elapsed()) / 1e3;
        QObject::disconnect(sent);
        QObject::disconnect(got);
        if (controller.isDownloading()) controller.cancel();
        results << Measurement{"fast 691200", 691200, double(bytes) * kBitsPerByte / (seconds * 691200)};
        std::fprintf(stderr, "fast 691200: %lld bytes in %.2f s\n", static_cast<long long>(bytes), seconds);
    }

    session.shutDown();
    sim.terminate();
    sim.waitForFinished(3000);
    bool allMet = true;
    for (const Measurement& m : results) {
        std::printf("%-14s %7d baud  throughput %.3f of the line rate (target 0.9)\n", m.name, m.baud,
                    m.fraction);
        // Every result is printed even after one has missed the target.
        allMet &= m.fraction >= 0.9;
    }
    // Exit code 3 tells a missed target from a failed setup, which returns 1.
    return allMet ? 0 : 3;
}
