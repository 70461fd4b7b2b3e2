// The CF-NetCDF export of records: files of the virtual logger exported to NetCDF and to the data
// CSV, read back with ncdump (netcdf-bin) and with Python's xarray, values compared record by
// record; the CF attributes, the clock's UTC offset and the source checksum.
#include "ncdump_reader.h"
#include "raw_fixture.h"

#include "common/utc_offset.h"
#include "flash_memory.h"
#include "lang/language_table.h"
#include "memory_builder.h"
#include "netcdf/record_netcdf_export.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/export_job.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pelago;
using namespace pelago::test;

namespace {

// Builds raw logger files from simulated flash memory or hand-made pages, exports them to NetCDF,
// and compares what ncdump or xarray reads back with the data CSV of the same file or with known
// numbers. makeRaw supplies most raw files, and the CSV export serves as the reference for values
// and times. Since the CSV holds wall times and rounded decimals, unixSecondsOfCsvTime and
// sameValue bring both sides to a common form. init must run first in each test: it gives the
// fresh folder, default settings and the language table that the CSV export takes. The last test
// checks the parsing of UTC offsets by itself.
QStringList csvLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Whether a NetCDF value is what the CSV field shows: both empty, or equal to the CSV's decimals.
bool sameValue(const QString& netcdf, const QString& csv) {
    // ncdump prints a missing value as an underscore. A value missing on one side only is a
    // mismatch.
    if (csv.isEmpty() || netcdf == QLatin1String("_")) return csv.isEmpty() && netcdf == QLatin1String("_");
    const qsizetype point = csv.indexOf('.');
    const int decimals = point < 0 ? 0 : int(csv.size() - point - 1);
    // Half a unit of the last decimal shown: "201.5" has one decimal, so 0.05 is allowed. The tiny
    // factor keeps an exact half from failing through floating-point rounding.
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
    return std::fabs(netcdf.toDouble() - csv.toDouble()) <= tolerance;
}

// UTC seconds of a CSV time, a wall time of a clock at `offsetSeconds` from UTC.
qint64 unixSecondsOfCsvTime(const QString& text, int offsetSeconds) {
    // Reading the wall time as UTC keeps the computer's own zone and its clock changes out of the
    // sum. Example: 08:00:00 at +08:00 (28800 s) becomes 00:00:00 UTC of the same day.
    const QDateTime wall(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                         QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    return wall.toSecsSinceEpoch() - offsetSeconds;
}

// A barometric series around the records of a data CSV: a reading every half hour from an hour
// before the first record to an hour after the last, swinging by ±2.5 kPa about 100 kPa, so that
// the depths differ from the constant's by up to 25 cm.
QByteArray seriesAround(const QStringList& csvLines) {
    // 2.5 kPa over a density of 1.025 and a gravity of 9.8 is 2.5 / 10.045 = 0.249 m, hence the 25
    // cm.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    auto timeOf = [&](const QString& line) {
        QDateTime t = QDateTime::fromString(line.split(',').value(1), format);
        // In UTC the half-hour steps below stay even in wall time, with no hour skipped or
        // repeated.
        t.setTimeSpec(Qt::UTC);
        return t;
    };
    const QDateTime first = timeOf(csvLines.at(1)), last = timeOf(csvLines.last());
    QByteArray text = "time,kPa\n";
    int k = 0;
    // The last reading falls more than half an hour after the last record, so the records lie
    // inside the series at both ends.
    for (QDateTime t = first.addSecs(-3600); t <= last.addSecs(3600); t = t.addSecs(1800), ++k)
        text += t.toString(format).toLatin1() + ',' +
                QByteArray::number(100.0 + 2.5 * std::sin(0.7 * k), 'f', 3) + '\n';
    return text;
}

} // namespace

// A file of more records than a NetCDF chunk holds (RecordNetcdfExport::kChunkRecords): continuous
// waves at 2 Hz (two records a stamp), or with conductivity a tide record every second.
constexpr int kLongFile = -1;

// Slots ending in _data supply the rows for the slot of the same name; QtTest runs that slot once
// per row.
class RecordNetcdfTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void export_simulatedFile_valuesEqualCsv_data();
    void export_simulatedFile_valuesEqualCsv();
    void export_attributes_followConventions();
    void export_xarray_readsUtcTimesAndUnits();
    void export_withoutOffset_takesSystemZoneAtStart();
    void export_missingRawFile_failsWithoutOutput();
    void export_recordsAcrossPages_keepTheirLaterValues();
    void utcOffset_parse_data();
    void utcOffset_parse();

  private:
    // fileIndex: one of the standard set, or kLongFile.
    QString makeRaw(bool conductivity, int fileIndex, quint32 pageMask = 0x7FFF);

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<AppFolder> folder_;
    AppSettings settings_;
    LanguageTable language_;
};

void RecordNetcdfTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    folder_ = std::make_unique<AppFolder>(root_->path());
    // The series test stores a path in barometricSeriesPath; without this reset, later rows would
    // go on with a file from a deleted folder.
    settings_ = AppSettings{};
    language_.clear();
    // A failure here makes QtTest skip the test body, so no export runs with an empty table.
    QVERIFY(language_.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
}

// Builds one recorded file in simulated memory, copies its pages out in order and writes them
// behind a header. Returns an empty path when writing fails.
QString RecordNetcdfTest::makeRaw(bool conductivity, int fileIndex, quint32 pageMask) {
    sim::FlashMemory memory(pageMask, pageMask);
    sim::MemoryBuilder builder(memory);
    sim::BuiltFile file;
    if (fileIndex == kLongFile) {
        sim::RecordedFilePlan plan;
        plan.kind = conductivity ? sim::RecordedFilePlan::Kind::Tide : sim::RecordedFilePlan::Kind::Waves;
        plan.startTime = 770000000;
        // Both lengths pass the 65536 records of a chunk but stay below two full ones: 70000 tide
        // records at one a second, or 40000 s of waves at 2 Hz = 80000 records. The second chunk
        // is therefore a short one.
        plan.durationSeconds = conductivity ? 70000 : 40000;
        plan.intervalSeconds = 1;
        plan.burstSeconds = 0;
        plan.withConductivity = conductivity;
        file = builder.append(plan);
    } else {
        // fileIndex must lie within the standard set; kLongFile has already been handled above.
        file = builder.build({sim::MemoryLayout::Standard, false, conductivity}).at(fileIndex);
    }
    QByteArray data;
    // The following page is asked of the memory rather than taken as p + 1, and pageCount ends the
    // loop, not a page number.
    for (int p = file.firstPage, k = 0; k < file.pageCount; ++k, p = memory.nextPage(p))
        data.append(memory.page(p));
    // The header takes the size of the data, so it can be made only after the pages are gathered.
    HeaderBlock header = headerFor(pageMask, data.size());
    // The attributes test looks for these texts again. The work mode index of 2 appears there as
    // task_work_mode 3, counted from one.
    header.hardwareVersion = "PB-200";
    header.firmwareVersion = "3.2.0.1";
    header.taskName = "harbour";
    header.workModeIndex = 2;
    const QString raw =
        root_->path() + QStringLiteral("/bakhyr/PB0042/2024-05-01 080000_ID7_20240601_tide.hyr");
    return writeRaw(raw, header, data) ? raw : QString();
}

void RecordNetcdfTest::export_simulatedFile_valuesEqualCsv_data() {
    QTest::addColumn<bool>("conductivity");
    QTest::addColumn<int>("fileIndex");
    QTest::addColumn<quint32>("pageMask");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("withSeries"); // the atmosphere from a series file (seriesAround)
    const QStringList plain{"pressure", "temperature", "depth"};
    // The first three names are channels of the logger and the other four... are derived
    // quantities, except temperature, which is a channel too; the test finds the two kinds of CSV
    // column in different ways.
    const QStringList seawater{"pressure", "conductivity", "temperature",    "depth",
                               "salinity", "sound_speed",  "conductivity_25"};
    QTest::newRow("temperature file, east of UTC")
        << false << 0 << 0x7FFFu << "+08:00" << QStringList{"temperature"} << false;
    // A western offset with a half hour shows up both a wrong sign and lost minutes.
    QTest::newRow("tide with conductivity, west of UTC")
        << true << 1 << 0x7FFFu << "-03:30" << seawater << false;
    QTest::newRow("waves, small memory, UTC") << false << 2 << 0x0FFFu << "+00:00" << plain << false;
    // Records, stamp groups and the last short chunk across chunk boundaries.
    QTest::newRow("continuous waves over two chunks")
        << false << kLongFile << 0x7FFFu << "+01:00" << plain << false;
    QTest::newRow("seawater every second over two chunks")
        << true << kLongFile << 0x7FFFu << "-05:00" << seawater << false;
    // The atmosphere looked up per record, also for records joined across chunks.
    QTest::newRow("tide with conductivity, barometric series")
        << true << 1 << 0x7FFFu << "+08:00" << seawater << true;
    QTest::newRow("seawater over two chunks, barometric series")
        << true << kLongFile << 0x7FFFu << "+00:00" << seawater << true;
    QTest::newRow("waves over two chunks, barometric series")
        << false << kLongFile << 0x7FFFu << "+02:00" << plain << true;
}

void RecordNetcdfTest::export_simulatedFile_valuesEqualCsv() {
    QFETCH(bool, conductivity);
    QFETCH(int, fileIndex);
    QFETCH(quint32, pageMask);
    QFETCH(QString, offset);
    QFETCH(QStringList, variables);
    QFETCH(bool, withSeries);
    const QString raw = makeRaw(conductivity, fileIndex, pageMask);
    QVERIFY(!raw.isEmpty());
    // This CSV is the reference. Its titles come from the language table, while the NetCDF export
    // takes no table.
    ExportOutcome csv = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY2(csv.ok, qPrintable(csv.errorText));
    if (withSeries) {
        // The constant-pressure CSV comes first for two reasons: its times say what span the
        // series must cover, and its depths are what the new ones are compared with.
        const QStringList constantLines = csvLines(csv.csvPath);
        const QString baro = root_->filePath(QStringLiteral("baro.csv"));
        QFile file(baro);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(seriesAround(constantLines)) > 0);
        file.close();
        settings_.barometricSeriesPath = baro;
        csv = ExportJob::exportFile(*folder_, settings_, language_, raw);
        // The settings have changed since the first export, so the CSV must be written again; a
        // reused one would still hold the old depths.
        QVERIFY2(csv.ok && !csv.reused, qPrintable(csv.errorText));
        // The series moves the depths away from the constant's: the comparison below can tell.
        const QStringList seriesLines = csvLines(csv.csvPath);
        QCOMPARE(seriesLines.size(), constantLines.size());
        // Counts records whose depth in field 6 moved by more than 1 cm, which takes about 0.1
        // kPa. More than half must move, since the sine passes near zero at times and leaves some
        // depths almost as they were.
        int moved = 0;
        for (int r = 1; r < seriesLines.size(); ++r)
            moved += std::fabs(seriesLines.at(r).split(',').value(6).toDouble() -
                               constantLines.at(r).split(',').value(6).toDouble()) > 0.01;
        QVERIFY(moved > (seriesLines.size() - 1) / 2);
    }
    NetcdfExportOptions options;
    options.utcOffset = UtcOffset::parse(offset);
    QVERIFY(options.utcOffset);
    // The empty output path selects the default one, which pathFor must name as well. The outcome
    // carries the NetCDF path in its csvPath field.
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, settings_, raw, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    QCOMPARE(nc.csvPath, RecordNetcdfExport::pathFor(*folder_, raw));
    QVERIFY(nc.csvPath.endsWith(QLatin1String("_tide.nc")));
    // Guards the test itself: if the chunk size grew past the long files, the rows over two chunks
    // would no longer cross a boundary.
    if (fileIndex == kLongFile) QVERIFY(nc.recordCount > qint64(RecordNetcdfExport::kChunkRecords));

    const QStringList lines = csvLines(csv.csvPath);
    const QStringList header = lines.first().split(',');
    QHash<QString, QStringList> values = ncdumpValues(nc.csvPath, QStringList{"time"} + variables);
    const QStringList times = values.value(QStringLiteral("time"));
    // The header line is not a record, hence one less.
    QCOMPARE(times.size(), lines.size() - 1);
    QCOMPARE(nc.recordCount, qint64(lines.size() - 1));
    // The CSV column of each variable: channels by their titles, the derived quantities from field 7 on.
    const QHash<QString, int> derivedField{
        {"depth", 6}, {"salinity", 7}, {"sound_speed", 8}, {"conductivity_25", 9}};
    // Channel columns are found by the unit that ends their title, so neither their position nor
    // the translated name before the unit matters.
    const QHash<QString, QString> unitOf{
        {"pressure", "(kPa)"}, {"temperature", "(C)"}, {"conductivity", "(ms/cm)"}};
    QHash<QString, int> fieldOf = derivedField;
    for (const QString& name : variables) {
        if (unitOf.contains(name)) {
            const auto it = std::find_if(header.begin(), header.end(),
                                         [&](const QString& h) { return h.endsWith(unitOf.value(name)); });
            QVERIFY2(it != header.end(), qPrintable(name));
            fieldOf[name] = int(it - header.begin());
        }
        QCOMPARE(values.value(name).size(), times.size());
    }
    const int offsetSeconds = options.utcOffset->seconds;
    // Below any time in these files, so the first record passes the check for rising times.
    double previousTime = -1;
    for (int r = 1; r < lines.size(); ++r) {
        const QStringList fields = lines.at(r).split(',');
        const double t = times.at(r - 1).toDouble();
        QVERIFY2(t > previousTime, qPrintable(QStringLiteral("time not increasing at record %1").arg(r)));
        previousTime = t;
        // The CSV shows whole seconds, so waves at 2 Hz repeat a time there, while the NetCDF
        // times must still rise within the second. Rounding down gives the second that both share.
        QCOMPARE(qint64(std::floor(t)), unixSecondsOfCsvTime(fields.at(1), offsetSeconds));
        for (const QString& name : variables) {
            const int field = fieldOf.value(name);
            // A line that ends before this field counts as an empty value, and the NetCDF side
            // must then show a missing one.
            const QString csvText = field < fields.size() ? fields.at(field) : QString();
            const QString ncText = values.value(name).at(r - 1);
            QVERIFY2(
                sameValue(ncText, csvText),
                qPrintable(
                    QStringLiteral("record %1 %2: NetCDF %3, CSV \"%4\"").arg(r).arg(name, ncText, csvText)));
        }
    }
}

// Compares the header text that ncdump prints, so a change of an attribute's name, type or number
// format shows up here as well as a change of its value.
void RecordNetcdfTest::export_attributes_followConventions() {
    const QString raw = makeRaw(true, 1);
    QVERIFY(!raw.isEmpty());
    NetcdfExportOptions options;
    options.utcOffset = UtcOffset{8 * 3600};
    options.program = QStringLiteral("pelago-cli");
    options.programVersion = QStringLiteral("V3.4");
    options.commandLine = QStringLiteral("pelago-cli export tide.hyr --format netcdf");
    const QString out = root_->path() + QStringLiteral("/out.nc");
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, settings_, raw, out, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    // The h option leaves out the data; s adds the special attributes that begin with an
    // underscore, such as _ChunkSizes and _DeflateLevel.
    const QString dump = runProgram(QStringLiteral("ncdump"), {QStringLiteral("-hs"), out});

    QFile rawFile(raw);
    QVERIFY(rawFile.open(QIODevice::ReadOnly));
    // Taken from the bytes on disk, header included, since the attribute has to identify the whole
    // raw file.
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(rawFile.readAll(), QCryptographicHash::Sha256).toHex());
    // Each entry must match ncdump's notation exactly: a floating-point -100 is printed as "-100."
    // while the integer work mode has no point. Density, gravity and pressure offset are those of
    // default settings.
    const QStringList expected{
        ":Conventions = \"CF-1.8\" ;",
        ":featureType = \"timeSeries\" ;",
        ":_Format = \"netCDF-4\" ;",
        ":logger_model = \"PB-200\" ;",
        ":logger_serial_number = \"PB0042\" ;",
        ":logger_firmware = \"3.2.0.1\" ;",
        ":task_name = \"harbour\" ;",
        ":task_work_mode = 3 ;",
        ":water_density_g_cm-3 = 1.025 ;",
        ":gravity_m_s-2 = 9.8 ;",
        ":pressure_offset_kPa = -100. ;",
        ":barometric_source = \"constant 100 kPa\" ;",
        ":logger_clock_utc_offset = \"+08:00\" ;",
        ":source_file = \"2024-05-01 080000_ID7_20240601_tide.hyr\" ;",
        ":source_file_sha256 = \"" + sha + "\" ;",
        ":program = \"pelago-cli V3.4\" ;",
        "time:units = \"seconds since 1970-01-01 00:00:00\" ;",
        "time:standard_name = \"time\" ;",
        "time:_DeflateLevel = 1 ;",
        "time:_Shuffle = \"true\" ;",
        "time:_ChunkSizes = 65536 ;",
        "station:cf_role = \"timeseries_id\" ;",
        "pressure:standard_name = \"sea_water_pressure\" ;",
        "pressure:units = \"kPa\" ;",
        "pressure:_FillValue = 9.96920996838687e+36 ;",
        "pressure:_DeflateLevel = 1 ;",
        "temperature:standard_name = \"sea_water_temperature\" ;",
        "temperature:units = \"degree_Celsius\" ;",
        "conductivity:standard_name = \"sea_water_electrical_conductivity\" ;",
        "conductivity:units = \"mS cm-1\" ;",
        "depth:standard_name = \"depth\" ;",
        "depth:units = \"m\" ;",
        "salinity:standard_name = \"sea_water_practical_salinity\" ;",
        "salinity:units = \"1\" ;",
        "sound_speed:standard_name = \"speed_of_sound_in_sea_water\" ;",
        "sound_speed:units = \"m s-1\" ;",
        "conductivity_25:units = \"mS cm-1\" ;",
        "conductivity_25:long_name = \"electrical conductivity at 25 degrees Celsius\" ;",
    };
    for (const QString& line : expected)
        QVERIFY2(dump.contains(line), qPrintable(line + QStringLiteral(" missing in\n") + dump));
    // Just the presence of these is checked; history is then matched by a pattern because it
    // begins with the time of the export.
    for (const char* name :
         {"date_created", "history", "time_coverage_start", "time_coverage_end", "long_name"})
        QVERIFY2(dump.contains(QStringLiteral(":%1 = \"").arg(QLatin1String(name))), name);
    QVERIFY(dump.contains(
        QRegularExpression(QStringLiteral(":history = \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ "
                                          "pelago-cli export tide.hyr --format netcdf\" ;"))));
    // A finished export must leave no temporary file; the listing below also catches leftovers
    // with another ending after out.nc.
    QVERIFY(!QFileInfo::exists(out + QStringLiteral(".tmp")));
    QCOMPARE(QDir(root_->path()).entryList({QStringLiteral("out.nc*")}, QDir::Files), QStringList{"out.nc"});
}

// Checks that a reader which decodes CF times by itself arrives at the same UTC times, values and
// units as the CSV.
void RecordNetcdfTest::export_xarray_readsUtcTimesAndUnits() {
    const QString raw = makeRaw(true, 1);
    QVERIFY(!raw.isEmpty());
    const ExportOutcome csv = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(csv.ok);
    NetcdfExportOptions options;
    options.utcOffset = UtcOffset{8 * 3600};
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, settings_, raw, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    // The first and last records as xarray decodes them: time in UTC, values, units.
    const QString script =
        QStringLiteral("import sys, xarray as xr\n"
                       "d = xr.open_dataset(sys.argv[1])\n"
                       "for i in (0, -1):\n"
                       "    print(str(d.time.values[i])[:19], '%.5f' % float(d.pressure.values[i]), '%.5f' % "
                       "float(d.temperature.values[i]),\n"
                       "          '%.4f' % float(d.salinity.values[i]))\n"
                       "print(d.pressure.attrs['units'], d.temperature.attrs['units'], "
                       "d.attrs['featureType'], d.sizes['time'])\n");
    // Needs python3 at this path with xarray installed. Trimming removes the last line end, which
    // would otherwise give a fourth, empty line.
    const QStringList out =
        runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, nc.csvPath})
            .trimmed()
            .split('\n');
    QCOMPARE(out.size(), 3);
    const QStringList lines = csvLines(csv.csvPath);
    const QStringList header = lines.first().split(',');
    const int pressureField =
        int(std::find_if(header.begin(), header.end(), [](const QString& h) { return h.endsWith("(kPa)"); }) -
            header.begin());
    const int temperatureField =
        int(std::find_if(header.begin(), header.end(), [](const QString& h) { return h.endsWith("(C)"); }) -
            header.begin());
    for (int k = 0; k < 2; ++k) {
        const QStringList fields = lines.at(k == 0 ? 1 : lines.size() - 1).split(',');
        const QStringList got = out.at(k).split(' ');
        const QString utc =
            QDateTime::fromSecsSinceEpoch(unixSecondsOfCsvTime(fields.at(1), 8 * 3600), Qt::UTC)
                .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QCOMPARE(got.at(0), utc);
        QVERIFY(sameValue(got.at(1), fields.at(pressureField)));
        QVERIFY(sameValue(got.at(2), fields.at(temperatureField)));
        // A missing salinity would be printed as nan, and a comparison with that is false, so it
        // fails the test instead of slipping through.
        QVERIFY(sameValue(got.at(3), fields.at(7)));
    }
    QCOMPARE(out.at(2), QStringLiteral("kPa degree_Celsius timeSeries %1").arg(lines.size() - 1));
}

void RecordNetcdfTest::export_withoutOffset_takesSystemZoneAtStart() {
    // Summer and winter starts in a zone with daylight saving get different offsets.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The argument is in logger seconds, counted from 2000: 773020800 falls in summer and
    // 757382400 in winter, one hour apart in Berlin.
    const UtcOffset summer = UtcOffset::ofSystemZoneAt(773020800); // 2024-07-01 00:00:00
    const UtcOffset winter = UtcOffset::ofSystemZoneAt(757382400); // 2024-01-01 00:00:00
    const QString raw = makeRaw(false, 0);
    // The folder is new and holds no stored offset, and the options give none, so the system zone
    // decides.
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, settings_, raw, {}, {});
    // TZ is put back before the first check, because a failing QCOMPARE returns at once and would
    // leave Berlin set for the tests that follow.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QCOMPARE(summer.text(), QStringLiteral("+02:00"));
    QCOMPARE(winter.text(), QStringLiteral("+01:00"));
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    const QString dump = runProgram(QStringLiteral("ncdump"), {QStringLiteral("-h"), nc.csvPath});
    // The open end accepts +01:00 as well as +02:00, so the check does not depend on the season in
    // which the simulated file starts.
    QVERIFY2(dump.contains(QStringLiteral(":logger_clock_utc_offset = \"+0")), qPrintable(dump));
}

void RecordNetcdfTest::export_missingRawFile_failsWithoutOutput() {
    const QString out = root_->path() + QStringLiteral("/none.nc");
    const ExportOutcome nc =
        RecordNetcdfExport::exportFile(*folder_, settings_, root_->path() + "/bakhyr/X/none.hyr", out, {});
    // The export must report the failure in its outcome with a readable text, and must not leave
    // an empty or partial file behind.
    QVERIFY(!nc.ok);
    QVERIFY(nc.errorText.contains(QStringLiteral("not found")));
    QVERIFY(!QFileInfo::exists(out));
}

// The export walks chunks of pages in parallel: a record whose temperature comes on the next page
// must get it whichever chunk that page falls in.
void RecordNetcdfTest::export_recordsAcrossPages_keepTheirLaterValues() {
    // Each page starts 510 records: 509 complete pairs and one whose temperature is still to come.
    // Forty pages make 20400.
    constexpr int kPages = 40, kPageBytes = 4096, kPairs = 509, kRecordsPerPage = kPairs + 1;
    QByteArray data;
    for (int k = 0; k < kPages; ++k) {
        QList<QByteArray> words;
        // This word comes before any new pressure, so it belongs to the open record of page k - 1.
        // The first page has no such record and starts directly with the pairs.
        if (k > 0) words << floatWord(0x40, 10.0f + float(k)); // the last record of the page before
        for (int i = 0; i < kPairs; ++i)
            words << floatWord(0x11, 1.0f) << floatWord(0x40, 2.0f);
        words << floatWord(0x11, 3.0f); // a record going on on the next page
        data.append(page(kPageBytes, 800000000 + quint32(k) * 1000, words, k == 0 ? 0x8000 : 0x0000));
    }
    const QString raw = root_->path() + QStringLiteral("/bakhyr/PB0042/pages.hyr");
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    NetcdfExportOptions options;
    options.utcOffset = UtcOffset{0};
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, settings_, raw, {}, options);
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    QCOMPARE(nc.recordCount, qint64(kPages * kRecordsPerPage));
    const QHash<QString, QStringList> values = ncdumpValues(nc.csvPath, {"pressure", "temperature"});
    QCOMPARE(values.value("temperature").size(), kPages * kRecordsPerPage);
    for (int k = 0; k < kPages; ++k) {
        // Index of the record left open by page k: 509 for page 0, 1019 for page 1.
        const int last = (k + 1) * kRecordsPerPage - 1;
        // The float 3.0 stored above reads back as 300 kPa, a factor of 100.
        QCOMPARE(values.value("pressure").at(last), QStringLiteral("300"));
        // Page k + 1 carries 10 + (k + 1), so page 0's open record gets 11. Nothing follows the
        // last page, and its record stays without a temperature.
        QCOMPARE(values.value("temperature").at(last),
                 k + 1 < kPages ? QString::number(11 + k) : QStringLiteral("_"));
        // The neighbour keeps its own 2, which shows that the late value went to the open record
        // and not to the one before.
        QCOMPARE(values.value("temperature").at(last - 1), QStringLiteral("2"));
    }
}

void RecordNetcdfTest::utcOffset_parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: refused
    QTest::addColumn<QString>("shown");
    QTest::newRow("east") << "+08:00" << 28800 << "+08:00";
    // The sign covers the minutes too: -(3 * 3600 + 30 * 60) = -12600.
    QTest::newRow("west, half hour") << "-03:30" << -12600 << "-03:30";
    QTest::newRow("no colon") << "+0545" << 20700 << "+05:45";
    QTest::newRow("hours only") << "-05" << -18000 << "-05:00";
    QTest::newRow("Z") << "Z" << 0 << "+00:00";
    QTest::newRow("no sign") << "08:00" << -1 << "";
    // Sixty minutes are refused, not carried over to +09:00.
    QTest::newRow("minutes out of range") << "+08:60" << -1 << "";
    // One minute past the limit, to pin down where it lies.
    QTest::newRow("beyond 18 hours") << "+18:01" << -1 << "";
    QTest::newRow("text") << "CST" << -1 << "";
}

void RecordNetcdfTest::utcOffset_parse() {
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    const std::optional<UtcOffset> offset = UtcOffset::parse(text);
    QCOMPARE(offset.has_value(), seconds != -1);
    // A refused text has no seconds or shown form to compare, and reading the empty optional would
    // be invalid.
    if (!offset) return;
    QCOMPARE(offset->seconds, seconds);
    // Whatever form was read, the text comes back as sign, two digits, colon, two digits; "Z"
    // returns as +00:00.
    QCOMPARE(offset->text(), shown);
}

// No window system is needed, so the test also runs on a machine without a display.
QTEST_GUILESS_MAIN(RecordNetcdfTest)
#include "test_record_netcdf.moc"
