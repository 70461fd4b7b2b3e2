// pelago-cli: the logger without windows. Results go to stdout, progress and errors to stderr.
#include "cli_options.h"
#include "connect_runner.h"
#include "download_command.h"
#include "export_command.h"
#include "instrument_report.h"
#include "waves_command.h"

#include "lang/language_table.h"
#include "link/port_list.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/build_profile.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "cli_output.h"

#include <cstdio>

using namespace pelago;

namespace {

using namespace pelago::cli;

int usageError(const CliOptions& options, const QString& error) {
    note(error);
    std::fputs(qPrintable(options.usage()), stderr);
    return kExitUsage;
}

int listPortsCommand(const CliOptions& options, const AppFolder& folder) {
    const QStringList ports = listPorts(folder.settingsPath());
    if (options.json())
        writeOut(QJsonDocument(QJsonArray::fromStringList(ports)).toJson(QJsonDocument::Compact) + '\n');
    else if (!ports.isEmpty())
        writeOut((ports.join(u'\n') + u'\n').toUtf8());
    return kExitOk;
}

int infoCommand(const CliOptions& options, const AppFolder& folder, const AppSettings& settings,
                const LanguageTable& language) {
    const BuildProfile& profile = options.model() == CliOptions::Model::A ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
    ConnectRunner runner(profile, settings, language, folder.settingsPath());
    QObject::connect(&runner, &ConnectRunner::progress, &runner, note);
    if (options.verbose()) {
        QObject::connect(&runner.journal(), &Journal::lineAppended, &runner, note);
        QObject::connect(&runner.session().status(), &LinkStatus::connectionTextChanged, &runner, note);
        QObject::connect(&runner.session().status(), &LinkStatus::linkStateTextChanged, &runner, note);
    }
    if (runner.run(options.port(), options.timeoutMs()) != ConnectRunner::Outcome::Done) {
        note(runner.failureText());
        return kExitNoLogger;
    }
    const InstrumentReport report(runner.session().instrument(), runner.session().task(), language);
    writeOut(options.json() ? report.json() : report.text().toUtf8());
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelago-cli"));

    if (exportRequested(QCoreApplication::arguments())) return runExportCommand(QCoreApplication::arguments());
    if (downloadCommandRequested(QCoreApplication::arguments())) return runDownloadCommand(QCoreApplication::arguments());
    if (wavesRequested(QCoreApplication::arguments())) return runWavesCommand(QCoreApplication::arguments());

    CliOptions options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), &error)) return usageError(options, error);
    if (options.helpRequested()) {
        writeOut(options.usage().toUtf8());
        return kExitOk;
    }

    if (!options.home().isEmpty() && !QFileInfo(options.home()).isDir())
        return usageError(options, QStringLiteral("no such folder: %1").arg(options.home()));
    const AppFolder folder = options.home().isEmpty() ? AppFolder::fromEnvironment()
                                                      : AppFolder(QDir(options.home()).absolutePath());
    AppSettings settings;
    loadSettings(folder, settings);

    if (options.command() == CliOptions::Command::Ports) return listPortsCommand(options, folder);

    // The texts of the language the window last used (kept in dororo.d), unless one is asked for.
    QString languageName = options.language();
    if (languageName.isEmpty()) {
        loadPersistedState(folder.persistedStatePath(), settings);
        languageName = resolveLanguage(folder.root(), settings.languageName);
    } else if (languageFilePath(folder.root(), languageName).isEmpty()) {
        return usageError(options, QStringLiteral("no language file %1.lag in %2").arg(languageName, folder.root()));
    }
    LanguageTable language;
    language.load(languageFilePath(folder.root(), languageName));
    return infoCommand(options, folder, settings, language);
}
