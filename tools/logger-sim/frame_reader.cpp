/*
 * Splits a raw byte stream into commands by looking at the first buffered byte, which selects one
 * of three scanners or none. A scanner either fills in a command and the number of bytes it used,
 * asks for more input, or has one byte dropped. append() acts on that answer until the buffer is
 * empty or its head is incomplete. Finished commands wait in a list of their own until
 * takeCommands() collects them.
 */
#include "frame_reader.h"

#include "reply_frame.h"

namespace pelago::sim {

namespace {
constexpr char kLoaderMagic[] = "uploadiap";
constexpr int kLoaderTextLength = 2 + 9;
constexpr int kLongestAdapterText = 64;

// Plain char may be signed; without the cast a byte such as 0xFA could compare as -6 and match no
// case label.
quint8 byteAt(const QByteArray& b, int i) {
    return static_cast<quint8>(b[i]);
}
} // namespace

// Counts address, command, payload and two CRC bytes: ReadVar is 1 + 1 + 1 + 2 = 5, WriteParam 1 +
// 1 + 6 + 2 = 10. A command without a length here is skipped and never reaches the responder.
int FrameReader::loggerFrameLength(quint8 command) {
    switch (command) {
    case 0x30: // Identify
    case 0x45: // Wake
        return 4;
    case 0x5C: // ReadParam p
    case 0x1E: // ReadVar slot
    case 0xEF: // ReadMaxPressure / ReadLive / SetFastBaud
    case 0x49: // ReadLiveChannel c
        return 5;
    case 0x44: // page header, info block, sub-page, fast block: three address bytes
        return 7;
    case 0x1F: // WriteVar slot float
    case 0x5F: // calibration offsets: selector float
        return 9;
    case 0x5D: // WriteParam p and five value bytes
    case 0x24: // WriteInfoBlock: ph pl offset 02 c1 c2
        return 10;
    default:
        return 0;
    }
}

void FrameReader::append(const QByteArray& bytes) {
    buffer_.append(bytes);
    while (!buffer_.isEmpty()) {
        SimCommand command;
        int used = 0;
        Scan scan = Scan::Skip;
        const quint8 first = byteAt(buffer_, 0);
        if (first == kLoggerAddress)
            scan = scanLoggerFrame(command, used);
        else if (first == kRegisterSlave)
            scan = scanRegisterFrame(command, used);
        else if (first == '\r' || first == '\n' || first == 'A')
            scan = scanAdapterText(command, used);

        // The incomplete head stays in place and holds back everything behind it until more bytes
        // arrive or clear() drops it.
        if (scan == Scan::NeedMore) return;
        if (scan == Scan::Complete) {
            ready_.append(command);
            buffer_.remove(0, used);
        } else {
            buffer_.remove(0, 1);
        }
    }
}

FrameReader::Scan FrameReader::scanLoggerFrame(SimCommand& out, int& used) {
    if (buffer_.size() < 2) return Scan::NeedMore;
    const int length = loggerFrameLength(byteAt(buffer_, 1));
    if (length == 0) return Scan::Skip;
    if (buffer_.size() < length) return Scan::NeedMore;
    const QByteArray frame = buffer_.left(length);
    if (!hasLoggerCrc(frame)) {
        ++rejected_;
        return Scan::Skip;
    }
    out = {SimCommand::Kind::LoggerFrame, frame};
    used = length;
    return Scan::Complete;
}

FrameReader::Scan FrameReader::scanRegisterFrame(SimCommand& out, int& used) {
    if (buffer_.size() < 2) return Scan::NeedMore;
    const quint8 function = byteAt(buffer_, 1);
    int length = 0;
    switch (function) {
    case 0x03: // read holding registers
    case 0x04: // the lamp switch
    case 0x06: // write one register
        length = 8;
        break;
    case 0x10: // write registers: the byte count is at index 6
        // The length is unknown until index 6 has arrived. Seven bytes up to there, the data and
        // two CRC bytes make 9 + count, so 4 data bytes give 13.
        if (buffer_.size() < 7) return Scan::NeedMore;
        length = 9 + byteAt(buffer_, 6);
        break;
    case 0x09: { // the firmware loader's entry text, no CRC
        const QByteArray magic(kLoaderMagic);
        const QByteArray have = buffer_.mid(2, magic.size());
        // Compares only the part received so far: an empty prefix matches and waits, while one
        // wrong character skips without raising the rejected count.
        if (!magic.startsWith(have)) return Scan::Skip;
        if (buffer_.size() < kLoaderTextLength) return Scan::NeedMore;
        out = {SimCommand::Kind::LoaderText, buffer_.left(kLoaderTextLength)};
        used = kLoaderTextLength;
        return Scan::Complete;
    }
    default:
        return Scan::Skip;
    }
    if (buffer_.size() < length) return Scan::NeedMore;
    const QByteArray frame = buffer_.left(length);
    if (!hasRegisterCrc(frame)) {
        ++rejected_;
        return Scan::Skip;
    }
    out = {SimCommand::Kind::RegisterFrame, frame};
    used = length;
    return Scan::Complete;
}

FrameReader::Scan FrameReader::scanAdapterText(SimCommand& out, int& used) {
    // Adapter texts may start with "\r\n" before the "AT"; they end with "\r\n".
    int start = 0;
    while (start < buffer_.size() && (buffer_[start] == '\r' || buffer_[start] == '\n'))
        ++start;
    if (start == buffer_.size()) return Scan::NeedMore;
    const QByteArray rest = buffer_.mid(start);
    // A line end in front of a binary frame also ends here; its bytes are dropped one at a time
    // until the frame's address is at the head.
    if (!QByteArray("AT").startsWith(rest.left(2))) return Scan::Skip;
    if (rest.size() < 2) return Scan::NeedMore;
    const int end = rest.indexOf("\r\n");
    // Without this limit an "AT" that never gets its line end would block the buffer for good.
    if (end < 0) return rest.size() > kLongestAdapterText ? Scan::Skip : Scan::NeedMore;
    out = {SimCommand::Kind::AdapterText, rest.left(end + 2)};
    // Leading line ends are consumed but not passed on: "\r\nAT\r\n" has start 2 and end 2, giving
    // a 4-byte text and 6 used bytes.
    used = start + end + 2;
    return Scan::Complete;
}

QList<SimCommand> FrameReader::takeCommands() {
    QList<SimCommand> out;
    out.swap(ready_);
    return out;
}

// Commands already completed and the rejected count survive this.
void FrameReader::clear() {
    buffer_.clear();
}

} // namespace pelago::sim
