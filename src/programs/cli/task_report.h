#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace pelago {

class RecordingTask;

// The recording task as the logger holds it (read back by the connection sequence), in the
// command line's form: the fields of the chosen work mode, null where a field does not apply.
class TaskReport {
  public:
    explicit TaskReport(const RecordingTask& task) : task_(task) {}

    QJsonObject object() const;
    // One "key: value" line per field.
    QByteArray text() const;
    QByteArray json() const;

  private:
    const RecordingTask& task_;
};

} // namespace pelago
