#pragma once

#include <QtGlobal>

namespace pelago {

// The main program hands its process id to the calculator in the "Cal_WAVE" key "Self_Sn" as
// 2·id − K; both programs share K. The calculator runs only while that process lives.
class HandOverCode {
  public:
    // Even, so every code of a real id is even and the absent key's −1 never decodes to one.
    static constexpr qint64 kOffset = 7308;

    static qint64 encode(qint64 processId) { return 2 * processId - kOffset; }
    // (code + K) / 2, rounding toward zero.
    static qint64 decode(qint64 code) { return (code + kOffset) / 2; }
    // The id of a code the main program can have written, or 0.
    static qint64 processIdOf(qint64 code) {
        return (code + kOffset) % 2 == 0 && decode(code) > 0 ? decode(code) : 0;
    }
    // True when a process with this id exists (ids of 0 and below never do).
    static bool processLives(qint64 processId);
};

} // namespace pelago
