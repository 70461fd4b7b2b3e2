/*
 * Checks the stored summary of a record CSV, and the minimum and maximum per screen column drawn
 * from it, against the same figures counted record by record. A seeded generator makes the
 * records, csvText() writes them as the CSV that the builder reads, and truth() works out the
 * expected envelopes from the records in memory. The main CSV is written once, before the tests,
 * and is then read but not changed; the tests that need other contents write files of their own in
 * the same temporary folder. The line parser is tested on its own with literal lines.
 */
#include "view/csv_record_line.h"
#include "view/envelope_query.h"
#include "view/series_summary.h"
#include "view/series_summary_builder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace pelago;

namespace {

// A known record of the test CSV: its time and the values of table columns 2, 3 and 6.
struct KnownRecord {
    qint64 time;
    // Slot c belongs to table column c + 2, so pressure is in slot 0, temperature in slot 1 and
    // depth in slot 4. Slots 2 and 3 stay empty, which gives the CSV two columns without values.
    std::array<std::optional<double>, CsvRecordLine::kValueColumns> values;
};

constexpr qint64 kStart = 1716684800; // 2024-05-26 00:53:20

// Written in UTC, so the text for a given second is the same in whatever time zone the test runs.
QByteArray timeText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toLatin1();
}

// 2 Hz records in bursts with pauses between them, a pressure that swings and now and then drops
// below the depth threshold (no depth then), a slowly drifting temperature; `seed` varies the values.
std::vector<KnownRecord> knownSeries(int count, quint32 seed) {
    std::vector<KnownRecord> records;
    quint32 state = seed;
    // The state wraps at 32 bits by design. The lowest eight bits are shifted out because in a
    // generator of this kind they repeat after very few steps.
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    qint64 t = kStart;
    for (int r = 0; r < count; ++r) {
        // Record 0 stands alone at the start, then records 1 and 2 share second 1, records 3 and 4
        // second 2, and so on. The first pause follows record 698 at 349 s, so record 699 is at
        // 350 + 333 = 683 s.
        if (r % 2 == 1) ++t;          // two records a second
        if (r % 700 == 699) t += 333; // a pause between bursts
        KnownRecord k{t, {}};
        const double pressure = 120.0 + 50.0 * std::sin(r / 40.0) + (next() % 10000) / 1000.0;
        // Rounded to the decimals that csvText() prints, so that parsing the text gives back this
        // very double. With more digits here, the comparison of envelopes without tolerance would
        // fail.
        k.values[0] = std::round(pressure * 1e5) / 1e5;
        k.values[1] = std::round((15.0 + r / 5000.0 + (next() % 100) / 1000.0) * 1e5) / 1e5;
        // The depth is left out by the draw, about once in fifty records, whatever the pressure
        // is. Below 100 kPa it is negative, down to about -3.
        if (next() % 50 != 0) k.values[4] = std::round((pressure - 100.0) / 10.0 * 1e3) / 1e3;
        records.push_back(k);
    }
    return records;
}

QByteArray csvText(const std::vector<KnownRecord>& records) {
    // Columns 4 and 5 have empty captions, and their fields are empty in each record too.
    QByteArray text = QStringLiteral("序号,时间,压力(kPa),温度(C),,,深度(m)\r\n").toUtf8();
    for (size_t r = 0; r < records.size(); ++r) {
        const KnownRecord& k = records[r];
        text += QByteArray::number(qint64(r + 1)) + ',' + timeText(k.time);
        for (int c = 0; c < 5; ++c) {
            text += ',';
            // A missing value leaves an empty field but keeps its comma, so the later columns do
            // not shift. Depth has three decimals, the others five, as knownSeries() rounds them.
            if (k.values[size_t(c)]) text += QByteArray::number(*k.values[size_t(c)], 'f', c == 4 ? 3 : 5);
        }
        text += "\r\n";
    }
    return text;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure too, so a test does not go on with half a file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The envelopes counted record by record.
ColumnEnvelopes truth(const std::vector<KnownRecord>& records, double from, double to, int width,
                      const std::vector<int>& columns) {
    // The envelopes lie series by series: the one for requested series i at screen column x is at
    // i × width + x. A first record of -1 means that no record falls into that column.
    ColumnEnvelopes out;
    out.width = width;
    out.envelopes.assign(size_t(width) * columns.size(), Envelope{});
    out.firstRecords.assign(size_t(width), -1);
    for (size_t r = 0; r < records.size(); ++r) {
        // The time is mapped to a column by the query's own function, so both sides agree on the
        // borders and the comparison is about what was gathered between them. A negative result
        // means outside the range.
        const int x = EnvelopeQuery::columnOf(double(records[r].time), from, to, width);
        if (x < 0) continue;
        if (out.firstRecords[size_t(x)] < 0) out.firstRecords[size_t(x)] = qint64(r);
        for (size_t i = 0; i < columns.size(); ++i) {
            const std::optional<double>& v = records[r].values[size_t(columns[i] - 2)];
            // Narrowed to float before it is added, because the envelopes hold floats; comparing
            // with doubles would show differences that are mere rounding.
            if (v) out.envelopes[i * size_t(width) + size_t(x)].add(float(*v));
        }
    }
    return out;
}

// The summary's series index of table column `column`.
int seriesOf(const SeriesSummary& summary, int column) {
    for (size_t s = 0; s < summary.series().size(); ++s)
        if (summary.series()[s].column == column) return int(s);
    return -1;
}

} // namespace

class SeriesSummaryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString csv_;
    std::vector<KnownRecord> records_;

  private slots:
    // Qt Test calls this once before the other slots and skips them if it fails. The count is 64 ×
    // 301 + 23 = 19287 records, so the last bucket of the first level holds 23 records instead of
    // 64.
    void initTestCase() {
        // Many first-level buckets and a last one only partly filled.
        records_ = knownSeries(int(SeriesSummary::kBaseRecords) * 301 + 23, 7);
        csv_ = dir_.filePath(QStringLiteral("data.CSV"));
        QVERIFY(writeFile(csv_, csvText(records_)));
    }

    void parse_numbersAndTimes_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QList<double>>("values"); // columns 2..; NaN: absent
        const double nan = std::nan("");
        QTest::newRow("pressure, temperature, depth")
            << QByteArray("1,2024-05-26 00:53:20,172.75085,16.50192,,,7.242\r\n")
            << QByteArray("2024-05-26 00:53:20") << QList<double>{172.75085, 16.50192, nan, nan, 7.242};
        QTest::newRow("negative, integer, leap day")
            << QByteArray("9,2028-02-29 23:59:59,-0.00012,12,-3.5,,") << QByteArray("2028-02-29 23:59:59")
            << QList<double>{-0.00012, 12, -3.5, nan, nan};
        // A field must be a number as a whole: 1.5.2 is absent and is not read as 1.5.
        QTest::newRow("text is no value")
            << QByteArray("0,2024-01-01 00:00:00,abc,1.5.2,,,") << QByteArray("2024-01-01 00:00:00")
            << QList<double>{nan, nan, nan, nan, nan};
        // Read as one integer, the digits give 12345678912345678, beyond 2^53 (about 9.0e15), so a
        // parser that collects them in a double has rounded before it places the point. The line
        // also ends after its third field, without a line break.
        QTest::newRow("seventeen digits")
            << QByteArray("3,1999-12-31 12:00:00,123456789.12345678") << QByteArray("1999-12-31 12:00:00")
            << QList<double>{123456789.12345678};
    }
    void parse_numbersAndTimes() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, time);
        QFETCH(QList<double>, values);
        CsvRecordLine record;
        record.parse(line.constData(), line.constData() + line.size());
        QVERIFY(record.hasTime);
        // The file's time is taken as UTC. fromString() reads the text as local time, so the local
        // offset is added back: two hours east of UTC, 00:53:20 becomes 22:53:20 of the day
        // before, and 7200 s restore it.
        QCOMPARE(record.timeSeconds,
                 QDateTime::fromString(QString::fromLatin1(time), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                     .toUTC()
                     .addSecs(QDateTime::fromString(QString::fromLatin1(time),
                                                    QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  .offsetFromUtc())
                     .toSecsSinceEpoch());
        for (int c = 0; c < values.size(); ++c) {
            QCOMPARE(record.has(c), !std::isnan(values[c]));
            if (record.has(c)) QCOMPARE(record.values[size_t(c)], values[c]); // exactly as strtod reads it
        }
    }

    void build_seriesAndCounts() {
        SeriesSummary summary;
        QVERIFY(SeriesSummaryBuilder::build(csv_, summary));
        QCOMPARE(summary.recordCount(), qint64(records_.size()));
        QCOMPARE(int(summary.series().size()), 3); // the empty columns 4 and 5 are no series
        QCOMPARE(summary.series()[0].column, 2);
        QCOMPARE(summary.series()[0].title, QStringLiteral("压力(kPa)"));
        QCOMPARE(summary.series()[2].column, 6);
        QCOMPARE(summary.earliestSeconds(), records_.front().time);
        QCOMPARE(summary.latestSeconds(), records_.back().time);
        // The levels get coarser until one bucket covers the whole file.
        QCOMPARE(summary.levels().back().buckets, qint64(1));
    }

    void envelopes_equalRecordByRecord_data() {
        QTest::addColumn<double>("from"); // seconds after the first record
        QTest::addColumn<double>("to");   // seconds after the first record; infinite: the last record
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("threads");
        QTest::newRow("whole, one column") << 0.0 << qInf() << 1 << 1;
        QTest::newRow("whole, 7 columns") << 0.0 << qInf() << 7 << 3;
        QTest::newRow("whole, 1600 columns") << 0.0 << qInf() << 1600 << 8;
        QTest::newRow("whole, more columns than seconds") << 0.0 << qInf() << 50000 << 5;
        // The first record at or after 1001.5 s is number 1337, at 669 + 333 = 1002 s. It is the
        // 58th record of bucket 20, which begins at record 1280, so that bucket cannot be used
        // whole.
        QTest::newRow("part starting mid-bucket") << 1001.5 << 7000.25 << 333 << 4;
        // Start and end are equal, so there is no length to divide among the ten columns. Second
        // 500 lies in the first pause, from 349 to 683 s, so the columns stay empty.
        QTest::newRow("one second") << 500.0 << 500.0 << 10 << 2;
        QTest::newRow("inside a pause") << 355.0 << 360.0 << 100 << 2; // no records at all
        QTest::newRow("over the last record") << 9000.0 << 40000.0 << 640 << 6;
        QTest::newRow("before the first record") << -5000.0 << -10.0 << 50 << 1;
        QTest::newRow("around the first record") << -100.0 << 100.0 << 201 << 7;
    }
    void envelopes_equalRecordByRecord() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, width);
        QFETCH(int, threads);
        SeriesSummary summary;
        // Parts far smaller than a real file's, so that their joins fall inside buckets.
        QVERIFY(SeriesSummaryBuilder::build(csv_, summary, nullptr, {}, nullptr, threads, 1000));
        const double fromS = double(kStart) + from;
        const double toS = std::isinf(to) ? double(records_.back().time) : double(kStart) + to;
        // Deliberately not in file order: the result must follow the order of the request, here
        // summary series 2, 0 and 1.
        const std::vector<int> columns{6, 2, 3};
        std::vector<int> series;
        for (int c : columns)
            series.push_back(seriesOf(summary, c));
        EnvelopeQuery query(summary);
        const ColumnEnvelopes got = query.envelopes(fromS, toS, width, series);
        const ColumnEnvelopes want = truth(records_, fromS, toS, width, columns);
        QCOMPARE(got.width, width);
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            QCOMPARE(got.firstRecords[size_t(x)], want.firstRecords[size_t(x)]);
            for (size_t i = 0; i < columns.size(); ++i) {
                const Envelope& g = got.at(int(i), x);
                const Envelope& w = want.at(int(i), x);
                // Emptiness is compared first, because the minimum and maximum of an empty
                // envelope say nothing about records.
                QCOMPARE(g.isEmpty(), w.isEmpty());
                if (w.isEmpty()) continue;
                ++filled;
                if (g.min != w.min || g.max != w.max)
                    QFAIL(qPrintable(QStringLiteral("column %1, series %2: %3..%4, records give %5..%6")
                                         .arg(x)
                                         .arg(columns[i])
                                         .arg(g.min)
                                         .arg(g.max)
                                         .arg(w.min)
                                         .arg(w.max)));
            }
        }
        // Reading from the CSV is kept to the buckets across column boundaries.
        QVERIFY(query.bucketsRead() <= 2 * qint64(width) + 2);
        // Guards against a run that compares nothing but empty envelopes. Other rows may rightly
        // find no records.
        if (QByteArray(QTest::currentDataTag()).startsWith("whole")) QVERIFY(filled > 0);
    }

    void recordAt_firstRecordAtOrAfter_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<qint64>("record");
        QTest::newRow("before the start") << double(kStart - 100) << qint64(0);
        QTest::newRow("start") << double(kStart) << qint64(0);
        QTest::newRow("one second on") << double(kStart + 1) << qint64(1);
        QTest::newRow("inside the first pause") << double(kStart + 351) << qint64(699);
        // Past the end the answer is the last record, 64 × 301 + 22 = 19286, and not -1.
        QTest::newRow("after the end") << double(kStart + 1000000) << qint64(64 * 301 + 22);
    }
    void recordAt_firstRecordAtOrAfter() {
        QFETCH(double, t);
        QFETCH(qint64, record);
        SeriesSummary summary;
        QVERIFY(SeriesSummaryBuilder::build(csv_, summary));
        QCOMPARE(EnvelopeQuery(summary).recordAt(t), record);
        // The first and the last record are left out: the first has no predecessor, and for a time
        // past the end the last record is earlier than t.
        if (record > 0 && record < qint64(records_.size()) - 1) {
            QVERIFY(double(records_[size_t(record)].time) >= t);
            QVERIFY(double(records_[size_t(record) - 1].time) < t);
        }
    }

    void ensure_storedBesideCsvAndMadeAgainWithIt() {
        const QString csv = dir_.filePath(QStringLiteral("cached.CSV"));
        const std::vector<KnownRecord> first = knownSeries(1000, 1);
        QVERIFY(writeFile(csv, csvText(first)));
        SeriesSummary made;
        QVERIFY(made.ensure(csv));
        QVERIFY(QFile::exists(SeriesSummary::pathFor(csv)));
        QCOMPARE(SeriesSummary::pathFor(csv), dir_.filePath(QStringLiteral("cached.summary")));

        SeriesSummary loaded;
        QVERIFY(loaded.load(csv));
        QCOMPARE(loaded.recordCount(), 1000);
        QCOMPARE(loaded.headerLine(), made.headerLine());
        // The top level has a single bucket, so this envelope covers the pressure of the whole
        // file.
        const Envelope whole = loaded.levels().back().envelope(0, 0);
        QCOMPARE(whole.max, made.levels().back().envelope(0, 0).max);

        // The CSV made again (other records): the stored summary no longer belongs to it.
        const std::vector<KnownRecord> second = knownSeries(1500, 2);
        QTest::qWait(20); // a modification time of its own, even on a coarse clock
        QVERIFY(writeFile(csv, csvText(second)));
        SeriesSummary stale;
        // load() refuses a summary that does not match the CSV as it is now; ensure() below builds
        // a new one in that case.
        QVERIFY(!stale.load(csv));
        SeriesSummary again;
        QVERIFY(again.ensure(csv));
        QCOMPARE(again.recordCount(), 1500);
        // One column from the first to the last second takes in all records, which makes it
        // comparable with the top bucket.
        const ColumnEnvelopes want = truth(second, double(kStart), double(second.back().time), 1, {2});
        QCOMPARE(again.levels().back().envelope(0, 0).max, want.at(0, 0).max);
        QVERIFY(loaded.load(csv)); // the new summary was stored
        QCOMPARE(loaded.recordCount(), 1500);
    }

    void build_headerOnly_noRecords() {
        const QString csv = dir_.filePath(QStringLiteral("empty.CSV"));
        QVERIFY(writeFile(csv, "序号,时间,压力(kPa),,,,\r\n"));
        SeriesSummary summary;
        QVERIFY(summary.ensure(csv));
        // A file without records is a valid result and no failure: ensure() succeeds, and the
        // captioned pressure column is no series because it has no values.
        QCOMPARE(summary.recordCount(), 0);
        QVERIFY(summary.series().empty());
        // With no records the earliest time is greater than the latest, so the range is
        // recognisably empty.
        QVERIFY(summary.earliestSeconds() > summary.latestSeconds());
        EnvelopeQuery query(summary);
        // Ten columns come back even though no series was asked for, each with -1 for its first
        // record.
        QCOMPARE(query.envelopes(0, 100, 10, {}).firstRecords, std::vector<qint64>(10, -1));
        QCOMPARE(query.recordAt(5), qint64(-1));
    }
};

QTEST_GUILESS_MAIN(SeriesSummaryTest)
#include "test_series_summary.moc"
