#pragma once

#include <QString>

namespace pelago {

// The calculator runs as a separate process that the main program starts and then only watches: it
// keeps no handle to it, just its process id.
class CalculatorProcess {
  public:
    // Starts `program` detached, with the application folder as its working folder and PELAGO_HOME
    // (so that it reads and writes the same settings file). Returns its process id, 0 when it did not
    // start.
    static qint64 start(const QString& program, const QString& appRoot);
    // True while the process runs; one that has ended but was not yet reaped counts as ended.
    static bool lives(qint64 processId);
    // Asks the process to end.
    static void end(qint64 processId);
};

} // namespace pelago
