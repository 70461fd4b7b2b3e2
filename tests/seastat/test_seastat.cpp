// The calculator program end to end: settings in, status keys and result files out.
#include "../core/wave/wave_fixture.h"

#include "common/profile_file.h"
#include "wave/hand_over_code.h"
#include "wave/wave_calculation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;
using namespace wave_fixture;

namespace {

// These tests play the main program: they fill an application folder with settings and a
// recording, start the calculator as a separate process, and read its status keys and result files
// afterwards. Home holds that folder and the steps in their order: handOver creates the data
// folder and the keys, the test then writes the data files there, and runCalculator starts the
// program and waits. Results are checked against a calculation in this process or against the
// command-line tool. Each test has its own Home, so no state passes between them.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An application folder with a data file in H_recoder/123 and the hand-over keys set as the main
// program sets them.
struct Home {
    QTemporaryDir dir;
    QTemporaryDir temp; // the calculator's temporary folder (its single-instance lock)

    QString settings() const { return dir.filePath(QStringLiteral("Dororo.ini")); }
    QString key(const QString& section, const QString& key) const {
        // The default text tells a key that does not exist from one that is present but empty.
        return readProfileString(settings(), section, key, QStringLiteral("<absent>"));
    }

    // Must run before the data files are written, as it makes their folder. The density is a
    // parameter so that a test can hand over text that is not a number.
    void handOver(const QString& name, const QString& density = QStringLiteral("1.025")) {
        QDir(dir.path()).mkpath(QStringLiteral("H_recoder/123"));
        const QString sect = QStringLiteral("Cal_WAVE");
        // The code carries the process id of this test, which is certainly running while the
        // calculator looks for its main program. With a missing key or the id of a dead process
        // the calculator ends without working.
        writeProfileString(settings(), sect, QStringLiteral("Self_Sn"),
                           QString::number(HandOverCode::encode(QCoreApplication::applicationPid())));
        // Source is relative to the application folder, uses backslashes and has no extension.
        // dataBase gives the same place as a full path with forward slashes.
        writeProfileString(settings(), sect, QStringLiteral("Source"),
                           QStringLiteral("\\H_recoder\\123\\") + name);
        writeProfileString(settings(), sect, QStringLiteral("SeaBed"), QStringLiteral("0.85"));
        writeProfileString(settings(), sect, QStringLiteral("Density"), density);
        writeProfileString(settings(), sect, QStringLiteral("Gravity"), QStringLiteral("9.8"));
        writeProfileString(settings(), sect, QStringLiteral("Offset"), QStringLiteral("-100.0"));
        // The calculator sets this to -1 when it ends. Starting from 0 lets a test tell a run that
        // ended from one that left the settings alone.
        writeProfileString(settings(), sect, QStringLiteral("NowState"), QStringLiteral("0"));
    }
    QString dataBase(const QString& name) const {
        return dir.filePath(QStringLiteral("H_recoder/123/") + name);
    }

    // Runs the calculator to its end; its exit status, or −1 when it did not end in time.
    int runCalculator(int timeoutMs = 60000) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELAGO_HOME"), dir.path());
        // A private temporary folder keeps the lock of this calculator apart from those of other
        // tests or of a calculator already running on the machine.
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        process.setProcessEnvironment(env);
        // PELAGO_APP_A must name the folder of the built programs. If it is unset the path becomes
        // "/Seastat"; a program that cannot be started also gives -1 through the branch below.
        process.start(qEnvironmentVariable("PELAGO_APP_A") + QStringLiteral("/Seastat"), {});
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            // Waits again after the kill so that the process is really gone before the QProcess
            // object is destroyed.
            process.waitForFinished();
            return -1;
        }
        // A crash is mapped to -1 too, because the exit code means nothing then.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

} // namespace

// The calculator is expected to exit with 0 in each of these tests, even when it reports an error
// or declines to work. What happened has to be read from the keys and files.
class TestSeastat : public QObject {
    Q_OBJECT
  private slots:
    // A continuous recording: the same files as the calculation in-process, byte for byte, and the
    // status keys the progress window reads.
    void continuousRun_matchesCalculation() {
        Home home;
        home.handOver(QStringLiteral("rec"));
        const std::vector<Sample> samples = continuous(4, 4 * 1500, 3);
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), samples));
        // Plants an old error message. Without it the later check that the key is absent would
        // pass even if the calculator did not clear it.
        writeProfileString(home.settings(), QStringLiteral("Procedure"), QStringLiteral("MError"),
                           QStringLiteral("old"));
        QCOMPARE(home.runCalculator(), 0);

        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("-1"));
        QCOMPARE(home.key(QStringLiteral("Procedure"), QStringLiteral("frequency")), QStringLiteral("4"));
        QCOMPARE(home.key(QStringLiteral("Procedure"), QStringLiteral("WorkMode")),
                 QStringLiteral("连续采集模式."));
        QCOMPARE(home.key(QStringLiteral("Procedure"), QStringLiteral("WaveNumber")), QStringLiteral("1"));
        QCOMPARE(home.key(QStringLiteral("Procedure"), QStringLiteral("MError")), QStringLiteral("<absent>"));

        // The reference calculation works on its own copy in another folder, so its results cannot
        // overwrite the files they are compared with.
        QTemporaryDir reference;
        const QString base = reference.filePath(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(base, samples));
        WaveCalculation::Parameters p;
        p.csvPath = base + QStringLiteral(".CSV");
        p.basePath = base;
        // One more than the number of samples: 6001 for 6000. The calculator takes its line count
        // from the .cs_ file instead.
        p.lineCount = qint64(samples.size()) + 1;
        // The density, gravity, offset and sea bed values must stay equal to those handOver
        // writes, or the byte comparison fails for a reason unrelated to the calculator.
        p.densityGcm3 = 1.025;
        p.gravity = 9.8;
        p.offsetKPa = -100;
        p.seaBedM = 0.85;
        // Repeats the last argument given to continuous above; the two have to change together.
        p.intervalSetting = 3;
        // The direct calculation needs a receiver for its notices, but only its files and outcome
        // matter here, so this one ignores them.
        struct : CalculationStatus {
            void rateFound(int) override {}
            void modeFound(const QString&) override {}
            void windowsDone(int) override {}
            void failed(const QString&) override {}
        } quiet;
        WaveCalculation calc;
        QCOMPARE(calc.run(p, quiet), WaveCalculation::Outcome::Done);
        QCOMPARE(calc.windowCount(), 4);
        const QByteArray wave = readAll(home.dataBase(QStringLiteral("rec_wave.csv")));
        // Also shows that the file has content. readAll returns nothing for a file it cannot open,
        // so equality alone could mean two missing files.
        QVERIFY(wave.startsWith(WaveCalculation::kWaveHeader + "\r\n"));
        QCOMPARE(wave, readAll(calc.waveFilePath()));
        QCOMPARE(readAll(home.dataBase(QStringLiteral("rec_sea.csv"))), readAll(calc.seaFilePath()));
        QVERIFY(readAll(home.dir.filePath(QStringLiteral("runmessage.txt"))).startsWith("1  COUNT: "));
    }

    // The settings file cannot keep trailing blanks: the third look finds "rec  .cs_", and the
    // results carry the blanks.
    void sourceEndingInBlanks() {
        Home home;
        home.handOver(QStringLiteral("rec  "));
        // The data files are named with both blanks, while the Source value reads back as plain
        // "rec".
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec  ")), continuous(2, 1500, 2)));
        QCOMPARE(home.runCalculator(), 0);
        QVERIFY(QFile::exists(home.dataBase(QStringLiteral("rec  _wave.csv"))));
        QVERIFY(QFile::exists(home.dataBase(QStringLiteral("rec  _sea.csv"))));
        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("-1"));
    }

    // A density that is not a number counts as 0: reported, ended, nothing written.
    void densityNotANumber() {
        Home home;
        home.handOver(QStringLiteral("rec"), QStringLiteral("abc"));
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), continuous(2, 1500, 2)));
        QCOMPARE(home.runCalculator(10000), 0);
        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("-1"));
        // A failed run ends with exit status 0 and NowState -1 just like a good one, so this
        // message is what tells them apart. Only its beginning is compared.
        QVERIFY(home.key(QStringLiteral("Procedure"), QStringLiteral("MError"))
                    .startsWith(QStringLiteral("计算参数错误")));
        QVERIFY(!QFile::exists(home.dataBase(QStringLiteral("rec_wave.csv"))));
        QVERIFY(!QFile::exists(home.dataBase(QStringLiteral("rec_sea.csv"))));
    }

    // The recording is made with 3 as its first argument, where the tests that expect results use
    // 2 or 4. No rate is accepted for it, and the calculator must report this and end within ten
    // seconds.
    void rateFailure_reportedAndEnded() {
        Home home;
        home.handOver(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), continuous(3, 3000, 3)));
        QCOMPARE(home.runCalculator(10000), 0);
        QCOMPARE(home.key(QStringLiteral("Procedure"), QStringLiteral("MError")),
                 QStringLiteral("数据格式错误(4)."));
        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("-1"));
    }

    void missingLineCountFile_endsWithoutData() {
        Home home;
        home.handOver(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), continuous(2, 1500, 2)));
        // Checking the removal proves that the file was there, so a changed file name in the
        // fixture cannot turn this into a different test.
        QVERIFY(QFile::remove(home.dataBase(QStringLiteral("rec.cs_"))));
        QCOMPARE(home.runCalculator(10000), 0);
        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("-1"));
        QVERIFY(!QFile::exists(home.dataBase(QStringLiteral("rec_wave.csv"))));
    }

    // Not started by a running main program: ends without touching anything.
    void noMainProgram_writesNothing_data() {
        QTest::addColumn<QString>("selfSn");
        QTest::newRow("absent") << QString();
        QTest::newRow("odd code") << QStringLiteral("-1");
        // A properly encoded id that belongs to no process: 0x3ffffff0 is 1,073,741,808, far above
        // the largest process id Linux hands out, 4,194,304.
        QTest::newRow("process gone") << QString::number(HandOverCode::encode(0x3ffffff0));
    }
    void noMainProgram_writesNothing() {
        QFETCH(QString, selfSn);
        Home home;
        home.handOver(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), continuous(2, 1500, 2)));
        // handOver has stored a valid code, so it is removed or replaced here. An empty selfSn
        // stands for removing the key.
        ProfileDocument doc = ProfileDocument::load(home.settings());
        if (selfSn.isEmpty())
            doc.removeKey(QStringLiteral("Cal_WAVE"), QStringLiteral("Self_Sn"));
        else
            doc.writeString(QStringLiteral("Cal_WAVE"), QStringLiteral("Self_Sn"), selfSn);
        QVERIFY(doc.save(home.settings()));
        // Taken after the last change made by the test. The byte comparison then covers the whole
        // settings file, including NowState, which a calculator that started work would have
        // changed.
        const QByteArray before = readAll(home.settings());
        QCOMPARE(home.runCalculator(10000), 0);
        QCOMPARE(readAll(home.settings()), before);
        QVERIFY(!QFile::exists(home.dataBase(QStringLiteral("rec_wave.csv"))));
    }

    // The command line computes the same files as the calculator, for a burst recording too.
    void cliWaves_matchesCalculator() {
        Home home;
        home.handOver(QStringLiteral("rec"));
        // 2048 samples at 4 a second last 512 s, the working time expected in the WorkMode text
        // below.
        const std::vector<Sample> samples = bursts(4, 2048, 1800, 300, 4);
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), samples));
        QCOMPARE(home.runCalculator(), 0);
        QVERIFY(home.key(QStringLiteral("Procedure"), QStringLiteral("WorkMode"))
                    .startsWith(QStringLiteral("间歇采集模式,工作 512 S")));

        QTemporaryDir other;
        // The copy has a different base name, which shows that the tool names its results after
        // the CSV file it is given.
        const QString base = other.filePath(QStringLiteral("copy"));
        QVERIFY(writeDataFiles(base, samples));
        QProcess cli;
        // No density, gravity, offset or sea bed value is passed on the command line, only the
        // home folder, and the results must still agree.
        cli.start(qEnvironmentVariable("PELAGO_APP_A") + QStringLiteral("/pelago-cli"),
                  {QStringLiteral("waves"), QStringLiteral("--home"), home.dir.path(),
                   base + QStringLiteral(".CSV")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        // Standard output must hold just the two result paths, wave file first, so that a script
        // can read it line by line.
        QCOMPARE(cli.readAllStandardOutput(),
                 (base + QStringLiteral("_wave.csv\n") + base + QStringLiteral("_sea.csv\n")).toUtf8());
        const QByteArray wave = readAll(home.dataBase(QStringLiteral("rec_wave.csv")));
        // One header line and four result lines.
        QCOMPARE(wave.count('\n'), 5);
        QCOMPARE(readAll(base + QStringLiteral("_wave.csv")), wave);
        QCOMPARE(readAll(base + QStringLiteral("_sea.csv")),
                 readAll(home.dataBase(QStringLiteral("rec_sea.csv"))));

        // The same process object can be started again because the first run has finished. The
        // earlier results are still in place, which the last check relies on.
        cli.start(qEnvironmentVariable("PELAGO_APP_A") + QStringLiteral("/pelago-cli"),
                  {QStringLiteral("waves"), QStringLiteral("--home"), home.dir.path(),
                   QStringLiteral("--gravity"), QStringLiteral("0"), base + QStringLiteral(".CSV")});
        QVERIFY(cli.waitForFinished(60000));
        // An impossible gravity is bad usage, refused before the earlier results are touched.
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError())
                    .contains(QStringLiteral("bad value for --gravity: 0")));
        QCOMPARE(readAll(base + QStringLiteral("_wave.csv")), wave);
    }

    // While one calculator holds the single-instance lock a second one ends at once.
    void secondInstance_endsAtOnce() {
        Home home;
        home.handOver(QStringLiteral("rec"));
        QVERIFY(writeDataFiles(home.dataBase(QStringLiteral("rec")), continuous(2, 1500, 2)));
        // The name must be the one the calculator uses for its lock, and the folder the one
        // runCalculator passes as TMPDIR; otherwise the two would not meet.
        QLockFile running(QDir(home.temp.path()).filePath(QStringLiteral("PaZdzkylisQmff")));
        QVERIFY(running.tryLock(0));
        QCOMPARE(home.runCalculator(10000), 0);
        // Still the 0 from handOver: the second instance left without even marking the run as
        // ended.
        QCOMPARE(home.key(QStringLiteral("Cal_WAVE"), QStringLiteral("NowState")), QStringLiteral("0"));
        QVERIFY(!QFile::exists(home.dataBase(QStringLiteral("rec_wave.csv"))));
        running.unlock();
        // The same folder now gives results, so the held lock was the only thing that stopped the
        // first attempt.
        QCOMPARE(home.runCalculator(), 0);
        QVERIFY(QFile::exists(home.dataBase(QStringLiteral("rec_wave.csv"))));
    }
};

QTEST_GUILESS_MAIN(TestSeastat)
#include "test_seastat.moc"
