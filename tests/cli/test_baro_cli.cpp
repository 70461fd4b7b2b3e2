// pelago-cli with a barometric series: export --baro writes the depths worked by hand; a series
// with a gap is refused by export and waves with nothing written.
#include "cli_process.h"
#include "raw_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;
using namespace pelago::test;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class BaroCliTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        home_.emplace();
        raw_ = home_->filePath(QStringLiteral("bakhyr/PB0042/sea.hyr"));
        // 200 kPa at 06:13:20 and 150 kPa at 06:43:20 (2025-05-08).
        const QByteArray data =
            page(4096, 800000000, {floatWord(0x10, 2.0f), word(0xF0, 1800), floatWord(0x10, 1.5f)});
        QVERIFY(writeRaw(raw_, headerFor(0x0FFF, data.size()), data));
        baro_ = home_->filePath(QStringLiteral("baro.csv"));
    }

    // 101 kPa at 06:00, 102 at 07:00: 101.22222 and 101.72222 kPa at the records; with density 1.025
    // and gravity 9.8, (200 − 101.22222) / 10.045 = 9.83353 m and (150 − 101.72222) / 10.045 = 4.80615 m.
    void export_withBaro_givesTheDepths() {
        QVERIFY(writeFile(baro_, "time,kPa\n2025-05-08 06:00:00,101\n2025-05-08 07:00:00,102\n"));
        const CliRun run =
            runCli({QStringLiteral("--home"), home_->path(), QStringLiteral("export"), raw_,
                    QStringLiteral("--out"), QStringLiteral("-"), QStringLiteral("--baro"), baro_});
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.value(1).trimmed().split(',').value(6), QByteArray("9.834"));
        QCOMPARE(lines.value(2).trimmed().split(',').value(6), QByteArray("4.806"));
    }

    void gap_refusedByExportAndWaves_nothingWritten_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << QStringLiteral("export");
        QTest::newRow("waves") << QStringLiteral("waves");
    }
    void gap_refusedByExportAndWaves_nothingWritten() {
        QFETCH(QString, command);
        QVERIFY(writeFile(baro_, "2025-05-08 03:00:00,101\n2025-05-08 06:30:00,102\n"));
        const CliRun run =
            runCli({QStringLiteral("--home"), home_->path(), command, raw_, QStringLiteral("--baro"), baro_});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains("has a gap of 3.5 h (at most 2.0 h are bridged): no atmospheric pressure "
                                  "from 2025-05-08 03:00:00 to 2025-05-08 06:30:00"),
                 run.err.constData());
        QCOMPARE(QDir(home_->filePath(QStringLiteral("H_recoder/PB0042"))).entryList(QDir::Files),
                 QStringList());
    }

  private:
    std::optional<QTemporaryDir> home_;
    QString raw_;
    QString baro_;
};

QTEST_GUILESS_MAIN(BaroCliTest)
#include "test_baro_cli.moc"
