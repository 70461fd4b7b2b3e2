#pragma once

#include <QObject>
#include <QStringList>

namespace pelago {

// The information log: the program's running journal of what happened, shown in the memo of the
// data information group and written by every subsystem.
class Journal : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void append(const QString& line);
    void clear();
    const QStringList& lines() const { return lines_; }
    // " (yyyy-mm-dd hh:mm:ss)." — the ending of lines that record a user action.
    static QString actionStamp();

  signals:
    void lineAppended(const QString& line);
    void cleared();

  private:
    QStringList lines_;
};

} // namespace pelago
