#pragma once

#include <QByteArray>

namespace pelago {

// Puts a register (Modbus read) reply back together when the line delivers it in pieces, drops the
// command's echo in front of it, and checks its CRC. Without this a reply cut by a pause on the
// line (a Bluetooth adapter, a busy USB bridge) would be lost for good and its polling step would
// repeat forever; a reply with a damaged byte would be taken at face value.
class RegisterReplyAssembler {
  public:
    enum class Outcome {
        Complete,   // reply() holds a whole read reply with a good CRC
        Incomplete, // the beginning of a reply (or of its echo) is kept for the next piece
        Damaged,    // a whole reply whose CRC does not match: ignore it, the step asks again
        Other,      // not a read reply (a write acknowledgement, an exception): reply() holds it as it came
    };

    Outcome feed(const QByteArray& chunk, const QByteArray& lastCommand);
    const QByteArray& reply() const { return reply_; }
    void clear() { fragment_.clear(); }

  private:
    QByteArray fragment_;
    QByteArray reply_;
};

} // namespace pelago
