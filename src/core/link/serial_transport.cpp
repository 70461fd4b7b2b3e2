#include "serial_transport.h"

#include "port_access.h"

namespace pelago {

SerialTransport::SerialTransport(QObject* parent) : Transport(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialTransport::readAvailable);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialTransport::handleError);
    connect(&port_, &QSerialPort::bytesWritten, this, [this] {
        if (port_.bytesToWrite() == 0) emit allBytesWritten();
    });
}

SerialTransport::~SerialTransport() {
    port_.close();
}

bool SerialTransport::open(const QString& portName) {
    close();
    // QSerialPort takes both a short name ("ttyUSB0") and a device path ("/dev/pts/3").
    portName_ = portName;
    port_.setPortName(portName);
    port_.setBaudRate(baudRate_);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    openError_.clear();
    openDenied_ = false;
    if (!port_.open(QIODevice::ReadWrite)) {
        openError_ = port_.errorString();
        // A busy or locked port is a permission error to QSerialPort too; the device's own
        // permissions tell the two apart.
        openDenied_ = port_.error() == QSerialPort::PermissionError && port_access::denied(portName);
        return false;
    }
    // Some USB-serial cables power or reset the logger's interface from these lines.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    return true;
}

void SerialTransport::close() {
    if (port_.isOpen()) port_.close();
}

bool SerialTransport::isOpen() const {
    return port_.isOpen();
}

QString SerialTransport::portName() const {
    return portName_;
}

bool SerialTransport::setBaudRate(int baud) {
    baudRate_ = baud;
    return !port_.isOpen() || port_.setBaudRate(baud);
}

int SerialTransport::baudRate() const {
    return baudRate_;
}

bool SerialTransport::write(const QByteArray& bytes) {
    if (!port_.isOpen()) return false;
    return port_.write(bytes) == bytes.size();
}

void SerialTransport::readAvailable() {
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty()) emit bytesReceived(bytes);
}

void SerialTransport::handleError(QSerialPort::SerialPortError error) {
    // A vanished device: a USB cable reports a resource error, a pseudo-terminal whose far end closed
    // a read error that would repeat for ever. Write and timing errors are left to the callers'
    // time-outs.
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (!lost || !port_.isOpen()) return;
    const QString message = port_.errorString();
    port_.close();
    emit errorOccurred(message);
}

} // namespace pelago
