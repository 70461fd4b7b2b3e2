#pragma once

#include "flash_memory.h"
#include "recorded_file.h"

#include <QList>

namespace pelago::sim {

enum class MemoryLayout {
    Standard,     // temperature, tide and waves files from page 0 on
    WrapAround,   // the same files starting 12 pages before the end, so one crosses the end
    CircularFull, // an old continuous record filled the memory; the standard files overwrote its start
    Empty,        // nothing recorded
};

struct MemoryPlan {
    MemoryLayout layout = MemoryLayout::Standard;
    // The page pointer moves on to an erased page (the logger has just opened a new page).
    bool erasedNewestPage = false;
    bool withConductivity = false; // the tide file also records conductivity
};

// Fills a FlashMemory with recorded files, page by page through PageWriter, and keeps track of
// what a logger would know about them (maximum pressure, samples taken).
class MemoryBuilder {
  public:
    explicit MemoryBuilder(FlashMemory& memory);

    // Writes the file from the cursor on; the cursor and the page pointer move past it.
    BuiltFile append(const RecordedFilePlan& fileSpec);
    void setCursor(int page) { cursor_ = page; }
    int cursor() const { return cursor_; }

    // Builds the plan's files, oldest first, and sets the page pointer.
    QList<BuiltFile> build(const MemoryPlan& plan);

    // The standard set, oldest first: a two-day temperature file, a three-day tide file at 60 s
    // and four hours of 512 s wave bursts at 2 Hz every 30 minutes.
    static QList<RecordedFilePlan> standardFiles(bool withConductivity = false);

    double maxPressureKPa() const { return maxPressureKPa_; }
    qint64 maxPressureTime() const { return maxPressureTime_; }
    qint64 recordsWritten() const { return records_; }

  private:
    void notePressure(double kPa, qint64 time);

    FlashMemory& memory_;
    int cursor_ = 0;
    bool anyWritten_ = false;
    double maxPressureKPa_ = 0.0;
    qint64 maxPressureTime_ = 0;
    qint64 records_ = 0;
};

} // namespace pelago::sim
