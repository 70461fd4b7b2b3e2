#pragma once

#include "pty_runner.h"
#include "virtual_logger.h"

#include <QStringList>

namespace pelago::sim {

// The program's options: every logger, memory and fault option of VirtualLoggerOptions plus the
// runner's own.
class CommandLine {
  public:
    // False when the arguments are wrong; `message` then says why (or holds the help text).
    bool parse(const QStringList& arguments, QString* message);

    bool helpRequested() const { return help_; }
    bool describeRequested() const { return describe_; }
    // Where the memory is kept between runs; empty: a new memory every run.
    QString memoryFile() const { return memoryFile_; }
    const VirtualLoggerOptions& loggerOptions() const { return logger_; }
    const RunnerOptions& runnerOptions() const { return runner_; }

  private:
    VirtualLoggerOptions logger_;
    RunnerOptions runner_;
    bool help_ = false;
    bool describe_ = false;
    QString memoryFile_;
};

} // namespace pelago::sim
