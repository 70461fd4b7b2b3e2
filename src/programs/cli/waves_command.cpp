#include "waves_command.h"

#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"
#include "view/export_job.h"
#include "view/line_count_file.h"
#include "wave/calculator_settings.h"
#include "wave/wave_calculation.h"
#include "wave/wave_text.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli_output.h"

#include <cstdio>

namespace pelago {

namespace {

using namespace cli;

// The data page's parameter texts, used when the hand-over keys were never written.
constexpr double kDefaultDensity = AppSettings::kDefaultDensity;
constexpr double kDefaultGravity = AppSettings::kDefaultGravity;
constexpr double kDefaultOffset = AppSettings::kDefaultCorrection;
constexpr double kDefaultSeaBed = 0.85;

// Progress on stderr as the calculator would write it into the settings file.
class PrintedStatus : public CalculationStatus {
public:
    void rateFound(int samplesPerSecond) override { note(QStringLiteral("%1 samples per second").arg(samplesPerSecond)); }
    void modeFound(const QString& modeText) override { note(modeText); }
    void windowsDone(int count) override { note(QStringLiteral("%1 windows done").arg(count)); }
    void failed(const QString& text) override { note(text); }
};

// A data CSV's path without its extension.
QString basePathOf(const QString& csvPath) {
    const QFileInfo info(csvPath);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return info.dir().filePath(dot > 0 ? name.left(dot) : name);
}

} // namespace

bool wavesRequested(const QStringList& arguments) {
    static const QStringList valued{"--home", "--port", "--model", "--timeout", "--language", "--out", "--density",
                                    "--gravity", "--offset", "--seabed", "--interval"};
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (valued.contains(a)) {
            ++i;
            continue;
        }
        if (!a.startsWith(QLatin1Char('-'))) return a == QLatin1String("waves");
    }
    return false;
}

int runWavesCommand(const QStringList& arguments) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Computes the wave statistics of a data CSV as the wave calculator does."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Application folder (Dororo.ini, runmessage.txt); default "
                                                 "PELAGO_HOME, else the program's folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption density(QStringLiteral("density"), QStringLiteral("Sea-water density, g/cm³."),
                                     QStringLiteral("G_CM3"));
    const QCommandLineOption gravity(QStringLiteral("gravity"), QStringLiteral("Acceleration of gravity, m/s²."),
                                     QStringLiteral("M_S2"));
    const QCommandLineOption offset(QStringLiteral("offset"),
                                    QStringLiteral("Added to every pressure, kPa (normally minus the atmosphere)."),
                                    QStringLiteral("KPA"));
    const QCommandLineOption seabed(QStringLiteral("seabed"), QStringLiteral("Sensor height above the sea bed, m."),
                                    QStringLiteral("M"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("Calculation interval 1..7: 1, 2, 5, 10, 20, 30, 60 minutes."),
                                      QStringLiteral("1..7"));
    p.addOptions({help, home, density, gravity, offset, seabed, interval});
    p.addPositionalArgument(QStringLiteral("waves"), QStringLiteral("The command."));
    p.addPositionalArgument(QStringLiteral("DATAFILE"), QStringLiteral("A data CSV, or a raw file (.hyr) to export first."));
    const QString usage = p.helpText() +
                          QStringLiteral("\nParameters not given come from Dororo.ini section Cal_WAVE (else 1.025, "
                                         "9.8, -100.0, 0.85, interval 3).\nExit status: 0 done, 1 bad usage, 3 "
                                         "the calculation failed.\n");
    auto usageError = [&](const QString& error) {
        note(error);
        std::fputs(qPrintable(usage), stderr);
        return kExitUsage;
    };
    if (!p.parse(arguments)) return usageError(p.errorText());
    if (p.isSet(help)) {
        std::fputs(qPrintable(usage), stdout);
        return kExitOk;
    }
    const QStringList positional = p.positionalArguments();
    if (positional.size() != 2)
        return usageError(positional.size() < 2 ? QStringLiteral("no data file given")
                                                : QStringLiteral("unexpected argument: %1").arg(positional.at(2)));
    if (p.isSet(home) && !QFileInfo(p.value(home)).isDir())
        return usageError(QStringLiteral("no such folder: %1").arg(p.value(home)));
    const AppFolder folder = p.isSet(home) ? AppFolder(QDir(p.value(home)).absolutePath()) : AppFolder::fromEnvironment();

    const CalculatorSettings stored = CalculatorSettings::read(folder.settingsPath());
    WaveCalculation::Parameters parameters;
    parameters.densityGcm3 = stored.hasDensity ? stored.density : kDefaultDensity;
    parameters.gravity = stored.hasGravity ? stored.gravity : kDefaultGravity;
    parameters.offsetKPa = stored.hasOffset ? stored.offset : kDefaultOffset;
    parameters.seaBedM = stored.hasSeaBed ? stored.seaBed : kDefaultSeaBed;
    parameters.intervalSetting = stored.interval;
    const auto realOption = [&](const QCommandLineOption& option, double* value) {
        if (!p.isSet(option)) return true;
        return wave_text::parseReal(p.value(option).toUtf8(), value);
    };
    for (const auto& [option, value] : {std::pair{&density, &parameters.densityGcm3}, {&gravity, &parameters.gravity},
                                        {&offset, &parameters.offsetKPa}, {&seabed, &parameters.seaBedM}})
        if (!realOption(*option, value))
            return usageError(QStringLiteral("bad value for --%1: %2").arg(option->names().first(), p.value(*option)));
    if (p.isSet(interval)) {
        bool ok = false;
        parameters.intervalSetting = p.value(interval).toInt(&ok);
        if (!ok || parameters.intervalSetting < 1 || parameters.intervalSetting > 7)
            return usageError(QStringLiteral("bad value for --interval: %1 (1..7)").arg(p.value(interval)));
    }

    QString csv = positional.at(1);
    if (!QFileInfo(csv).isFile()) {
        note(QStringLiteral("no such file: %1").arg(csv));
        return kExitFailed;
    }
    csv = QFileInfo(csv).absoluteFilePath();
    if (csv.endsWith(QStringLiteral(".hyr"), Qt::CaseInsensitive)) {
        AppSettings settings;
        loadSettings(folder, settings);
        loadPersistedState(folder.persistedStatePath(), settings);
        LanguageTable texts;
        texts.load(languageFilePath(folder.root(), resolveLanguage(folder.root(), settings.languageName)));
        const ExportOutcome exported = ExportJob::exportFile(folder, settings, texts, csv);
        if (!exported.ok) {
            note(exported.errorText);
            return kExitFailed;
        }
        note(QStringLiteral("data CSV: %1").arg(exported.csvPath));
        csv = exported.csvPath;
    }
    parameters.csvPath = csv;
    parameters.basePath = basePathOf(csv);
    // The burst schedule needs the line count: the main program's cache when there is one.
    parameters.lineCount = LineCountFile::read(csv);
    if (parameters.lineCount < 0) parameters.lineCount = LineCountFile::countLines(csv);
    parameters.logPath = folder.file(QStringLiteral("runmessage.txt"));

    PrintedStatus status;
    WaveCalculation calculation;
    switch (calculation.run(parameters, status)) {
    case WaveCalculation::Outcome::NoData:
        note(QStringLiteral("not a data CSV (lines 1 and 2 must begin \"1,\" and \"2,\"): %1").arg(csv));
        return kExitFailed;
    case WaveCalculation::Outcome::Failed:
        return kExitFailed;
    case WaveCalculation::Outcome::Done:
        break;
    }
    note(QStringLiteral("%1 windows").arg(calculation.windowCount()));
    std::fprintf(stdout, "%s\n%s\n", calculation.waveFilePath().toUtf8().constData(),
                 calculation.seaFilePath().toUtf8().constData());
    std::fflush(stdout);
    return kExitOk;
}

} // namespace pelago
