#include "download_runner.h"

#include "cli_options.h"
#include "cli_output.h"

#include <QDeadlineTimer>

#include <limits>
#include <optional>

namespace pelago {

namespace {
// How long the paged method's closing wake-up of the logger may take.
constexpr int kWakeUpMs = 1000;
} // namespace

DownloadRunner::DownloadRunner(const BuildProfile& profile, const AppSettings& settings,
                               const LanguageTable& language, const AppFolder& folder, QObject* parent)
    : ConnectRunner(profile, settings, language, folder.settingsPath(), parent),
      controller_(session(), folder, profile, settings, language, journal()) {}

DownloadRunner::~DownloadRunner() {
    close();
}

bool DownloadRunner::waitForList(int timeoutMs) {
    bool listed = false;
    bool lost = false;
    const auto done = connect(&controller_.scan(), &FileListScan::finished, this, [&] { listed = true; });
    const auto gone = connect(&session(), &Session::connectionLost, this, [&] { lost = true; });
    waitFor([&] { return listed || lost; }, timeoutMs);
    disconnect(done);
    disconnect(gone);
    if (!listed)
        setFailureText(
            lost ? QStringLiteral("the connection to the logger was lost")
                 : QStringLiteral("the logger stopped answering before its file list was complete"));
    // The list is complete; nothing else should talk to the logger now.
    session().quiet();
    return listed;
}

DownloadOutcome DownloadRunner::download(const std::function<bool()>& start, int stallMs) {
    std::optional<DownloadOutcome> outcome;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallMs);
    connect(&controller_, &DownloadController::downloadFinished, &stall, [&](DownloadOutcome o) {
        if (!outcome) outcome = o;
    });
    connect(&controller_, &DownloadController::progressChanged, &stall, qOverload<>(&QTimer::start));
    // Said the way every other command says it, not with the window's status text.
    connect(&session(), &Session::connectionLost, &stall,
            [this] { setFailureText(QStringLiteral("the connection to the logger was lost")); });
    connect(&stall, &QTimer::timeout, &stall, [&] {
        setFailureText(QStringLiteral("the logger sent no new data within %1 s").arg(stallMs / 1000.0));
        controller_.cancel();
        outcome = DownloadOutcome::Failed;
    });
    if (!start()) return DownloadOutcome::Failed;
    stall.start();
    waitFor([&] { return outcome.has_value(); }, std::numeric_limits<int>::max());
    // What follows the end is no longer this download's.
    disconnect(&controller_, nullptr, &stall, nullptr);
    stall.stop();
    // The paged method ends by waking the logger; let that exchange finish before the next start.
    waitFor([this] { return !session().isBusy(); }, kWakeUpMs);
    session().quiet();
    return *outcome;
}

void DownloadRunner::close() {
    controller_.scan().halt();
    ConnectRunner::close();
}

int connectAndList(DownloadRunner& runner, const CliOptions& options) {
    const QDeadlineTimer deadline(options.timeoutMs());
    if (const int status = runConnection(runner, options, ConnectRunner::Ending::KeepOpen);
        status != cli::kExitOk)
        return status;
    if (runner.waitForList(int(deadline.remainingTime()))) return cli::kExitOk;
    cli::note(runner.failureText());
    return cli::kExitNoLogger;
}

} // namespace pelago
