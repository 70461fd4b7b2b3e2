#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// What every pelago-cli command shares: its exit statuses, results on stdout, messages on stderr.
namespace pelago::cli {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitNoLogger = 2;
constexpr int kExitFailed = 3; // the command ran and did not produce its result

inline void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

inline void note(const QString& line) {
    std::fprintf(stderr, "pelago-cli: %s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace pelago::cli
