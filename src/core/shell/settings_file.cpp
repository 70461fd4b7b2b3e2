/*
 * Turns Dororo.ini into the matching members of AppSettings, and holds the small startup decisions
 * about the program's own name and the window position. Loading has a single reading path: a
 * missing file is first written with starting entries, then read back like an existing one. The
 * functions keep no state between calls; file locations come from AppFolder and results go to the
 * caller's settings or the return value.
 */
#include "settings_file.h"

#include "../common/profile_file.h"
#include "app_folder.h"

#include <QFileInfo>

namespace pelago {

void loadSettings(const AppFolder& folder, AppSettings& s) {
    const QString path = folder.settingsPath();
    // An existing file is not amended when it lacks a key; the fallback passed to the read call
    // covers that case.
    if (!QFileInfo::exists(path)) {
        ProfileDocument fresh;
        fresh.writeString(QStringLiteral("CONFIG"), QStringLiteral("AUTOSTART"), QStringLiteral("1"));
        fresh.writeString(QStringLiteral("CONFIG"), QStringLiteral("DIS_THIRD"), QStringLiteral("1"));
        fresh.writeString(QStringLiteral("SAVE"), QStringLiteral("DISPLAYLENGTH"), QStringLiteral("2"));
        fresh.writeString(QStringLiteral("SAVE"), QStringLiteral("AUTODISPLAY"), QStringLiteral("1"));
        fresh.writeString(QStringLiteral("CONFIG"), QStringLiteral("LINKECHO"), QStringLiteral("0"));
        fresh.save(path);
    }
    // The five values written above equal the fallbacks used below, so keep both in step: a first
    // run and a file without these keys must give the same settings.
    const ProfileDocument ini = ProfileDocument::load(path);
    const QString config = QStringLiteral("CONFIG");
    s.autoStart = ini.readInt(config, QStringLiteral("AUTOSTART"), 1);
    s.disThird = ini.readInt(config, QStringLiteral("DIS_THIRD"), 1);
    s.linkEcho = ini.readInt(config, QStringLiteral("LINKECHO"), 0);
    s.softType = ini.readInt(config, QStringLiteral("SOFTTYPE"), 0);
    s.getFileSpeed = ini.readInt(config, QStringLiteral("GETFILESPEED"), 0);
    s.background = ini.readString(config, QStringLiteral("BACKGROUND"));
    s.bluetooth = ini.readInt(config, QStringLiteral("BLUETOOTH"), 0);
    s.autoCheckNew = ini.readInt(config, QStringLiteral("AUTOCHECKNEW"), 1);
    s.disInside = ini.readInt(config, QStringLiteral("DIS_INSIDE"), 0);
    s.diagnosticDays = ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("DIAGNOSTICDAYS"),
                                      QString::fromLatin1(AppSettings::kDefaultDiagnosticDays));
    s.updateBase = ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("UPDATEBASE")).trimmed();
    s.updateSigner = ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("UPDATESIGNER")).trimmed();
    s.displayLength = ini.readInt(QStringLiteral("SAVE"), QStringLiteral("DISPLAYLENGTH"), 2);
    s.autoDisplay = ini.readInt(QStringLiteral("SAVE"), QStringLiteral("AUTODISPLAY"), 1);
    // Has to follow the DISPLAYLENGTH read. Precisions already in `s` survive only with the value
    // 1; a missing key reads as 2 and so also forces two decimals. Precisions loaded after this
    // call would replace the 2.
    if (s.displayLength != 1) {
        s.temperatureDecimals = 2;
        s.pressureDecimals = 2;
    }
}

void writeSelfName(const AppFolder& folder, const QString& executableName) {
    writeProfileString(folder.selfNamePath(), QStringLiteral("SELF"), QStringLiteral("NAME"), executableName);
}

bool isUpdaterRun(const QString& executableName) {
    return executableName == QLatin1String("updtrun") || executableName == QLatin1String("updtrun.exe");
}

// The lower limits are inclusive and the upper ones exclusive: on a screen 1920 wide, left may be
// -24 to 1969, while 1970 is refused. The window's own size plays no part.
bool storedRectangleFits(int left, int top, const QSize& screen) {
    return top >= -24 && top < screen.height() + 50 && left >= -24 && left < screen.width() + 50;
}

} // namespace pelago
