/*
 * Fills the flash memory with synthetic recordings and returns a description of each file. build()
 * picks the layout and sets the starting page, and append() generates the samples of one file from
 * SeaSignal and hands them to a PageWriter. The cursor, page pointer, record total and maximum
 * pressure carry over from file to file, so the files must be appended from oldest to newest.
 */
#include "memory_builder.h"

#include "page_writer.h"
#include "record_word.h"
#include "sea_signal.h"

#include "common/logger_time.h"

namespace pelago::sim {

namespace {
using Kind = RecordedFilePlan::Kind;
namespace rw = record_word;

qint64 at(int y, int mo, int d, int h, int mi, int s) {
    return secondsSince2000(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Pages the wrap-around layout starts before the end of memory.
constexpr int kWrapLead = 12;
} // namespace

MemoryBuilder::MemoryBuilder(FlashMemory& memory) : memory_(memory) {}

// The files are in time order without overlap, which build() relies on when it places an older
// record before the first. They hold 17,280 temperature records, 4,320 tide records and 8 wave
// bursts of 1,024 samples, one burst per 1,800 s over four hours.
QList<RecordedFilePlan> MemoryBuilder::standardFiles(bool withConductivity) {
    RecordedFilePlan temperature;
    temperature.kind = Kind::Temperature;
    temperature.startTime = at(2024, 4, 28, 0, 0, 0);
    temperature.intervalSeconds = 10;
    temperature.durationSeconds = 2 * 86400;

    RecordedFilePlan tide;
    tide.kind = Kind::Tide;
    tide.startTime = at(2024, 5, 1, 8, 0, 0);
    tide.intervalSeconds = 60;
    tide.durationSeconds = 3 * 86400;
    tide.withConductivity = withConductivity;

    RecordedFilePlan waves;
    waves.kind = Kind::Waves;
    waves.startTime = at(2024, 5, 4, 9, 1, 29);
    waves.sampleRateHz = 2;
    waves.burstSeconds = 512;
    waves.pauseSeconds = 1288;
    waves.durationSeconds = 4 * 3600;
    return {temperature, tide, waves};
}

void MemoryBuilder::notePressure(double kPa, qint64 time) {
    // The strict comparison keeps the earliest time when the same maximum occurs again.
    if (kPa > maxPressureKPa_) {
        maxPressureKPa_ = kPa;
        maxPressureTime_ = time;
    }
}

// Writes one file from the cursor on and moves the cursor behind it. The file ends when its
// duration is over or when the writer refuses a record.
BuiltFile MemoryBuilder::append(const RecordedFilePlan& fileSpec) {
    const PageWriter::Geometry geometry{memory_.pageBytes(), memory_.pageMask(), memory_.lastPage()};
    PageWriter writer(
        geometry, cursor_, [this](int page, const QByteArray& bytes) { memory_.writePage(page, bytes); },
        fileSpec.pageLimit);
    BuiltFile file;
    file.kind = fileSpec.kind;
    file.firstPage = cursor_;
    file.startTime = fileSpec.startTime;

    // End time and count change only for accepted records, so a refused one leaves no trace in the
    // description.
    auto record = [&](qint64 time, const QList<quint32>& words) {
        if (!writer.addRecord(time, words)) return false;
        file.endTime = time;
        ++file.recordCount;
        return true;
    };

    switch (fileSpec.kind) {
    case Kind::Tide:
    case Kind::Temperature: {
        // A zero or negative interval would keep the loop from ever ending.
        const qint64 step = std::max(1, fileSpec.intervalSeconds);
        for (qint64 t = fileSpec.startTime; t < fileSpec.startTime + fileSpec.durationSeconds; t += step) {
            QList<quint32> words;
            if (fileSpec.kind == Kind::Tide) {
                const quint32 pressure = rw::pressureFloat(SeaSignal::tidePressureKPa(double(t)));
                words = {pressure, rw::temperatureFloat(SeaSignal::waterTemperatureC(double(t)))};
                if (fileSpec.withConductivity)
                    words.append(rw::conductivity(SeaSignal::conductivityMsPerCm(double(t))));
                if (!record(t, words)) break;
                // Comes after the record was accepted and uses the value decoded from the stored
                // word, so the maximum is one that was really written.
                notePressure(rw::pressureFloatValue(pressure), t);
            } else {
                if (!record(t, {rw::temperatureFloat(SeaSignal::coldWaterTemperatureC(double(t)))})) break;
            }
        }
        break;
    }
    case Kind::Waves: {
        const int rate = std::max(1, fileSpec.sampleRateHz);
        // A burst length of 0 means continuous recording. The cycle is then 0 and the outer loop
        // steps by the whole duration, so it runs once with duration × rate samples.
        const qint64 cycle =
            fileSpec.burstSeconds > 0 ? qint64(fileSpec.burstSeconds) + fileSpec.pauseSeconds : 0;
        const qint64 samplesPerBurst = fileSpec.burstSeconds > 0 ? qint64(fileSpec.burstSeconds) * rate : -1;
        bool full = false;
        for (qint64 burstStart = fileSpec.startTime;
             !full && burstStart < fileSpec.startTime + fileSpec.durationSeconds;
             burstStart += (cycle > 0 ? cycle : fileSpec.durationSeconds)) {
            const qint64 samples = samplesPerBurst > 0 ? samplesPerBurst : fileSpec.durationSeconds * rate;
            // A burst that starts within the duration is written to its full length, even past the
            // end of that duration.
            for (qint64 k = 0; k < samples; ++k) {
                // The signal is sampled at the exact moment but the record carries the whole
                // second: at 2 Hz, sample 3 is computed for 1.5 s and stored under second 1.
                const double exact = double(burstStart) + double(k) / rate;
                const qint64 t = burstStart + k / rate;
                const quint32 pressure =
                    rw::pressureFloat(SeaSignal::tidePressureKPa(exact) + SeaSignal::wavePressureKPa(exact));
                if (!record(t, {pressure, rw::temperatureFixed(SeaSignal::waterTemperatureC(exact))})) {
                    // The break leaves only the inner loop; the flag stops the bursts as well.
                    full = true;
                    break;
                }
                notePressure(rw::pressureFloatValue(pressure), t);
            }
        }
        break;
    }
    }
    writer.finish();

    // Read after finish(), so that pages it may still write are included.
    file.pageCount = writer.pagesWritten();
    file.lastPage = writer.pagesWritten() > 0 ? writer.lastWrittenPage() : file.firstPage;
    // The codes are listed in the order of the words within a record.
    switch (fileSpec.kind) {
    case Kind::Tide:
        file.channelCodes = {rw::kPressureFloat, rw::kTemperatureFloat};
        if (fileSpec.withConductivity) file.channelCodes.append(rw::kConductivity);
        break;
    case Kind::Waves:
        file.channelCodes = {rw::kPressureFloat, rw::kTemperaturePositive};
        break;
    case Kind::Temperature:
        file.channelCodes = {rw::kTemperatureFloat};
        break;
    }
    records_ += file.recordCount;
    // A file without pages leaves pointer and cursor alone, so the next one starts at the same
    // page.
    if (file.pageCount > 0) {
        memory_.setPagePointer(file.lastPage);
        cursor_ = memory_.nextPage(file.lastPage);
        anyWritten_ = true;
    }
    return file;
}

QList<BuiltFile> MemoryBuilder::build(const MemoryPlan& plan) {
    QList<BuiltFile> files;
    const QList<RecordedFilePlan> standard = standardFiles(plan.withConductivity);
    switch (plan.layout) {
    case MemoryLayout::Empty:
        memory_.setPagePointer(0);
        break;
    case MemoryLayout::Standard:
    case MemoryLayout::WrapAround:
        // The wrap-around start leaves 12 pages before the end: with last page 32767 it is 32756.
        // The lower bound of 0 covers memories smaller than that.
        cursor_ = plan.layout == MemoryLayout::Standard ? 0 : std::max(0, memory_.lastPage() - kWrapLead + 1);
        for (const auto& fileSpec : standard)
            files.append(append(fileSpec));
        break;
    case MemoryLayout::CircularFull: {
        // An old continuous record of every page but two, then the standard files, which run on
        // over its first pages: its beginning is gone and the memory holds no erased page.
        RecordedFilePlan old;
        old.kind = Kind::Waves;
        old.sampleRateHz = 2;
        old.burstSeconds = 0;
        old.pageLimit = std::max(1, memory_.pageCount() - 2);
        // Each record has two words of 4 bytes, so this is the most a page can hold.
        const qint64 recordsPerPage = (memory_.pageBytes() - FlashMemory::kHeaderBytes) / 4 / 2;
        // The duration covers more records than the allowed pages can take, with an hour to spare,
        // so the page limit ends the file and not the time.
        old.durationSeconds = qint64(old.pageLimit) * recordsPerPage / old.sampleRateHz + 3600;
        // Leaves at least a day between the end of the old record and the first standard file.
        old.startTime = standard.first().startTime - old.durationSeconds - 86400;
        cursor_ = 0;
        files.append(append(old));
        for (const auto& fileSpec : standard)
            files.append(append(fileSpec));
        // Taken only after all files are appended, since growing the list could invalidate the
        // reference.
        BuiltFile& survivor = files.first();
        survivor.startOverwritten = true;
        // The oldest page left is the one after the newest written page.
        survivor.firstPage = memory_.nextPage(memory_.pagePointer());
        // Adding the page count keeps the difference from going negative: with 100 pages, first 21
        // and last 97 give (76 + 100) % 100 + 1 = 77.
        survivor.pageCount =
            (survivor.lastPage - survivor.firstPage + memory_.pageCount()) % memory_.pageCount() + 1;
        break;
    }
    }
    if (plan.erasedNewestPage) {
        // In an untouched memory the pointer's own page is used, otherwise the page after the
        // newest one. The pointer then rests on an erased page.
        const int next = anyWritten_ ? memory_.nextPage(memory_.pagePointer()) : memory_.pagePointer();
        memory_.erasePage(next);
        memory_.setPagePointer(next);
    }
    return files;
}

} // namespace pelago::sim
