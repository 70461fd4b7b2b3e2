#include "skin.h"

#include "shell/app_folder.h"

namespace pelago {

namespace {
// The files carry other extensions, so the format is named.
QPixmap picture(const AppFolder& folder, const char* name) {
    QPixmap pixmap;
    pixmap.load(folder.resource(QString::fromLatin1(name)), "PNG");
    return pixmap;
}
} // namespace

Skin Skin::load(const AppFolder& folder) {
    Skin s;
    s.buttonNormal = picture(folder, "Syscaco.svd");
    s.buttonPressed = picture(folder, "Syscact.svd");
    s.buttonHighlight = picture(folder, "Syscacr.svd");
    s.tabNormal = picture(folder, "Syscacf.svd");
    s.tabPressed = picture(folder, "Syscace.svd");
    s.tabHighlight = picture(folder, "Syscacl.svd");
    s.pageBanner = picture(folder, "Syscacq.svd");
    s.batteryLow = picture(folder, "bat1.sdv");
    s.batteryHalf = picture(folder, "bat2.sdv");
    s.batteryFull = picture(folder, "bat3.sdv");
    s.menu = picture(folder, "menupg.svd");
    // File names count from 1 and the array from 0: Sysmode1.svd goes to workModes[0],
    // Sysmode8.svd to workModes[7].
    for (int mode = 1; mode <= int(s.workModes.size()); ++mode)
        s.workModes[mode - 1] =
            picture(folder, QStringLiteral("Sysmode%1.svd").arg(mode).toLatin1().constData());
    return s;
}

} // namespace pelago
