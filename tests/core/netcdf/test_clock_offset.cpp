// The clock offset kept per file and the CSV copy whose times carry it: the offset is fixed once
// (a later change of the computer's zone does not move it), a stored one rules the NetCDF export,
// and the ISO 8601 copy changes the time field only.
#include "raw_fixture.h"

#include "netcdf/record_netcdf_export.h"
#include "shell/app_folder.h"
#include "shell/app_settings.h"
#include "view/clock_offset_file.h"
#include "view/export_job.h"
#include "view/utc_time_csv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

using namespace pelago;
using namespace pelago::test;

namespace {

// Each test gets a fresh temporary folder from init, writes a small raw file, CSV or offset file
// into it, and checks the offset that comes back or the text that is written. The offset travels
// from the system zone or a stored .utc file through ClockOffsetFile to the NetCDF export, while
// UtcTimeCsv is handed its offset directly. Tests that depend on the zone set TZ through
// ZoneScope. The logger's clock counts from 2000-01-01: 946684800 + 773020800 = 1719705600 in Unix
// seconds.
constexpr quint32 kSummerPageTime = 773020800; // 2024-06-30 00:00:00 on the logger's clock

// Sets the process's time zone for one scope.
class ZoneScope {
  public:
    explicit ZoneScope(const char* zone) : saved_(qgetenv("TZ")) { set(zone); }
    // Runs at scope end even when a failing QCOMPARE returns early, so the next test does not
    // inherit the zone. A null saved value means TZ was not set, and it is then removed instead of
    // being set to an empty text.
    ~ZoneScope() {
        if (saved_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved_);
        tzset();
    }
    void set(const char* zone) {
        qputenv("TZ", zone);
        // The C library takes up the changed variable here; without it, local time could still
        // follow the old zone.
        tzset();
    }

  private:
    QByteArray saved_;
};

// A file that cannot be opened reads as empty, so a comparison with non-empty text fails for it
// too.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty bytes also succeed (0 written, 0 wanted), which gives the "empty" row below a real file of
// no length.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ClockOffsetTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void withOffset_rewritesTheTimeFieldOnly_data();
    void withOffset_rewritesTheTimeFieldOnly();
    void write_keepsHeaderAndLineEnds();
    void fixForRawFile_choosesOnceAndKeeps();
    void read_refusesWhatIsNoOffset_data();
    void read_refusesWhatIsNoOffset();
    void forCsvFile_defaultsToTheZoneAtTheFirstRecord();
    void netcdfExport_takesTheStoredOffset();

  private:
    QString makeRaw();

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<AppFolder> folder_;
};

void ClockOffsetTest::init() {
    // QtTest calls init before each data row as well. The old folder is deleted by the assignment,
    // so folder_ must be rebuilt on the new path right after.
    root_ = std::make_unique<QTemporaryDir>();
    folder_ = std::make_unique<AppFolder>(root_->path());
}

// One small-memory page of two records of 200 kPa, one second apart, on a summer day.
QString ClockOffsetTest::makeRaw() {
    // The records come out at 00:00:01 and 00:00:02, one second and two seconds after the page
    // time. An empty path reports a failed write; callers check for it.
    const QByteArray data = page(4096, kSummerPageTime, {word(0x71, 200000), word(0x71, 200000)});
    const QString raw = root_->path() + QStringLiteral("/bakhyr/SN9/20240701 000000_ID1_20240702_tide.hyr");
    QDir().mkpath(QFileInfo(raw).absolutePath());
    return writeRaw(raw, headerFor(0x1FFF, data.size()), data) ? raw : QString();
}

void ClockOffsetTest::withOffset_rewritesTheTimeFieldOnly_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("offset");
    QTest::addColumn<QByteArray>("expected");
    // The space becomes T and the offset follows the seconds; the empty fields after it stay.
    QTest::newRow("record") << QByteArray("17,2024-05-01 08:00:59,201.5,12.25,,,10.1") << QByteArray("+08:00")
                            << QByteArray("17,2024-05-01T08:00:59+08:00,201.5,12.25,,,10.1");
    QTest::newRow("time last") << QByteArray("1,2024-12-31 23:59:59") << QByteArray("-03:30")
                               << QByteArray("1,2024-12-31T23:59:59-03:30");
    QTest::newRow("header") << QByteArray("序号,时间,压力(kPa)") << QByteArray("+08:00")
                            << QByteArray("序号,时间,压力(kPa)");
    // The half second makes the field longer than yyyy-MM-dd HH:mm:ss, so the line must come back
    // untouched.
    QTest::newRow("time with more") << QByteArray("1,2024-05-01 08:00:59.5,1") << QByteArray("+08:00")
                                    << QByteArray("1,2024-05-01 08:00:59.5,1");
    QTest::newRow("short") << QByteArray("1,2024-05-01") << QByteArray("+08:00")
                           << QByteArray("1,2024-05-01");
    // Without a comma there is no second field, even though the text is a valid time.
    QTest::newRow("no comma") << QByteArray("2024-05-01 08:00:59") << QByteArray("+08:00")
                              << QByteArray("2024-05-01 08:00:59");
}

void ClockOffsetTest::withOffset_rewritesTheTimeFieldOnly() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, offset);
    QFETCH(QByteArray, expected);
    QCOMPARE(UtcTimeCsv::withOffset(line, offset), expected);
}

void ClockOffsetTest::write_keepsHeaderAndLineEnds() {
    const QString csv = root_->filePath(QStringLiteral("data.CSV"));
    // The last line has neither a valid time nor a line end, and must gain neither.
    QVERIFY(writeFile(csv, "n,time,p\r\n1,2024-05-01 08:00:00,1.5\r\n2,2024-05-01 08:00:01,\r\n3,bad,2"));
    const QString out = root_->filePath(QStringLiteral("utc.csv"));
    QString error;
    QVERIFY2(UtcTimeCsv::write(csv, out, UtcOffset{-5 * 3600}, &error), qPrintable(error));
    QCOMPARE(readAll(out), QByteArray("n,time,p\r\n1,2024-05-01T08:00:00-05:00,1.5\r\n"
                                      "2,2024-05-01T08:00:01-05:00,\r\n3,bad,2"));
    QVERIFY(!UtcTimeCsv::write(root_->filePath(QStringLiteral("none.CSV")), out, UtcOffset{}, &error));
    QVERIFY(!error.isEmpty());
}

void ClockOffsetTest::fixForRawFile_choosesOnceAndKeeps() {
    const QString raw = makeRaw();
    QVERIFY(!raw.isEmpty());
    const QString csv = ExportJob::csvPathFor(*folder_, raw);
    ZoneScope zone("Europe/Berlin");
    // Starts as true so that the check below proves the call itself cleared it.
    bool stored = true;
    QCOMPARE(ClockOffsetFile::forRawFile(*folder_, raw, &stored).text(), QStringLiteral("+02:00"));
    QVERIFY(!stored);
    QVERIFY(!QFileInfo::exists(ClockOffsetFile::pathFor(csv))); // looking does not fix it
    QCOMPARE(ClockOffsetFile::fixForRawFile(*folder_, raw).text(), QStringLiteral("+02:00"));
    QCOMPARE(readAll(ClockOffsetFile::pathFor(csv)), QByteArray("+02:00\r\n"));
    QVERIFY(
        ClockOffsetFile::pathFor(csv).endsWith(QLatin1String("/SN9/20240701 000000_ID1_20240702_tide.utc")));

    // The computer travels: the file keeps the offset it was given.
    zone.set("Asia/Tokyo");
    // Tokyo would give +09:00; the stored summer offset of Berlin has to win.
    QCOMPARE(ClockOffsetFile::fixForRawFile(*folder_, raw).text(), QStringLiteral("+02:00"));
    QCOMPARE(ClockOffsetFile::forRawFile(*folder_, raw, &stored).text(), QStringLiteral("+02:00"));
    QVERIFY(stored);
    // -9000 s is two and a half hours west, and replaces the offset fixed before.
    QVERIFY(ClockOffsetFile::write(csv, UtcOffset{-9000}));
    QCOMPARE(ClockOffsetFile::forRawFile(*folder_, raw).text(), QStringLiteral("-02:30"));
}

void ClockOffsetTest::read_refusesWhatIsNoOffset_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("seconds"); // -1: none
    // 5 * 3600 + 45 * 60 = 20700.
    QTest::newRow("kept") << QByteArray("+05:45\r\n") << 20700;
    QTest::newRow("no line end") << QByteArray("-01:00") << -3600;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("garbage") << QByteArray("yesterday\r\n") << -1;
    QTest::newRow("too far") << QByteArray("+19:00\r\n") << -1;
}

void ClockOffsetTest::read_refusesWhatIsNoOffset() {
    QFETCH(QByteArray, text);
    QFETCH(int, seconds);
    // No CSV is written here: read needs just the path, from which the offset file's place is
    // derived.
    const QString csv = root_->filePath(QStringLiteral("H_recoder/SN/x.CSV"));
    QVERIFY(writeFile(ClockOffsetFile::pathFor(csv), text));
    const std::optional<UtcOffset> offset = ClockOffsetFile::read(csv);
    QCOMPARE(offset.has_value(), seconds != -1);
    if (offset) QCOMPARE(offset->seconds, seconds);
}

void ClockOffsetTest::forCsvFile_defaultsToTheZoneAtTheFirstRecord() {
    ZoneScope zone("America/New_York");
    const QString csv = root_->filePath(QStringLiteral("H_recoder/SN/x.CSV"));
    QVERIFY(writeFile(csv, "n,time\r\n1,2024-01-15 12:00:00\r\n2,2024-07-15 12:00:00\r\n"));
    // The first record is in January, when New York is at -05:00; the July record would give
    // -04:00.
    QCOMPARE(ClockOffsetFile::forCsvFile(csv).text(), QStringLiteral("-05:00")); // winter, not summer
    QVERIFY(ClockOffsetFile::write(csv, UtcOffset{3600}));
    QCOMPARE(ClockOffsetFile::forCsvFile(csv).text(), QStringLiteral("+01:00"));
}

void ClockOffsetTest::netcdfExport_takesTheStoredOffset() {
    const QString raw = makeRaw();
    QVERIFY(!raw.isEmpty());
    // Stored before the export, whose options are left empty, so the offset can come from this
    // file.
    QVERIFY(ClockOffsetFile::write(ExportJob::csvPathFor(*folder_, raw), UtcOffset{-7 * 3600}));
    const QString out = root_->filePath(QStringLiteral("out.nc"));
    const ExportOutcome nc = RecordNetcdfExport::exportFile(*folder_, AppSettings{}, raw, out, {});
    QVERIFY2(nc.ok, qPrintable(nc.errorText));
    QProcess dump;
    dump.start(QStringLiteral("ncdump"), {QStringLiteral("-v"), QStringLiteral("time"), out});
    // Also false when ncdump cannot be started, so the test needs it installed.
    QVERIFY(dump.waitForFinished(60000));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral(":logger_clock_utc_offset = \"-07:00\" ;")), qPrintable(text));
    // The records of 2024-06-30 00:00:01 and :02 at UTC-7 are 07:00:01 and :02 UTC.
    QVERIFY2(text.contains(QStringLiteral("time = 1719730801, 1719730802 ;")),
             qPrintable(text.mid(text.indexOf(QStringLiteral("data:")))));
}

// Supplies main with an application object that needs no display; the moc file after it is
// required because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(ClockOffsetTest)
#include "test_clock_offset.moc"
