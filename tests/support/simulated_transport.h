#pragma once

#include "link/transport.h"
#include "virtual_logger.h"

#include <QQueue>
#include <QStringList>
#include <functional>

namespace pelago::test {

// A transport whose far end is the virtual logger, in process. What the program writes goes to the
// logger at once; its reply pieces wait in a queue until the test delivers them, one received
// chunk per piece, so tests run without sleeping.
class SimulatedTransport : public Transport {
    Q_OBJECT
  public:
    explicit SimulatedTransport(sim::VirtualLogger& logger, QObject* parent = nullptr);

    // Ports that open; the logger answers on `loggerPort` only (empty: on every port).
    void setPorts(const QStringList& ports, const QString& loggerPort = {});

    // Ports this user may not open: their opens fail with "Permission denied".
    void setDeniedPorts(const QStringList& ports) { denied_ = ports; }

    bool open(const QString& portName) override;
    QString openError() const override { return openError_; }
    bool openDenied() const override { return openDenied_; }
    void close() override;
    bool isOpen() const override { return open_; }
    QString portName() const override { return port_; }
    bool setBaudRate(int baud) override;
    int baudRate() const override { return baud_; }
    bool write(const QByteArray& bytes) override;

    bool hasPendingReply() const { return !queue_.isEmpty(); }
    // Emits the next queued piece as received bytes.
    void deliverNext();
    void dropPendingReplies() { queue_.clear(); }
    // Simulates pulling the cable: the port closes and reports an error.
    void unplug();

    const QList<QByteArray>& written() const { return written_; }
    // Commands for which the logger stays silent (a reply that never comes).
    void setSilentFor(std::function<bool(const QByteArray& command)> silent) { silent_ = std::move(silent); }

  private:
    sim::VirtualLogger& logger_;
    QStringList ports_{QStringLiteral("/dev/ttySIM0")};
    QString loggerPort_;
    QStringList denied_;
    QString openError_;
    bool openDenied_ = false;
    QString port_;
    bool open_ = false;
    int baud_ = kDefaultBaudRate;
    QQueue<QByteArray> queue_;
    QList<QByteArray> written_;
    std::function<bool(const QByteArray&)> silent_;
};

} // namespace pelago::test
