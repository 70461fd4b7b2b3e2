#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace pelago {

class InstrumentState;
class LanguageTable;
class RecordingTask;

// The connected logger's identity and state as the command line prints it: the instrument fields'
// texts as the window shows them, under the window's captions, and the counts as numbers.
class InstrumentReport {
  public:
    struct Field {
        QString key;      // the JSON key
        QString label;    // the caption, without its colon
        QJsonValue value; // a text, a number, or null while unknown
        QString shown;    // the value in the plain-text report
    };

    InstrumentReport(const InstrumentState& instrument, const RecordingTask& task,
                     const LanguageTable& language);

    const QList<Field>& fields() const { return fields_; }
    // One "label: value" line per field.
    QString text() const;
    // One JSON object, keys in the order of the fields, ending in a newline.
    QByteArray json() const;

  private:
    QList<Field> fields_;
};

} // namespace pelago
