/*
 * Builds the records of a file into equally long columns and passes them to a sink in blocks.
 * ChunkRecords closes the records lying within one chunk; RecordSeries::add joins the chunks,
 * holding back the last record until a later start or finish() closes it. Whole-second stamps are
 * then spread within their second, and records leave once their stamp group is complete. Chunks
 * must therefore be added in file order, with finish() last to release what is still held.
 */
#include "record_series.h"

#include "view/record_tag.h"

#include <netcdf.h>

#include <algorithm>

namespace pelago {

namespace {

constexpr double kFill = NC_FILL_DOUBLE;

// An absent number becomes the fill value; plainZero gives 0.0 whatever value holds.
double valueOf(const std::optional<DerivedNumber>& number) {
    if (!number) return kFill;
    return number->plainZero ? 0.0 : number->value;
}

} // namespace

QuantitySet quantitiesOf(const ChannelCodes& channels) {
    using namespace record_tag;
    // The flags come from the channel codes alone, so a record lacking a flagged quantity still
    // gets a row, with fill.
    QuantitySet present{};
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

void ChunkRecords::clear() {
    // The earliest and latest times need no reset: startRecord sets both anew while startedAny is
    // false.
    startedAny = false;
    continuation = open = RecordValues{};
    times.clear();
    for (std::vector<double>& column : columns)
        column.clear();
}

void ChunkRecords::end(const RecordValues& record) {
    const RecordQuantities& q = record.quantities;
    const DerivedQuantities derived =
        DerivedQuantities::of(q, water_.at(record.loggerTime, q.pressureKPa.has_value()));
    // The order must match RecordQuantity, as the loop below uses one index for present_, columns
    // and this array. Each present column gains one entry per record, fill included, which keeps
    // it as long as times.
    const std::array<double, kRecordQuantities> values{q.pressureKPa.value_or(kFill),
                                                       q.temperatureC.value_or(kFill),
                                                       q.conductivityMsPerCm.value_or(kFill),
                                                       record.turbidity.value_or(kFill),
                                                       valueOf(derived.depth),
                                                       valueOf(derived.salinity),
                                                       valueOf(derived.soundSpeed),
                                                       valueOf(derived.conductivity25)};
    times.push_back(record.time);
    for (int c = 0; c < kRecordQuantities; ++c)
        if (present_[c]) columns[c].push_back(values[c]);
}

RecordSeries::RecordSeries(const QuantitySet& present, const WaterParameters& water, UtcOffset offset,
                           const BarometricSeries* atmosphere, size_t chunkLength, ChunkSink sink)
    : merged_(present, water, offset, atmosphere), chunkLength_(chunkLength), sink_(std::move(sink)) {
    for (int c = 0; c < kRecordQuantities; ++c)
        if (present[c]) columnsOf_.push_back(c);
}

void RecordSeries::add(const ChunkRecords& chunk) {
    // A chunk without a record start holds only values of the pending record, so they are merged
    // before the early return. With nothing pending they belong to no record and are dropped.
    if (hasPending_) pending_.noteLater(chunk.continuation);
    if (!chunk.startedAny) return;
    // A record started in an earlier chunk exactly when one is pending.
    earliestLoggerTime = hasPending_ ? std::min(earliestLoggerTime, chunk.earliestTime) : chunk.earliestTime;
    latestLoggerTime = hasPending_ ? std::max(latestLoggerTime, chunk.latestTime) : chunk.latestTime;
    if (hasPending_) merged_.end(pending_);
    merged_.times.insert(merged_.times.end(), chunk.times.begin(), chunk.times.end());
    for (int c : columnsOf_)
        merged_.columns[c].insert(merged_.columns[c].end(), chunk.columns[c].begin(), chunk.columns[c].end());
    pending_ = chunk.open;
    hasPending_ = true;
    groupTimes();
    // Only records whose stamp group is complete are final.
    while (groupStart_ >= chunkLength_)
        handOnChunk(chunkLength_);
}

void RecordSeries::finish() {
    if (hasPending_) merged_.end(pending_);
    hasPending_ = false;
    groupTimes();
    endGroup(merged_.times.size());
    while (!merged_.times.empty())
        handOnChunk(std::min(chunkLength_, merged_.times.size()));
}

void RecordSeries::groupTimes() {
    const std::vector<double>& times = merged_.times;
    if (!anyRecord_ && !times.empty()) {
        anyRecord_ = true;
        firstTime = qint64(times.front());
        groupTime_ = times.front();
        grouped_ = 1;
    }
    for (; grouped_ < times.size(); ++grouped_) {
        const double time = times[grouped_];
        if (time == groupTime_) continue;
        // Settled at the first change of stamp: 10, 10, 10, 10, 11 gives 0.25 s, while 10, 15
        // gives 5 s.
        if (recordIntervalS == 0.0) {
            const size_t groupSize = grouped_ - groupStart_;
            recordIntervalS = groupSize > 1 ? 1.0 / double(groupSize) : time - groupTime_;
        }
        endGroup(grouped_);
        groupStart_ = grouped_;
        groupTime_ = time;
    }
    if (anyRecord_) lastTime = qint64(groupTime_);
}

void RecordSeries::endGroup(size_t end) {
    const size_t groupSize = end - groupStart_;
    // The first record keeps its stamp: four at 10 become 10, 10.25, 10.5 and 10.75.
    for (size_t k = 1; k < groupSize; ++k)
        merged_.times[groupStart_ + k] += double(k) / double(groupSize);
}

void RecordSeries::handOnChunk(size_t count) {
    auto handOn = [&](int column, std::vector<double>& values) {
        // The pointer leads into the vector shortened next, so the sink must use or copy the
        // values before it returns.
        sink_(column, values.data(), count);
        values.erase(values.begin(), values.begin() + qsizetype(count));
    };
    handOn(0, merged_.times);
    for (size_t i = 0; i < columnsOf_.size(); ++i)
        handOn(int(i) + 1, merged_.columns[columnsOf_[i]]);
    // Both indices move with the erased rows; in finish() the last group may begin inside the
    // block, hence the floor at zero.
    grouped_ -= std::min(grouped_, count);
    groupStart_ -= std::min(groupStart_, count);
}

} // namespace pelago
