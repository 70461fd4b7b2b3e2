#pragma once

#include <QStringList>

namespace pelago {

// "list" and "download": the logger's file list as the window shows it, and downloads of its files
// (paged, --fast, or --memory for the whole memory) into the raw-file folder the window uses.
bool downloadCommandRequested(const QStringList& arguments);
int runDownloadCommand(const QStringList& arguments);

} // namespace pelago
