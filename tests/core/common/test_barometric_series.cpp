/*
 * Reads barometer recordings from CSV text and checks the parsed times and pressures, the error
 * texts, the interpolation and the coverage verdict. The tests are table-driven: a method ending
 * in _data fills the rows, and Qt Test then runs the method of the same name once per row, where
 * QFETCH picks the cells by column name. Readings enter as text through fromCsv, so the
 * interpolation and coverage tests rest on the parser as well. Times are seconds since 2000 held
 * in a double and written as k0600 plus an offset.
 */
#include "common/barometric_series.h"

#include <QtTest>

using namespace pelago;

namespace {

// 2025-05-08 06:00:00 as seconds since 2000-01-01 00:00:00 (9259 days and 6 hours).
constexpr double k0600 = 9259.0 * 86400 + 6 * 3600;

// A refused text gives an empty series instead of stopping the run. The caller's comparison then
// fails, and the warning in the log tells why.
BarometricSeries series(const QByteArray& text) {
    QString error;
    std::optional<BarometricSeries> s = BarometricSeries::fromCsv(text, QStringLiteral("baro.csv"), &error);
    if (!s) qWarning("%s", qPrintable(error));
    return s.value_or(BarometricSeries());
}

} // namespace

class BarometricSeriesTest : public QObject {
    Q_OBJECT
  private slots:
    // The time formats the program writes and their near relatives all read as the same time.
    void fromCsv_timeFormats_data() {
        // The name and type of a column must match the QFETCH that reads it; Qt Test aborts the
        // run when they differ.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("kPa");
        QTest::newRow("data CSV time") << QByteArray("2025-05-08 06:00:00,101.325") << k0600 << 101.325;
        QTest::newRow("ISO T") << QByteArray("2025-05-08T06:00:00,101.325") << k0600 << 101.325;
        QTest::newRow("no seconds") << QByteArray("2025-05-08 06:00,99.5") << k0600 << 99.5;
        // Covers two things at once: the half second is kept, not rounded, and a semicolon
        // separates the fields.
        QTest::newRow("fraction") << QByteArray("2025-05-08T06:00:00.500;100") << k0600 + 0.5 << 100.0;
        QTest::newRow("slashes, one-digit fields, tab")
            << QByteArray("2025/5/8 6:00:07\t100.25") << k0600 + 7 << 100.25;
        QTest::newRow("quoted, blanks") << QByteArray("\"2025-05-08 06:00:00\" , \"101\"") << k0600 << 101.0;
        // A data CSV of the program: number, time, pressure, temperature...
        QTest::newRow("data CSV line")
            << QByteArray("17,2025-05-08 06:01:00,100.51000,21.50000,,,0.052") << k0600 + 60 << 100.51;
    }
    void fromCsv_timeFormats() {
        QFETCH(QByteArray, line);
        QFETCH(double, seconds);
        QFETCH(double, kPa);
        // The line is put below a header and ended with CRLF, so each row also needs the header
        // passed over and the carriage return kept out of the last field.
        const BarometricSeries s = series("time,kPa\r\n" + line + "\r\n");
        QCOMPARE(s.size(), 1);
        // QCOMPARE allows doubles a relative difference of about 1e-12. For times near 8e8 s that
        // is below a millisecond, so the half-second row is still told apart from a whole second.
        QCOMPARE(s.times().front(), seconds);
        QCOMPARE(s.values().front(), kPa);
    }

    void fromCsv_refusals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("time zone") << QByteArray("2025-05-08T06:00:00Z,101\n")
                                   << QStringLiteral(
                                          "baro.csv, line 1: the time \"2025-05-08T06:00:00Z\" has "
                                          "a time zone");
        QTest::newRow("hPa") << QByteArray("t,p\n2025-05-08 06:00:00,1013.2\n")
                             << QStringLiteral("baro.csv, line 2: 1013.2 is no atmospheric pressure in kPa");
        QTest::newRow("no pressure") << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 06:01:00\n")
                                     << QStringLiteral("baro.csv, line 2: no pressure in kPa");
        QTest::newRow("broken line after the readings")
            << QByteArray("2025-05-08 06:00:00,101\n\nsee below\n")
            << QStringLiteral("baro.csv, line 3: no time");
        QTest::newRow("header only") << QByteArray("time,kPa\n") << QStringLiteral("baro.csv: no readings");
        QTest::newRow("invalid month")
            << QByteArray("2025-13-08 06:00:00,101\n") << QStringLiteral("baro.csv: no readings");
    }
    void fromCsv_refusals() {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        QString error;
        QVERIFY(!BarometricSeries::fromCsv(text, QStringLiteral("baro.csv"), &error));
        // Only the start of the message is pinned; more text may follow it.
        QVERIFY2(error.startsWith(said), qPrintable(error));
    }

    // Linear between readings, hand-worked; readings out of order are sorted first.
    void at_interpolatesLinearly_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("kPa");
        QTest::newRow("first reading") << k0600 << 101.0;
        // 900 s of 3600 is a quarter, so 101 + 0.25 * (102 - 101) = 101.25. In the falling second
        // hour, half way gives 102 + 0.5 * (100 - 102) = 101.
        QTest::newRow("a quarter into the first hour") << k0600 + 900 << 101.25;
        QTest::newRow("on the second reading") << k0600 + 3600 << 102.0;
        QTest::newRow("half into the second step") << k0600 + 3600 + 1800 << 101.0;
        // Outside the readings the nearest end value is held; nothing is extrapolated.
        QTest::newRow("before the series: its first") << k0600 - 60 << 101.0;
        QTest::newRow("after the series: its last") << k0600 + 9000 << 100.0;
    }
    void at_interpolatesLinearly() {
        QFETCH(double, seconds);
        QFETCH(double, kPa);
        const BarometricSeries s = series("2025-05-08 07:00:00,102\n2025-05-08 06:00:00,101\n"
                                          "2025-05-08 08:00:00,100\n");
        QCOMPARE(s.at(seconds), kPa);
        // The remembered cursor gives the same from anywhere.
        for (std::size_t start : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(99)}) {
            // A fresh copy for each pass, so that none inherits a position left by the one before.
            // Start 99 lies past the three readings and must work too.
            std::size_t cursor = start;
            QCOMPARE(s.at(seconds, cursor), kPa);
        }
    }

    void coverage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        // An empty problem means that the span from first to last is covered.
        QTest::addColumn<QString>("problem");
        const QByteArray hourly =
            "2025-05-08 06:00:00,101\n2025-05-08 07:00:00,101\n2025-05-08 08:00:00,101\n";
        QTest::newRow("covered") << hourly << k0600 << k0600 + 7200 << QString();
        // Both ends of the span lie inside the gap, one second from its edges, so the result rests
        // on the gap alone. The limit itself, 7200 s, still passes.
        QTest::newRow("a gap of exactly 2 h is bridged")
            << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 08:00:00,101\n") << k0600 + 1 << k0600 + 7199
            << QString();
        // The span ends at 07:30, inside the gap from 07:00 to 09:30. The message names the whole
        // gap, not just the part that the span needs.
        QTest::newRow("gap over 2 h")
            << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 07:00:00,101\n2025-05-08 09:30:00,101\n")
            << k0600 + 600 << k0600 + 5400
            << QStringLiteral("baro.csv has a gap of 2.5 h (at most 2.0 h are bridged): no atmospheric "
                              "pressure from 2025-05-08 07:00:00 to 2025-05-08 09:30:00");
        // The span ends exactly on the 07:00 reading, where the gap of 5 h begins, so the gap is
        // not needed.
        QTest::newRow("a gap after the records does not matter")
            << QByteArray("2025-05-08 06:00:00,101\n2025-05-08 07:00:00,101\n2025-05-08 12:00:00,101\n")
            << k0600 + 600 << k0600 + 3600 << QString();
        QTest::newRow("starts after the records")
            << hourly << k0600 - 100 << k0600 + 600
            << QStringLiteral("baro.csv starts after the records: no atmospheric pressure from "
                              "2025-05-08 05:58:20 to 2025-05-08 06:00:00");
        // One second past the last reading is already refused, although at() would return the last
        // value there.
        QTest::newRow("ends before the records")
            << hourly << k0600 << k0600 + 7201
            << QStringLiteral("baro.csv ends before the records: no atmospheric pressure from "
                              "2025-05-08 08:00:00 to 2025-05-08 08:00:01");
    }
    void coverage() {
        QFETCH(QByteArray, text);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(QString, problem);
        QCOMPARE(series(text).coverageProblem(first, last), problem);
    }
};

QTEST_GUILESS_MAIN(BarometricSeriesTest)
#include "test_barometric_series.moc"
