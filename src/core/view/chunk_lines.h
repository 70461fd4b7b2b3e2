#pragma once

#include "data_line_format.h"
#include "data_record.h"
#include "text_buffer.h"

#include <QtGlobal>

namespace pelago {

// What the end of a record line depends on: the fields written so far and the quantities of the
// record's values.
struct LineState {
    int fields = 0;
    RecordQuantities quantities;

    template <quint8 Channel>
    void addValue(TextBuffer& text, quint32 raw, double value)
    {
        text.reserve(DataLineFormat::kMaxValueBytes);
        text.out = DataLineFormat::addValue<Channel>(text.out, raw, value, fields);
        quantities.note<Channel>(value);
    }
};

// A record line not yet ended.
struct OpenLine {
    TextBuffer text;
    LineState state;

    void clear()
    {
        text.clear();
        state = {};
    }
    // Appends the values that came after these.
    void append(const OpenLine& later)
    {
        text.append(later.text.data(), later.text.size());
        state.fields += later.state.fields;
        state.quantities.noteLater(later.state.quantities);
    }
    // Ends the line; returns its text.
    const TextBuffer& end(const DataLineFormat& format)
    {
        text.reserve(DataLineFormat::kMaxEndBytes);
        text.out = format.endLine(text.out, state.fields, state.quantities);
        return text;
    }
};

// Writes the lines of a chunk's records while its words are walked. The values before the chunk's
// first record start end the record started before the chunk: they are kept apart. The line of the
// chunk's last record may go on in later chunks: it is left open at the end of the text.
class ChunkLines {
public:
    explicit ChunkLines(const DataLineFormat& format) : format_(format) {}

    TextBuffer text;
    qint64 endedLines = 0;      // lines in the text before the open one
    qint64 openLineAt = 0;      // where the open line starts
    LineState openLine;
    bool startedAny = false;    // whether a record started here (the text has an open line)
    OpenLine continuation;      // the values before the first record start

    void clear()
    {
        text.clear();
        endedLines = openLineAt = 0;
        startedAny = false;
        continuation.clear();
    }

    // The walk's receiver.
    void startRecord(qint64 number, qint64 timeSeconds)
    {
        text.reserve(DataLineFormat::kMaxEndBytes + DataLineFormat::kMaxBeginBytes);
        if (startedAny) {
            text.out = format_.endLine(text.out, openLine.fields, openLine.quantities);
            ++endedLines;
        }
        openLineAt = text.size();
        text.out = format_.beginLine(text.out, number, timeSeconds);
        openLine.fields = DataLineFormat::kLeadingFields;
        openLine.quantities.clearQuantities();
        startedAny = true;
    }
    template <quint8 Channel>
    void addValue(quint8, quint32 raw, double value)
    {
        if (startedAny)
            openLine.addValue<Channel>(text, raw, value);
        else
            continuation.state.addValue<Channel>(continuation.text, raw, value);
    }

private:
    DataLineFormat format_;
};

} // namespace pelago
