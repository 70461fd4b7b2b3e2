/*
 * Exports a logger's raw file as a CF time series in NetCDF-4. The file passes through three
 * writers in turn: NetcdfFile defines the variables and attributes, DeflatedChunkWriter fills in
 * the values as records are decoded, and a second NetcdfFile adds the attributes known only at the
 * end. Each must close the file before the next opens it. Meanwhile a separate thread computes the
 * raw file's checksum. All of this happens under a staged name, and the target is replaced only
 * after every step has succeeded.
 */
#include "record_netcdf_export.h"

#include "common/replacing_file.h"
#include "deflated_chunk_writer.h"
#include "netcdf_file.h"
#include "netcdf_target.h"
#include "netcdf_time.h"
#include "record_series.h"
#include "shell/app_settings.h"
#include "view/barometric_source.h"
#include "view/clock_offset_file.h"
#include "view/export_job.h"
#include "view/page_walk.h"
#include "view/parallel_record_walk.h"
#include "view/record_walker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <netcdf.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace pelago {

namespace {

constexpr double kFill = NC_FILL_DOUBLE;

struct QuantityInfo {
    const char* name;
    const char* units;        // UDUNITS
    const char* standardName; // empty: CF has none
    const char* longName;
};

// Looked up by quantity index, so the rows must stay in the order of the quantity numbers.
constexpr std::array<QuantityInfo, kRecordQuantities> kInfo{{
    {"pressure", "kPa", "sea_water_pressure", "absolute pressure at the sensor"},
    {"temperature", "degree_Celsius", "sea_water_temperature", "water temperature"},
    {"conductivity", "mS cm-1", "sea_water_electrical_conductivity", "electrical conductivity"},
    {"turbidity", "1", "", "turbidity in nephelometric turbidity units (NTU)"},
    {"depth", "m", "depth", "water depth above the sensor from pressure, density and gravity"},
    {"salinity", "1", "sea_water_practical_salinity", "practical salinity (PSS-78)"},
    {"sound_speed", "m s-1", "speed_of_sound_in_sea_water", "speed of sound"},
    {"conductivity_25", "mS cm-1", "", "electrical conductivity at 25 degrees Celsius"},
}};

// Decodes a chunk's records: the walk's inner loop, with everything it calls inlined into it.
[[gnu::flatten]] void decodeChunk(ChunkRecords& records, const RecordChunk& chunk, quint8 recordStart) {
    // The same ChunkRecords can serve several chunks, so what it held before is dropped. The
    // walker gets the number of records before the chunk and the state preceding it, and so can
    // start in the middle of the file.
    records.clear();
    RecordWalker walker(recordStart, records, chunk.recordsBefore, chunk.previous);
    for (int i = 0; i < chunk.pages.pageCount; ++i)
        walker.walkPage(chunk.pages.page(i), chunk.pages.wordsOf(i));
}

// OpenSSL's digest uses the processor's SHA instructions: several times as fast as Qt's, which
// would take longer than the whole export of a large file.
QString sha256Of(const QString& path) {
    // An empty result stands for any failure, whether in reading or in the digest.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
    QByteArray block(1 << 20, Qt::Uninitialized);
    // read() gives 0 at the end of the file and a negative number on an error, so the loop ends
    // normally only after the last byte.
    for (qint64 got; (got = file.read(block.data(), block.size())) != 0;) {
        if (got < 0 || EVP_DigestUpdate(context.get(), block.constData(), size_t(got)) != 1) return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

// Decodes the bytes as UTF-8 and drops surrounding white space, so a header field of blanks counts
// as empty.
QString latin1Text(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

QString RecordNetcdfExport::pathFor(const AppFolder& folder, const QString& rawFilePath) {
    const QString csv = ExportJob::csvPathFor(folder, rawFilePath);
    // Drops the four characters of ".csv": "run.csv" becomes "run.nc". An empty path stays empty,
    // as there is nothing to chop.
    return csv.isEmpty() ? QString() : csv.chopped(4) + QLatin1String(".nc");
}

ExportOutcome RecordNetcdfExport::exportFile(const AppFolder& folder, const AppSettings& settings,
                                             const QString& rawFilePath, const QString& outPath,
                                             const NetcdfExportOptions& options,
                                             std::function<void(qint64, qint64)> progress,
                                             const std::atomic_bool* cancelRequested) {
    ExportOutcome outcome;
    const QString rawPath = ExportJob::resolveRawPath(folder, rawFilePath);
    outcome.errorText = ExportJob::rawFileProblem(rawPath);
    if (!outcome.errorText.isEmpty()) return outcome;
    // A series that cannot be read stops the export before any file or folder is touched.
    std::shared_ptr<const BarometricSeries> atmosphere;
    if (!barometric_source::loadChosen(settings, &atmosphere, &outcome.errorText)) return outcome;
    const QString target = outPath.isEmpty() ? pathFor(folder, rawPath) : outPath;
    const bool toStandardOutput = target == QLatin1String(ReplacingFile::kStandardOutput);
    if (!toStandardOutput) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Canonical paths see through links and relative names, so the raw file is recognised
        // under another name too. The existence test comes first because a missing file has no
        // canonical path.
        if (QFileInfo::exists(target) &&
            QFileInfo(target).canonicalFilePath() == QFileInfo(rawPath).canonicalFilePath()) {
            outcome.errorText = QStringLiteral("the output file is the raw data file itself: %1").arg(target);
            return outcome;
        }
    }
    // Fills in the error text and returns the outcome, so that a failing step can return in one
    // statement.
    auto failure = [&](const QString& why) {
        outcome.errorText = QStringLiteral("cannot write %1: %2").arg(ReplacingFile::shownName(target), why);
        return outcome;
    };

    PageWalk walk(rawPath);
    if (!walk.isOpen()) return failure(walk.errorText());
    // The checksum reads the file on a thread of its own while the records are written.
    QString checksum;
    std::thread hashing([&checksum, rawPath] { checksum = sha256Of(rawPath); });
    // Destroying a std::thread that is still joinable ends the program, so each early return below
    // must join it. Declared after checksum and the thread, this object is destroyed before them,
    // and the thread never writes to a string that is gone.
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } joiner{hashing};

    // Declared before the writers, so on an early return they close the file before the staging
    // goes.
    NetcdfTarget staged(target);
    if (!staged.open()) return failure(staged.errorString());
    const QString writingPath = staged.writingPath();

    const HeaderBlock& header = walk.header();
    const WaterParameters water = WaterParameters::from(settings);
    // An offset given in the options wins over the one kept for the raw file.
    const UtcOffset offset =
        options.utcOffset ? *options.utcOffset : ClockOffsetFile::forRawFile(folder, rawPath);
    const QuantitySet present = quantitiesOf(walk.channels());

    NetcdfFile file;
    // The result is not tested here: a failure makes the definitions below do nothing and shows up
    // in file.ok() before the walk.
    file.create(writingPath);
    // Unlimited because the number of records is not known until the walk ends; the chunk writer
    // extends the variables as it goes.
    const int timeDimension = file.defineDimension("time", NetcdfFile::kUnlimited);
    const int time = file.defineVariable("time", NC_DOUBLE, {timeDimension});
    file.compress(time, kChunkRecords, kDeflateLevel);
    file.putText(time, "standard_name", QStringLiteral("time"));
    file.putText(time, "long_name",
                 QStringLiteral(
                     "time of the record (UTC); records sharing a logger second are spread evenly over it"));
    file.putText(time, "units", QString::fromLatin1(kUnixTimeUnits));
    file.putText(time, "calendar", QStringLiteral("standard"));
    file.putText(time, "axis", QStringLiteral("T"));
    const int station = file.defineVariable("station", NC_STRING, {});
    file.putText(station, "cf_role", QStringLiteral("timeseries_id"));
    file.putText(station, "long_name", QStringLiteral("logger serial number"));

    // The position in this list is the column number that values.write() receives, so it must
    // match the order in which RecordSeries numbers its columns. With pressure, temperature and
    // depth present, time is 0, pressure 1, temperature 2 and depth 3.
    std::vector<QByteArray> columnNames{"time"}; // the variables along time, as RecordSeries hands them on
    for (int q = 0; q < kRecordQuantities; ++q) {
        if (!present[q]) continue;
        const QuantityInfo& info = kInfo[q];
        const int v = file.defineVariable(info.name, NC_DOUBLE, {timeDimension});
        columnNames.push_back(info.name);
        file.compress(v, kChunkRecords, kDeflateLevel);
        file.putDouble(v, "_FillValue", kFill);
        if (*info.standardName) file.putText(v, "standard_name", QString::fromLatin1(info.standardName));
        file.putText(v, "long_name", QString::fromLatin1(info.longName));
        file.putText(v, "units", QString::fromLatin1(info.units));
        file.putText(v, "coordinates", QStringLiteral("station"));
        // Tells readers that larger values lie deeper.
        if (q == Depth) file.putText(v, "positive", QStringLiteral("down"));
    }

    const QString created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString program =
        (options.program.isEmpty() ? QStringLiteral("pelago") : options.program) +
        (options.programVersion.isEmpty() ? QString() : QLatin1Char(' ') + options.programVersion);
    const QString serial = latin1Text(header.serialNumber);
    const int g = NetcdfFile::kGlobal;
    file.putText(g, "Conventions", QStringLiteral("CF-1.8"));
    file.putText(g, "featureType", QStringLiteral("timeSeries"));
    file.putText(g, "title", QStringLiteral("Records of logger %1").arg(serial));
    // Texts the header leaves empty are left out.
    for (const auto& [name, text] :
         {std::pair{"logger_model", header.hardwareVersion},
          std::pair{"logger_firmware", header.firmwareVersion}, std::pair{"logger_id", header.loggerId},
          std::pair{"task_name", header.taskName}})
        if (!latin1Text(text).isEmpty()) file.putText(g, name, latin1Text(text));
    file.putText(g, "logger_serial_number", serial);
    // The header counts work modes from 0 and the attribute from 1, so index 0 is written as 1. A
    // header without a work mode gets no attribute.
    if (header.workModeIndex != HeaderBlock::kNoWorkMode)
        file.putInt(g, "task_work_mode", header.workModeIndex + 1);
    file.putDouble(g, "water_density_g_cm-3", water.densityGPerCm3);
    file.putDouble(g, "gravity_m_s-2", water.gravityMPerS2);
    file.putDouble(g, "pressure_offset_kPa", water.pressureOffsetKPa);
    file.putText(g, "barometric_source", barometric_source::describe(settings));
    file.putText(g, "logger_clock_utc_offset", offset.text());
    // The offset has already been applied to the time variable; it is recorded so that the
    // logger's own wall time can be worked out again.
    file.putText(g, "logger_clock",
                 QStringLiteral("local wall time at UTC%1; time holds UTC").arg(offset.text()));
    file.putText(g, "source_file", QFileInfo(rawPath).fileName());
    file.putText(g, "program", program);
    file.putText(g, "date_created", created);
    // The history line holds the creation time and the command line, or the program's name if no
    // command line was given.
    file.putText(
        g, "history",
        QStringLiteral("%1 %2").arg(created, options.commandLine.isEmpty() ? program : options.commandLine));
    file.endDefinitions();
    file.putString(station, serial);
    // The values go straight into the file's datasets, compressed on all cores.
    file.close();

    const int threads = QThread::idealThreadCount();
    // Chunk length and level must be those given to compress() above, otherwise open() refuses the
    // variables.
    DeflatedChunkWriter values(kChunkRecords, kDeflateLevel, threads);
    if (file.ok()) values.open(writingPath, columnNames);
    // Gets the same chunk length as the writer. Its callback runs on to values.write(), which
    // copies the numbers, so the series may reuse its buffer afterwards.
    RecordSeries series(
        present, water, offset, atmosphere.get(), kChunkRecords,
        [&values](int column, const double* from, size_t count) { values.write(column, from, count); });
    const quint8 recordStart = walk.channels().recordStart();
    constexpr int kProgressSteps = 200;
    qint64 reported = 0, records = 0;
    bool cancelled = false;
    // If the definitions or the opening failed, the walk is skipped. Otherwise its callbacks make
    // a record buffer, decode a chunk into it, add the result to the series, ask whether to stop,
    // and report the position.
    const bool walked =
        file.ok() && values.ok() &&
        walkRecordsInParallel(
            walk, {threads}, [&] { return ChunkRecords(present, water, offset, atmosphere.get()); },
            [recordStart](ChunkRecords& chunkRecords, const RecordChunk& chunk) {
                decodeChunk(chunkRecords, chunk, recordStart);
            },
            [&series](const ChunkRecords& chunkRecords) { series.add(chunkRecords); },
            [&] {
                // A null flag means the export cannot be cancelled. Relaxed order is enough, as no
                // other data is handed over with the flag.
                cancelled = cancelRequested && cancelRequested->load(std::memory_order_relaxed);
                // A failed write ends the walk as well, rather than decoding the rest for nothing.
                return cancelled || !values.ok();
            },
            [&](qint64 position) {
                // Limits the calls to about 200: with 100,000,000 data bytes, reports are at least
                // 500,000 bytes apart. Below 200 bytes the step is 0 and each position is
                // reported.
                if (progress && position - reported >= walk.dataBytes() / kProgressSteps) {
                    reported = position;
                    progress(position, walk.dataBytes());
                }
            },
            records);
    // Skipped after a stopped walk, whose output is thrown away anyway.
    if (walked) series.finish();
    // Needed after a stopped walk too: it waits for the pending chunks and closes the file before
    // it is opened again or removed.
    values.close();

    // What is known only at the end.
    hashing.join();
    NetcdfFile ending;
    // When this is skipped, the calls below run without a handle, the first one fails, and
    // ending.ok() turns false. A walk that stopped without an error of its own therefore cannot
    // reach commit().
    if (walked && values.ok()) ending.open(writingPath);
    ending.reopenDefinitions();
    ending.putText(g, "source_file_sha256", checksum);
    // Without records the series has no first or last time to give.
    if (records > 0) {
        ending.putText(g, "time_coverage_start", utcText(series.firstTime));
        ending.putText(g, "time_coverage_end", utcText(series.lastTime));
    }
    if (series.recordIntervalS > 0.0) ending.putDouble(g, "record_interval_s", series.recordIntervalS);
    ending.endDefinitions();
    const bool written = file.ok() && values.ok() && ending.ok();
    // Takes the error of the earliest stage, since a later one may only follow from it.
    const QString why = !file.ok()     ? file.errorString()
                        : !values.ok() ? values.errorString()
                                       : ending.errorString();
    // Closing flushes the file and can itself fail, so its result is tested apart from the earlier
    // state.
    const bool closed = ending.close();
    // Tested before the write errors, because a cancelled walk also leaves the last stage failed
    // and would otherwise be reported as a file that cannot be written.
    if (cancelled) {
        staged.cancel();
        outcome.errorText = QStringLiteral("export cancelled");
        return outcome;
    }
    if (!written || !closed) {
        staged.cancel();
        // If everything was written, only the closing can have failed, and ending then holds that
        // error.
        return failure(written ? ending.errorString() : why);
    }
    // The air pressure series must cover the span of the records, measured in the logger's own
    // time. With no records there is no span to check.
    if (atmosphere && records > 0) {
        // Known only once the records are decoded; the file staged meanwhile never reaches its target.
        const QString problem =
            atmosphere->coverageProblem(double(series.earliestLoggerTime), double(series.latestLoggerTime));
        if (!problem.isEmpty()) {
            staged.cancel();
            outcome.errorText = barometric_source::refusal(problem);
            return outcome;
        }
    }
    // Comes after ending.close(), so that the file put in place or copied is complete.
    if (!staged.commit()) return failure(staged.errorString());
    // The steps above may leave out the last stretch, so the end is reported separately.
    if (progress) progress(walk.dataBytes(), walk.dataBytes());
    outcome.ok = true;
    // The field carries the path of the NetCDF file here.
    outcome.csvPath = staged.resolvedTarget();
    outcome.recordCount = records;
    return outcome;
}

} // namespace pelago
