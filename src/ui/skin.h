#pragma once

#include <QPixmap>

#include <array>

namespace pelago {

class AppFolder;

// The pictures of the program's look, loaded from the application folder: the eleven the program
// checks at start and the work-mode pictures of the task page. A picture that is missing or does not
// load stays empty: the button or picture frame then shows nothing.
struct Skin {
    QPixmap buttonNormal, buttonPressed, buttonHighlight; // Syscaco, Syscact, Syscacr
    QPixmap tabNormal, tabPressed, tabHighlight;          // Syscacf, Syscace, Syscacl
    QPixmap pageBanner;                                   // Syscacq
    QPixmap batteryLow, batteryHalf, batteryFull;         // bat1, bat2, bat3
    QPixmap menu;                                         // menupg
    std::array<QPixmap, 8> workModes;                     // Sysmode1 … Sysmode8

    static Skin load(const AppFolder& folder);
};

} // namespace pelago
