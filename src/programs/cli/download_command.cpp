/*
 * Connects to the logger, then prints its file list or downloads files from it. Both commands let
 * connectAndList() deliver the complete list, which then settles which numbers exist and which
 * files are already there. A download is a start function handed to runner.download(), which
 * blocks in the event loop until the controller reports an outcome or the data stalls. Meanwhile
 * the controller's signals send finished paths to stdout and progress to stderr, and the journal
 * supplies a reason for failures. Users count files from 1, the list and controller from 0.
 */
#include "download_command.h"

#include "cli_context.h"
#include "download_runner.h"

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_output.h"

#include <cstdio>

namespace pelago {

namespace {

using namespace cli;
// A download that broke off ends with 3, so scripts can tell it from a logger that was not reached
// or not listed, which is kExitNoLogger (2).
constexpr int kExitDownloadFailed = kExitFailed;

// Walks by index because isDownloaded() takes a list position. The share is rounded by way of its
// text: 12.3456 becomes "12.35" and then the number 12.35. An empty list gives "[]".
QByteArray listJson(const InstrumentFileList& list) {
    QJsonArray entries;
    for (int i = 0; i < list.count(); ++i) {
        const InstrumentFileEntry& e = list.at(i);
        entries.append(
            QJsonObject{{QStringLiteral("number"), e.number},
                        {QStringLiteral("start"), e.startTimeText()},
                        {QStringLiteral("share"), QString::number(e.sharePercent, 'f', 2).toDouble()},
                        {QStringLiteral("firstPage"), e.firstPage},
                        {QStringLiteral("lastPage"), e.lastPage},
                        {QStringLiteral("downloaded"), list.isDownloaded(i)}});
    }
    return QJsonDocument(entries).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray listText(const InstrumentFileList& list) {
    QString out;
    for (const InstrumentFileEntry& e : list.entries())
        out += e.displayText() + u'\n';
    return out.toUtf8();
}

// The log texts of the failures that end a download: a file not written, the high-speed link given
// up, the connection lost.
QStringList failureTextsOf(const LanguageTable& texts) {
    QStringList failures{
        texts.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_error_filecreate")),
        texts.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_link_high_wrong")),
        texts.text(QStringLiteral("COMLINK"), QStringLiteral("com_link_not"))};
    // A text missing from the language table must go: startsWith() is true for an empty string, so
    // it would make every log line look like the reason for a failure.
    failures.removeAll(QString());
    return failures;
}

int printList(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    DownloadRunner runner(context.profile(), context.settings(), context.texts(), context.folder());
    // The runner comes back with the connection still open; its destructor closes the port on each
    // way out of this function.
    if (const int status = connectAndList(runner, options); status != kExitOk) return status;
    const InstrumentFileList& list = runner.controller().list();
    writeOut(options.json() ? listJson(list) : listText(list));
    return kExitOk;
}

int download(const CliOptions& options) {
    const bool all = options.isSet(QStringLiteral("all"));
    const bool onlyNew = options.isSet(QStringLiteral("new"));
    const bool memory = options.isSet(QStringLiteral("memory"));
    const bool fast = options.isSet(QStringLiteral("fast"));
    QList<int> numbers;
    for (const QString& n : options.arguments()) {
        bool ok = false;
        const int v = n.toInt(&ok);
        // Refuses 0, negative numbers, non-numbers and values too large for an int. The upper end
        // can't be checked until the logger's list is known.
        if (!ok || v < 1)
            return usageError(options,
                              QStringLiteral("bad file number: %1 (the numbers list prints, from 1)").arg(n));
        numbers << v;
    }
    // Counts the kinds of selection, not the files: "3 5" counts as 1, "3 5 --new" as 2 and is
    // refused, and --fast alone as 0 because it picks a method, not files.
    if (int(!numbers.isEmpty()) + int(all) + int(memory) + int(onlyNew) != 1)
        return usageError(
            options, QStringLiteral("download needs file numbers, --all, --new or --memory (one of them)"));
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    const int timeoutMs = options.timeoutMs();

    DownloadRunner runner(context.profile(), context.settings(), context.texts(), context.folder());
    if (const int status = connectAndList(runner, options); status != kExitOk) return status;
    DownloadController& controller = runner.controller();
    InstrumentFileList& list = controller.list();

    // Also serves as an index for the paged method: the count of files written so far is the
    // position in `numbers` of the one being fetched.
    int written = 0;
    QObject::connect(&controller, &DownloadController::fileWritten, &runner, [&](const QString& path) {
        writeOut(QDir::toNativeSeparators(path).toUtf8() + '\n');
        ++written;
    });
    // The log line that tells why a download failed, when the runner has no reason of its own.
    QString loggedReason;
    const QStringList failureTexts = failureTextsOf(context.texts());
    // Compares only the beginning, so a log line may carry details after the known text. The last
    // matching line wins.
    QObject::connect(&runner.journal(), &Journal::lineAppended, &runner, [&](const QString& line) {
        for (const QString& text : failureTexts)
            if (line.startsWith(text)) loggedReason = line;
    });
    int shown = -1;
    QObject::connect(&controller, &DownloadController::progressChanged, &runner,
                     [&](const DownloadProgress& pr) {
                         // Prints when the tens digit changes, not at every signal: 38 to 41
                         // prints "41%", 41 to 47 prints nothing. A fall back to a low value for
                         // the next file also counts as a change.
                         if (pr.percent / 10 != shown / 10) note(QStringLiteral("%1%").arg(pr.percent));
                         shown = pr.percent;
                     });
    QObject::connect(&controller, &DownloadController::resumeNotice, &runner, note);
    if (all)
        for (int i = 1; i <= list.count(); ++i)
            numbers << i;
    if (onlyNew) {
        for (int i = 0; i < list.count(); ++i) {
            if (!list.isDownloaded(i))
                numbers << i + 1;
            else
                note(QStringLiteral("skipped file %1 (started %2): already downloaded")
                         .arg(i + 1)
                         .arg(list.at(i).startTimeText()));
        }
        // Having nothing new to fetch is a success that leaves stdout empty.
        if (numbers.isEmpty()) return kExitOk;
    }
    // Every number is checked before the first download starts, so one bad number means that no
    // file is fetched. fileText() relies on this check when it looks up n - 1.
    for (int n : numbers)
        if (n > list.count()) {
            note(QStringLiteral("no file %1: the logger holds %2").arg(n).arg(list.count()));
            return kExitUsage;
        }

    // Returns true when the command has to end with a failure. The runner's own reason (a stall or
    // a lost connection) comes first, then the log line, then a general text. A successful
    // connection leaves failureText() empty, so whatever it holds here came up afterwards.
    auto failed = [&](DownloadOutcome outcome, const QString& what) {
        if (outcome == DownloadOutcome::Completed) return false;
        QString reason = runner.failureText();
        if (reason.isEmpty()) reason = loggedReason;
        if (reason.isEmpty())
            reason = outcome == DownloadOutcome::Cancelled ? QStringLiteral("it was cancelled")
                                                           : QStringLiteral("the logger did not deliver it");
        note(QStringLiteral("download of %1 failed: %2").arg(what, reason));
        return true;
    };
    const auto fileText = [&](int n) {
        return QStringLiteral("file %1 (started %2)").arg(n).arg(list.at(n - 1).startTimeText());
    };
    if (memory) {
        const bool highSpeed = fast || controller.memoryBytes() > DownloadController::kPagedMemoryLimit;
        const DownloadOutcome o = runner.download(
            [&] {
                // A large memory sets highSpeed too but does not pass the second test, so this
                // turns down just --fast with a memory of at most kPagedMemoryLimit.
                // runner.download() then returns Failed without waiting.
                if (highSpeed && controller.memoryBytes() <= DownloadController::kPagedMemoryLimit)
                    return false;
                // What tells the runner whether the download began is isDownloading(), asked
                // straight after this call.
                controller.getAll();
                return controller.isDownloading();
            },
            timeoutMs);
        return failed(o, QStringLiteral("the whole memory")) ? kExitDownloadFailed : kExitOk;
    }
    // unique() drops only neighbouring duplicates, so the sort has to come first: "5 2 5" becomes
    // 2, 5. The order also has to match the list order in which the paged method works, or the
    // failure message would name the wrong file.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (fast) {
        // Each file is a download of its own with a fresh stall limit; the first failure ends the
        // command and later numbers are not tried.
        for (int n : numbers)
            if (failed(runner.download([&] { return controller.startFast(n - 1); }, timeoutMs), fileText(n)))
                return kExitDownloadFailed;
        return kExitOk;
    }
    // The paged method fetches the checked files one after another, in list order.
    for (int n : numbers)
        list.setChecked(n - 1, true);
    // One call covers all the checked files, starting at the lowest, so the outcome does not say
    // which one failed. With 2, 5, 7 and one file written, value(1) names file 5; if all three
    // were written, the fallback names 7.
    const DownloadOutcome o =
        runner.download([&] { return controller.startPaged(numbers.first() - 1); }, timeoutMs);
    // The files before the failing one were written.
    return failed(o, fileText(numbers.value(written, numbers.last()))) ? kExitDownloadFailed : kExitOk;
}

const CliCommand kList{
    QStringLiteral("list"),
    QString(),
    QStringLiteral("Connect and print the logger's file list."),
    QStringLiteral("One line per file as the window shows it; with --json an array of objects with "
                   "number, start, share, firstPage, lastPage and downloaded (its raw file is in bakhyr)."),
    {},
    0,
    0,
    printList};

// The help text depends on download(): the resume message reaches stderr through resumeNotice, and
// --timeout bounds a pause because it is passed to the runner as the stall limit, which restarts
// with each progress signal.
const CliCommand kDownload{
    QStringLiteral("download"),
    QStringLiteral("N... | --all | --new [--fast] | --memory"),
    QStringLiteral("Download files into bakhyr, print each path."),
    QStringLiteral(
        "Files by their number in the list (or every listed file) go to bakhyr/<serial number>/, the whole "
        "memory to bakhyr/.\nAn interrupted download leaves a hidden partial beside the raw files; the next "
        "download of the same file resumes from it (\"resuming at 63 %\" on stderr).\n--timeout also bounds "
        "the longest pause in a download."),
    {{QStringLiteral("all"), QStringLiteral("Download every listed file.")},
     {QStringLiteral("new"),
      QStringLiteral("Download every listed file not in bakhyr yet; the skipped ones go to stderr.")},
     {QStringLiteral("fast"), QStringLiteral("Use the high-speed method.")},
     {QStringLiteral("memory"), QStringLiteral("Download the whole memory (Get ALL).")}},
    0,
    -1,
    download};

} // namespace

// The reference stays valid until the program's static objects are destroyed.
const CliCommand& listCommand() {
    return kList;
}
const CliCommand& downloadCommand() {
    return kDownload;
}

} // namespace pelago
