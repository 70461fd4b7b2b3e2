#pragma once

#include "sim_command.h"

#include <QByteArray>
#include <QList>

namespace pelago::sim {

// Cuts the bytes the PC writes into commands. The line carries no lengths or terminators for the
// logger's frames: the command byte implies the length, as the logger's own firmware assumes. A
// frame whose CRC does not match is discarded one byte at a time so that a frame following it in
// the same write is still found; bytes that start nothing known are skipped.
class FrameReader {
  public:
    void append(const QByteArray& bytes);
    // Complete commands found so far, in arrival order; removes them from the reader.
    QList<SimCommand> takeCommands();
    // Drops a partial frame (the logger forgets it after a quiet line).
    void clear();

    bool hasPartialInput() const { return !buffer_.isEmpty(); }
    int rejectedFrames() const { return rejected_; }

    // Length of the logger frame with this command byte, CRC included; 0 for an unknown command.
    static int loggerFrameLength(quint8 command);

  private:
    enum class Scan { Complete, NeedMore, Skip };
    Scan scanLoggerFrame(SimCommand& out, int& used);
    Scan scanRegisterFrame(SimCommand& out, int& used);
    Scan scanAdapterText(SimCommand& out, int& used);

    QByteArray buffer_;
    QList<SimCommand> ready_;
    int rejected_ = 0;
};

} // namespace pelago::sim
