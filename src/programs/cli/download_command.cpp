#include "download_command.h"

#include "download_runner.h"

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"

#include <QCommandLineParser>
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
constexpr int kExitDownloadFailed = kExitFailed;

QByteArray listJson(const InstrumentFileList& list) {
    QJsonArray entries;
    for (const InstrumentFileEntry& e : list.entries())
        entries.append(QJsonObject{{QStringLiteral("number"), e.number},
                                   {QStringLiteral("start"), e.startTimeText()},
                                   {QStringLiteral("share"), QString::number(e.sharePercent, 'f', 2).toDouble()},
                                   {QStringLiteral("firstPage"), e.firstPage},
                                   {QStringLiteral("lastPage"), e.lastPage}});
    return QJsonDocument(entries).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray listText(const InstrumentFileList& list) {
    QString out;
    for (const InstrumentFileEntry& e : list.entries()) out += e.displayText() + u'\n';
    return out.toUtf8();
}

} // namespace

bool downloadCommandRequested(const QStringList& arguments) {
    for (const QString& a : arguments.mid(1)) {
        if (a.startsWith(u'-')) continue;
        return a == QLatin1String("list") || a == QLatin1String("download");
    }
    return false;
}

int runDownloadCommand(const QStringList& arguments) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "list: the logger's file list as the window shows it.\n"
        "download N… | --all | --memory: download files into bakhyr/<serial number>/ (or the whole memory into "
        "bakhyr/), printing each path written. Exit status: 0 done, 1 bad usage, 2 no logger, 3 download failed."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Application folder."), QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Serial port or device path."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Logger model A or B (default B)."),
                                   QStringLiteral("A|B"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the list as JSON."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to connect and list, and the longest pause in a download "
                                                    "(default 20)."),
                                     QStringLiteral("SECONDS"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Language file NAME.lag."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("Also show the information log on stderr."));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Download every listed file."));
    const QCommandLineOption fast(QStringLiteral("fast"), QStringLiteral("Use the high-speed method."));
    const QCommandLineOption memory(QStringLiteral("memory"), QStringLiteral("Download the whole memory (Get ALL)."));
    p.addOptions({help, home, port, model, json, timeout, language, verbose, all, fast, memory});
    p.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("list or download"));
    p.addPositionalArgument(QStringLiteral("N"), QStringLiteral("File numbers as listed (download)."), QStringLiteral("[N…]"));
    auto usage = [&](const QString& error) {
        note(error);
        std::fputs(qPrintable(p.helpText()), stderr);
        return kExitUsage;
    };
    if (!p.parse(arguments)) return usage(p.errorText());
    if (p.isSet(help)) {
        writeOut(p.helpText().toUtf8());
        return kExitOk;
    }
    const QStringList positional = p.positionalArguments();
    const bool listOnly = positional.value(0) == QLatin1String("list");
    QList<int> numbers;
    for (const QString& n : positional.mid(1)) {
        bool ok = false;
        const int v = n.toInt(&ok);
        if (!ok || v < 1 || listOnly) return usage(QStringLiteral("unexpected argument: %1").arg(n));
        numbers << v;
    }
    if (!listOnly && numbers.isEmpty() == !(p.isSet(all) || p.isSet(memory)))
        return usage(QStringLiteral("download needs file numbers, --all or --memory (one of them)"));
    if (p.isSet(all) && p.isSet(memory)) return usage(QStringLiteral("--all and --memory exclude each other"));
    int timeoutMs = 20000;
    if (p.isSet(timeout)) {
        bool ok = false;
        const double s = p.value(timeout).toDouble(&ok);
        if (!ok || !(s > 0) || s > 86400) return usage(QStringLiteral("bad value for --timeout: %1").arg(p.value(timeout)));
        timeoutMs = int(s * 1000);
    }
    const QString m = p.value(model).toUpper();
    if (p.isSet(model) && m != QLatin1String("A") && m != QLatin1String("B"))
        return usage(QStringLiteral("bad value for --model: %1 (A or B)").arg(p.value(model)));
    if (p.isSet(home) && !QFileInfo(p.value(home)).isDir())
        return usage(QStringLiteral("no such folder: %1").arg(p.value(home)));

    const AppFolder folder = p.isSet(home) ? AppFolder(QDir(p.value(home)).absolutePath()) : AppFolder::fromEnvironment();
    AppSettings settings;
    loadSettings(folder, settings);
    QString languageName = p.value(language);
    if (languageName.isEmpty()) {
        loadPersistedState(folder.persistedStatePath(), settings);
        languageName = resolveLanguage(folder.root(), settings.languageName);
    }
    LanguageTable texts;
    texts.load(languageFilePath(folder.root(), languageName));
    const BuildProfile& profile = m == QLatin1String("A") ? BuildProfile::pelagoA() : BuildProfile::pelagoB();

    DownloadRunner runner(profile, settings, texts, folder);
    QObject::connect(&runner, &DownloadRunner::progress, &runner, note);
    if (p.isSet(verbose)) QObject::connect(&runner.journal(), &Journal::lineAppended, &runner, note);
    if (!runner.connectAndList(p.value(port), timeoutMs)) {
        note(runner.failureText());
        return kExitNoLogger;
    }
    DownloadController& controller = runner.controller();
    InstrumentFileList& list = controller.list();
    if (listOnly) {
        writeOut(p.isSet(json) ? listJson(list) : listText(list));
        return kExitOk;
    }

    QObject::connect(&controller, &DownloadController::fileWritten, &runner,
                     [](const QString& path) { writeOut(QDir::toNativeSeparators(path).toUtf8() + '\n'); });
    int shown = -1;
    QObject::connect(&controller, &DownloadController::progressChanged, &runner, [&](const DownloadProgress& pr) {
        if (pr.percent / 10 != shown / 10) note(QStringLiteral("%1%").arg(pr.percent));
        shown = pr.percent;
    });
    if (p.isSet(all))
        for (int i = 1; i <= list.count(); ++i) numbers << i;
    for (int n : numbers)
        if (n > list.count()) {
            note(QStringLiteral("no file %1: the logger holds %2").arg(n).arg(list.count()));
            return kExitUsage;
        }

    auto failed = [&](DownloadOutcome outcome) {
        if (outcome == DownloadOutcome::Completed) return false;
        note(runner.failureText().isEmpty() ? QStringLiteral("the download failed") : runner.failureText());
        return true;
    };
    if (p.isSet(memory)) {
        const bool highSpeed = p.isSet(fast) || controller.memoryBytes() > DownloadController::kPagedMemoryLimit;
        const DownloadOutcome o = runner.download(
            [&] {
                if (highSpeed && controller.memoryBytes() <= DownloadController::kPagedMemoryLimit) return false;
                controller.getAll();
                return controller.isDownloading();
            },
            timeoutMs);
        return failed(o) ? kExitDownloadFailed : kExitOk;
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (p.isSet(fast)) {
        for (int n : numbers)
            if (failed(runner.download([&] { return controller.startFast(n - 1); }, timeoutMs))) return kExitDownloadFailed;
        return kExitOk;
    }
    // The paged method fetches the checked files one after another, in list order.
    for (int n : numbers) list.setChecked(n - 1, true);
    const DownloadOutcome o = runner.download([&] { return controller.startPaged(numbers.first() - 1); }, timeoutMs);
    return failed(o) ? kExitDownloadFailed : kExitOk;
}

} // namespace pelago
