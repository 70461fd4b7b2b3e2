// pelago-cli with a barometric series: export --baro writes the depths worked by hand, to the data
// CSV and to NetCDF; a series with a gap is refused by export (either format) and waves with
// nothing written.
#include "cli_process.h"
#include "ncdump_reader.h"
#include "raw_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace pelago;
using namespace pelago::test;

namespace {

// Creates missing parent folders first, since opening a file for writing does not. A short write
// counts as failure too.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class BaroCliTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every data row. The pressure words 2.0 and 1.5 are the 200 and 150 kPa, and the
    // 1800 between them matches the 30 minutes from 06:13:20 to 06:43:20.
    void init() {
        // Replacing the QTemporaryDir deletes the previous folder with its contents, so each row
        // starts without output from an earlier one. The check for an empty output folder relies
        // on this.
        home_.emplace();
        raw_ = home_->filePath(QStringLiteral("bakhyr/PB0042/sea.hyr"));
        // 200 kPa at 06:13:20 and 150 kPa at 06:43:20 (2025-05-08).
        const QByteArray data =
            page(4096, 800000000, {floatWord(0x10, 2.0f), word(0xF0, 1800), floatWord(0x10, 1.5f)});
        QVERIFY(writeRaw(raw_, headerFor(0x0FFF, data.size()), data));
        baro_ = home_->filePath(QStringLiteral("baro.csv"));
    }

    void export_withBaro_givesTheDepths_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv to standard output") << QStringLiteral("csv");
        QTest::newRow("netcdf") << QStringLiteral("netcdf");
    }
    // 101 kPa at 06:00, 102 at 07:00: 101.22222 and 101.72222 kPa at the records; with density 1.025
    // and gravity 9.8, (200 − 101.22222) / 10.045 = 9.83353 m and (150 − 101.72222) / 10.045 = 4.80615 m.
    void export_withBaro_givesTheDepths() {
        QFETCH(QString, format);
        // Here the series starts with a heading line. 06:13:20 is 800 s into the hour, adding 800
        // / 3600 = 0.22222 kPa to 101; 06:43:20 is 2600 s in, adding 0.72222.
        QVERIFY(writeFile(baro_, "time,kPa\n2025-05-08 06:00:00,101\n2025-05-08 07:00:00,102\n"));
        if (format == QLatin1String("csv")) {
            const CliRun run =
                runCli({QStringLiteral("--home"), home_->path(), QStringLiteral("export"), raw_,
                        QStringLiteral("--out"), QStringLiteral("-"), QStringLiteral("--baro"), baro_});
            QCOMPARE(run.exitCode, 0);
            const QList<QByteArray> lines = run.out.split('\n');
            QCOMPARE(lines.value(1).trimmed().split(',').value(6), QByteArray("9.834"));
            QCOMPARE(lines.value(2).trimmed().split(',').value(6), QByteArray("4.806"));
            return;
        }
        const CliRun run =
            runCli({QStringLiteral("--home"), home_->path(), QStringLiteral("export"), raw_,
                    QStringLiteral("--format"), QStringLiteral("netcdf"), QStringLiteral("--baro"), baro_});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Without --out the command prints the path of the file it wrote. The folder and base name
        // follow the raw file, PB0042/sea, below H_recoder in the home folder.
        const QString nc = QString::fromUtf8(run.out.trimmed());
        QCOMPARE(nc, home_->filePath(QStringLiteral("H_recoder/PB0042/sea.nc")));
        const QStringList depth = ncdumpValues(nc, {QStringLiteral("depth")}).value(QStringLiteral("depth"));
        // Must come before the at() calls, which need both values to be there.
        QCOMPARE(depth.size(), 2);
        // The tolerance is half a unit in the fifth decimal, the precision of the values worked by
        // hand.
        QVERIFY2(std::fabs(depth.at(0).toDouble() - 9.83353) < 5e-6, qPrintable(depth.at(0)));
        QVERIFY2(std::fabs(depth.at(1).toDouble() - 4.80615) < 5e-6, qPrintable(depth.at(1)));
        const QString header = ncdumpHeader(nc);
        QVERIFY2(header.contains(QStringLiteral(":barometric_source = \"%1\" ;").arg(baro_)),
                 qPrintable(header));
    }

    // The first entry is the subcommand; the rest are its options, which the test places after the
    // raw file.
    void gap_refusedByExportAndWaves_nothingWritten_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("export to netcdf") << QStringList{"export", "--format", "netcdf"};
        QTest::newRow("waves") << QStringList{"waves"};
    }
    void gap_refusedByExportAndWaves_nothingWritten() {
        QFETCH(QStringList, command);
        // The two times are 3.5 h apart, more than the 2.0 h that are bridged, and the record at
        // 06:13:20 falls between them. This series has no heading line.
        QVERIFY(writeFile(baro_, "2025-05-08 03:00:00,101\n2025-05-08 06:30:00,102\n"));
        const CliRun run =
            runCli(QStringList{QStringLiteral("--home"), home_->path(), command.first(), raw_} +
                   command.mid(1) + QStringList{QStringLiteral("--baro"), baro_});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains("has a gap of 3.5 h (at most 2.0 h are bridged): no atmospheric pressure "
                                  "from 2025-05-08 03:00:00 to 2025-05-08 06:30:00"),
                 run.err.constData());
        // entryList() is also empty for a folder that does not exist, so this holds whether or not
        // the command created it.
        QCOMPARE(QDir(home_->filePath(QStringLiteral("H_recoder/PB0042"))).entryList(QDir::Files),
                 QStringList());
    }

  private:
    // Optional so that init() can build a new folder for each row; the last one is removed with
    // the test object.
    std::optional<QTemporaryDir> home_;
    QString raw_;
    QString baro_;
};

// No widgets are shown, so an application object without a GUI is enough. The .moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BaroCliTest)
#include "test_baro_cli.moc"
