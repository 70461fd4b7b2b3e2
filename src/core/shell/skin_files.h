#pragma once

#include <QStringList>

namespace pelago {

class AppFolder;

// The pictures the program cannot run without (PNG data despite the extensions), in check order:
// button normal, pressed and highlight looks, four more button looks, three battery icons, the menu picture.
const QStringList& skinFileNames();
// The first missing picture's name, or an empty text when all exist.
QString firstMissingSkinFile(const AppFolder& folder);
// Every missing picture's name, in check order.
QStringList missingSkinFiles(const AppFolder& folder);

} // namespace pelago
