/*
 * Keeps the last sent frame and announces it once stored.
 */
#include "logger_link.h"

namespace pelago {

void LoggerLink::recordSent(const QByteArray& frame) {
    pending_.lastCommand = frame;
    emit frameSent(frame);
}

} // namespace pelago
