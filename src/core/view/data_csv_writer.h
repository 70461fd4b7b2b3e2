#pragma once

#include "channel_codes.h"

#include <QString>

class QIODevice;

namespace pelago {

class LanguageTable;

// Writes the data CSV to a device: a header line, then record lines formatted elsewhere
// (DataLineFormat), fields separated by "," without quoting, lines ending in CR LF, text in UTF-8.
// Remembers a failed write, so callers may check once at the end.
class DataCsvWriter {
  public:
    explicit DataCsvWriter(QIODevice& device) : device_(device) {}

    // The column title of a channel code: pressure, conductivity, turbidity or temperature with
    // their units; empty for any other code.
    static QString channelTitle(quint8 code, const LanguageTable& language);
    // The header line without its line end: number, time, four channel titles (a repeated code gets
    // an empty title), depth, and with a conductivity channel salinity, sound speed and
    // conductivity at 25 °C.
    static QString headerLine(const ChannelCodes& channels, const LanguageTable& language);

    void writeHeader(const ChannelCodes& channels, const LanguageTable& language);
    // Writes `bytes` of text holding `lines` complete lines.
    void writeLines(const char* text, qint64 bytes, qint64 lines);

    bool failed() const { return failed_; }
    // Why the first failed write failed: the system's reason (a full disk), else the device's text.
    const QString& failureReason() const { return failureReason_; }
    qint64 linesWritten() const { return lines_; }

  private:
    QIODevice& device_;
    bool failed_ = false;
    QString failureReason_;
    qint64 lines_ = 0;
};

} // namespace pelago
