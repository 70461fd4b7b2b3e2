#pragma once

#include <QString>

#include <optional>

namespace pelago {

// Where an installed copy keeps its parts: programs in <prefix>/bin under lower-case names, the
// pictures and language files in <prefix>/share/pelago. A copy counts as installed when its program
// sits in a folder named "bin" with ../share/pelago beside it; anywhere else (the build tree, an
// unpacked folder) everything lives in the program's own folder.
class InstallLayout {
  public:
    // The layout of a program in `programFolder`, if that is an installed one.
    static std::optional<InstallLayout> detect(const QString& programFolder);
    // The layout of the running program.
    static std::optional<InstallLayout> ofRunningProgram();

    QString binFolder() const { return bin_; }
    QString dataFolder() const { return data_; } // <prefix>/share/pelago
    // The installed file of a program known in the application folder as `folderName` ("Seastat",
    // "PelagoB/Pelago2"); the name itself (lower-cased) when it is not one of the programs.
    QString programPath(const QString& folderName) const;
    static QString installedName(const QString& folderName);

    // $XDG_DATA_HOME/pelago (default ~/.local/share/pelago): the per-user folders live below it.
    static QString userDataRoot();

  private:
    InstallLayout(QString bin, QString data) : bin_(std::move(bin)), data_(std::move(data)) {}
    QString bin_;
    QString data_;
};

} // namespace pelago
