#include "export_command.h"

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"
#include "view/export_job.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli_output.h"

#include <cstdio>

namespace pelago {

namespace {

using namespace cli;

} // namespace

bool exportRequested(const QStringList& arguments)
{
    // Options of the other commands that take a separate value.
    static const QStringList valued{"--home", "--port", "--model", "--timeout", "--language", "--out"};
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (valued.contains(a)) {
            ++i;
            continue;
        }
        if (!a.startsWith(QLatin1Char('-')))
            return a == QLatin1String("export");
    }
    return false;
}

int runExportCommand(const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Converts a raw data file (.hyr) into its data CSV."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Application folder (Dororo.ini, dororo.d, bakhyr, H_recoder); "
                                                 "default PELAGO_HOME, else the program's folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Write the CSV to FILE instead of the data CSV in H_recoder."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Language file NAME.lag for the header (default: the window's)."),
                                      QStringLiteral("NAME"));
    p.addOptions({help, home, out, language});
    p.addPositionalArgument(QStringLiteral("export"), QStringLiteral("The command."));
    p.addPositionalArgument(QStringLiteral("RAWFILE"),
                            QStringLiteral("The raw file: a path, or SN/name.hyr inside the folder bakhyr."));
    const QString usage = p.helpText() + QStringLiteral("\nExit status: 0 done, 1 bad usage, 3 no CSV made.\n");
    auto usageError = [&](const QString& error) {
        note(error);
        std::fputs(qPrintable(usage), stderr);
        return kExitUsage;
    };
    if (!p.parse(arguments))
        return usageError(p.errorText());
    if (p.isSet(help)) {
        std::fputs(qPrintable(usage), stdout);
        return kExitOk;
    }
    const QStringList positional = p.positionalArguments();
    if (positional.size() != 2)
        return usageError(positional.size() < 2 ? QStringLiteral("no raw file given")
                                                : QStringLiteral("unexpected argument: %1").arg(positional.at(2)));
    if (p.isSet(home) && !QFileInfo(p.value(home)).isDir())
        return usageError(QStringLiteral("no such folder: %1").arg(p.value(home)));

    const AppFolder folder = p.isSet(home) ? AppFolder(QDir(p.value(home)).absolutePath()) : AppFolder::fromEnvironment();
    AppSettings settings;
    loadSettings(folder, settings);
    loadPersistedState(folder.persistedStatePath(), settings); // water parameters, language
    QString languageName = p.value(language);
    if (languageName.isEmpty())
        languageName = resolveLanguage(folder.root(), settings.languageName);
    else if (languageFilePath(folder.root(), languageName).isEmpty())
        return usageError(QStringLiteral("no language file %1.lag in %2").arg(languageName, folder.root()));
    LanguageTable texts;
    texts.load(languageFilePath(folder.root(), languageName));

    // A path that exists from here is taken as given; otherwise it names a file under bakhyr.
    QString raw = positional.at(1);
    if (QFileInfo::exists(raw))
        raw = QFileInfo(raw).absoluteFilePath();
    const QString outPath = p.isSet(out) ? QFileInfo(p.value(out)).absoluteFilePath() : QString();
    const ExportOutcome outcome = ExportJob::exportFile(folder, settings, texts, raw, outPath);
    if (!outcome.ok) {
        note(outcome.errorText);
        return kExitFailed;
    }
    std::fprintf(stdout, "%s\n", outcome.csvPath.toUtf8().constData());
    std::fflush(stdout);
    return kExitOk;
}

} // namespace pelago
