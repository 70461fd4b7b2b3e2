#pragma once

#include "app_settings.h"

#include <QRect>

namespace pelago {

class AppFolder;

// Creates Dororo.ini with its five default entries when missing, then reads the CONFIG and SAVE keys.
// With DISPLAYLENGTH other than 1 both display precisions become 2.
void loadSettings(const AppFolder& folder, AppSettings& settings);

// selfname.ini, section SELF, key NAME: the running program's file name, for the updater.
void writeSelfName(const AppFolder& folder, const QString& executableName);
// The program saved and started by a self-update runs under this name and must not overwrite
// selfname.ini (exact, case-sensitive comparison, with or without the Windows extension).
bool isUpdaterRun(const QString& executableName);

// The stored window rectangle is used only when its corner lies on (or just off) the screen:
// left and top at least -24 and less than the screen's size + 50.
bool storedRectangleFits(int left, int top, const QSize& screen);

} // namespace pelago
