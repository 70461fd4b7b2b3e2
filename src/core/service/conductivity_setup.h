#pragma once

#include "cond_polynomial.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace pelago {

class LanguageTable;
class Session;

// The "Setup Conductivity" window's logic: reads the polynomial the logger holds and writes a new
// one, waiting for the logger's fixed acknowledgement. A logger that does not acknowledge within
// 20 s ends the write with a message instead of being asked for ever.
class ConductivitySetup : public QObject {
    Q_OBJECT
  public:
    ConductivitySetup(Session& session, const LanguageTable& language, QObject* parent = nullptr);

    // The window opens: the message is cleared and the coefficients are read once.
    void open();
    // OK: false (with the message shown) when an edit cannot be read; otherwise the write starts
    // and the window closes.
    bool submit(bool use, const QStringList& edits);
    // Starts writing `coefficients` (the command line).
    void write(const cond_polynomial::Coefficients& coefficients);

    static QString badInputText() { return QStringLiteral("输入数据有误. "); }
    QString giveUpText() const;
    QString doneText() const;

  signals:
    void messageChanged(const QString& text);
    // The read answer: "Use" and the six value labels.
    void coefficientsRead(bool use, const QStringList& labels, const QList<float>& values);
    // The write ended: with the logger's acknowledgement, or given up with `message`.
    void writeFinished(bool acknowledged, const QString& message);

  private:
    Session& session_;
    const LanguageTable& language_;
    bool reading_ = false;
};

} // namespace pelago
