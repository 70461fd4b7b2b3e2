/*
 * Converts the wave results of one measurement from their CSV files into a NetCDF time series with
 * one entry per analysis window. The rows of the zero-crossing file and the optional spectral file
 * are joined by window number, and their logger times are shifted to UTC by a single offset.
 * exportFile then defines all variables and attributes, writes the values column by column, and
 * checks for errors once at the end. The output is staged: it is committed only after the NetCDF
 * file has closed without error, and cancelled otherwise.
 */
#include "wave_netcdf_export.h"

#include "netcdf_file.h"
#include "netcdf_target.h"
#include "netcdf_time.h"

#include "common/replacing_file.h"
#include "common/text_codec.h"
#include "view/clock_offset_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <netcdf.h>

#include <array>
#include <cmath>
#include <map>

namespace pelago {

namespace {

// Serves both as the _FillValue attribute and as the mark for a missing number inside this code,
// so tests against it compare exactly.
constexpr double kFill = NC_FILL_DOUBLE;
// Unix time of 2000-01-01 00:00:00 UTC, the zero of the logger's seconds.
constexpr qint64 kUnixSecondsAt2000 = 946684800;

// Ties a field of a results row to the variable it becomes. Fields count from 0: field 0 is the
// window number and field 1 the window's end time, so the tables below start at 2.
struct Column {
    int field; // in its results file
    const char* name;
    const char* units;
    const char* standardName; // empty: CF has none
    const char* longName;
};

// The zero-crossing results, "<base>_wave.csv" (field 6, the time of the highest wave, apart).
constexpr int kHighestWaveTimeField = 6;
// The array size is also the number of variables defined and of value columns filled in
// exportFile, so a new entry here needs no further code there.
constexpr std::array<Column, 10> kZeroCrossing{{
    {2, "H13", "m", "sea_surface_wave_significant_height",
     "mean height of the highest third of the waves (zero down-crossing)"},
    {3, "T13", "s", "sea_surface_wave_significant_period", "mean period of the highest third of the waves"},
    {4, "H110", "m", "sea_surface_wave_mean_height_of_highest_tenth",
     "mean height of the highest tenth of the waves"},
    {5, "T110", "s", "sea_surface_wave_mean_period_of_highest_tenth",
     "mean period of the highest tenth of the waves"},
    {7, "Hmax", "m", "sea_surface_wave_maximum_height", "height of the highest wave"},
    {8, "THmax", "s", "sea_surface_wave_period_of_highest_wave", "period of the highest wave"},
    {9, "Hmean", "m", "sea_surface_wave_mean_height", "mean wave height"},
    {10, "Tmean", "s", "sea_surface_wave_mean_period", "mean zero down-crossing period"},
    {11, "tide_level", "m", "", "mean water depth over the sensor in the window (tide level)"},
    {12, "wave_energy", "J h-1", "", "wave energy: sum of rho g H^2 / 2 over the waves, scaled to an hour"},
}};

// The spectral results, "<base>_spectral.csv", where the calculation made them.
constexpr std::array<Column, 7> kSpectral{{
    {2, "Hm0", "m", "sea_surface_wave_significant_height", "spectral significant wave height, 4 sqrt(m0)"},
    {3, "Tp", "s", "sea_surface_wave_period_at_variance_spectral_density_maximum", "peak period"},
    {4, "Tm01", "s", "sea_surface_wave_mean_period_from_variance_spectral_density_first_frequency_moment",
     "mean period m0/m1"},
    {5, "Tm02", "s", "sea_surface_wave_mean_period_from_variance_spectral_density_second_frequency_moment",
     "mean period sqrt(m0/m2)"},
    {6, "Te", "s", "sea_surface_wave_mean_period_from_variance_spectral_density_inverse_frequency_moment",
     "energy period m-1/m0"},
    {7, "cut_off_frequency", "Hz", "", "highest frequency of the pressure spectrum used"},
    {8, "spectral_depth", "m", "", "mean water depth the pressure-to-surface transfer used"},
}};

// The spectral file's fields after the numbers: how the cut-off was chosen.
constexpr int kRuleField = 9, kRuleValueField = 10, kTailField = 11;

// One results file's lines as fields; a first line that does not begin with a window number is
// its header and left out. Missing file: empty with *present false.
QList<QStringList> readResults(const QString& path, bool* present) {
    // A file that opens but has no rows gives *present true with an empty list; callers tell this
    // apart from a missing file.
    QFile file(path);
    *present = file.open(QIODevice::ReadOnly);
    QList<QStringList> rows;
    if (!*present) return rows;
    const QStringList lines = decodeText(file.readAll()).split(u'\n');
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a CRLF line on its last field.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty()) continue;
        QStringList fields = line.split(u',');
        bool number = false;
        fields.first().toInt(&number);
        // The test applies to each line, not just the first, so a line whose first field is not an
        // integer is dropped wherever it stands.
        if (number) rows << fields;
    }
    return rows;
}

double numberOf(const QStringList& fields, int field) {
    if (field >= fields.size()) return kFill;
    bool ok = false;
    const double v = fields.at(field).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : kFill;
}

// Logger seconds since 2000 of a results time ("yyyy-mm-dd hh:mm:ss"); none when it is not one.
std::optional<qint64> loggerSecondsOf(const QString& text) {
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid()) return std::nullopt;
    // Keeps the clock digits and reads them as UTC, so that no zone shift enters here; the
    // logger's offset is applied later. "2000-01-02 00:00:00" gives 946771200 - 946684800 = 86400.
    t.setTimeSpec(Qt::UTC);
    return t.toSecsSinceEpoch() - kUnixSecondsAt2000;
}

// One window's rows from the two files. At least one is filled, since a window is created only
// when a row is stored in it. The end time comes from the zero-crossing row if there is one; a row
// without that field gives an empty text, which later becomes fill.
struct Window {
    QStringList wave;     // empty: not in the zero-crossing results
    QStringList spectral; // empty: not in the spectral results
    QString endTime() const { return (wave.isEmpty() ? spectral : wave).value(1); }
};

void defineColumn(NetcdfFile& file, int v, const Column& c) {
    // The attribute has the type of the variable, double, as NetCDF requires, and is put while the
    // file is still being defined.
    file.putDouble(v, "_FillValue", kFill);
    if (*c.standardName) file.putText(v, "standard_name", QString::fromLatin1(c.standardName));
    file.putText(v, "long_name", QString::fromLatin1(c.longName));
    file.putText(v, "units", QString::fromLatin1(c.units));
    // Names the scalar station variable as a coordinate of this one, which is how CF links a value
    // to its station.
    file.putText(v, "coordinates", QStringLiteral("station"));
}

} // namespace

QString WaveNetcdfExport::pathFor(const QString& basePath) {
    return basePath + QStringLiteral("_wave.nc");
}

ExportOutcome WaveNetcdfExport::exportFile(const QString& basePath, const QString& outPath,
                                           const WaveNetcdfOptions& options) {
    ExportOutcome outcome;
    const QString wavePath = basePath + QStringLiteral("_wave.csv");
    bool wavePresent = false, spectralPresent = false;
    const QList<QStringList> waveRows = readResults(wavePath, &wavePresent);
    const QList<QStringList> spectralRows = readResults(spectralFilePath(basePath), &spectralPresent);
    // Only the zero-crossing file is required. This returns before anything is staged, so the
    // target is left as it was.
    if (!wavePresent) {
        outcome.errorText = QStringLiteral("no wave results: %1").arg(wavePath);
        return outcome;
    }
    const QString target = outPath.isEmpty() ? pathFor(basePath) : outPath;
    // Records the reason in the shared outcome and returns a copy of it, so each later error path
    // is a single return.
    auto failure = [&](const QString& why) {
        outcome.errorText = QStringLiteral("cannot write %1: %2").arg(ReplacingFile::shownName(target), why);
        return outcome;
    };

    // The windows of both files by number, in order.
    std::map<int, Window> windows;
    // The map sorts by number and joins the files: zero-crossing windows 1, 2, 3 with spectral
    // windows 2, 4 give 1, 2, 3, 4, where window 4 has fill for its zero-crossing values. If a
    // number occurs twice in one file, the later row wins.
    for (const QStringList& row : waveRows)
        windows[row.first().toInt()].wave = row;
    for (const QStringList& row : spectralRows)
        windows[row.first().toInt()].spectral = row;

    UtcOffset offset;
    // An offset given by the caller comes first, then the one belonging to the data CSV, and last
    // the system zone's at the first window's end. Without a readable end time the zone is taken
    // at logger second 0, the start of 2000.
    if (options.utcOffset) {
        offset = *options.utcOffset;
    } else if (!options.dataCsvPath.isEmpty()) {
        offset = ClockOffsetFile::forCsvFile(options.dataCsvPath);
    } else {
        const std::optional<qint64> first =
            windows.empty() ? std::nullopt : loggerSecondsOf(windows.begin()->second.endTime());
        offset = UtcOffset::ofSystemZoneAt(first.value_or(0));
    }
    const auto utcOf = [&offset](const QString& text) {
        const std::optional<qint64> local = loggerSecondsOf(text);
        // An unreadable time becomes fill rather than an error, so one bad row does not stop the
        // export.
        return local ? double(offset.unixSecondsOf(*local)) : kFill;
    };

    NetcdfTarget staged(target);
    if (!staged.open()) return failure(staged.errorString());
    NetcdfFile file;
    // The calls on file from here on are not checked one by one; ok() is asked after the last
    // value is written.
    file.create(staged.writingPath());
    const int dimension = file.defineDimension("time", windows.size());
    const int time = file.defineVariable("time", NC_DOUBLE, {dimension});
    file.putText(time, "standard_name", QStringLiteral("time"));
    file.putText(time, "long_name", QStringLiteral("end of the analysis window (UTC)"));
    file.putText(time, "units", QString::fromLatin1(kUnixTimeUnits));
    file.putText(time, "calendar", QStringLiteral("standard"));
    file.putText(time, "axis", QStringLiteral("T"));
    const int window = file.defineVariable("window", NC_INT, {dimension});
    file.putText(window, "long_name", QStringLiteral("number of the analysis window"));
    const QString serial = QFileInfo(basePath).dir().dirName(); // H_recoder/<serial number>/
    // Has no dimension: one text for the whole file, the name of the folder that holds the
    // results.
    const int station = file.defineVariable("station", NC_STRING, {});
    file.putText(station, "cf_role", QStringLiteral("timeseries_id"));
    file.putText(station, "long_name", QStringLiteral("logger serial number (the data folder's name)"));
    const int highestTime = file.defineVariable("time_of_highest_wave", NC_DOUBLE, {dimension});
    file.putDouble(highestTime, "_FillValue", kFill);
    file.putText(highestTime, "long_name", QStringLiteral("start of the highest wave (UTC)"));
    file.putText(highestTime, "units", QString::fromLatin1(kUnixTimeUnits));
    file.putText(highestTime, "calendar", QStringLiteral("standard"));

    std::array<int, kZeroCrossing.size()> zeroCrossing{};
    for (size_t c = 0; c < kZeroCrossing.size(); ++c) {
        zeroCrossing[c] = file.defineVariable(kZeroCrossing[c].name, NC_DOUBLE, {dimension});
        defineColumn(file, zeroCrossing[c], kZeroCrossing[c]);
    }
    std::array<int, kSpectral.size()> spectral{};
    // The ids stay -1 without a spectral file, so each use of them must be guarded by
    // spectralPresent. A spectral file without rows still gets its variables, filled with the fill
    // value.
    spectral.fill(-1);
    if (spectralPresent) {
        for (size_t c = 0; c < kSpectral.size(); ++c) {
            spectral[c] = file.defineVariable(kSpectral[c].name, NC_DOUBLE, {dimension});
            defineColumn(file, spectral[c], kSpectral[c]);
        }
    }

    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString program =
        (options.program.isEmpty() ? QStringLiteral("pelago") : options.program) +
        (options.programVersion.isEmpty() ? QString() : QLatin1Char(' ') + options.programVersion);
    const int g = NetcdfFile::kGlobal;
    file.putText(g, "Conventions", QStringLiteral("CF-1.8"));
    file.putText(g, "featureType", QStringLiteral("timeSeries"));
    file.putText(g, "title", QStringLiteral("Wave statistics of logger %1").arg(serial));
    file.putText(g, "wave_analysis",
                 spectralPresent
                     ? QStringLiteral("zero down-crossing statistics and spectral moments per window")
                     : QStringLiteral("zero down-crossing statistics per window"));
    // A parameter that was not given gets no attribute at all, rather than a fill value that could
    // be taken for a setting.
    for (const auto& [name, value] : {std::pair{"water_density_g_cm-3", options.densityGPerCm3},
                                      std::pair{"gravity_m_s-2", options.gravityMPerS2},
                                      std::pair{"pressure_offset_kPa", options.pressureOffsetKPa},
                                      std::pair{"sensor_height_above_sea_bed_m", options.sensorHeightM}})
        if (value) file.putDouble(g, name, *value);
    if (!spectralRows.isEmpty()) {
        const QStringList& first = spectralRows.first();
        // The three fields are read from the first spectral row alone and stand for the whole
        // file. The last index is 11, so a row needs at least 12 fields.
        if (first.size() > kTailField) {
            file.putText(g, "spectral_cut_off_rule", first.at(kRuleField).trimmed());
            file.putDouble(g, "spectral_cut_off_rule_value", numberOf(first, kRuleValueField));
            file.putText(g, "spectral_tail", first.at(kTailField).trimmed());
        }
    }
    file.putText(g, "logger_clock_utc_offset", offset.text());
    file.putText(g, "logger_clock",
                 QStringLiteral("local wall time at UTC%1; times hold UTC").arg(offset.text()));
    if (!options.dataCsvPath.isEmpty())
        file.putText(g, "source_file", QFileInfo(options.dataCsvPath).fileName());
    file.putText(g, "program", program);
    file.putText(g, "date_created", created);
    file.putText(
        g, "history",
        QStringLiteral("%1 %2").arg(created, options.commandLine.isEmpty() ? program : options.commandLine));
    // Taken from the lowest and highest window numbers, not by comparing times, so it relies on
    // numbers that rise with time. Both are window end times, like the time variable.
    if (!windows.empty()) {
        const double start = utcOf(windows.begin()->second.endTime());
        const double end = utcOf(windows.rbegin()->second.endTime());
        if (start != kFill) file.putText(g, "time_coverage_start", utcText(qint64(start)));
        if (end != kFill) file.putText(g, "time_coverage_end", utcText(qint64(end)));
    }
    // Variables and attributes belong above this call, values below it.
    file.endDefinitions();
    file.putString(station, serial);

    const size_t n = windows.size();
    std::vector<double> times, highest;
    std::vector<int> numbers;
    std::vector<std::vector<double>> zc(kZeroCrossing.size()), sp(kSpectral.size());
    // Each pass adds one entry to every vector, fill where a row is missing, so the count n holds
    // for all the writes below.
    for (const auto& [number, w] : windows) {
        numbers.push_back(number);
        times.push_back(utcOf(w.endTime()));
        highest.push_back(w.wave.isEmpty() ? kFill : utcOf(w.wave.value(kHighestWaveTimeField)));
        for (size_t c = 0; c < kZeroCrossing.size(); ++c)
            zc[c].push_back(w.wave.isEmpty() ? kFill : numberOf(w.wave, kZeroCrossing[c].field));
        for (size_t c = 0; c < kSpectral.size(); ++c)
            sp[c].push_back(w.spectral.isEmpty() ? kFill : numberOf(w.spectral, kSpectral[c].field));
    }
    file.putValues(time, 0, n, times.data());
    file.putValues(window, 0, n, numbers.data());
    file.putValues(highestTime, 0, n, highest.data());
    for (size_t c = 0; c < kZeroCrossing.size(); ++c)
        file.putValues(zeroCrossing[c], 0, n, zc[c].data());
    if (spectralPresent)
        for (size_t c = 0; c < kSpectral.size(); ++c)
            file.putValues(spectral[c], 0, n, sp[c].data());

    const bool written = file.ok();
    // The message is taken before close(), which can fail with an error of its own; the first
    // failure is the one reported. The file is closed even after a failed write, so that cancel()
    // finds it released.
    const QString why = file.errorString();
    const bool closed = file.close();
    if (!written || !closed) {
        staged.cancel();
        return failure(written ? file.errorString() : why);
    }
    if (!staged.commit()) return failure(staged.errorString());
    outcome.ok = true;
    // Despite the field's name this is the NetCDF file, at the target as the staging resolved it;
    // recordCount is the number of windows.
    outcome.csvPath = staged.resolvedTarget();
    outcome.recordCount = qint64(n);
    return outcome;
}

} // namespace pelago
