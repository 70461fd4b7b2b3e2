#pragma once

#include "channel_codes.h"
#include "data_record.h"
#include "derived_quantities.h"

#include <QString>

#include <vector>

class QIODevice;

namespace pelago {

class LanguageTable;

// Writes the data CSV: a header line, then one line per record, fields separated by "," without
// quoting, lines ending in CR LF, text in UTF-8. Lines collect in one fixed-size buffer that is
// written out whenever it fills, so the memory does not grow with the file.
class DataCsvWriter {
public:
    static constexpr int kBufferBytes = 1 << 20;
    // A record line has at least this many fields (six separators).
    static constexpr int kMinimumFields = 7;
    // The internal value, when shown, is this field.
    static constexpr int kInternalField = 11;

    DataCsvWriter(QIODevice& device, const WaterParameters& water, bool showInternal);

    // The column title of a channel code: pressure, conductivity, turbidity or temperature with
    // their units; empty for any other code.
    static QString channelTitle(quint8 code, const LanguageTable& language);
    // The header line without its line end: number, time, four channel titles (a repeated code gets
    // an empty title), depth, and with a conductivity channel salinity, sound speed and
    // conductivity at 25 °C.
    static QString headerLine(const ChannelCodes& channels, const LanguageTable& language);

    void writeHeader(const ChannelCodes& channels, const LanguageTable& language);
    void writeRecord(const DataRecord& record);
    // The single line of a file without records: "0", the first page's time, empty fields.
    void writeNoRecordLine(qint64 firstPageTime);
    // Writes out what is buffered; false once any write failed.
    bool flush();

    bool failed() const { return failed_; }
    qint64 linesWritten() const { return lines_; }

private:
    // Makes room for `bytes` more bytes in the buffer.
    void reserve(int bytes);
    void writeTime(qint64 secondsSince2000);
    void endLine();

    QIODevice& device_;
    WaterParameters water_;
    bool showInternal_;
    std::vector<char> buffer_;
    char* cursor_;
    char* limit_;
    bool failed_ = false;
    qint64 lines_ = 0;
    // "yyyy-mm-dd " of the day last written, to skip the calendar arithmetic within a day.
    qint64 cachedDay_ = -1;
    char cachedDate_[11] = {};
};

} // namespace pelago
