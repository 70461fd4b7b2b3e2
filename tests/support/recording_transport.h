/*
 * Keeps a list of all bytes written to it and emits as received whatever a test hands to
 * `deliver`, with no port behind it; open state, name and baud rate are plain members.
 */
#pragma once

#include "link/transport.h"

#include <QList>

namespace pelago::test {
// Records what is written; open or closed as the test says.
class RecordingTransport : public Transport {
  public:
    bool open(const QString& name) override {
        name_ = name;
        open_ = true;
        return true;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QString portName() const override { return name_; }
    bool setBaudRate(int baud) override {
        baud_ = baud;
        return true;
    }
    int baudRate() const override { return baud_; }
    // Bytes are recorded even while closed; the return value alone tells whether the port was
    // open.
    bool write(const QByteArray& bytes) override {
        writes << bytes;
        return open_;
    }
    void deliver(const QByteArray& bytes) { emit bytesReceived(bytes); }

    QList<QByteArray> writes;

  private:
    QString name_;
    bool open_ = false;
    int baud_ = kDefaultBaudRate;
};
} // namespace pelago::test
