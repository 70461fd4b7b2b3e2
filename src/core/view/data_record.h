#pragma once

#include "record_tag.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace pelago {

// One decoded word of a record: its tag (which gives the channel and the text format) and value.
struct DataValue {
    quint8 tag = 0;
    quint32 raw = 0;    // the word's 24-bit value, kept so fixed-point channels format exactly
    double value = 0.0; // engineering units
};

// The quantities of a record that depth, the seawater quantities and the internal field come
// from: the last value of each kind of channel.
struct RecordQuantities {
    std::optional<double> pressureKPa;
    std::optional<double> temperatureC;
    std::optional<double> conductivityMsPerCm;
    std::optional<double> internalValue;

    void clearQuantities() { *this = RecordQuantities(); }

    // Takes note of a value of `Channel`.
    template <quint8 Channel> void note(double value) {
        using namespace record_tag;
        if constexpr (Channel == kPressureFloat || Channel == kPressureInteger)
            pressureKPa = value;
        else if constexpr (Channel == kConductivity)
            conductivityMsPerCm = value;
        else if constexpr (Channel == kTemperatureFloat || Channel == kTemperaturePositive ||
                           Channel == kTemperatureNegative)
            temperatureC = value;
        else if constexpr (Channel == kInternal)
            internalValue = value;
    }

    // Takes the quantities of values that came after those noted here.
    void noteLater(const RecordQuantities& later) {
        for (auto member : {&RecordQuantities::pressureKPa, &RecordQuantities::temperatureC,
                            &RecordQuantities::conductivityMsPerCm, &RecordQuantities::internalValue}) {
            if (later.*member) this->*member = later.*member;
        }
    }
};

// One measurement instant of a recorded file, in engineering units.
struct DataRecord : RecordQuantities {
    qint64 number = 0;             // 1-based
    qint64 timeSeconds = 0;        // seconds since 2000-01-01 00:00:00
    std::vector<DataValue> values; // in word order, internal values included

    void reset(qint64 newNumber, qint64 newTime) {
        number = newNumber;
        timeSeconds = newTime;
        values.clear(); // keeps the capacity: records of a file are all alike
        clearQuantities();
    }

    // Appends a decoded value of `Channel`; the last value of a channel gives the record's quantity.
    template <quint8 Channel> void add(quint8 tag, quint32 raw, double value) {
        // Braces, not emplace_back: building an aggregate from parentheses is beyond some compilers.
        values.push_back(DataValue{tag, raw, value});
        note<Channel>(value);
    }
};

} // namespace pelago
