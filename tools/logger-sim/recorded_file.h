#pragma once

#include <QList>
#include <QtGlobal>

namespace pelago::sim {

// What a file in the virtual logger's memory records.
struct RecordedFilePlan {
    enum class Kind {
        Tide,        // pressure (float) and temperature (float) at a fixed interval
        Waves,       // pressure (float) with wave motion and temperature (fixed point), sampled at Hz
        Temperature, // temperature (float) only
    };
    Kind kind = Kind::Tide;
    qint64 startTime = 0; // seconds since 2000-01-01
    qint64 durationSeconds = 0;
    int intervalSeconds = 60;      // Tide, Temperature
    int sampleRateHz = 2;          // Waves
    int burstSeconds = 512;        // Waves; 0 = continuous sampling
    int pauseSeconds = 1288;       // Waves
    bool withConductivity = false; // Tide: a conductivity channel after the temperature
    int pageLimit = 0;             // stop after this many pages; 0 = no limit
};

// Where a file ended up in memory.
struct BuiltFile {
    RecordedFilePlan::Kind kind = RecordedFilePlan::Kind::Tide;
    int firstPage = 0;
    int lastPage = 0;
    int pageCount = 0;
    qint64 startTime = 0;
    qint64 endTime = 0;            // time of the last record
    qint64 recordCount = 0;        // as recorded, before any overwriting
    bool startOverwritten = false; // newer files overwrote its first pages (circular memory)
    QList<quint8> channelCodes;    // high nibbles of a record's words, in order
};

} // namespace pelago::sim
