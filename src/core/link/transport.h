#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace pelago {

// A byte pipe to the logger: a serial port, or an in-process simulator in tests. Received bytes
// arrive as they come; ReplyChunker turns them into chunks with the line's quiet-time rule.
class Transport : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultBaudRate = 9600;

    using QObject::QObject;

    // Closes a port already open, then opens `portName` at the current baud rate.
    virtual bool open(const QString& portName) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString portName() const = 0;
    // Why the last open failed, in the system's words; empty after an open that worked.
    virtual QString openError() const { return {}; }
    // The last open failed because the user may not use the device (not in its group).
    virtual bool openDenied() const { return false; }
    // 9,600, 57,600, 115,200 or 691,200 baud; takes effect at once when open, else at the next open.
    virtual bool setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;
    // One write of exactly these bytes; false when the port is not open or the write failed.
    virtual bool write(const QByteArray& bytes) = 0;

  signals:
    void bytesReceived(const QByteArray& bytes);
    // Everything written so far has left the port (the send buffer ran empty).
    void allBytesWritten();
    // The port went away underneath us (an unplugged USB cable); the port is closed already.
    void errorOccurred(const QString& message);
};

} // namespace pelago
