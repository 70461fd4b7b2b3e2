#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace pelago {

class Transport;

// Collects received bytes and hands them on as one chunk once the line has been quiet for 20 ms:
// the read-interval rule the reply framing relies on (a reply usually arrives as one chunk).
class ReplyChunker : public QObject {
    Q_OBJECT
  public:
    static constexpr int kQuietMs = 20;
    // A chunk's length is a 16-bit count; a longer stream without a pause is cut into pieces.
    static constexpr int kMaxChunkBytes = 65535;

    explicit ReplyChunker(QObject* parent = nullptr);

    void attach(Transport* transport);
    void append(const QByteArray& bytes);
    // Delivers what has been collected now, without waiting for the quiet time.
    void flush();
    // Forgets collected bytes (after closing or re-opening the port).
    void discard();
    // The reply to the command just sent is known to be `replyBytes` long (0: unknown). Once that
    // many bytes have arrived since this call (plus the command's echo when the bytes start with
    // `echo`) they are handed on at once instead of after the quiet time; longer replies are still
    // cut at 65,535 bytes on the way. Without an expectation the quiet-time rule alone applies.
    void expectReply(qsizetype replyBytes, const QByteArray& echo = {});
    bool hasPendingBytes() const { return !buffer_.isEmpty(); }
    bool isWaitingForQuiet() const { return quietTimer_.isActive(); }

  signals:
    void chunkReady(const QByteArray& chunk);

  private:
    bool expectationMet();

    QTimer quietTimer_;
    QByteArray buffer_;
    qsizetype expectedBytes_ = 0; // 0: no expectation
    qsizetype arrivedBytes_ = 0;  // since the expectation was set
    QByteArray echo_;
    QByteArray head_; // the first bytes since the expectation, to recognise the echo
    bool echoDecided_ = true;
};

} // namespace pelago
