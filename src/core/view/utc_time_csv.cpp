/*
 * Copies a data CSV while adding the UTC offset to the time in each record. write() streams the
 * source line by line, sets the line end aside, passes the rest of each record through
 * withOffset() and collects the result in a buffer that goes to the target in blocks. Commit comes
 * only after source and target have both been checked for errors.
 */
#include "utc_time_csv.h"

#include "common/replacing_file.h"

#include <QFile>

namespace pelago {

namespace {
constexpr int kTimeLength = 19; // "yyyy-mm-dd hh:mm:ss"

// Checks the shape only: a month of 99 passes. The caller must make sure that kTimeLength
// characters can be read.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `t` starts with a time as the data CSV writes it.
bool isWallTime(const char* t) {
    static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < kTimeLength; ++i)
        if (kPattern[i] == 'd' ? !isDigit(t[i]) : t[i] != kPattern[i]) return false;
    return true;
}
} // namespace

QByteArray UtcTimeCsv::withOffset(const QByteArray& line, const QByteArray& offsetText) {
    // Without a comma indexOf() gives -1, so start becomes 0.
    const qsizetype start = line.indexOf(',') + 1;
    if (start == 0 || line.size() - start < kTimeLength) return line;
    const qsizetype end = start + kTimeLength;
    // The time must fill the whole field, so one with fractions of a second is left alone.
    if (!isWallTime(line.constData() + start) || (end < line.size() && line.at(end) != ',')) return line;
    QByteArray out;
    out.reserve(line.size() + offsetText.size());
    out.append(line.constData(), end);
    // Index 10 of the time is its blank. "1,2024-01-02 03:04:05,7" has start 2 and end 21, so byte
    // 12 becomes 'T' and "+08:00" goes in before ",7".
    out[start + 10] = 'T';
    out.append(offsetText);
    out.append(line.constData() + end, line.size() - end);
    return out;
}

bool UtcTimeCsv::write(const QString& csvPath, const QString& targetPath, UtcOffset offset,
                       QString* errorText) {
    const auto fail = [errorText](const QString& why) {
        if (errorText) *errorText = why;
        return false;
    };
    QFile source(csvPath);
    if (!source.open(QIODevice::ReadOnly)) return fail(source.errorString());
    ReplacingFile target(targetPath, ReplacingFile::Flush::ToDisk);
    if (!target.open()) return fail(target.errorString());
    const QByteArray offsetText = offset.text().toLatin1();
    constexpr qsizetype kFlushBytes = 1 << 20;
    QByteArray text;
    text.reserve(kFlushBytes + (1 << 16));
    bool header = true;
    while (!source.atEnd()) {
        QByteArray line = source.readLine();
        if (line.isEmpty() && source.error() != QFile::NoError) break;
        // The line end (CR LF, or LF) is kept as it was.
        qsizetype body = line.size();
        // Taken off first, because withOffset() would see a CR after a time in the last field and
        // leave the line unchanged.
        while (body > 0 && (line.at(body - 1) == '\n' || line.at(body - 1) == '\r'))
            --body;
        if (header) {
            text += line;
            header = false;
        } else {
            text += withOffset(line.left(body), offsetText);
            text.append(line.constData() + body, line.size() - body);
        }
        if (text.size() >= kFlushBytes) {
            if (target.device().write(text) != text.size()) {
                target.cancelWriting();
                return fail(target.errorString());
            }
            text.clear();
        }
    }
    // A read fault also ends the loop, so it is told from the normal end here, before a partial
    // copy could be committed.
    if (source.error() != QFile::NoError) {
        target.cancelWriting();
        return fail(source.errorString());
    }
    if (target.device().write(text) != text.size()) {
        target.cancelWriting();
        return fail(target.errorString());
    }
    if (!target.commit()) return fail(target.errorString());
    return true;
}

} // namespace pelago
