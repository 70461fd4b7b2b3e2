#pragma once

#include <QDialog>
#include <QList>
#include <QTimer>

class QLabel;

namespace pelago {

// "Data Display": the latest live readings as a list that scrolls up one pixel every 48 ms; a line
// that leaves the top comes back at the bottom with the newest reading.
class DataDisplayWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLines = 20;
    static constexpr int kLineHeight = 15;
    static constexpr int kScrollMs = 48;

    explicit DataDisplayWindow(QWidget* parent = nullptr);

    // The newest text line; the next line to come round at the bottom takes it.
    void setNewestLine(const QString& line) { newest_ = line; }
    // One scroll step (the timer's tick).
    void scrollStep();
    const QList<QLabel*>& lines() const { return lines_; }
    // The column names over the lines (liveTextHeader()).
    void setHeader(const QString& text);
    QLabel* header() const { return header_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QLabel* header_;
    QList<QLabel*> lines_;
    QString newest_;
    QTimer scrollTimer_;
};

} // namespace pelago
