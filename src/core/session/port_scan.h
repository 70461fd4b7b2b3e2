#pragma once

#include "single_frame.h"

#include "link/connection_state.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

namespace pelago {

class ExchangeRunner;
class LanguageTable;
class LinkStatus;

// The automatic search for the logger: one port step every 390 ms over the port list, probing each
// port with Identify, or on every other step (when a Bluetooth adapter is configured) with the
// adapter's dialogue: its name (answer within 200 ms), then its inquiry (2500 ms), then connect.
// The reply receiver notices an answer; the session then marks the logger found. Runs on the
// user-interface thread: step() does one piece of work and says how long to wait before the next.
// The search's and the adapter's states are written here only.
class PortScan : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCycleMs = 390;
    static constexpr int kAdapterNameWaitMs = 200;
    static constexpr int kAdapterInquiryWaitMs = 2500;
    // A search this many port steps long without success starts over with a fresh port list.
    static constexpr int kRestartAfterSteps = 21;

    PortScan(ConnectionState& connection, ExchangeRunner& runner, LinkStatus& status,
             const LanguageTable& language, QObject* parent = nullptr);

    void setBluetooth(bool on) { bluetooth_ = on; }
    // Where the port list comes from (the system's ports and the configured extra paths).
    void setPortSource(std::function<QStringList()> source) { portSource_ = std::move(source); }

    // One piece of work; returns the milliseconds until the next call.
    int step();

    // The search's state changes.
    void startSearch(); // from the first port of a fresh list
    void stopSearch();  // nothing is probed
    void beginManual(); // a port opened by hand awaits the identity
    void markFound();   // the logger answered
    void close();       // the program is closing
    // Starts over when the search ran too long without success; true when it did.
    bool restartIfStale();
    // A Bluetooth adapter's text arrived during its dialogue.
    void onAdapterText(const QByteArray& chunk);

    // The port list as the window's list shows it, and its selected entry (-1: none).
    const QStringList& ports() const { return ports_; }
    int selectedIndex() const { return selected_; }
    QString selectedPort() const {
        return selected_ >= 0 && selected_ < ports_.size() ? ports_[selected_] : QString();
    }
    void setPorts(const QStringList& ports, int selected = -1);
    void clearPorts();
    void selectPort(int index);
    QStringList readSystemPorts() const { return portSource_ ? portSource_() : QStringList(); }

    // Why `port` cannot be opened by this user (`reason` in the system's words) and what helps.
    static QString deniedText(const LanguageTable& language, const QString& port, const QString& reason);

  signals:
    void portsChanged();
    void selectionChanged(int index);
    // The search met a port the user may not open; once per port until it opens.
    void portDenied(const QString& port, const QString& text);

  private:
    enum class Phase { Cycle, AwaitAdapterName, AwaitAdapterInquiry };
    int portStep();
    bool openSelected();
    void probe(const QByteArray& frame, SingleFrame::Answer answer);
    QString comlink(const char* key) const;

    ConnectionState& connection_;
    ExchangeRunner& runner_;
    LinkStatus& status_;
    const LanguageTable& language_;
    SingleFrame probe_;
    std::function<QStringList()> portSource_;
    QStringList ports_;
    int selected_ = -1;
    int steps_ = 0; // port steps since the search (re)started
    QSet<QString> deniedReported_;
    bool bluetooth_ = false;
    Phase phase_ = Phase::Cycle;
};

} // namespace pelago
