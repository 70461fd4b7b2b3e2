/*
 * Gathers bytes from the transport and hands them on as chunks. A chunk leaves when the buffer
 * reaches its size limit, when the announced reply length has arrived, or when the line has been
 * quiet for kQuietMs. expectReply() restarts the byte count, so it has to come before the reply's
 * first bytes.
 */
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
    if (bytes.isEmpty()) return;
    buffer_ += bytes;
    arrivedBytes_ += bytes.size();
    if (!echoDecided_) {
        head_ += bytes.left(echo_.size() - head_.size());
        if (head_.size() >= echo_.size() || !echo_.startsWith(head_)) {
            // The echo counts towards the arrived bytes, so the target grows by its length: an
            // 8-byte echo before a 10-byte reply means waiting for 18.
            if (head_ == echo_) expectedBytes_ += echo_.size();
            echoDecided_ = true;
        }
    }
    while (buffer_.size() >= kMaxChunkBytes) {
        const QByteArray piece = buffer_.left(kMaxChunkBytes);
        buffer_.remove(0, kMaxChunkBytes);
        emit chunkReady(piece);
    }
    if (expectationMet()) {
        flush();
        return;
    }
    // Every arrival restarts the quiet time.
    if (buffer_.isEmpty())
        quietTimer_.stop();
    else
        quietTimer_.start();
}

void ReplyChunker::expectReply(qsizetype replyBytes, const QByteArray& echo) {
    expectedBytes_ = replyBytes > 0 ? replyBytes : 0;
    arrivedBytes_ = 0;
    echo_ = echo;
    head_.clear();
    // With no echo or no known length there is nothing to compare, and append() skips the check.
    echoDecided_ = echo.isEmpty() || expectedBytes_ == 0;
}

bool ReplyChunker::expectationMet() {
    if (expectedBytes_ == 0 || !echoDecided_ || arrivedBytes_ < expectedBytes_) return false;
    expectedBytes_ = 0; // one early hand-over per reply; anything after it waits for quiet again
    return true;
}

void ReplyChunker::flush() {
    quietTimer_.stop();
    if (buffer_.isEmpty()) return;
    const QByteArray chunk = buffer_;
    // Emptied before the signal, so a receiver that calls back into this object finds no bytes
    // already handed over.
    buffer_.clear();
    emit chunkReady(chunk);
}

void ReplyChunker::discard() {
    quietTimer_.stop();
    buffer_.clear();
    expectedBytes_ = 0;
}

} // namespace pelago
