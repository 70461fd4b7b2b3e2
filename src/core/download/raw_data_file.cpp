/*
 * Names raw files and writes or reads them. folderFor() and fileName() build the path from parts
 * cleaned by safeNamePart(), write() stores header and pages there as one unit, and readHeader()
 * gets the header back without loading the pages.
 */
#include "raw_data_file.h"

#include "shell/app_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace pelago {

QString RawDataFile::safeNamePart(const QString& text) {
    if (text == QLatin1String(".")) return QStringLiteral("_");
    if (text == QLatin1String("..")) return QStringLiteral("__");
    QString safe = text;
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        // Characters are replaced one for one, so the length stays: "a/b" becomes "a_b". Dots
        // inside a longer text are kept.
        if (u < 0x20 || u == 0x7F || u == u'/' || u == u'\\' || (u >= 0x80 && u < 0xA0)) c = QLatin1Char('_');
    }
    return safe;
}

QString RawDataFile::folderFor(const AppFolder& folder, const QString& serialNumber) {
    return QDir(folder.rawFolder()).filePath(safeNamePart(serialNumber)) + QLatin1Char('/');
}

QString RawDataFile::startTimePart(const QString& entryDisplayText) {
    // Skips 4 characters and takes the 19 of "yyyy-mm-dd hh:mm:ss"; without its two colons, which
    // Windows forbids in file names, 17 remain.
    return entryDisplayText.mid(4, 19).remove(QLatin1Char(':'));
}

QString RawDataFile::downloadTimePart(const QDateTime& downloadTime) {
    return downloadTime.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString RawDataFile::fileName(const QString& startTime, const QString& loggerId, const QString& downloadTime,
                              const QString& taskName) {
    const QChar sep = QLatin1Char('_');
    // The start and download times come from this program, but a damaged list text must not
    // smuggle a separator in either.
    return safeNamePart(startTime) + sep + safeNamePart(loggerId) + sep + safeNamePart(downloadTime) + sep +
           safeNamePart(taskName) + QLatin1String(kExtension);
}

bool RawDataFile::write(const QString& path, const HeaderBlock& header, const QList<QByteArrayView>& pieces,
                        QString* errorText) {
    // The result is not checked here: a missing folder makes open() fail below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        if (errorText) *errorText = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    const QByteArray headerBytes = header.toBytes();
    if (file.write(headerBytes) != headerBytes.size()) return fail(file.errorString());
    for (const QByteArrayView piece : pieces) {
        if (file.write(piece.constData(), piece.size()) != piece.size()) return fail(file.errorString());
    }
    // Until commit() succeeds, an older file at `path` stays untouched.
    if (!file.commit()) {
        if (errorText) *errorText = file.errorString();
        return false;
    }
    return true;
}

std::optional<HeaderBlock> RawDataFile::readHeader(const QString& path, QString* errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText) *errorText = file.errorString();
        return std::nullopt;
    }
    // At most kSize bytes are read; a shorter file hands parse() fewer.
    return HeaderBlock::parse(file.read(HeaderBlock::kSize));
}

} // namespace pelago
