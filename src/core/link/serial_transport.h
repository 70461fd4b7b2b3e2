#pragma once

#include "transport.h"

#include <QSerialPort>

namespace pelago {

// The logger's serial line: 8N1, no flow control, DTR and RTS held inactive.
class SerialTransport : public Transport {
    Q_OBJECT
  public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(const QString& portName) override;
    void close() override;
    bool isOpen() const override;
    QString portName() const override;
    QString openError() const override { return openError_; }
    bool openDenied() const override { return openDenied_; }
    bool setBaudRate(int baud) override;
    int baudRate() const override;
    bool write(const QByteArray& bytes) override;

  private:
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    int baudRate_ = kDefaultBaudRate;
    QString portName_; // as given: QSerialPort reports device paths without their folder
    QString openError_;
    bool openDenied_ = false;
};

} // namespace pelago
