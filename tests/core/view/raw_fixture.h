#pragma once

// Raw-file fixtures for the decoding and export tests: hand-made pages, files from the virtual
// logger's memory, and an independent decoding of the data area into the expected CSV lines.

#include "download/header_block.h"
#include "download/raw_data_file.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace pelago::test {

inline QByteArray word(quint8 tag, quint32 value24) {
    QByteArray w(4, '\0');
    w[0] = char(tag);
    w[1] = char((value24 >> 16) & 0xFF);
    w[2] = char((value24 >> 8) & 0xFF);
    w[3] = char(value24 & 0xFF);
    return w;
}

// A word holding the top three bytes of a single.
inline QByteArray floatWord(quint8 tag, float value) {
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    return word(tag, bits >> 8);
}

// One page: page field, page time, 00 00, the words, then 0xFF up to the page size.
inline QByteArray page(int pageBytes, quint32 time, const QList<QByteArray>& words, quint16 field = 0x8000) {
    QByteArray p;
    p.append(char(field >> 8)).append(char(field & 0xFF));
    for (int i = 3; i >= 0; --i)
        p.append(char((time >> (8 * i)) & 0xFF));
    p.append(2, '\0');
    for (const QByteArray& w : words)
        p.append(w);
    p.append(QByteArray(pageBytes - p.size(), '\xFF'));
    return p;
}

inline HeaderBlock headerFor(quint32 pageMask, qint64 dataLength) {
    HeaderBlock h;
    h.pageMask = pageMask;
    h.dataLength = quint32(dataLength);
    h.serialNumber = "PB0042";
    return h;
}

inline bool writeRaw(const QString& path, const HeaderBlock& header, const QByteArray& data) {
    return RawDataFile::write(path, header, {QByteArrayView(data)});
}

// The decimal text of `value` rounded half away from zero at `decimals`, from its exact binary
// expansion (glibc prints doubles exactly).
inline QString roundedText(double value, int decimals) {
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.40f", std::fabs(value));
    QByteArray digits(exact);
    const qsizetype point = digits.indexOf('.');
    QByteArray kept = digits.left(point) + digits.mid(point + 1, decimals);
    const bool up = digits.at(point + 1 + decimals) >= '5';
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                kept[i] = char(kept[i] + 1);
                break;
            }
        }
        if (i < 0) kept.prepend('1');
    }
    QString text = QString::fromLatin1(kept);
    if (decimals > 0) text.insert(text.size() - decimals, QLatin1Char('.'));
    const bool zero = !kept.contains(QByteArrayView("1")) && !kept.contains('2') && !kept.contains('3') &&
                      !kept.contains('4') && !kept.contains('5') && !kept.contains('6') &&
                      !kept.contains('7') && !kept.contains('8') && !kept.contains('9');
    return (value < 0 && !zero) ? QLatin1Char('-') + text : text;
}

} // namespace pelago::test
