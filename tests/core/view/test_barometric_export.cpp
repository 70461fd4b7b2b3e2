// The data CSV and the NetCDF export with the atmosphere from a series file: the depths they give
// (worked by hand), the series they refuse with nothing written, the source the NetCDF file names,
// and the data CSV cache made again when the series changes.
#include "ncdump_reader.h"
#include "raw_fixture.h"

#include "common/utc_offset.h"
#include "lang/language_table.h"
#include "netcdf/record_netcdf_export.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/barometric_source.h"
#include "view/csv_constants_file.h"
#include "view/export_job.h"
#include "view/line_count_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelago;
using namespace pelago::test;

namespace {

// 2025-05-08 06:13:20 and 06:00:00 on the logger's clock.
constexpr quint32 kFirstRecord = 800000000;
constexpr quint32 k0600 = kFirstRecord - 800;

// Three records of pressure alone: 200 kPa at 06:13:20, 150 kPa at 06:43:20, 175 kPa at 07:30:00
// (each value exact in the three bytes a word keeps of a single).
QByteArray waterPage() {
    return page(4096, kFirstRecord,
                {floatWord(0x10, 2.0f), word(0xF0, 1800), floatWord(0x10, 1.5f), word(0xF0, 2800),
                 floatWord(0x10, 1.75f)});
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The depth field of every record line.
QStringList depths(const QString& csvPath) {
    QStringList out;
    const QList<QByteArray> lines = readAll(csvPath).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty()) out << QString::fromLatin1(lines[i].trimmed().split(',').value(6));
    return out;
}

// The depths of an export of `format` ("csv" or "netcdf"), with the CSV's three decimals.
QStringList depths(const QString& format, const QString& path) {
    if (format == QLatin1String("csv")) return depths(path);
    QStringList out;
    for (const QString& value : ncdumpValues(path, {QStringLiteral("depth")}).value(QStringLiteral("depth")))
        out << QString::number(value.toDouble(), 'f', 3);
    return out;
}

// The export formats every case below runs in, as rows "<format>: <name>".
void addFormatRows(const char* name, const std::function<void(QTestData&)>& columns = {}) {
    for (const char* format : {"csv", "netcdf"}) {
        QTestData& row = QTest::addRow("%s: %s", format, name) << QString::fromLatin1(format);
        if (columns) columns(row);
    }
}

// An hourly series: 101 kPa at 06:00, 102 at 07:00, 100 at 08:00.
const QByteArray kHourly = "time,kPa\r\n2025-05-08 06:00:00,101\r\n2025-05-08T07:00:00,102\r\n"
                           "2025-05-08 08:00:00,100\r\n";

} // namespace

class BarometricExportTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        folder_ = std::make_unique<AppFolder>(root_->path());
        settings_ = AppSettings{};
        // Round constants so that the depths can be worked by hand: (p − atmosphere) / 10.
        settings_.density = 1.0;
        settings_.gravity = 10.0;
        raw_ = root_->filePath(QStringLiteral("bakhyr/PB0042/sea.hyr"));
        const QByteArray data = waterPage();
        QVERIFY(writeRaw(raw_, headerFor(0x0FFF, data.size()), data));
        baro_ = root_->filePath(QStringLiteral("baro.csv"));
    }

    void csvSeries_givesTheDepthsAtEachRecordsTime_data() {
        QTest::addColumn<QString>("format");
        addFormatRows("hourly series");
    }
    // 06:13:20: 101 + 800/3600 = 101.22222 kPa, (200 − 101.22222) / 10 = 9.87778 m;
    // 06:43:20: 101 + 2600/3600 = 101.72222 kPa, (150 − 101.72222) / 10 = 4.82778 m;
    // 07:30:00: 102 − 2 · 1800/3600 = 101 kPa, (175 − 101) / 10 = 7.4 m.
    void csvSeries_givesTheDepthsAtEachRecordsTime() {
        QFETCH(QString, format);
        QVERIFY(writeFile(baro_, kHourly));
        settings_.barometricSeriesPath = baro_;
        const ExportOutcome outcome = exportAs(format);
        QVERIFY2(outcome.ok, qPrintable(outcome.errorText));
        QCOMPARE(depths(format, outcome.csvPath), (QStringList{"9.878", "4.828", "7.400"}));
        if (format == QLatin1String("csv")) {
            QCOMPARE(readAll(outcome.csvPath).split('\n').value(1),
                     QByteArray("1,2025-05-08 06:13:20,200.00000,,,,9.878\r"));
        } else { // unrounded, and the file names its atmosphere
            const QStringList exact = ncdumpValues(outcome.csvPath, {"depth"}).value("depth");
            QCOMPARE(exact.size(), 3);
            QVERIFY2(std::fabs(exact.at(0).toDouble() - (200.0 - (101.0 + 800.0 / 3600.0)) / 10.0) < 1e-9,
                     qPrintable(exact.at(0)));
            QVERIFY2(std::fabs(exact.at(2).toDouble() - 7.4) < 1e-9, qPrintable(exact.at(2)));
            QVERIFY2(ncdumpHeader(outcome.csvPath)
                         .contains(QStringLiteral(":barometric_source = \"%1\" ;").arg(baro_)),
                     qPrintable(ncdumpHeader(outcome.csvPath)));
        }
        // The constant correction for comparison: (p − 100) / 10.
        settings_.barometricSeriesPath.clear();
        const ExportOutcome constant = exportAs(format);
        QCOMPARE(depths(format, constant.csvPath), (QStringList{"10.000", "5.000", "7.500"}));
        if (format == QLatin1String("netcdf"))
            QVERIFY(ncdumpHeader(constant.csvPath)
                        .contains(QStringLiteral(":barometric_source = \"constant 100 kPa\" ;")));
    }

    void rawFileSeries_usesTheAirLoggersPressure_data() {
        QTest::addColumn<QString>("format");
        addFormatRows("logger in air");
    }
    // A second logger kept in air: 100 kPa at 06:00, 103.125 at 07:00, 100 at 08:00 (exact in a word).
    // 06:13:20: 100 + 3.125 · 800/3600 = 100.69444 kPa, depth 9.93056 m;
    // 06:43:20: 100 + 3.125 · 2600/3600 = 102.25694 kPa, depth 4.77431 m;
    // 07:30:00: 103.125 − 3.125 / 2 = 101.5625 kPa, depth 7.34375 m.
    void rawFileSeries_usesTheAirLoggersPressure() {
        const QByteArray air = page(4096, k0600,
                                    {floatWord(0x10, 1.0f), word(0xF0, 3600), floatWord(0x10, 1.03125f),
                                     word(0xF0, 3600), floatWord(0x10, 1.0f)});
        const QString airRaw = root_->filePath(QStringLiteral("air/air.hyr"));
        QVERIFY(writeRaw(airRaw, headerFor(0x0FFF, air.size()), air));
        settings_.barometricSeriesPath = airRaw;
        QFETCH(QString, format);
        const ExportOutcome outcome = exportAs(format);
        QVERIFY2(outcome.ok, qPrintable(outcome.errorText));
        QCOMPARE(depths(format, outcome.csvPath), (QStringList{"9.931", "4.774", "7.344"}));
        if (format == QLatin1String("netcdf"))
            QVERIFY(ncdumpHeader(outcome.csvPath)
                        .contains(QStringLiteral(":barometric_source = \"%1\" ;").arg(airRaw)));
    }

    // Refused series leave the export folder as it was: no CSV, no line count, no constants file,
    // no NetCDF file; an earlier export stays untouched.
    void uncoveredSeries_refusedWithNothingWritten_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("series");
        QTest::addColumn<QString>("said");
        addFormatRows("gap over 2 h", [](QTestData& row) {
            row << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 07:00:00,102\n2025-05-08 09:30:00,100\n")
                << QStringLiteral("has a gap of 2.5 h (at most 2.0 h are bridged): no atmospheric pressure "
                                  "from 2025-05-08 07:00:00 to 2025-05-08 09:30:00");
        });
        addFormatRows("starts after the records", [](QTestData& row) {
            row << QByteArray("2025-05-08 06:30:00,101\n2025-05-08 08:00:00,100\n")
                << QStringLiteral("starts after the records: no atmospheric pressure from 2025-05-08 "
                                  "06:13:20 to 2025-05-08 06:30:00");
        });
        addFormatRows("ends before the records", [](QTestData& row) {
            row << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 07:00:00,100\n")
                << QStringLiteral("ends before the records: no atmospheric pressure from 2025-05-08 "
                                  "07:00:00 to 2025-05-08 07:30:00");
        });
        addFormatRows("no readings", [](QTestData& row) {
            row << QByteArray("time,kPa\n") << QStringLiteral("no readings");
        });
    }
    void uncoveredSeries_refusedWithNothingWritten() {
        QFETCH(QString, format);
        QFETCH(QByteArray, series);
        QFETCH(QString, said);
        QVERIFY(writeFile(baro_, series));
        settings_.barometricSeriesPath = baro_;
        const QString exportFolder = root_->filePath(QStringLiteral("H_recoder/PB0042"));
        const ExportOutcome refused = exportAs(format);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.errorText.startsWith(QStringLiteral("barometric series refused: ")) &&
                     refused.errorText.contains(said),
                 qPrintable(refused.errorText));
        QCOMPARE(QDir(exportFolder).entryList(QDir::Files | QDir::Hidden), QStringList());

        // With a data CSV made earlier with the constant: nothing of it changes.
        settings_.barometricSeriesPath.clear();
        const ExportOutcome earlier = exportAs(format);
        QVERIFY(earlier.ok);
        const QStringList files = QDir(exportFolder).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(!files.isEmpty());
        QByteArrayList before;
        for (const QString& f : files)
            before << readAll(QDir(exportFolder).filePath(f));
        settings_.barometricSeriesPath = baro_;
        QVERIFY(!exportAs(format).ok);
        QCOMPARE(QDir(exportFolder).entryList(QDir::Files | QDir::Hidden), files);
        for (qsizetype i = 0; i < files.size(); ++i)
            QCOMPARE(readAll(QDir(exportFolder).filePath(files[i])), before[i]);

        // A chosen file is not written either (nor anything beside it), nor a pipe, which could
        // not be taken back.
        const QString chosen = root_->filePath(QStringLiteral("chosen.") + format);
        const QStringList rootBefore = QDir(root_->path()).entryList(QDir::AllEntries | QDir::Hidden);
        QVERIFY(!exportAs(format, chosen).ok);
        QVERIFY(!QFileInfo::exists(chosen));
        QCOMPARE(QDir(root_->path()).entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
        const QByteArray fifo = QFile::encodeName(root_->filePath(QStringLiteral("pipe")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        QVERIFY(!exportAs(format, QFile::decodeName(fifo)).ok);
        char byte;
        QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // no writer ever came
        ::close(reader);
    }

    void missingSeriesFile_refused_data() {
        QTest::addColumn<QString>("format");
        addFormatRows("missing file");
    }
    void missingSeriesFile_refused() {
        QFETCH(QString, format);
        settings_.barometricSeriesPath = root_->filePath(QStringLiteral("none.csv"));
        const ExportOutcome refused = exportAs(format);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.errorText.startsWith(QStringLiteral("barometric series refused: ") +
                                              settings_.barometricSeriesPath),
                 qPrintable(refused.errorText));
        QVERIFY(!QFileInfo::exists(ExportJob::csvPathFor(*folder_, raw_)));
        QVERIFY(!QFileInfo::exists(RecordNetcdfExport::pathFor(*folder_, raw_)));
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("H_recoder"))));
    }

    // The cache remembers the series: the same one reuses the CSV; another file, the same file
    // changed, or no series at all make it again.
    void cache_madeAgainWhenTheSeriesChanges() {
        QVERIFY(writeFile(baro_, kHourly));
        settings_.barometricSeriesPath = baro_;
        const ExportOutcome first = ExportJob::exportFile(*folder_, settings_, language_, raw_);
        QVERIFY(first.ok && !first.reused);
        QVERIFY(CsvConstantsFile::matches(first.csvPath, settings_));
        QVERIFY(ExportJob::exportFile(*folder_, settings_, language_, raw_).reused);

        // The same file with other readings (and so another size): 1 kPa more at 06:00.
        QVERIFY(
            writeFile(baro_, "2025-05-08 06:00:00,102\n2025-05-08 07:00:00,102\n2025-05-08 08:00:00,100\n"));
        const ExportOutcome changed = ExportJob::exportFile(*folder_, settings_, language_, raw_);
        QVERIFY(changed.ok && !changed.reused);
        QCOMPARE(depths(changed.csvPath), (QStringList{"9.800", "4.800", "7.400"}));

        // Same size, same readings, written again: its time of change tells.
        const auto stamp = std::filesystem::last_write_time(QFile::encodeName(baro_).toStdString());
        QVERIFY(writeFile(baro_, readAll(baro_)));
        std::filesystem::last_write_time(QFile::encodeName(baro_).toStdString(),
                                         stamp + std::chrono::seconds(5));
        QVERIFY(!ExportJob::exportFile(*folder_, settings_, language_, raw_).reused);

        // Another file.
        const QString other = root_->filePath(QStringLiteral("other.csv"));
        QVERIFY(writeFile(other, kHourly));
        settings_.barometricSeriesPath = other;
        const ExportOutcome another = ExportJob::exportFile(*folder_, settings_, language_, raw_);
        QVERIFY(another.ok && !another.reused);
        QCOMPARE(depths(another.csvPath), (QStringList{"9.878", "4.828", "7.400"}));

        // Cleared: the constant again.
        settings_.barometricSeriesPath.clear();
        const ExportOutcome cleared = ExportJob::exportFile(*folder_, settings_, language_, raw_);
        QVERIFY(cleared.ok && !cleared.reused);
        QCOMPARE(depths(cleared.csvPath), (QStringList{"10.000", "5.000", "7.500"}));
        QVERIFY(ExportJob::exportFile(*folder_, settings_, language_, raw_).reused);
    }

    // A constants file written before series existed still describes a CSV made with the constant.
    void cache_olderConstantsFileStillReads() {
        const ExportOutcome first = ExportJob::exportFile(*folder_, settings_, language_, raw_);
        QVERIFY(first.ok);
        QVERIFY(writeFile(CsvConstantsFile::pathFor(first.csvPath),
                          "density=1\r\ngravity=10\r\ncorrection=-100\r\ninternal=0\r\n"));
        QVERIFY(ExportJob::exportFile(*folder_, settings_, language_, raw_).reused);
        QVERIFY(writeFile(baro_, kHourly));
        settings_.barometricSeriesPath = baro_;
        QVERIFY(!ExportJob::exportFile(*folder_, settings_, language_, raw_).reused);
    }

    void describe_namesTheSeriesOrTheConstant() {
        QCOMPARE(barometric_source::describe(settings_), QStringLiteral("constant 100 kPa"));
        settings_.barometricSeriesPath = baro_;
        QCOMPARE(barometric_source::describe(settings_), baro_);
    }

  private:
    // Exports raw_ as `format` says ("csv" or "netcdf", on a clock at UTC) to `out`, empty: beside
    // the data CSV.
    ExportOutcome exportAs(const QString& format, const QString& out = {}) {
        if (format == QLatin1String("csv"))
            return ExportJob::exportFile(*folder_, settings_, language_, raw_, out);
        NetcdfExportOptions options;
        options.utcOffset = UtcOffset{0};
        return RecordNetcdfExport::exportFile(*folder_, settings_, raw_, out, options);
    }

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<AppFolder> folder_;
    AppSettings settings_;
    LanguageTable language_;
    QString raw_;
    QString baro_;
};

QTEST_GUILESS_MAIN(BarometricExportTest)
#include "test_barometric_export.moc"
