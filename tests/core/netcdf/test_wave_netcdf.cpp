// The CF-NetCDF export of wave results: hand-made zero-crossing and spectral result files read back
// with ncdump, values, fill values for windows one file lacks, UTC times and the CF attributes.
#include "netcdf/wave_netcdf_export.h"
#include "view/clock_offset_file.h"
#include "wave/wave_calculation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;

namespace {

// Runs the ncdump tool found on the search path, so the tests check the file as an independent
// reader sees it. Failure comes back as a text starting with "<failed:" that carries the tool's
// error output. No expected value matches that text, so the calling test fails.
QString ncdump(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ncdump"), arguments);
    // waitForFinished() is false both when the tool cannot be started and when it runs past 60
    // seconds. The exit code is looked at only after a finished run.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "name = v, v, v ;" of the data part, as ncdump prints a variable of one dimension.
QString dataOf(const QString& dump, const QString& name) {
    // Cutting at "data:" skips the header, where the same names stand in declarations and
    // attributes.
    const QString data = dump.mid(dump.indexOf(QStringLiteral("\ndata:")));
    // The line break and blank before the name and the " = " after it force a whole-name match.
    // Asking for "time" therefore does not find "time_of_highest_wave".
    const qsizetype at = data.indexOf(QStringLiteral("\n ") + name + QStringLiteral(" = "));
    if (at < 0) return {};
    // The text runs from the name up to and including the first semicolon. simplified() then joins
    // values that ncdump wrapped over several lines. A string value with a semicolon in it would
    // be cut short here.
    const qsizetype end = data.indexOf(u';', at);
    return data.mid(at + 1, end - at).simplified();
}

// True only if the file opened and took every byte; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Three windows of zero-crossing results, as the calculation writes them.
QByteArray waveCsv() {
    // The header comes from the calculation itself, while the rows are fixed text and depend on
    // its column order. In the first row the third field, 0.512, is read back as H13, the ninth,
    // 7.125, as THmax, the tenth, 0.33, as Hmean and the last, 1234.5, as wave_energy.
    return WaveCalculation::kWaveHeader +
           "\r\n"
           "1,2024-05-01 08:08:31,0.512,6.25,0.75,6.5,2024-05-01 "
           "08:03:10,0.98,7.125,0.33,5.5,10.25,1234.5\r\n"
           "2,2024-05-01 08:38:31,0.625,6.5,0.875,6.75,2024-05-01 08:31:00,1.25,7.5,0.4,5.75,10.5,1500\r\n"
           "3,2024-05-01 09:08:31,0.5,6,0.7,6.25,2024-05-01 09:00:01,0.9,7,0.3,5.25,10.75,1100.25\r\n";
}

// Spectral results of windows 2 to 4: window 4 has no zero-crossing line.
QByteArray spectralCsv() {
    // Windows 2 and 3 have the same numbers and end times as in waveCsv(), so the two files
    // overlap without either covering the other. The cut-off rule and tail are equal in all rows
    // and are expected back as attributes of the whole file.
    return "window,end time,Hm0 (m),Tp (s),Tm01 (s),Tm02 (s),Te (s),cut-off (Hz),depth (m),cut-off rule,rule "
           "value,tail\r\n"
           "2,2024-05-01 08:38:31,0.65,8.5,6.25,5.75,7.25,0.35,11.35,attenuation,0.1,none\r\n"
           "3,2024-05-01 09:08:31,0.52,8,6,5.5,7,0.36,11.6,attenuation,0.1,none\r\n"
           "4,2024-05-01 09:38:31,0.45,7.5,5.5,5.25,6.5,0.37,11.75,attenuation,0.1,none\r\n";
}

} // namespace

// Qt Test runs init() before each test slot, so every test starts with a new directory holding
// only the zero-crossing file. Tests that need spectral results add that file themselves.
class WaveNetcdfTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void export_withSpectral_windowsOfBothFiles();
    void export_attributes_carryStandardNames();
    void export_withoutSpectral_zeroCrossingOnly();
    void export_storedOffsetOfTheDataFile();
    void export_withoutResults_failsWithoutOutput();

  private:
    // Held by pointer so that init() can replace it; replacing it deletes the previous test's
    // directory and its files.
    std::unique_ptr<QTemporaryDir> root_;
    // Path of the record without any suffix. "_wave.csv", "_wave.nc" and ".CSV" are appended to
    // it.
    QString base_;
};

void WaveNetcdfTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    // The directory name matters: the export is expected to report it as the station.
    QVERIFY(QDir(root_->path()).mkpath(QStringLiteral("PB0042")));
    base_ = root_->filePath(QStringLiteral("PB0042/rec"));
    QVERIFY(writeFile(base_ + QStringLiteral("_wave.csv"), waveCsv()));
}

void WaveNetcdfTest::export_withSpectral_windowsOfBothFiles() {
    QVERIFY(writeFile(WaveNetcdfExport::spectralFilePath(base_), spectralCsv()));
    WaveNetcdfOptions options;
    // The offset is in seconds, here 28800 ahead of UTC, and is subtracted from the logger's clock
    // times.
    options.utcOffset = UtcOffset{8 * 3600};
    // With an empty output path the result is expected beside the input, as base_ plus "_wave.nc".
    const ExportOutcome nc = WaveNetcdfExport::exportFile(base_, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    QCOMPARE(nc.csvPath, base_ + QStringLiteral("_wave.nc"));
    // Three lines in each file with two windows in common give 3 + 3 - 2 = 4 records.
    QCOMPARE(nc.recordCount, 4);
    // Nine digits for floats and fifteen for doubles. A float 0.512 would print as 0.512000024, so
    // the comparisons below also need the values to be stored as doubles.
    const QString dump = ncdump({QStringLiteral("-p"), QStringLiteral("9,15"), nc.csvPath});
    // 2024-05-01 08:08:31 at UTC+8 is 00:08:31 UTC, 1714522111.
    QCOMPARE(dataOf(dump, "time"), QStringLiteral("time = 1714522111, 1714523911, 1714525711, 1714527511 ;"));
    QCOMPARE(dataOf(dump, "window"), QStringLiteral("window = 1, 2, 3, 4 ;"));
    // ncdump prints "_" for a fill value. Window 4 has no zero-crossing line, so its last entry is
    // filled; the spectral variables below are filled for window 1 instead.
    QCOMPARE(dataOf(dump, "time_of_highest_wave"),
             QStringLiteral("time_of_highest_wave = 1714521790, 1714523460, 1714525201, _ ;"));
    QCOMPARE(dataOf(dump, "H13"), QStringLiteral("H13 = 0.512, 0.625, 0.5, _ ;"));
    QCOMPARE(dataOf(dump, "THmax"), QStringLiteral("THmax = 7.125, 7.5, 7, _ ;"));
    QCOMPARE(dataOf(dump, "wave_energy"), QStringLiteral("wave_energy = 1234.5, 1500, 1100.25, _ ;"));
    QCOMPARE(dataOf(dump, "Hm0"), QStringLiteral("Hm0 = _, 0.65, 0.52, 0.45 ;"));
    QCOMPARE(dataOf(dump, "Te"), QStringLiteral("Te = _, 7.25, 7, 6.5 ;"));
    QCOMPARE(dataOf(dump, "spectral_depth"), QStringLiteral("spectral_depth = _, 11.35, 11.6, 11.75 ;"));
    QCOMPARE(dataOf(dump, "station"), QStringLiteral("station = \"PB0042\" ;"));
}

void WaveNetcdfTest::export_attributes_carryStandardNames() {
    QVERIFY(writeFile(WaveNetcdfExport::spectralFilePath(base_), spectralCsv()));
    WaveNetcdfOptions options;
    // West of UTC the times move forward: 08:08:31 becomes 11:08:31Z. The coverage end, 12:38:31Z,
    // comes from 09:38:31 of window 4, which only the spectral file has, so the range must span
    // both files.
    options.utcOffset = UtcOffset{-3 * 3600};
    options.program = QStringLiteral("pelago-cli");
    // This test does not create the data file. Its name without the directory is what source_file
    // must show.
    options.dataCsvPath = base_ + QStringLiteral(".CSV");
    options.densityGPerCm3 = 1.025;
    options.sensorHeightM = 0.85;
    const QString out = root_->filePath(QStringLiteral("out.nc"));
    const ExportOutcome nc = WaveNetcdfExport::exportFile(base_, out, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    // Only the header is dumped, since attributes are all this test looks at.
    const QString dump = ncdump({QStringLiteral("-h"), out});
    const QStringList expected{
        ":Conventions = \"CF-1.8\" ;",
        ":featureType = \"timeSeries\" ;",
        ":logger_clock_utc_offset = \"-03:00\" ;",
        ":source_file = \"rec.CSV\" ;",
        ":water_density_g_cm-3 = 1.025 ;",
        ":sensor_height_above_sea_bed_m = 0.85 ;",
        ":spectral_cut_off_rule = \"attenuation\" ;",
        ":spectral_tail = \"none\" ;",
        ":time_coverage_start = \"2024-05-01T11:08:31Z\" ;",
        ":time_coverage_end = \"2024-05-01T12:38:31Z\" ;",
        "time:units = \"seconds since 1970-01-01 00:00:00\" ;",
        "station:cf_role = \"timeseries_id\" ;",
        "H13:standard_name = \"sea_surface_wave_significant_height\" ;",
        "H13:units = \"m\" ;",
        "T13:standard_name = \"sea_surface_wave_significant_period\" ;",
        "H110:standard_name = \"sea_surface_wave_mean_height_of_highest_tenth\" ;",
        "T110:standard_name = \"sea_surface_wave_mean_period_of_highest_tenth\" ;",
        "Hmax:standard_name = \"sea_surface_wave_maximum_height\" ;",
        "THmax:standard_name = \"sea_surface_wave_period_of_highest_wave\" ;",
        "Hmean:standard_name = \"sea_surface_wave_mean_height\" ;",
        "Tmean:standard_name = \"sea_surface_wave_mean_period\" ;",
        "Tmean:units = \"s\" ;",
        "wave_energy:units = \"J h-1\" ;",
        "Hm0:standard_name = \"sea_surface_wave_significant_height\" ;",
        "Tp:standard_name = \"sea_surface_wave_period_at_variance_spectral_density_maximum\" ;",
        "Tm01:standard_name = "
        "\"sea_surface_wave_mean_period_from_variance_spectral_density_first_frequency_moment\" ;",
        "Tm02:standard_name = "
        "\"sea_surface_wave_mean_period_from_variance_spectral_density_second_frequency_moment\" ;",
        "Te:standard_name = "
        "\"sea_surface_wave_mean_period_from_variance_spectral_density_inverse_frequency_moment\" ;",
        "cut_off_frequency:units = \"Hz\" ;",
        "Hm0:_FillValue = 9.96920996838687e+36 ;",
    };
    // Each entry is searched as a substring, so order and further attributes do not matter. A miss
    // prints the whole header with the line sought.
    for (const QString& line : expected)
        QVERIFY2(dump.contains(line), qPrintable(line + QStringLiteral(" missing in\n") + dump));
    // The trailing wildcard also catches names that merely begin with out.nc, so a leftover
    // working file of that kind would fail the test.
    QCOMPARE(QDir(root_->path()).entryList({QStringLiteral("out.nc*")}, QDir::Files), QStringList{"out.nc"});
}

void WaveNetcdfTest::export_withoutSpectral_zeroCrossingOnly() {
    WaveNetcdfOptions options;
    // Zero is set explicitly, so the clock times are taken as UTC: 08:08:31 gives 1714550911,
    // which is 28800 more than in the UTC+8 test.
    options.utcOffset = UtcOffset{0};
    const ExportOutcome nc = WaveNetcdfExport::exportFile(base_, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    QCOMPARE(nc.recordCount, 3);
    const QString dump = ncdump({nc.csvPath});
    QCOMPARE(dataOf(dump, "time"), QStringLiteral("time = 1714550911, 1714552711, 1714554511 ;"));
    QCOMPARE(dataOf(dump, "Hmean"), QStringLiteral("Hmean = 0.33, 0.4, 0.3 ;"));
    // Without spectral input its variables must be absent altogether, not present and full of fill
    // values.
    QVERIFY(!dump.contains(QStringLiteral("Hm0")));
    QVERIFY(!dump.contains(QStringLiteral("spectral")));
}

void WaveNetcdfTest::export_storedOffsetOfTheDataFile() {
    const QString csv = base_ + QStringLiteral(".CSV");
    // The offset is stored for the data file and left unset in the options, so the export has to
    // find it through dataCsvPath.
    QVERIFY(ClockOffsetFile::write(csv, UtcOffset{5 * 3600 + 1800}));
    WaveNetcdfOptions options;
    options.dataCsvPath = csv;
    const ExportOutcome nc = WaveNetcdfExport::exportFile(base_, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    const QString dump = ncdump({nc.csvPath});
    QVERIFY(dump.contains(QStringLiteral(":logger_clock_utc_offset = \"+05:30\" ;")));
    // 5 h 30 min is 19800 s, and 1714550911 - 19800 = 1714531111. The comma in the expected text
    // makes the match cover the whole first value.
    QVERIFY2(dataOf(dump, "time").startsWith(QStringLiteral("time = 1714531111,")), qPrintable(dump));
}

void WaveNetcdfTest::export_withoutResults_failsWithoutOutput() {
    // init() has already written this file, so it must go first. The spectral file alone is not
    // enough for an export.
    QVERIFY(QFile::remove(base_ + QStringLiteral("_wave.csv")));
    QVERIFY(writeFile(WaveNetcdfExport::spectralFilePath(base_), spectralCsv()));
    const ExportOutcome nc = WaveNetcdfExport::exportFile(base_, {}, {});
    QVERIFY(!nc.ok);
    QVERIFY(nc.errorText.contains(QStringLiteral("no wave results")));
    // A failed export must not leave a file at the default output path.
    QVERIFY(!QFileInfo::exists(WaveNetcdfExport::pathFor(base_)));
}

// Runs the tests on a core application, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(WaveNetcdfTest)
#include "test_wave_netcdf.moc"
