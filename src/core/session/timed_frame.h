#pragma once

#include <QByteArray>
#include <QList>

namespace pelago {

// A command the logger does not answer, sent after a pause that gives it time to act on the one
// before.
struct TimedFrame {
    int pauseBeforeMs = 0;
    QByteArray frame;

    bool operator==(const TimedFrame&) const = default;
};

using TimedFrames = QList<TimedFrame>;

} // namespace pelago
