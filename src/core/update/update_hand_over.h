#pragma once

#include <QDir>
#include <QString>

namespace pelago::update {

// The last step of a self-update. The new main program waits in the application folder as
// "updtrun"; the old program starts it and ends. Running as "updtrun", it copies itself over the
// program's usual file (named in selfname.ini) and starts that; the new program, started under its
// usual name, then removes "updtrun".
class HandOver {
  public:
    explicit HandOver(QDir folder) : folder_(std::move(folder)) {}

    QString updaterPath() const;
    // The program file to replace: NAME of selfname.ini section SELF as a plain file name, or
    // `programName` when it is missing, shorter than 5 characters or names a folder.
    QString targetName(const QString& programName) const;
    // Copies "updtrun" over `targetName` in the folder, the target replaced only by a whole copy.
    // The path to start, or empty when the copy failed (the old program is then left as it was).
    QString replaceProgram(const QString& targetName) const;
    // Removes the leftover of a finished update; false when there was none.
    bool removeLeftover() const;

  private:
    QDir folder_;
};

} // namespace pelago::update
