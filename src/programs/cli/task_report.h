#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace pelago {

class RecordingTask;
struct TaskEstimate;

// The recording task as the logger holds it (read back by the connection sequence), in the
// command line's form: the fields of the chosen work mode, null where a field does not apply.
class TaskReport {
  public:
    // `estimate` may be null: the estimates are then null too.
    TaskReport(const RecordingTask& task, const TaskEstimate* estimate) : task_(task), estimate_(estimate) {}

    QJsonObject object() const;
    // One "key: value" line per field.
    QByteArray text() const;
    QByteArray json() const;

  private:
    const RecordingTask& task_;
    const TaskEstimate* estimate_;
};

} // namespace pelago
