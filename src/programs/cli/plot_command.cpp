/*
 * Draws pictures from files on this computer: the overview of a record file, or wave results over
 * time. plotFile makes sure it has a data CSV, exporting one from a raw file if needed, has
 * SeriesSummary read it, and narrows an OverviewChart to the wanted series and span before saving.
 * plotWaves reduces its argument to the base path the results share, loads the timeline and, if
 * asked, one window, and hands them to WavePlots. Both read the size and output path through the
 * same helpers, and both print the picture's path only once it is saved.
 */
#include "plot_command.h"

#include "cli_context.h"

#include "plot/overview_chart.h"
#include "plot/wave_plots.h"
#include "view/export_job.h"
#include "view/series_summary.h"
#include "view/table_page.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

#include "cli_output.h"

namespace pelago {

namespace {

using namespace cli;

const QString kSeries = QStringLiteral("series");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kSize = QStringLiteral("size");
const QString kOut = QStringLiteral("out");
const QString kWindow = QStringLiteral("window");

// A time as record times count it: "yyyy-MM-dd hh:mm:ss", with "T" for the blank, the seconds or
// the time of day left out.
bool parseTime(const QString& text, double& seconds) {
    // The whole text has to match a format, so the order does not let a short format cut a longer
    // time: "2024-05-01 08:00" fails the first two and matches the third, and a bare date reaches
    // the last and means midnight.
    for (const char* format : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm",
                               "yyyy-MM-ddThh:mm", "yyyy-MM-dd"}) {
        QDateTime t = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (!t.isValid()) continue;
        // Keeps the digits and changes only the zone they are read in, so this computer's own zone
        // does not shift the time: "1970-01-01 00:01" gives 60 everywhere.
        t.setTimeSpec(Qt::UTC);
        seconds = double(t.toSecsSinceEpoch());
        return true;
    }
    return false;
}

bool parseSize(const QString& text, QSize& size) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^(\\d{2,5})[xX](\\d{2,5})$")).match(text);
    if (!m.hasMatch()) return false;
    // At most five digits each, so toInt() cannot overflow. The size is stored before its range is
    // checked: "100x800" fits the pattern and is written, then refused for its width, so a caller
    // must not use it after false.
    size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return size.width() >= 200 && size.height() >= 120 && size.width() <= 20000 && size.height() <= 20000;
}

// The picture size of --size, 1600x900 when it is not given; false, with the usage error's exit
// status in *status, for a bad value.
bool readSize(const CliOptions& options, QSize* size, int* status) {
    *size = QSize(1600, 900);
    // Without --size the default stays and parseSize is not called; with it, a good value replaces
    // the default.
    if (!options.isSet(kSize) || parseSize(options.value(kSize), *size)) return true;
    *status = usageError(
        options, QStringLiteral("bad value for --size: %1 (WxH, 200x120 or more)").arg(options.value(kSize)));
    return false;
}

// The absolute path of --out, which is required; false, with the usage error's exit status in
// *status, when it is missing.
bool readOut(const CliOptions& options, QString* out, int* status) {
    if (!options.isSet(kOut) || options.value(kOut).isEmpty()) {
        *status = usageError(options, QStringLiteral("--out is required"));
        return false;
    }
    *out = QFileInfo(options.value(kOut)).absoluteFilePath();
    return true;
}

// Options that can be judged alone are checked before the file is touched. The series names and
// the final span have to wait until the chart exists, because they are compared with what the file
// holds.
int plotFile(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);

    QSize size;
    int usage = kExitUsage;
    if (!readSize(options, &size, &usage)) return usage;
    // 0 is a time like any other (the start of 1970), so it cannot stand for "not given"; the call
    // to setSpan asks isSet() instead.
    double from = 0, to = 0;
    if (options.isSet(kFrom) && !parseTime(options.value(kFrom), from))
        return usageError(options, QStringLiteral("bad value for --from: %1").arg(options.value(kFrom)));
    if (options.isSet(kTo) && !parseTime(options.value(kTo), to))
        return usageError(options, QStringLiteral("bad value for --to: %1").arg(options.value(kTo)));
    QString out;
    if (!readOut(options, &out, &usage)) return usage;

    QString file = options.arguments().constFirst();
    // The file must exist at the path as typed. Unlike in the export command, a name inside the
    // folder bakhyr is not passed on to be looked up there.
    if (!QFileInfo(file).isFile()) {
        note(QStringLiteral("no such file: %1").arg(file));
        return kExitFailed;
    }
    file = QFileInfo(file).absoluteFilePath();
    // From here on file names the data CSV, whichever kind was given, so the reading, the messages
    // and the picture's title are the same for both. The export uses the context's settings
    // unchanged.
    if (file.endsWith(QStringLiteral(".hyr"), Qt::CaseInsensitive)) {
        const ExportOutcome exported =
            ExportJob::exportFile(context.folder(), context.settings(), context.texts(), file);
        if (!exported.ok) {
            note(QStringLiteral("export of %1 failed: %2").arg(file, exported.errorText));
            return kExitFailed;
        }
        file = exported.csvPath;
    }
    SeriesSummary summary;
    if (!summary.ensure(file, &error)) {
        note(QStringLiteral("cannot read %1: %2").arg(file, error));
        return kExitFailed;
    }
    const LanguageTable& texts = context.texts();
    const TableHeaderFallbacks fallbacks{texts.text(QStringLiteral("GRID"), QStringLiteral("gridst5")),
                                         texts.text(QStringLiteral("GRID"), QStringLiteral("gridst6")),
                                         texts.text(QStringLiteral("GRID"), QStringLiteral("gridst7")),
                                         texts.text(QStringLiteral("MAIN"), QStringLiteral("dt_par_depth")),
                                         texts.text(QStringLiteral("SUB"), QStringLiteral("sub_dis_mark"))};
    OverviewChart chart(summary, TablePage::headerTitles(summary.headerLine(), fallbacks));
    if (options.isSet(kSeries)) {
        // Empty parts are dropped, so "depth,,temp," asks for depth and temp. Only a result
        // without a single series is an error, and the message then lists the names the file has.
        const std::vector<int> shown =
            chart.seriesNamed(options.value(kSeries).split(QLatin1Char(','), Qt::SkipEmptyParts));
        if (shown.empty()) {
            QStringList names;
            for (const PlotSeries& s : chart.allSeries())
                names << s.name;
            return usageError(options, QStringLiteral("no series matches --series %1 (the file has: %2)")
                                           .arg(options.value(kSeries), names.join(QStringLiteral(", "))));
        }
        chart.setShown(shown);
    }
    chart.setSpan(options.isSet(kFrom) ? from : chart.wholeFrom(), options.isSet(kTo) ? to : chart.wholeTo());
    // Reads the span back from the chart, so the test also covers a run where one end was given
    // and the other came from the file. Equal ends are refused too, since they leave no time to
    // draw.
    if (chart.toSeconds() <= chart.fromSeconds())
        return usageError(options, QStringLiteral("--to must come after --from"));
    const OverviewPicture picture = chart.picture(size, QFileInfo(file).completeBaseName());
    if (!OverviewChart::save(out, size, picture, &error)) {
        note(QStringLiteral("cannot write %1: %2").arg(out, error));
        return kExitFailed;
    }
    writeOut(out.toUtf8() + '\n');
    return kExitOk;
}

// The results' base path from BASE, a data CSV or one of the results files.
QString basePathFrom(QString path) {
    // ".csv" must come last, because the first suffix that matches is cut: "/d/run_wave.csv" gives
    // "/d/run", but with ".csv" first it would leave "/d/run_wave". A path with none of these
    // endings is already the base and returns unchanged.
    for (const char* suffix : {"_wave.csv", "_sea.csv", "_spectral.csv", "_spectrum.csv", ".csv"})
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return path.chopped(qsizetype(strlen(suffix)));
    return path;
}

int plotWaves(const CliOptions& options) {
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    QSize size;
    int usage = kExitUsage;
    if (!readSize(options, &size, &usage)) return usage;
    QString out;
    if (!readOut(options, &out, &usage)) return usage;
    // 0 stands for no window. A number that is given must be 1 or more, so the two cannot be
    // confused.
    int window = 0;
    if (options.isSet(kWindow)) {
        bool ok = false;
        window = options.value(kWindow).toInt(&ok);
        if (!ok || window < 1)
            return usageError(
                options, QStringLiteral("bad value for --window: %1 (1, 2, …)").arg(options.value(kWindow)));
    }
    const QString base = basePathFrom(QFileInfo(options.arguments().constFirst()).absoluteFilePath());

    WaveTimeline timeline;
    if (!WaveTimeline::load(base, &timeline, &error)) {
        note(error);
        return kExitFailed;
    }
    WaveWindowDetail detail;
    // The timeline has to be loaded first, as the window is looked up with its help. Without
    // --window the detail stays empty and WavePlots::save gets a null pointer in its place.
    if (window > 0 && !WaveWindowDetail::load(base, timeline, window, &detail, &error)) {
        note(error);
        return kExitFailed;
    }
    const LanguageTable& texts = context.texts();
    const QString section = QStringLiteral("WAVECHART");
    WavePlots::Texts words;
    words.tide = texts.text(section, QStringLiteral("tide"));
    words.surface = texts.text(section, QStringLiteral("surface"));
    words.spectrum = texts.text(section, QStringLiteral("spectrum"));
    words.cutOff = texts.text(section, QStringLiteral("cutoff"));
    if (!WavePlots::save(out, size, timeline, window > 0 ? &detail : nullptr, words,
                         QFileInfo(base).fileName(), &error)) {
        note(QStringLiteral("cannot write %1: %2").arg(out, error));
        return kExitFailed;
    }
    writeOut(out.toUtf8() + '\n');
    return kExitOk;
}

// Shared by both commands so that their help agrees. The tables below copy these options while
// statics are initialised, so the definitions must stay above them.
const QCommandLineOption kOutOption{
    {kOut}, QStringLiteral("The picture file (.png or .svg)."), QStringLiteral("FILE")};
const QCommandLineOption kSizeOption{
    {kSize}, QStringLiteral("Picture size in pixels."), QStringLiteral("WxH")};

// The closing true marks a command that draws pictures: main() then creates a QGuiApplication on
// the offscreen platform, which the fonts need. The export and live tables leave it out and run
// under a QCoreApplication.
const CliCommand kPlotWaves{
    QStringLiteral("plot-waves"),
    QStringLiteral("BASE --out F.png|F.svg [--window N] [--size WxH]"),
    QStringLiteral("Draw the wave results over time (and one window's surface and spectrum) to a file."),
    QStringLiteral(
        "BASE is the results' path without \"_wave.csv\" (the data CSV's path also does). Draws H1/3, "
        "Hmax and T1/3 against each window's end time with the tide level, and Hm0 and Tp where "
        "BASE_spectral.csv exists. --window N adds that window's rebuilt surface (from BASE_sea.csv) and, "
        "where BASE_spectrum.csv holds it, its spectrum with the cut-off frequency marked."),
    {kOutOption,
     {{kWindow}, QStringLiteral("The window whose surface and spectrum are drawn too."), QStringLiteral("N")},
     kSizeOption},
    1,
    1,
    plotWaves,
    true};

// The option names are the same constants plotFile looks up, so a renamed option changes in the
// table and the code together; the help text spells them out and has to be changed by hand.
const CliCommand kPlot{
    QStringLiteral("plot"),
    QStringLiteral("FILE --out F.png|F.svg [--series NAMES] [--from T] [--to T] [--size WxH]"),
    QStringLiteral("Draw the overview of a raw file or data CSV to a PNG or SVG file."),
    QStringLiteral(
        "FILE is a raw file (.hyr: its data CSV is made first, as export does) or a data CSV. Every record "
        "is drawn as minimum and maximum per pixel column, one vertical axis per unit. NAMES: series "
        "names or units separated by commas (a name's start is enough: depth,temp). T: \"yyyy-mm-dd "
        "hh:mm:ss\" in the logger's time. The picture is 1600x900 unless --size says otherwise; the "
        "format follows the suffix of --out."),
    {kOutOption,
     {{kSeries}, QStringLiteral("The series to draw (all of them by default)."), QStringLiteral("NAMES")},
     {{kFrom}, QStringLiteral("Start of the span drawn."), QStringLiteral("T")},
     {{kTo}, QStringLiteral("End of the span drawn."), QStringLiteral("T")},
     kSizeOption},
    1,
    1,
    plotFile,
    true};

} // namespace

const CliCommand& plotCommand() {
    return kPlot;
}

const CliCommand& plotWavesCommand() {
    return kPlotWaves;
}

} // namespace pelago
