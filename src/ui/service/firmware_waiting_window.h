#pragma once

#include <QObject>

class QDialog;
class QLabel;
class QWidget;

namespace pelago {

// The "Upgrading..." window shown while the image streams: a growing row of dots and no border
// icons, so that only the update's end closes it.
class FirmwareWaitingWindow : public QObject {
    Q_OBJECT
  public:
    explicit FirmwareWaitingWindow(QWidget* owner);

    void open(const QString& text);
    void setText(const QString& text);
    // Closes after `delayMs`, as the update's end asks.
    void closeAfter(int delayMs);

    QDialog* window() const { return window_; }
    QLabel* label() const { return label_; }

  private:
    QDialog* window_;
    QLabel* label_;
};

} // namespace pelago
