#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace pelago::fuzz {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "pelago-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: libFuzzer ends the process from inside its loop, after which tearing the
    // application down would race with the other statics.
    static QCoreApplication* app = nullptr;
    if (app) return;
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg) std::abort();
    });
    app = new QCoreApplication(argc, argv);
}

const QString& scratchFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pelago-fuzz-XXXXXX"));
    static const QString path = dir.isValid() ? dir.path() : QString();
    if (path.isEmpty()) std::abort(); // nowhere to write: nothing this harness does would be valid
    return path;
}

QString writeScratchFile(const QString& relativePath, QByteArrayView bytes) {
    const QString path = QDir(scratchFolder()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

} // namespace pelago::fuzz
