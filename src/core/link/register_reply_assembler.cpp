#include "register_reply_assembler.h"

#include "command_echo.h"

#include "common/crc16.h"

namespace pelago {

namespace {
const QByteArray kReadReplyStart = QByteArray::fromHex("0103");
constexpr qsizetype kReadReplyOverhead = 5; // slave, function, byte count, CRC (2)

bool crcMatches(const QByteArray& frame) {
    const qsizetype n = frame.size();
    const quint16 crc = crc16(frame.left(n - 2));
    return quint8(frame[n - 2]) == (crc & 0xFF) && quint8(frame[n - 1]) == (crc >> 8);
}
} // namespace

RegisterReplyAssembler::Outcome RegisterReplyAssembler::feed(const QByteArray& chunk,
                                                             const QByteArray& lastCommand) {
    // A piece that starts a new reply is not joined to an old beginning.
    QByteArray data = !fragment_.isEmpty() && !chunk.startsWith(kReadReplyStart) ? fragment_ + chunk : chunk;
    fragment_.clear();
    if (!lastCommand.isEmpty() && !data.contains(lastCommand) && lastCommand.startsWith(data)) {
        fragment_ = data; // part of the echo so far
        return Outcome::Incomplete;
    }
    data = dropEcho(data, lastCommand);
    reply_ = data;
    if (!data.startsWith(kReadReplyStart)) return Outcome::Other;
    if (data.size() < 3) {
        fragment_ = data;
        return Outcome::Incomplete;
    }
    const qsizetype expected = kReadReplyOverhead + quint8(data[2]);
    if (data.size() < expected) {
        fragment_ = data;
        return Outcome::Incomplete;
    }
    // Bytes beyond the reply stay on it: the callers decide by its length as it came.
    return crcMatches(data.left(expected)) ? Outcome::Complete : Outcome::Damaged;
}

} // namespace pelago
