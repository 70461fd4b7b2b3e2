#pragma once

// An application folder with one local raw file "SN1094/T1_20240502.hyr" whose header carries a chosen
// page mask, and the helpers the wave hand-over tests share.

#include "common/byte_codec.h"
#include "shell/app_folder.h"
#include "wave/wave_hand_over.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace hand_over_fixture {

inline const QString kItem = QStringLiteral("SN1094/T1_20240502.hyr");

inline pelago::WaveHandOver::Parameters typicalParameters() {
    return {
        QStringLiteral("1.025"), QStringLiteral("9.8"), QStringLiteral("-100.0"), QStringLiteral("0.85"), {}};
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A raw file: a 1,024-byte header with the page mask at offset 11, then one empty page.
inline QByteArray rawFileBytes(quint32 pageMask) {
    QByteArray bytes(1024 + 4096, '\0');
    bytes[0] = 1;
    bytes.replace(11, 4, pelago::int32ToBytes(qint32(pageMask)));
    return bytes;
}

struct AppFolderFixture {
    QTemporaryDir dir;
    pelago::AppFolder folder{dir.path()};

    AppFolderFixture() { folder.ensureFolders(); }
    bool addRawFile(quint32 pageMask, const QString& item = kItem) {
        return writeFile(folder.rawFolder() + u'/' + item, rawFileBytes(pageMask));
    }
    bool addCalculatorStandIn() { return writeFile(folder.file(QStringLiteral("Seastat")), "#!/bin/sh\n"); }
    QString basePath(const QString& item = kItem) const {
        return folder.exportFolder() + u'/' + item.chopped(4);
    }
};

} // namespace hand_over_fixture
