#pragma once

#include "common/replacing_file.h"

#include <QString>
#include <QTemporaryFile>

namespace pelago {

// Where a NetCDF file is made before it reaches its target. The library writes by name: into the
// temporary file beside a plain target (renamed over it when complete), or for a device, a pipe or
// standard output into a file in the temporary folder that is copied there once complete.
class NetcdfTarget {
  public:
    explicit NetcdfTarget(const QString& targetPath);

    bool open();
    // The name the library writes to, once open() succeeded.
    QString writingPath() const { return writingPath_; }
    // Puts the finished file in place.
    bool commit();
    void cancel() { replacing_.cancelWriting(); }
    QString errorString() const { return error_; }
    QString resolvedTarget() const { return replacing_.resolvedTarget(); }

  private:
    ReplacingFile replacing_;
    QTemporaryFile staging_;
    QString writingPath_;
    QString error_;
};

} // namespace pelago
