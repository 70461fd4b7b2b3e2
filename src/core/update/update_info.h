#pragma once

#include <QList>
#include <QString>

namespace pelago::update {

// One program file the info file names: entry 00 is the new main program itself.
struct NewFile {
    int number = 0; // 0 .. 20
    QString name;   // a plain file name inside the application folder
};

// The update server's info file: text whose lines end with a carriage return, holding
// "softversion = V…", optionally "note = …" and the entries "newfile00" to "newfile20".
struct UpdateInfo {
    static constexpr int kLastEntry = 20;

    bool hasVersion = false;
    QString version; // upper-cased, blanks removed
    bool hasNote = false;
    QString note;
    QList<NewFile> files; // in entry order; names an update may not replace are left out

    static UpdateInfo parse(const QString& text);
};

// A name that stays inside the application folder: no drive, no folder separator, not "." or "..".
bool isPlainFileName(const QString& name);

} // namespace pelago::update
