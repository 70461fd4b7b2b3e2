#pragma once

#include <QObject>

class QDialog;
class QLabel;
class QProgressBar;

namespace pelago {

class CaptionBinder;

// The "INFO" window of the memory format: the message, the estimated percentage and its bar. It has
// no buttons: it closes when the logger answers again (or the wait is given up).
class FormatProgressWindow : public QObject {
    Q_OBJECT
  public:
    explicit FormatProgressWindow(QDialog* window);
    void bindCaptions(CaptionBinder& binder);

    void open(const QString& percentText);
    void show(const QString& percentText, int barValue);
    void close();

    QDialog* window() const { return window_; }
    QLabel* message() const { return message_; }
    QLabel* percentage() const { return percent_; }
    QProgressBar* bar() const { return bar_; }

  signals:
    // Closed by any means (the window's own close included).
    void closed();

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QDialog* window_;
    QLabel* message_;
    QLabel* percent_;
    QProgressBar* bar_;
};

} // namespace pelago
