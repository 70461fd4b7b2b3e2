#include "reply_chunker.h"

#include "transport.h"

namespace pelago {

ReplyChunker::ReplyChunker(QObject* parent) : QObject(parent) {
    quietTimer_.setSingleShot(true);
    quietTimer_.setInterval(kQuietMs);
    quietTimer_.setTimerType(Qt::PreciseTimer);
    connect(&quietTimer_, &QTimer::timeout, this, &ReplyChunker::flush);
}

void ReplyChunker::attach(Transport* transport) {
    connect(transport, &Transport::bytesReceived, this, &ReplyChunker::append);
}

void ReplyChunker::append(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return;
    buffer_ += bytes;
    while (buffer_.size() >= kMaxChunkBytes) {
        const QByteArray piece = buffer_.left(kMaxChunkBytes);
        buffer_.remove(0, kMaxChunkBytes);
        emit chunkReady(piece);
    }
    // Every arrival restarts the quiet time.
    if (buffer_.isEmpty())
        quietTimer_.stop();
    else
        quietTimer_.start();
}

void ReplyChunker::flush() {
    quietTimer_.stop();
    if (buffer_.isEmpty())
        return;
    const QByteArray chunk = buffer_;
    buffer_.clear();
    emit chunkReady(chunk);
}

void ReplyChunker::discard() {
    quietTimer_.stop();
    buffer_.clear();
}

} // namespace pelago
