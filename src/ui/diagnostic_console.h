#pragma once

#include <QObject>

class QPlainTextEdit;

namespace pelago {

struct AppSettings;
class Journal;
class Session;

// Service chords on the information log, all with Ctrl and Alt held and the left mouse button down
// as the key is released: the weekday's digit toggles the diagnostic mode, C and V switch the
// logger's lamp on and off. Ctrl with a double-click opens a converter between date-times and the
// logger's time counts. The log's context menu clears it.
class DiagnosticConsole : public QObject {
    Q_OBJECT
  public:
    DiagnosticConsole(QPlainTextEdit* log, Session& session, Journal& journal, const AppSettings& settings,
                      QObject* parent = nullptr);

    // The converter's answer: "yyyy-MM-ddhh:mm:ss" (blanks removed) or eight hexadecimal digits.
    // Returns the log line, or an empty text when the answer cannot be read.
    static QString convertTime(QString answer);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sendTwice(const QByteArray& frame);

    QPlainTextEdit* log_;
    Session& session_;
    Journal& journal_;
    const AppSettings& settings_;
};

} // namespace pelago
