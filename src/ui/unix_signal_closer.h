#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace pelago {

// Turns SIGINT and SIGTERM into a normal close of the main window, so the close handler runs and
// the state is saved; open modal windows are cancelled first. The signal handler only writes a byte to a
// socket pair; the window is closed on the event loop.
class UnixSignalCloser : public QObject {
    Q_OBJECT
  public:
    explicit UnixSignalCloser(QWidget* window);
    ~UnixSignalCloser() override;

  private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace pelago
