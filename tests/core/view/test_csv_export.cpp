// The data CSV: files recorded by the virtual logger, exported and compared line by line with an
// independent decoding of the same pages; header rules, the internal value, the no-record line,
// the cache and its failure handling, and the job that runs the export off the window's thread.
#include "raw_fixture.h"

#include "common/logger_time.h"
#include "flash_memory.h"
#include "lang/language_table.h"
#include "memory_builder.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/csv_constants_file.h"
#include "view/export_job.h"
#include "view/line_count_file.h"
#include "view/seawater.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <bit>

#include <unistd.h>

using namespace pelago;
using namespace pelago::test;

namespace {

// A read past the end gives 0 instead of failing. The page walk in independentLines relies on
// this: the header bytes it looks at after the last page come back as zeros and end the walk.
quint8 at(const QByteArray& data, qint64 i) {
    return i < data.size() ? quint8(data[i]) : 0;
}
quint32 u24(const QByteArray& d, qint64 i) {
    return (quint32(at(d, i)) << 16) | (quint32(at(d, i + 1)) << 8) | at(d, i + 2);
}

// Exact decimal of an integer count of 10^-scale, rounded half up to `decimals`.
QString scaledText(qint64 count, int scale, int decimals) {
    const bool negative = count < 0;
    qint64 kept = std::abs(count);
    // Digits are cut one at a time and just the last cut rounds, so nothing is rounded twice:
    // 4291400 with scale 5 and 4 decimals becomes 4291405 / 10 = 429140, printed as "42.9140".
    // With scale equal to decimals the loop does nothing.
    for (int i = scale; i > decimals; --i)
        kept = (i == decimals + 1) ? (kept + 5) / 10 : kept / 10;
    // Padding to one digit more than the decimals keeps a digit before the point: 25 with 5
    // decimals becomes "000025" and then "0.00025". A negative count that rounds to 0 gets no
    // minus sign.
    QString text = QString::number(kept).rightJustified(decimals + 1, '0');
    text.insert(text.size() - decimals, '.');
    return (negative && kept != 0) ? '-' + text : text;
}

// The expected data lines, decoded here without the program's decoder.
QStringList independentLines(const QByteArray& data, int pageBytes, const AppSettings& settings) {
    const qint64 n = data.size();
    // Data of up to 1048575 bytes takes the record-start channel from word 2, the first after the
    // 8-byte page header. Longer data is searched from word 2 to 19 for the word after a time jump
    // (tag 0xF0) or the first tag with a nonzero low nibble. If neither turns up, word 20 is used.
    int first = 2;
    if (n > 1048575) {
        first = 20;
        for (int i = 2; i < 20; ++i) {
            const quint8 tag = at(data, 4 * i);
            if (tag == 0xF0) {
                first = i + 1;
                break;
            }
            if (tag & 0x0F) {
                first = i;
                break;
            }
        }
    }
    // The low nibble is dropped because in a start word it holds the seconds since the time
    // before: with c1 at 0x10, the tags 0x10, 0x11 and 0x13 all start a record.
    const quint8 c1 = at(data, 4 * first) & 0xF0;

    // The values list keeps the printed channel fields in the order their words came, while the
    // optionals keep the latest number of each kind for the derived fields. An empty optional
    // means that the record had no such word, which is not the same as a measured 0.
    struct Rec {
        qint64 number = 0, time = 0;
        QStringList values;
        std::optional<double> p, t, c, internal;
    };
    QStringList lines;
    auto emitRecord = [&](const Rec& r) {
        QStringList f{QString::number(r.number), timeText(r.time)};
        f += r.values;
        // Depth must be the 7th field, hence the padding to six before it. A pressure of 30 or
        // less, or none, leaves that field empty and gives no seawater fields. Example: 200 kPa,
        // correction -100, density 1.025 and gravity 9.8 give 100 / 1.025 / 9.8 = 9.955. A zero
        // density or gravity prints "0" instead of dividing by it.
        if (r.p && *r.p > 30) {
            while (f.size() < 6)
                f << QString();
            const double rho = settings.density, g = settings.gravity, off = settings.pressureCorrection;
            f << ((rho == 0 || g == 0) ? QStringLiteral("0") : roundedText((*r.p + off) / rho / g, 3));
            // Fields 8 to 10 appear together or not at all. When the conductivity is at most
            // 0.0006, S stays 0, so the test after it also writes "0" for the sound speed and for
            // the conductivity at 25 degrees.
            if (r.t && *r.t > -50 && r.c && *r.c >= 0) {
                double S = 0;
                if (*r.c <= 0.0006) {
                    f << "0";
                } else {
                    S = seawater::practicalSalinity(*r.c / 42.914, 1.00024 * *r.t, (*r.p + off) / 10);
                    f << roundedText(S, 4);
                }
                if (S <= 0.0006) {
                    f << "0"
                      << "0";
                } else {
                    // The pressure is in kPa, so a tenth of it is decibars and a hundredth is
                    // bars. The correction can bring it to zero or below: 60 kPa with -100 gives
                    // -0.4 bar, and the sound speed then comes from the temperature alone, 340.600
                    // at 15 degrees.
                    const double bar = (*r.p + off) / 100;
                    f << roundedText(bar > 0 ? seawater::soundSpeedChenMillero(S, 1.00024 * *r.t, bar)
                                             : 331.45 + 0.61 * *r.t,
                                     3);
                    f << roundedText(seawater::conductivityAt25(S, (*r.p + off) / 10), 4);
                }
            }
        } else {
            while (f.size() < 7)
                f << QString();
        }
        // Padding to ten fields puts the internal value in the same place whether or not the
        // seawater fields were written. A value of 0 or below adds nothing, not even the empty
        // fields.
        if (settings.disInside == 1 && r.internal && *r.internal > 0) {
            while (f.size() < 10)
                f << QString();
            f << roundedText(*r.internal, 3);
        }
        lines << f.join(',');
    };

    auto single = [&](qint64 i) {
        // Three 0xFF bytes count as 0; shifted into a float they would be a NaN, because all
        // exponent bits of 0xFFFFFF00 are set. Other words hold the upper three bytes of a single:
        // 0x404000 becomes 0x40400000, which is 3.0.
        if (at(data, i) == 0xFF && at(data, i + 1) == 0xFF && at(data, i + 2) == 0xFF) return 0.0;
        return double(std::bit_cast<float>(u24(data, i) << 8));
    };
    // This state lives outside the page loop because a record may go on over the following pages,
    // and a repeating tag may refer to a value from the page before.
    Rec rec;
    bool started = false;
    QString lastText;
    int lastKind = -1;
    double lastValue = 0;
    for (qint64 pos = 0; pos < n; pos += pageBytes) {
        // The clock restarts from bytes 2 to 5 of each page header, so seconds and jumps added on
        // the page before do not carry over. A record already begun keeps the time it got at its
        // start.
        qint64 time = (qint64(at(data, pos + 2)) << 24) | (at(data, pos + 3) << 16) |
                      (at(data, pos + 4) << 8) | at(data, pos + 5);
        for (qint64 w = pos + 8; w < pos + pageBytes && w + 4 <= n; w += 4) {
            const quint8 tag = at(data, w);
            const quint32 v = u24(data, w + 1);
            if (tag == 0xFF) continue;
            if (tag == 0xF0) {
                time += v;
                continue;
            }
            // A start word closes the record before it, moves the clock by its low nibble and
            // opens the next number, the first being 1. It also carries a measurement, so it runs
            // on into the switch below and gives the new record its first value.
            if ((tag & 0xF0) == c1) {
                if (started) emitRecord(rec);
                started = true;
                time += tag & 0x0F;
                rec = Rec{rec.number + 1, time, {}, {}, {}, {}, {}};
            }
            // Words before the first start belong to no record. As they are skipped before
            // lastKind is set, a later repeating tag cannot bring their values back.
            if (!started) continue;
            QString text;
            double value = 0;
            int kind = tag >> 4; // 1/7 pressure, 2 conductivity, 4/5/6 temperature, 8 internal
            switch (tag >> 4) {
            case 1:
                value = single(w + 1) * 100;
                text = roundedText(value, 5);
                break;
            case 2:
                // The integer channels print from the count v itself, so the binary rounding of
                // the double cannot change a digit. The double serves the derived fields alone.
                value = v / 100000.0;
                text = scaledText(v, 5, 4);
                break;
            // Kind 3 is printed in the same way as kind 4 but sets none of p, c and t, so it has
            // no influence on the derived fields.
            case 3:
            case 4:
                value = single(w + 1);
                text = roundedText(value, 5);
                break;
            case 5:
                value = v / 100000.0;
                text = scaledText(v, 5, 5);
                break;
            case 6:
                value = -(v / 100000.0);
                text = scaledText(-qint64(v), 5, 5);
                break;
            case 7:
                value = v / 1000.0;
                text = scaledText(v, 3, 3);
                break;
            case 8:
                value = single(w + 1);
                text = roundedText(value, 3);
                break;
            default:
                // Tags 0x01 to 0x0F and 0x90 to 0xEF repeat the last value together with its kind:
                // 0x95 after a conductivity of 40 adds a second 40.0000. Tags 0x00 and 0xF1 to
                // 0xFE are skipped, and so is a repeat that has nothing before it.
                if (lastKind < 0 || tag == 0 || tag > 0xEF) continue;
                kind = lastKind;
                value = lastValue;
                text = lastText;
            }
            lastKind = kind;
            lastValue = value;
            lastText = text;
            // The internal value stays out of the channel fields, but it has already been stored
            // as the last value. A repeating tag right after it therefore sets the internal value
            // again and adds no field.
            if (kind == 8) {
                rec.internal = value;
                continue;
            }
            rec.values << text;
            if (kind == 1 || kind == 7)
                rec.p = value;
            else if (kind == 2)
                rec.c = value;
            else if (kind >= 4 && kind <= 6)
                rec.t = value;
        }
        // The walk ends when bytes 1 to 4 of the next page header are all zero; bytes 0 and 5 are
        // not looked at. The end of the data takes the same way out, through the zeros that at()
        // returns there.
        const qint64 next = pos + pageBytes;
        if (!(at(data, next + 1) | at(data, next + 2) | at(data, next + 3) | at(data, next + 4))) break;
    }
    // A record is written when the next one starts, so the last one is still pending after the
    // walk.
    if (started) emitRecord(rec);
    return lines;
}

// A file's pages in recording order, across the end of memory.
QByteArray filePages(const sim::FlashMemory& memory, const sim::BuiltFile& file) {
    // The pages are counted rather than compared by number, because a file that runs over the end
    // of memory has a lastPage below its firstPage.
    QByteArray data;
    for (int p = file.firstPage, k = 0; k < file.pageCount; ++k, p = memory.nextPage(p))
        data.append(memory.page(p));
    return data;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // The marker text keeps a missing file from passing for an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList readLines(const QString& path, QByteArray* raw = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    if (raw) *raw = all;
    QStringList lines = QString::fromUtf8(all).split(QStringLiteral("\r\n"));
    // The final line break leaves an empty piece after the split. Without removing it, the list
    // would be one longer than the number of lines. A file that cannot be opened gives an empty
    // list and leaves raw unchanged.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Qt Test runs the private slots in order, calls init() again for each data row, and takes the
// rows of a test from the slot of the same name ending in _data. Most tests call the static
// ExportJob::exportFile directly; job_runsOffTheWindowThread_reportsProgressAndResult is the one
// that starts a real job and needs the event loop.
class CsvExportTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void export_simulatedFiles_matchIndependentDecoding_data();
    void export_simulatedFiles_matchIndependentDecoding();
    void export_internalValue_isEleventhField();
    void export_noRecords_writesTheZeroLine_data();
    void export_noRecords_writesTheZeroLine();
    void export_secondTime_reusesTheDataCsv();
    void export_notRawOrMissing_givesNoCsv();
    void export_writeFailure_leavesNoCsvAndReports();
    void export_toChosenFile_andCopy();
    void export_toTheRawFileItself_isRefused_data();
    void export_toTheRawFileItself_isRefused();
    void job_runsOffTheWindowThread_reportsProgressAndResult();
    void job_cancel_leavesNoCsv();

  private:
    // The folder name PB0042 matters: the exported CSV is expected in a folder of the same name
    // under H_recoder.
    QString rawPath(const QString& name) const {
        return root_->path() + QStringLiteral("/bakhyr/PB0042/") + name;
    }

    // Held by pointer so that init() can replace it: dropping the old QTemporaryDir deletes its
    // folder with the raw files and cached CSVs in it.
    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<AppFolder> folder_;
    AppSettings settings_;
    LanguageTable language_;
};

void CsvExportTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    folder_ = std::make_unique<AppFolder>(root_->path());
    // Tests change density and disInside, so the settings go back to their defaults here.
    // Otherwise a test's expected depths would depend on which tests ran before it.
    settings_ = AppSettings{};
    language_.clear();
    QVERIFY(language_.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
}

void CsvExportTest::export_simulatedFiles_matchIndependentDecoding_data() {
    QTest::addColumn<int>("pageMask");
    QTest::addColumn<int>("lastPage");
    // A layout of -1 is no MemoryLayout value: it tells the test to build one long file by itself.
    // The expected header has 7 fields, or 10 when the file itself holds conductivity. The
    // temperature file on the small memory keeps 7, although its memory was built with
    // conductivity on.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("conductivity");
    QTest::addColumn<int>("fileIndex");
    QTest::addColumn<int>("headerFields");
    using sim::MemoryLayout;
    QTest::newRow("large memory, temperature file")
        << 0x7FFF << 0x7FFF << int(MemoryLayout::Standard) << false << 0 << 7;
    QTest::newRow("large memory, tide with conductivity")
        << 0x7FFF << 0x7FFF << int(MemoryLayout::Standard) << true << 1 << 10;
    QTest::newRow("large memory, wave bursts")
        << 0x7FFF << 0x7FFF << int(MemoryLayout::Standard) << false << 2 << 7;
    QTest::newRow("small memory, temperature across the end")
        << 0x0FFF << 0x0FFF << int(MemoryLayout::WrapAround) << true << 0 << 7;
    QTest::newRow("small memory, tide with conductivity")
        << 0x0FFF << 0x0FFF << int(MemoryLayout::WrapAround) << true << 1 << 10;
    QTest::newRow("small memory, waves")
        << 0x0FFF << 0x0FFF << int(MemoryLayout::WrapAround) << false << 2 << 7;
    // More than 1 MiB of continuous sampling: the channel codes come from the search.
    QTest::newRow("large memory, long continuous record") << 0x7FFF << 0x7FFF << -1 << false << 0 << 7;
}

void CsvExportTest::export_simulatedFiles_matchIndependentDecoding() {
    QFETCH(int, pageMask);
    QFETCH(int, lastPage);
    QFETCH(int, layout);
    QFETCH(bool, conductivity);
    QFETCH(int, fileIndex);
    QFETCH(int, headerFields);

    sim::FlashMemory memory(pageMask, lastPage);
    sim::MemoryBuilder builder(memory);
    QList<sim::BuiltFile> files;
    if (layout >= 0) {
        files = builder.build({sim::MemoryLayout(layout), false, conductivity});
    } else {
        sim::RecordedFilePlan fileSpec;
        fileSpec.kind = sim::RecordedFilePlan::Kind::Waves;
        fileSpec.startTime = 770000000;
        fileSpec.burstSeconds = 0;
        fileSpec.durationSeconds = 80000;
        files << builder.append(fileSpec);
    }
    const sim::BuiltFile file = files.at(fileIndex);
    const QByteArray data = filePages(memory, file);
    // These two checks guard the rows' purpose: the long file must pass the size at which the
    // channel search begins, and the wrapped file must really cross the end of memory. A change in
    // the builder would otherwise leave those paths untested without a failure.
    if (layout < 0) QVERIFY(data.size() > 1048575);
    if (layout == int(sim::MemoryLayout::WrapAround) && fileIndex == 0)
        QVERIFY(file.lastPage < file.firstPage);

    const QString raw = rawPath(QStringLiteral("2024-05-01 080000_ID7_20240601120000_tide.hyr"));
    QVERIFY(writeRaw(raw, headerFor(quint32(pageMask), data.size()), data));
    // The depths must follow this setting: at gravity 9.8 a net 100 kPa gives 10.004 with 1.02,
    // where 1.025 would give 9.955. The independent decoding below gets the same settings.
    settings_.density = 1.02;
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY2(outcome.ok, qPrintable(outcome.errorText));
    QCOMPARE(outcome.csvPath,
             root_->path() +
                 QStringLiteral("/H_recoder/PB0042/2024-05-01 080000_ID7_20240601120000_tide.CSV"));

    QByteArray bytes;
    const QStringList lines = readLines(outcome.csvPath, &bytes);
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(lines.first().split(',').size(), headerFields);
    const QStringList expected = independentLines(data, memory.pageBytes(), settings_);
    // The builder's own record count is a third opinion. It catches the case in which both
    // decoders drop or add the same records.
    QCOMPARE(qint64(expected.size()), file.recordCount);
    QCOMPARE(lines.size() - 1, expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // Expected line i is at i + 1 in the file, after the header, and is reported as i + 2
        // because the message counts lines from 1.
        if (lines.at(i + 1) != expected.at(i))
            QFAIL(qPrintable(QStringLiteral("line %1:\n  got      %2\n  expected %3")
                                 .arg(i + 2)
                                 .arg(lines.at(i + 1), expected.at(i))));
    }
    // The stored count includes the header line, so it is one more than the number of records.
    QCOMPARE(LineCountFile::read(outcome.csvPath), qint64(lines.size()));
}

void CsvExportTest::export_internalValue_isEleventhField() {
    // Pressure, temperature and conductivity with an internal value: the value goes after the
    // seawater fields; a record with only a temperature gets it as the 11th field too.
    const QByteArray data = page(4096, 800000000,
                                 {floatWord(0x10, 2.0f), floatWord(0x40, 15.0f), word(0x20, 4291400),
                                  floatWord(0x80, 3.5f), floatWord(0x11, 0.125f), floatWord(0x40, 15.0f),
                                  floatWord(0x80, 0.0f), floatWord(0x11, 0.25f), floatWord(0x80, 2.0f)});
    const QString raw = rawPath(QStringLiteral("inside.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    settings_.disInside = 1;
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(outcome.ok);
    const QStringList lines = readLines(outcome.csvPath);
    QCOMPARE(lines.size(), 4);
    // The header stays at ten names even with disInside on; the internal value in the 11th field
    // has no heading.
    QCOMPARE(lines.at(0),
             QStringLiteral("No.,Time,Pressure(kPa),Temperature(C),Conductivity(ms/cm),,Depth(m),"
                            "Salinity(‰),Sound speed(m/s),Conductivity(25)"));
    QCOMPARE(lines.at(1).split(',').size(), 11);
    QCOMPARE(lines.at(1).split(',').at(10), QStringLiteral("3.500"));
    // The pressure is 0.125 * 100 = 12.5 kPa, not above 30, so the depth is empty. The internal
    // value of this record is 0.0, which adds no field, and the line stops at seven.
    QCOMPARE(lines.at(2), QStringLiteral("2,2025-05-08 06:13:21,12.50000,15.00000,,,"));
    QCOMPARE(lines.at(3), QStringLiteral("3,2025-05-08 06:13:22,25.00000,,,,,,,,2.000"));
    QCOMPARE(lines, QStringList{lines.first()} + independentLines(data, 4096, settings_));

    // Without the setting the same file has no internal field.
    settings_.disInside = 0;
    // The output goes to a file of its own beside the cached CSV. Record 3 now ends at its empty
    // 7th field, since the padding up to the 11th came with the internal value alone.
    const ExportOutcome plain =
        ExportJob::exportFile(*folder_, settings_, language_, raw, root_->filePath("plain.csv"));
    QCOMPARE(readLines(plain.csvPath).at(3), QStringLiteral("3,2025-05-08 06:13:22,25.00000,,,,"));
}

void CsvExportTest::export_noRecords_writesTheZeroLine_data() {
    QTest::addColumn<quint32>("pageTime");
    QTest::addColumn<QByteArray>("zeroLine");
    QTest::newRow("2025") << quint32(800000000) << QByteArray("0,2025-05-08 06:13:20,,,,,\r\n");
    // A page time of 0 is a real time and must be printed, not taken for a missing one.
    QTest::newRow("the first second of 2000") << quint32(0) << QByteArray("0,2000-01-01 00:00:00,,,,,\r\n");
}

void CsvExportTest::export_noRecords_writesTheZeroLine() {
    QFETCH(quint32, pageTime);
    QFETCH(QByteArray, zeroLine);
    // The page holds just an empty word, so no record starts. The export still gives one line,
    // with number 0, the time of the page header and seven fields, and the header leaves the
    // channel names blank.
    const QByteArray data = page(4096, pageTime, {word(0xFF, 0xFFFFFF)});
    const QString raw = rawPath(QStringLiteral("empty.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(outcome.ok);
    QByteArray bytes;
    readLines(outcome.csvPath, &bytes);
    QCOMPARE(bytes, "No.,Time,,,,,Depth(m)\r\n" + zeroLine);
}

void CsvExportTest::export_secondTime_reusesTheDataCsv() {
    const QByteArray data = page(4096, 800000000, {floatWord(0x10, 2.0f), floatWord(0x40, 10.0f)});
    const QString raw = rawPath(QStringLiteral("twice.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    const ExportOutcome first = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(first.ok && !first.reused);
    // The same constants reuse it.
    const ExportOutcome second =
        ExportJob::exportFile(*folder_, settings_, language_, QStringLiteral("PB0042\\twice.hyr"));
    // The second call names the file by a relative path with a backslash. It must lead to the same
    // raw file and so to the same cached CSV.
    QVERIFY(second.ok && second.reused);
    QCOMPARE(second.csvPath, first.csvPath);
    QCOMPARE(readLines(second.csvPath).at(1),
             QStringLiteral("1,2025-05-08 06:13:20,200.00000,10.00000,,,9.955"));
    // Other water constants decode it again, and back again.
    settings_.density = 2.0;
    // The same net 100 kPa now gives 100 / 2.0 / 9.8 = 5.102, so a reused CSV would show the wrong
    // depth.
    const ExportOutcome third = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(third.ok && !third.reused);
    QCOMPARE(readLines(third.csvPath).at(1),
             QStringLiteral("1,2025-05-08 06:13:20,200.00000,10.00000,,,5.102"));
    settings_.density = 1.025;
    const ExportOutcome back = ExportJob::exportFile(*folder_, settings_, language_, raw);
    // The cache holds the CSV for one set of constants at a time; going back to 1.025 finds the
    // 2.0 version and has to decode again.
    QVERIFY(back.ok && !back.reused);
    QCOMPARE(readLines(back.csvPath).at(1),
             QStringLiteral("1,2025-05-08 06:13:20,200.00000,10.00000,,,9.955"));
    settings_.density = 2.0;
    // This leaves a cache made with 2.0, the density still in force. In the next step the removed
    // constants file is then the one reason left for decoding again.
    QVERIFY(!ExportJob::exportFile(*folder_, settings_, language_, raw).reused);
    // A CSV without the constants it was made with (an earlier version's cache) is made again.
    QVERIFY(QFile::remove(CsvConstantsFile::pathFor(first.csvPath)));
    QVERIFY(!ExportJob::exportFile(*folder_, settings_, language_, raw).reused);
    // An empty one, as a power cut right after an export may leave, is made again too.
    QFile empty(third.csvPath);
    QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    const ExportOutcome fourth = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(fourth.ok && !fourth.reused);
    QCOMPARE(readLines(fourth.csvPath).size(), 2);
    // The exact listing also shows that the repeated exports leave no temporary file behind.
    QCOMPARE(QDir(QFileInfo(fourth.csvPath).path()).entryList(QDir::Files),
             (QStringList{"twice.CS_", "twice.CSV", "twice.water"}));
}

void CsvExportTest::export_notRawOrMissing_givesNoCsv() {
    const ExportOutcome wrongName =
        ExportJob::exportFile(*folder_, settings_, language_, rawPath("data.bak"));
    QVERIFY(!wrongName.ok && wrongName.csvPath.isEmpty());
    const ExportOutcome missing = ExportJob::exportFile(*folder_, settings_, language_, rawPath("none.HYR"));
    QVERIFY(!missing.ok && missing.csvPath.isEmpty());
    QVERIFY(!QFileInfo::exists(root_->path() + "/H_recoder/PB0042/none.CSV"));
}

void CsvExportTest::export_writeFailure_leavesNoCsvAndReports() {
    const QByteArray data = page(4096, 800000000, {floatWord(0x10, 2.0f)});
    const QString raw = rawPath(QStringLiteral("locked.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    // A plain file where the export folder should be: nothing can be written there.
    QVERIFY(QDir().mkpath(root_->path() + "/H_recoder"));
    // A file in the folder's place also stops a root user, whom folder permissions would not.
    QFile blocker(root_->path() + "/H_recoder/PB0042");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.csvPath.isEmpty());
    QVERIFY(outcome.errorText.startsWith(QStringLiteral("The data file could not be saved.")));
    QCOMPARE(QDir(root_->path() + "/H_recoder").entryList(QDir::Files), QStringList{"PB0042"});
}

void CsvExportTest::export_toTheRawFileItself_isRefused_data() {
    QTest::addColumn<QString>("outName"); // relative to the raw file's folder
    QTest::addColumn<QString>("linkKind");
    QTest::newRow("its own path") << QStringLiteral("raw.hyr") << QString();
    // Comparing the path texts finds the first case alone. This one needs the path cleaned, the
    // symbolic link needs it resolved, and the hard link is a second name for the same file that
    // only a comparison of file identity shows.
    QTest::newRow("through a parent folder") << QStringLiteral("../PB0042/./raw.hyr") << QString();
    QTest::newRow("a symbolic link to it") << QStringLiteral("link.hyr") << QStringLiteral("symbolic");
    QTest::newRow("a hard link to it") << QStringLiteral("hard.csv") << QStringLiteral("hard");
}

void CsvExportTest::export_toTheRawFileItself_isRefused() {
    QFETCH(QString, outName);
    QFETCH(QString, linkKind);
    const QByteArray data = page(4096, 800000000, {floatWord(0x10, 2.0f)});
    const QString raw = rawPath(QStringLiteral("raw.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    QFile rawFile(raw);
    QVERIFY(rawFile.open(QIODevice::ReadOnly));
    const QByteArray rawBytes = rawFile.readAll();
    rawFile.close();
    // QDir::filePath joins the names without cleaning them, so the export really gets the path
    // with "..", and the error text must repeat it in that form.
    const QString out = QFileInfo(raw).dir().filePath(outName);
    if (linkKind == QLatin1String("symbolic"))
        QVERIFY(QFile::link(raw, out));
    else if (linkKind == QLatin1String("hard"))
        QCOMPARE(::link(QFile::encodeName(raw).constData(), QFile::encodeName(out).constData()), 0);

    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw, out);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.errorText, QStringLiteral("the output file is the raw data file itself: ") + out);
    // Reading the file again proves that the refusal came before anything was truncated or
    // written.
    QVERIFY(rawFile.open(QIODevice::ReadOnly));
    QCOMPARE(rawFile.readAll(), rawBytes);
}

void CsvExportTest::export_toChosenFile_andCopy() {
    const QByteArray data = page(4096, 800000000, {floatWord(0x10, 2.0f)});
    const QString raw = rawPath(QStringLiteral("chosen.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x0FFF, data.size()), data));
    // The folder "out" does not exist yet, so the export has to create it.
    const QString out = root_->filePath("out/chosen.csv");
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw, out);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.csvPath, out);
    QVERIFY(!QFileInfo::exists(ExportJob::csvPathFor(*folder_, raw))); // the cache is not touched

    const ExportOutcome cached = ExportJob::exportFile(*folder_, settings_, language_, raw);
    const QString target = root_->filePath("copy.csv");
    QFile old(target);
    // The copy must replace a file that is already there, not append to it or refuse.
    QVERIFY(old.open(QIODevice::WriteOnly) &&
            old.write("old content that is longer than the CSV itself......"));
    old.close();
    QVERIFY(ExportJob::copyCsvTo(cached.csvPath, target));
    QCOMPARE(readBytes(target), "\xEF\xBB\xBF" + readBytes(cached.csvPath)); // for spreadsheets
    QVERIFY(!readBytes(cached.csvPath).startsWith("\xEF\xBB\xBF"));
    QString error;
    QVERIFY(!ExportJob::copyCsvTo(root_->filePath("none.CSV"), target, &error));
    QVERIFY(!error.isEmpty());
    // A copy that fails for want of its source must leave the earlier target as it was.
    QCOMPARE(readBytes(target), "\xEF\xBB\xBF" + readBytes(cached.csvPath));
}

void CsvExportTest::job_runsOffTheWindowThread_reportsProgressAndResult() {
    sim::FlashMemory memory(0x7FFF, 0x7FFF);
    sim::MemoryBuilder builder(memory);
    const QList<sim::BuiltFile> files = builder.build({});
    const QByteArray data = filePages(memory, files.at(2));
    const QString raw = rawPath(QStringLiteral("job.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x7FFF, data.size()), data));

    ExportJob job(*folder_, settings_, language_);
    QSignalSpy progress(&job, &ExportJob::progress);
    QSignalSpy finished(&job, &ExportJob::finished);
    job.start(raw);
    QVERIFY(job.isRunning());
    // If this call were queued instead of ignored, a second finished signal or a job still running
    // could show up below.
    job.start(rawPath(QStringLiteral("other.hyr"))); // one at a time: ignored
    // Waiting runs the event loop, which delivers the signals sent from the worker's thread; 20 s
    // is the upper limit, not the expected time.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!job.isRunning());
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toString(), ExportJob::csvPathFor(*folder_, raw));
    QVERIFY(!progress.isEmpty());
    // The last report must reach the end, with done equal to total. Both count the page data
    // without the header that writeRaw gets separately.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(data.size()));
    QCOMPARE(progress.last().at(1).toLongLong(), qint64(data.size()));
}

void CsvExportTest::job_cancel_leavesNoCsv() {
    sim::FlashMemory memory(0x7FFF, 0x7FFF);
    sim::MemoryBuilder builder(memory);
    const QByteArray data = filePages(memory, builder.build({}).at(0));
    const QString raw = rawPath(QStringLiteral("cancel.hyr"));
    QVERIFY(writeRaw(raw, headerFor(0x7FFF, data.size()), data));
    // The flag is set before the export starts, so the result does not depend on timing. The call
    // is direct, without a job or a second thread.
    std::atomic_bool cancel{true};
    const ExportOutcome outcome = ExportJob::exportFile(*folder_, settings_, language_, raw, {}, {}, &cancel);
    QVERIFY(!outcome.ok);
    // The list is also empty when the folder was never created, so the check allows both outcomes
    // but no partial file.
    QVERIFY(QDir(root_->path() + "/H_recoder/PB0042").entryList(QDir::Files).isEmpty());
}

// The guiless main creates a QCoreApplication, enough for the event loop of the job test without a
// display. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CsvExportTest)
#include "test_csv_export.moc"
