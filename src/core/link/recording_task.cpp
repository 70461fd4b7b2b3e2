/*
 * Compares the code with each one-bit mode code: 0x04 gives index 2, while 0x03 matches none and
 * gives kNoChoice.
 */
#include "recording_task.h"

namespace pelago {

int RecordingTask::modeIndexForCode(quint8 code) {
    for (int index = 0; index < kModeCount; ++index) {
        if (modeCode(index) == code) return index;
    }
    return kNoChoice;
}

} // namespace pelago
