#pragma once

#include "common/utc_offset.h"
#include "view/channel_codes.h"
#include "view/data_record.h"
#include "view/derived_quantities.h"
#include "view/record_water.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace pelago {

// The quantities a file may hold, each a variable of its own.
enum RecordQuantity {
    Pressure,
    Temperature,
    Conductivity,
    Turbidity,
    Depth,
    Salinity,
    SoundSpeed,
    Conductivity25,
    kRecordQuantities
};
using QuantitySet = std::array<bool, kRecordQuantities>;

// Which quantities a file has: those of its channel codes, depth with pressure, and the seawater
// quantities with conductivity (the columns of its data CSV).
QuantitySet quantitiesOf(const ChannelCodes& channels);

// The values of a record so far; a record's last value of a channel gives its quantity.
struct RecordValues {
    RecordQuantities quantities;
    std::optional<double> turbidity;
    double time = 0.0;     // UTC seconds since 1970
    qint64 loggerTime = 0; // seconds since 2000 on the logger's clock, where the atmosphere is looked up

    template <quint8 Channel> void note(double value) {
        quantities.note<Channel>(value);
        if constexpr (Channel == record_tag::kTurbidity) turbidity = value;
    }
    // Takes the values that came after these.
    void noteLater(const RecordValues& later) {
        quantities.noteLater(later.quantities);
        if (later.turbidity) turbidity = later.turbidity;
    }
};

// The records of one chunk of pages, as columns: the walk's receiver (see RecordWalker), run on a
// pool thread. The values before the chunk's first record start end the record started before
// it: they are kept apart, as is the chunk's last record, which may go on in the next chunk.
// With `atmosphere` (which must outlive this) its pressure at each record's time takes the place
// of the water's constant pressure offset.
class ChunkRecords {
  public:
    ChunkRecords(const QuantitySet& present, const WaterParameters& water, UtcOffset offset,
                 const BarometricSeries* atmosphere = nullptr)
        : present_(present), water_(water, atmosphere), offset_(offset) {}

    bool startedAny = false; // whether a record started here (`open` holds the last one)
    qint64 earliestTime = 0; // of the records started here, on the logger's clock, when any
    qint64 latestTime = 0;
    RecordValues continuation; // the values before the first record start
    RecordValues open;
    std::vector<double> times;                                  // of the records ended here
    std::array<std::vector<double>, kRecordQuantities> columns; // those of present quantities

    void clear();

    void beginPage(int) {}
    void startRecord(qint64, qint64 timeSeconds) {
        if (startedAny) {
            end(open);
            earliestTime = std::min(earliestTime, timeSeconds);
            latestTime = std::max(latestTime, timeSeconds);
        } else {
            earliestTime = latestTime = timeSeconds;
        }
        startedAny = true;
        open = RecordValues{};
        open.time = double(offset_.unixSecondsOf(timeSeconds));
        open.loggerTime = timeSeconds;
    }
    template <quint8 Channel> void addValue(quint8, quint32, double value) {
        (startedAny ? open : continuation).note<Channel>(value);
    }

    // Appends a record's time and quantities to the columns.
    void end(const RecordValues& record);

  private:
    QuantitySet present_;
    RecordWater water_;
    UtcOffset offset_;
};

// The whole file's records, joined chunk by chunk in file order, handed on in chunks of
// `chunkLength` records: `sink(column, values, count)` gets the next `count` values of a column
// (0: time, then the present quantities in their order), every column's chunk in turn.
class RecordSeries {
  public:
    using ChunkSink = std::function<void(int column, const double* values, size_t count)>;

    RecordSeries(const QuantitySet& present, const WaterParameters& water, UtcOffset offset,
                 const BarometricSeries* atmosphere, size_t chunkLength, ChunkSink sink);

    void add(const ChunkRecords& chunk);
    // Ends the last record and hands on what is left.
    void finish();

    qint64 firstTime = 0, lastTime = 0; // UTC seconds since 1970
    double recordIntervalS = 0.0;       // from the first records: the split of their second, or their step
    // The span of the records on the logger's clock (seconds since 2000), when any.
    qint64 earliestLoggerTime = 0, latestLoggerTime = 0;

  private:
    // The logger stamps whole seconds, so records of a faster rate share a stamp; a time coordinate
    // must grow strictly, so the k-th of n records of one second is placed at k/n s after it.
    void groupTimes();
    void endGroup(size_t end);
    // Hands on the first `count` records.
    void handOnChunk(size_t count);

    ChunkRecords merged_;        // the columns not yet handed on
    std::vector<int> columnsOf_; // the quantity of each column after time
    size_t chunkLength_;
    ChunkSink sink_;
    bool hasPending_ = false;
    RecordValues pending_; // the record started in an earlier chunk, waiting for its last values
    bool anyRecord_ = false;
    size_t grouped_ = 0;    // times of merged_ looked at so far
    size_t groupStart_ = 0; // where the records of the stamp groupTime_ begin in merged_
    double groupTime_ = 0.0;
};

} // namespace pelago
