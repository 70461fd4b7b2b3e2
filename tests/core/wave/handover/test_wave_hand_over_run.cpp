// The hand-over against the real calculator program, staged with the build, in a temporary
// application folder: a run that ends with results, runs that end with a failure text, and the
// calculator process being started, watched and ended.

#include "hand_over_fixture.h"

#include "../wave_fixture.h"

#include "common/profile_file.h"
#include "shell/build_profile.h"
#include "wave/calculator_process.h"
#include "wave/wave_job.h"
#include "wave/wave_results_table.h"

#include <QElapsedTimer>
#include <QTest>

using namespace pelago;
using namespace hand_over_fixture;

namespace {

constexpr qint64 kRunLimitMs = 120000; // a guard against a hung test, not a speed check
constexpr int kPollMs = 50;

struct RunFolder : AppFolderFixture {
    bool ok = false;
    RunFolder() {
        const QString staged = qEnvironmentVariable("PELAGO_APP_B") + QStringLiteral("/Seastat");
        ok = QFile::copy(staged, folder.file(QStringLiteral("Seastat"))) &&
             QFile::setPermissions(folder.file(QStringLiteral("Seastat")),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
             addRawFile(0x7FFF);
    }
    bool addData(qint64 lines) {
        QDir().mkpath(QFileInfo(basePath()).absolutePath());
        return wave_fixture::writeDataFiles(basePath(), wave_fixture::continuous(2, lines, 2));
    }
};

// Polls as the progress window does until the calculator reports an end.
CalculationWatch::Report waitForEnd(WaveJob& job) {
    QElapsedTimer clock;
    clock.start();
    CalculationWatch::Report report;
    do {
        QTest::qWait(kPollMs);
        report = job.poll(clock.elapsed());
    } while (report.state == CalculationWatch::State::Running && clock.elapsed() < kRunLimitMs);
    // A calculator closes a moment after its end; until then it refuses a second one.
    while (CalculatorProcess::lives(job.calculatorId()) && clock.elapsed() < kRunLimitMs)
        QTest::qWait(kPollMs);
    return report;
}

} // namespace

class TestWaveHandOverRun : public QObject {
    Q_OBJECT

    QTemporaryDir lockFolder_;

  private slots:
    // The calculator allows one instance per temporary folder: calculators of tests running beside
    // this one must not turn these away.
    void initTestCase() {
        QVERIFY(lockFolder_.isValid());
        qputenv("TMPDIR", lockFolder_.path().toLocal8Bit());
    }

    void run_resultsThenShownWithoutNewStart() {
        RunFolder app;
        QVERIFY(app.ok);
        QVERIFY(app.addData(3000));
        WaveJob job(app.folder, BuildProfile::pelagoB());

        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowProgress);
        QVERIFY(job.calculatorId() > 0);
        const CalculationWatch::Report report = waitForEnd(job);
        QCOMPARE(report.state, CalculationWatch::State::Finished);
        QVERIFY(job.failure().isEmpty());
        QCOMPARE(report.frequency, QStringLiteral("2"));
        QVERIFY(!report.mode.isEmpty());
        QVERIFY(job.takeResults());

        WaveResultsTable table;
        QVERIFY(WaveResultsTable::load(WaveHandOver::waveFilePath(app.basePath()), &table));
        QCOMPARE(table.captions.last(), QStringLiteral("能密(J/h)"));
        QVERIFY(!table.rows.isEmpty());
        QCOMPARE(table.rows.first().first(), QStringLiteral("1"));
        QVERIFY(QFile::exists(WaveHandOver::seaFilePath(app.basePath())));

        // Results present now: the next request shows them and starts nothing.
        writeProfileString(app.folder.settingsPath(), QStringLiteral("Cal_WAVE"), QStringLiteral("NowState"),
                           QStringLiteral("7"));
        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowResults);
        QCOMPARE(readProfileString(app.folder.settingsPath(), QStringLiteral("Cal_WAVE"),
                                   QStringLiteral("NowState")),
                 QStringLiteral("7"));
    }

    // Runs that fail their checks end with a failure text the main program shows.
    void failedRun_failureReported_data() {
        QTest::addColumn<qint64>("lines");
        QTest::addColumn<QString>("density");
        QTest::newRow("fewer lines than one window") << qint64(600) << QStringLiteral("1.025");
        QTest::newRow("zero density") << qint64(3000) << QStringLiteral("0.0");
    }

    void failedRun_failureReported() {
        QFETCH(qint64, lines);
        QFETCH(QString, density);
        RunFolder app;
        QVERIFY(app.ok);
        QVERIFY(app.addData(lines));
        WaveHandOver::Parameters parameters = typicalParameters();
        parameters.density = density;
        WaveJob job(app.folder, BuildProfile::pelagoB());

        QCOMPARE(job.computeOrShow(kItem, parameters, {}, 0).next, WaveJob::Next::ShowProgress);
        const CalculationWatch::Report report = waitForEnd(job);
        QCOMPARE(report.state, CalculationWatch::State::Failed);
        QVERIFY(!job.failure().isEmpty());
        QCOMPARE(job.failure(), readProfileString(app.folder.settingsPath(), QStringLiteral("Procedure"),
                                                  QStringLiteral("MError")));
        QVERIFY(!QFile::exists(WaveHandOver::waveFilePath(app.basePath())));
        QVERIFY(job.takeResults());
    }

    // A calculator that dies without a word is noticed at the next look.
    void calculatorGone_failed() {
        AppFolderFixture app;
        QVERIFY(writeFile(app.folder.file(QStringLiteral("Seastat")), "#!/bin/sh\nexit 0\n"));
        QVERIFY(QFile::setPermissions(app.folder.file(QStringLiteral("Seastat")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(app.addRawFile(0x7FFF));
        WaveJob job(app.folder, BuildProfile::pelagoA());
        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowProgress);
        const CalculationWatch::Report report = waitForEnd(job);
        QCOMPARE(report.state, CalculationWatch::State::Failed);
        QCOMPARE(report.failure, CalculationWatch::kEndedSilentlyText);
    }

    void calculatorProcess_startWatchEnd() {
        AppFolderFixture app;
        const QString program = app.folder.file(QStringLiteral("Seastat"));
        // Reports where it runs and with which application folder, then waits to be ended.
        QVERIFY(writeFile(
            program, "#!/bin/sh\npwd > started.txt\necho \"$PELAGO_HOME\" >> started.txt\nexec sleep 60\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const qint64 id = CalculatorProcess::start(program, app.folder.root());
        QVERIFY(id > 0);
        const auto startedLines = [&] {
            QFile started(app.folder.file(QStringLiteral("started.txt")));
            return started.open(QIODevice::ReadOnly) ? started.readAll().trimmed().split('\n')
                                                     : QList<QByteArray>();
        };
        QTRY_COMPARE(startedLines().size(), 2);
        QVERIFY(CalculatorProcess::lives(id));
        CalculatorProcess::end(id);
        QTRY_VERIFY(!CalculatorProcess::lives(id));

        const QList<QByteArray> lines = startedLines();
        QCOMPARE(QFileInfo(QString::fromLocal8Bit(lines[0])).canonicalFilePath(),
                 QFileInfo(app.folder.root()).canonicalFilePath());
        QCOMPARE(QString::fromLocal8Bit(lines[1]), app.folder.root());
        QCOMPARE(CalculatorProcess::start(app.folder.file(QStringLiteral("absent")), app.folder.root()), 0);
    }
};

QTEST_GUILESS_MAIN(TestWaveHandOverRun)
#include "test_wave_hand_over_run.moc"
