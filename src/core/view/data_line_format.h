#pragma once

#include "data_record.h"
#include "derived_quantities.h"

#include <QtGlobal>

namespace pelago {

// The record lines of the data CSV, written straight into memory: number, time, the values in
// word order, depth and the seawater quantities, the internal value when shown, CR LF. Each
// formatter remembers the last day it wrote, so give every thread its own.
class DataLineFormat {
public:
    // A record line has at least this many fields (six separators).
    static constexpr int kMinimumFields = 7;
    // The internal value, when shown, is this field.
    static constexpr int kInternalField = 11;

    DataLineFormat(const WaterParameters& water, bool showInternal) : water_(water), showInternal_(showInternal) {}

    // The most bytes writeRecord can write for `record`.
    static qint64 maxLineBytes(const DataRecord& record);
    // Writes the line of `record`; returns the end of what it wrote.
    char* writeRecord(char* out, const DataRecord& record);
    // The single line of a file without records: "0", the first page's time, empty fields (at most 64 bytes).
    char* writeNoRecordLine(char* out, qint64 firstPageTime);

private:
    static constexpr int kNumberRoom = 24;
    static constexpr int kTimeChars = 19; // "yyyy-mm-dd hh:mm:ss"

    char* writeNumber(char* out, qint64 number);
    char* writeTime(char* out, qint64 secondsSince2000);

    WaterParameters water_;
    bool showInternal_;
    // Consecutive lines mostly repeat or step the number and the time: their last texts are kept,
    // the number is stepped digit by digit and the calendar is only worked out for a new day.
    qint64 lastNumber_ = -2;
    int numberLength_ = 0;
    char numberText_[kNumberRoom] = {};
    qint64 lastSeconds_ = -1;
    qint64 lastDay_ = -1;
    char timeText_[kTimeChars + 1] = {};
};

} // namespace pelago
