/*
 * Carries a written command straight to the logger object and holds its answer back in a queue,
 * one entry per reply piece. `deliverNext` emits a single entry, so the test decides when and in
 * what portions a reply arrives. `close` empties the queue, and `open` and `unplug` both go
 * through it, so no old piece reaches a later connection.
 */
#include "simulated_transport.h"

namespace pelago::test {

SimulatedTransport::SimulatedTransport(sim::VirtualLogger& logger, QObject* parent)
    : Transport(parent), logger_(logger) {}

void SimulatedTransport::setPorts(const QStringList& ports, const QString& loggerPort) {
    ports_ = ports;
    loggerPort_ = loggerPort;
}

bool SimulatedTransport::open(const QString& portName) {
    close();
    openDenied_ = denied_.contains(portName);
    openError_.clear();
    if (openDenied_) openError_ = QStringLiteral("Permission denied");
    if (!ports_.contains(portName) || openDenied_) {
        if (!openDenied_) openError_ = QStringLiteral("No such file or directory");
        return false;
    }
    port_ = portName;
    open_ = true;
    return true;
}

void SimulatedTransport::close() {
    open_ = false;
    queue_.clear();
}

bool SimulatedTransport::setBaudRate(int baud) {
    baud_ = baud;
    return true;
}

bool SimulatedTransport::write(const QByteArray& bytes) {
    if (!open_) return false;
    written_ << bytes;
    // Like a port, the send buffer runs empty only after the caller's write has returned.
    QMetaObject::invokeMethod(
        this, [this] { emit allBytesWritten(); }, Qt::QueuedConnection);
    if (!loggerPort_.isEmpty() && port_ != loggerPort_) return true; // nothing listens on this port
    const QList<sim::ReplyChunk> pieces = logger_.receiveChunks(bytes, baud_);
    // Asked after `receiveChunks`, so the logger has already taken the command in and just its
    // reply is dropped.
    if (silent_ && silent_(bytes)) return true;
    for (const sim::ReplyChunk& piece : pieces)
        queue_.enqueue(piece.bytes);
    return true;
}

// An empty queue makes this a no-op.
void SimulatedTransport::deliverNext() {
    if (!queue_.isEmpty()) emit bytesReceived(queue_.dequeue());
}

void SimulatedTransport::unplug() {
    close();
    emit errorOccurred(QStringLiteral("device removed"));
}

} // namespace pelago::test
