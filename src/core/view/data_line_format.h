#pragma once

#include "common/barometric_series.h"
#include "data_record.h"
#include "derived_quantities.h"
#include "number_text.h"
#include "record_tag.h"
#include "record_water.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace pelago {

// The record lines of the data CSV, written straight into memory: number, time, the values in
// word order, depth and the seawater quantities, the internal value when shown, CR LF. Each
// formatter remembers the last day it wrote, so give every thread its own.
class DataLineFormat {
  public:
    // A record line has at least this many fields (six separators).
    static constexpr int kMinimumFields = 7;
    // Number and time.
    static constexpr int kLeadingFields = 2;
    // The internal value, when shown, is this field.
    static constexpr int kInternalField = 11;

    // With `atmosphere` its pressure at each record's time takes the place of the water's constant
    // pressure offset; the series must outlive the formatter.
    DataLineFormat(const WaterParameters& water, bool showInternal,
                   const BarometricSeries* atmosphere = nullptr)
        : water_(water, atmosphere), showInternal_(showInternal) {
        // The kept time text always matches lastSeconds_, so that stepping it is right from the first line
        // on.
        setTimeText(lastSeconds_);
    }

    // Bounds of what the pieces of a line below write.
    static constexpr qint64 kMaxBeginBytes = 64;
    static constexpr qint64 kMaxValueBytes = 1 + number_text::kMaxFixedChars;
    static constexpr qint64 kMaxEndBytes = 32 + 5 * (1 + number_text::kMaxFixedChars);

    // Writes the line of `record`; returns the end of what it wrote.
    char* writeRecord(char* out, const DataRecord& record);

    // A line written piece by piece, as its words are decoded: the number and the time (two fields),
    // then every value, then the end, which needs the count of fields so far and the record's quantities.
    char* beginLine(char* out, qint64 number, qint64 timeSeconds) {
        out = writeNumber(out, number);
        *out++ = ',';
        return writeTime(out, timeSeconds);
    }
    // "," and the text of a value; nothing for an internal value, which has a field of its own at the end.
    static char* addValue(char* out, quint8 tag, quint32 raw, double value, int& fields);
    // The same for a value of `Channel`, with the text format chosen at compile time.
    template <quint8 Channel> static char* addValue(char* out, quint32 raw, double value, int& fields) {
        if constexpr (Channel == record_tag::kInternal) return out;
        *out++ = ',';
        ++fields;
        return writeValue<Channel>(out, raw, value);
    }
    // Depth and the seawater quantities, the internal value when shown, CR LF. `timeSeconds` is the
    // record's time, where the atmosphere is looked up.
    char* endLine(char* out, int fields, const RecordQuantities& quantities, qint64 timeSeconds) const {
        const WaterParameters water = water_.at(timeSeconds, quantities.pressureKPa.has_value());
        // Each derived number follows the first six fields: depth is the seventh.
        forEachDerived(quantities, water, [&](const DerivedNumber& number) {
            out = separatorsUpTo(out, fields, std::max(fields + 1, kMinimumFields));
            out = number.write(out);
        });
        out = separatorsUpTo(out, fields, kMinimumFields);
        if (showInternal_ && quantities.internalValue && *quantities.internalValue > 0.0) {
            out = separatorsUpTo(out, fields, std::max(fields + 1, kInternalField));
            out = writeValue<record_tag::kInternal>(out, 0, *quantities.internalValue);
        }
        *out++ = '\r';
        *out++ = '\n';
        return out;
    }

    // The single line of a file without records: "0", the first page's time, empty fields (at most 64 bytes).
    char* writeNoRecordLine(char* out, qint64 firstPageTime);

    // The text of a value of `Channel` (see number_text for the room it needs).
    template <quint8 Channel> static char* writeValue(char* out, quint32 raw, double value) {
        using namespace record_tag;
        constexpr int decimals = decimalsOf(Channel);
        if constexpr (Channel == kConductivity) // u24 / 100,000 shown with four decimals, the half rounded up
            return number_text::writeScaled<decimals>(out, (qint64(raw) + 5) / 10);
        else if constexpr (Channel == kTemperaturePositive || Channel == kPressureInteger)
            return number_text::writeScaled<decimals>(out, qint64(raw));
        else if constexpr (Channel == kTemperatureNegative)
            return number_text::writeScaled<decimals>(out, -qint64(raw));
        else // the singles
            return number_text::writeFixed<decimals>(out, value);
    }

  private:
    static constexpr int kNumberRoom = 24;

    // The separators that bring a line of `fields` fields up to `count` fields (none when it has as many).
    static char* separatorsUpTo(char* out, int& fields, int count) {
        static constexpr char kSeparators[] = ",,,,,,,,,,,,,,,,";
        static_assert(kInternalField <= sizeof kSeparators - 1);
        if (fields < count) {
            std::memcpy(out, kSeparators,
                        sizeof kSeparators - 1); // a fixed-size copy is cheaper than an exact one
            out += count - fields;
            fields = count;
        }
        return out;
    }
    static constexpr int kTimeChars = 19; // "yyyy-mm-dd hh:mm:ss"

    char* writeNumber(char* out, qint64 number) {
        // Mostly the next number, ending in a digit other than 9.
        if (number == lastNumber_ + 1 && number > 0 && numberText_[numberLength_ - 1] != '9')
            ++numberText_[numberLength_ - 1];
        else
            setNumberText(number);
        lastNumber_ = number;
        std::memcpy(out, numberText_, kNumberRoom); // a fixed-size copy is cheaper than an exact one
        return out + numberLength_;
    }
    char* writeTime(char* out, qint64 secondsSince2000) {
        if (secondsSince2000 != lastSeconds_) {
            if (secondsSince2000 == lastSeconds_ + 1 &&
                timeText_[kTimeChars - 1] != '9') // the next second, same minute
                ++timeText_[kTimeChars - 1];
            else
                setTimeText(secondsSince2000);
            lastSeconds_ = secondsSince2000;
        }
        std::memcpy(out, timeText_, kTimeChars);
        return out + kTimeChars;
    }
    void setNumberText(qint64 number);
    void setTimeText(qint64 secondsSince2000);

    RecordWater water_;
    bool showInternal_;
    // Consecutive lines mostly repeat or step the number and the time: their last texts are kept,
    // the number is stepped digit by digit and the calendar is only worked out for a new day.
    qint64 lastNumber_ = -2;
    int numberLength_ = 0;
    char numberText_[kNumberRoom] = {};
    qint64 lastSeconds_ = 0;
    qint64 lastDay_ = -1;
    char timeText_[kTimeChars + 1] = {};
};

} // namespace pelago
