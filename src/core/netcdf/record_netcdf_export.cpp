#include "record_netcdf_export.h"

#include "common/replacing_file.h"
#include "netcdf_file.h"
#include "netcdf_target.h"
#include "netcdf_time.h"
#include "view/clock_offset_file.h"
#include "view/derived_quantities.h"
#include "view/export_job.h"
#include "view/page_walk.h"
#include "view/raw_file_decoder.h"
#include "view/record_tag.h"
#include "view/record_walker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <netcdf.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace pelago {

namespace {

constexpr double kFill = NC_FILL_DOUBLE;

// The quantities a file may hold, each a variable of its own.
enum Quantity {
    Pressure,
    Temperature,
    Conductivity,
    Turbidity,
    Depth,
    Salinity,
    SoundSpeed,
    Conductivity25,
    kQuantities
};

struct QuantityInfo {
    const char* name;
    const char* units;        // UDUNITS
    const char* standardName; // empty: CF has none
    const char* longName;
};

constexpr std::array<QuantityInfo, kQuantities> kInfo{{
    {"pressure", "kPa", "sea_water_pressure", "absolute pressure at the sensor"},
    {"temperature", "degree_Celsius", "sea_water_temperature", "water temperature"},
    {"conductivity", "mS cm-1", "sea_water_electrical_conductivity", "electrical conductivity"},
    {"turbidity", "1", "", "turbidity in nephelometric turbidity units (NTU)"},
    {"depth", "m", "depth", "water depth above the sensor from pressure, density and gravity"},
    {"salinity", "1", "sea_water_practical_salinity", "practical salinity (PSS-78)"},
    {"sound_speed", "m s-1", "speed_of_sound_in_sea_water", "speed of sound"},
    {"conductivity_25", "mS cm-1", "", "electrical conductivity at 25 degrees Celsius"},
}};

// Which quantities a file has: those of its channel codes, depth with pressure, and the seawater
// quantities with conductivity (the columns of its data CSV).
std::array<bool, kQuantities> quantitiesOf(const ChannelCodes& channels) {
    using namespace record_tag;
    std::array<bool, kQuantities> present{};
    for (quint8 code : channels.codes) {
        if (code == kPressureFloat || code == kPressureInteger) present[Pressure] = present[Depth] = true;
        if (code == kTemperatureFloat || code == kTemperaturePositive || code == kTemperatureNegative)
            present[Temperature] = true;
        if (code == kTurbidity) present[Turbidity] = true;
        if (code == kConductivity)
            present[Conductivity] = present[Salinity] = present[SoundSpeed] = present[Conductivity25] = true;
    }
    return present;
}

double valueOf(const std::optional<DerivedNumber>& number) {
    if (!number) return kFill;
    return number->plainZero ? 0.0 : number->value;
}

// Receives the walk's records and writes them in chunks of kChunkRecords.
class RecordColumns {
  public:
    RecordColumns(NetcdfFile& file, int timeVariable, const std::array<int, kQuantities>& variables,
                  const WaterParameters& water, UtcOffset offset)
        : file_(file), timeVariable_(timeVariable), variables_(variables), water_(water), offset_(offset) {
        times_.reserve(RecordNetcdfExport::kChunkRecords);
        for (int q = 0; q < kQuantities; ++q)
            if (variables_[q] >= 0) columns_[q].reserve(RecordNetcdfExport::kChunkRecords);
    }

    qint64 firstTime = 0, lastTime = 0; // logger times
    qint64 records = 0;
    double recordIntervalS = 0.0; // from the first records: the split of their second, or their step

    void beginPage(int) {}
    void startRecord(qint64, qint64 timeSeconds) {
        if (started_) endRecord();
        if (!started_ || timeSeconds != lastTime) {
            if (started_ && recordIntervalS == 0.0)
                recordIntervalS = groupSize_ > 1 ? 1.0 / groupSize_ : double(timeSeconds - lastTime);
            spreadGroup();
            if (times_.size() >= RecordNetcdfExport::kChunkRecords) flush(RecordNetcdfExport::kChunkRecords);
        }
        if (!started_) firstTime = timeSeconds;
        started_ = true;
        quantities_.clearQuantities();
        turbidity_.reset();
        lastTime = timeSeconds;
        ++records;
        ++groupSize_;
        times_.push_back(double(offset_.unixSecondsOf(timeSeconds)));
    }
    template <quint8 Channel> void addValue(quint8, quint32, double value) {
        if (!started_) return; // values before the first record start belong to no record
        quantities_.note<Channel>(value);
        if constexpr (Channel == record_tag::kTurbidity) turbidity_ = value;
    }
    void finish() {
        if (started_) endRecord();
        started_ = false;
        spreadGroup();
        flush(times_.size());
    }

  private:
    void endRecord() {
        const DerivedQuantities derived = DerivedQuantities::of(quantities_, water_);
        const std::array<double, kQuantities> values{quantities_.pressureKPa.value_or(kFill),
                                                     quantities_.temperatureC.value_or(kFill),
                                                     quantities_.conductivityMsPerCm.value_or(kFill),
                                                     turbidity_.value_or(kFill),
                                                     valueOf(derived.depth),
                                                     valueOf(derived.salinity),
                                                     valueOf(derived.soundSpeed),
                                                     valueOf(derived.conductivity25)};
        for (int q = 0; q < kQuantities; ++q)
            if (variables_[q] >= 0) columns_[q].push_back(values[q]);
    }
    // The logger stamps whole seconds, so records of a faster rate share a stamp; a time coordinate
    // must grow strictly, so the k-th of n records of one second is placed at k/n s after it.
    void spreadGroup() {
        for (int k = 1; k < groupSize_; ++k)
            times_[times_.size() - groupSize_ + k] += double(k) / groupSize_;
        groupSize_ = 0;
    }
    // Writes the first `count` records, whole chunks but at the end, so that no compressed chunk is
    // read back and written again.
    void flush(size_t count) {
        file_.putValues(timeVariable_, written_, count, times_.data());
        times_.erase(times_.begin(), times_.begin() + qsizetype(count));
        for (int q = 0; q < kQuantities; ++q) {
            if (variables_[q] < 0) continue;
            file_.putValues(variables_[q], written_, count, columns_[q].data());
            columns_[q].erase(columns_[q].begin(), columns_[q].begin() + qsizetype(count));
        }
        written_ += count;
    }

    NetcdfFile& file_;
    int timeVariable_;
    std::array<int, kQuantities> variables_;
    WaterParameters water_;
    UtcOffset offset_;
    bool started_ = false;
    RecordQuantities quantities_;
    std::optional<double> turbidity_;
    int groupSize_ = 0; // records so far with the stamp lastTime (all in times_)
    std::vector<double> times_;
    std::array<std::vector<double>, kQuantities> columns_;
    size_t written_ = 0;
};

QString sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString latin1Text(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace

QString RecordNetcdfExport::pathFor(const AppFolder& folder, const QString& rawFilePath) {
    const QString csv = ExportJob::csvPathFor(folder, rawFilePath);
    return csv.isEmpty() ? QString() : csv.chopped(4) + QLatin1String(".nc");
}

ExportOutcome RecordNetcdfExport::exportFile(const AppFolder& folder, const AppSettings& settings,
                                             const QString& rawFilePath, const QString& outPath,
                                             const NetcdfExportOptions& options,
                                             std::function<void(qint64, qint64)> progress,
                                             const std::atomic_bool* cancelRequested) {
    ExportOutcome outcome;
    const QString rawPath = ExportJob::resolveRawPath(folder, rawFilePath);
    if (!rawPath.endsWith(QLatin1String(".hyr"), Qt::CaseInsensitive)) {
        outcome.errorText = QStringLiteral("not a raw data file (.hyr): %1").arg(rawPath);
        return outcome;
    }
    if (!QFileInfo(rawPath).isFile()) {
        outcome.errorText = QStringLiteral("raw data file not found: %1").arg(rawPath);
        return outcome;
    }
    const QString target = outPath.isEmpty() ? pathFor(folder, rawPath) : outPath;
    const bool toStandardOutput = target == QLatin1String(ReplacingFile::kStandardOutput);
    if (!toStandardOutput) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFileInfo::exists(target) &&
            QFileInfo(target).canonicalFilePath() == QFileInfo(rawPath).canonicalFilePath()) {
            outcome.errorText = QStringLiteral("the output file is the raw data file itself: %1").arg(target);
            return outcome;
        }
    }
    auto failure = [&](const QString& why) {
        outcome.errorText = QStringLiteral("cannot write %1: %2").arg(ReplacingFile::shownName(target), why);
        return outcome;
    };

    PageWalk walk(rawPath);
    if (!walk.isOpen()) return failure(walk.errorText());
    // The checksum reads the file on a thread of its own while the records are written.
    QString checksum;
    std::thread hashing([&checksum, rawPath] { checksum = sha256Of(rawPath); });
    struct Joiner {
        std::thread& thread;
        ~Joiner() {
            if (thread.joinable()) thread.join();
        }
    } joiner{hashing};

    NetcdfTarget staged(target);
    if (!staged.open()) return failure(staged.errorString());
    const QString writingPath = staged.writingPath();

    const HeaderBlock& header = walk.header();
    const WaterParameters water = WaterParameters::from(settings);
    const UtcOffset offset =
        options.utcOffset ? *options.utcOffset : ClockOffsetFile::forRawFile(folder, rawPath);
    const std::array<bool, kQuantities> present = quantitiesOf(walk.channels());

    NetcdfFile file;
    file.create(writingPath);
    const int timeDimension = file.defineDimension("time", NetcdfFile::kUnlimited);
    const int time = file.defineVariable("time", NC_DOUBLE, {timeDimension});
    file.compress(time, kChunkRecords);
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

    std::array<int, kQuantities> variables;
    variables.fill(-1);
    for (int q = 0; q < kQuantities; ++q) {
        if (!present[q]) continue;
        const QuantityInfo& info = kInfo[q];
        const int v = file.defineVariable(info.name, NC_DOUBLE, {timeDimension});
        variables[q] = v;
        file.compress(v, kChunkRecords);
        file.putDouble(v, "_FillValue", kFill);
        if (*info.standardName) file.putText(v, "standard_name", QString::fromLatin1(info.standardName));
        file.putText(v, "long_name", QString::fromLatin1(info.longName));
        file.putText(v, "units", QString::fromLatin1(info.units));
        file.putText(v, "coordinates", QStringLiteral("station"));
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
    if (header.workModeIndex != HeaderBlock::kNoWorkMode)
        file.putInt(g, "task_work_mode", header.workModeIndex + 1);
    file.putDouble(g, "water_density_g_cm-3", water.densityGPerCm3);
    file.putDouble(g, "gravity_m_s-2", water.gravityMPerS2);
    file.putDouble(g, "pressure_offset_kPa", water.pressureOffsetKPa);
    file.putText(g, "barometric_source",
                 QStringLiteral("constant: the pressure offset %1 kPa stands for the air pressure")
                     .arg(water.pressureOffsetKPa));
    file.putText(g, "logger_clock_utc_offset", offset.text());
    file.putText(g, "logger_clock",
                 QStringLiteral("local wall time at UTC%1; time holds UTC").arg(offset.text()));
    file.putText(g, "source_file", QFileInfo(rawPath).fileName());
    file.putText(g, "program", program);
    file.putText(g, "date_created", created);
    file.putText(
        g, "history",
        QStringLiteral("%1 %2").arg(created, options.commandLine.isEmpty() ? program : options.commandLine));
    file.endDefinitions();
    file.putString(station, serial);

    RecordColumns columns(file, time, variables, water, offset);
    RecordWalker walker(walk.channels().recordStart(), columns);
    PageChunk chunk;
    bool cancelled = false;
    while (file.ok() && walk.next(chunk, RawFileDecoder::kPagesPerChunk)) {
        if (cancelRequested && cancelRequested->load(std::memory_order_relaxed)) {
            cancelled = true;
            break;
        }
        for (int i = 0; i < chunk.pageCount; ++i)
            walker.walkPage(chunk.page(i), chunk.wordsOf(i));
        if (progress) progress(walk.position(), walk.dataBytes());
    }
    if (!cancelled) columns.finish();

    // What is known only at the end.
    hashing.join();
    file.reopenDefinitions();
    file.putText(g, "source_file_sha256", checksum);
    if (columns.records > 0) {
        file.putText(g, "time_coverage_start", utcText(offset.unixSecondsOf(columns.firstTime)));
        file.putText(g, "time_coverage_end", utcText(offset.unixSecondsOf(columns.lastTime)));
    }
    if (columns.recordIntervalS > 0.0) file.putDouble(g, "record_interval_s", columns.recordIntervalS);
    file.endDefinitions();
    const bool written = file.ok();
    const QString why = file.errorString();
    const bool closed = file.close();
    if (cancelled) {
        staged.cancel();
        outcome.errorText = QStringLiteral("export cancelled");
        return outcome;
    }
    if (!written || !closed) {
        staged.cancel();
        return failure(written ? file.errorString() : why);
    }
    if (!staged.commit()) return failure(staged.errorString());
    if (progress) progress(walk.dataBytes(), walk.dataBytes());
    outcome.ok = true;
    outcome.csvPath = staged.resolvedTarget();
    outcome.recordCount = columns.records;
    return outcome;
}

} // namespace pelago
