/*
 * Stores each outgoing frame before writing it, so a reply handled as early as during the write is
 * already compared with the new command.
 */
#include "logger_link.h"

#include "transport.h"

namespace pelago {

LoggerLink::LoggerLink(Transport* transport, QObject* parent) : QObject(parent), transport_(transport) {}

void LoggerLink::setTransport(Transport* transport) {
    transport_ = transport;
}

void LoggerLink::sendFrame(const QByteArray& frame) {
    pending_.lastCommand = frame;
    if (transport_ && transport_->isOpen()) transport_->write(frame);
    emit frameSent(frame);
}

} // namespace pelago
