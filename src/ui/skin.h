#pragma once

#include <QPixmap>

namespace pelago {

class AppFolder;

// The eleven pictures of the program's look, loaded from the application folder. A picture that
// exists but does not load stays empty: the button then shows no picture.
struct Skin {
    QPixmap buttonNormal, buttonPressed, buttonHighlight; // Syscaco, Syscact, Syscacr
    QPixmap tabNormal, tabPressed, tabHighlight;          // Syscacf, Syscace, Syscacl
    QPixmap pageBanner;                                   // Syscacq
    QPixmap batteryLow, batteryHalf, batteryFull;         // bat1, bat2, bat3
    QPixmap menu;                                         // menupg

    static Skin load(const AppFolder& folder);
};

} // namespace pelago
