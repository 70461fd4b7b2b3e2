// The main program's side of the wave calculation without a real calculator: request checks, the
// hand-over keys, setting results aside, following the status keys and the busy state.

#include "hand_over_fixture.h"

#include "common/profile_file.h"
#include "shell/build_profile.h"
#include "wave/calculator_settings.h"
#include "wave/hand_over_code.h"
#include "wave/wave_job.h"
#include "wave/wave_results_table.h"

#include <QCoreApplication>
#include <QTest>

using namespace pelago;
using namespace hand_over_fixture;

namespace {

// A calculator that never runs: counts starts, answers "alive" as told, records ends.
struct CalculatorStandIn {
    int starts = 0;
    // Read at the moment the job asks, so a test can let the process die in the middle of a run.
    bool alive = true;
    QList<qint64> ended;
    // The process id that start returns. A test sets it to 0 to play a calculator that could not
    // be started.
    qint64 nextId = 4242;

    // The functions hold a pointer to this object, so it must outlive the job that gets them. The
    // tests declare it before the job for that reason.
    WaveJob::Calculator calculator() {
        WaveJob::Calculator c;
        c.start = [this](const QString&, const QString&) {
            ++starts;
            return nextId;
        };
        c.lives = [this](qint64) { return alive; };
        c.end = [this](qint64 id) { ended << id; };
        return c;
    }
};

// Returns <absent> for a missing key, so that a test can tell it from a key that is there but
// empty.
QString readKey(const AppFolder& folder, const char* section, const char* key) {
    return readProfileString(folder.settingsPath(), QString::fromLatin1(section), QString::fromLatin1(key),
                             QStringLiteral("<absent>"));
}

// Sets a key before a run, or plays the calculator's part during one by writing its status and
// progress keys.
void writeKey(const AppFolder& folder, const char* section, const char* key, const QString& value) {
    writeProfileString(folder.settingsPath(), QString::fromLatin1(section), QString::fromLatin1(key), value);
}

} // namespace

// The tests create their own application folder in a temporary directory, with its own settings
// file, so they do not depend on each other or on their order. The calculator's side is played by
// writing its keys and result files by hand. Times are passed in as numbers, so nothing has to
// wait.
class TestWaveHandOver : public QObject {
    Q_OBJECT

  private slots:
    void checks_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("fields"); // density, gravity, correction, sea bed
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<int>("pageMask"); // -1: no raw file
        QTest::addColumn<bool>("pelagoA");
        QTest::addColumn<QString>("serial");
        // The check results are stored as int, so the enum needs no registration with Qt's type
        // system. The price is that a failure prints a number instead of a name.
        QTest::addColumn<int>("compute");
        QTest::addColumn<int>("setAside");

        using C = WaveHandOver::Check;
        const QStringList ok{"1.025", "9.8", "-100.0", "0.85"};
        // Takes the expected results as enum values and converts them in one place. The last two
        // arguments are the answer to a request to compute and the answer to a request to set
        // aside, for the same input.
        const auto row = [&](const char* name, QString item, QStringList fields, bool calculator, int mask,
                             bool pelagoA, QString serial, C compute, C setAside) {
            QTest::newRow(name) << item << fields << calculator << mask << pelagoA << serial << int(compute)
                                << int(setAside);
        };
        row("accepted", kItem, ok, true, 0x7FFF, false, {}, C::Ok, C::Ok);
        row("mask exactly 8000", kItem, ok, true, 8000, false, {}, C::Ok, C::Ok);
        row("no file chosen", {}, ok, true, 0x7FFF, false, {}, C::NoFile, C::NoFile);
        row("density of one character", kItem, {"1", "9.8", "-100.0", "0.85"}, true, 0x7FFF, false, {},
            C::IncompleteParameters, C::IncompleteParameters);
        row("gravity of two characters", kItem, {"1.025", "10", "-100.0", "0.85"}, true, 0x7FFF, false, {},
            C::IncompleteParameters, C::IncompleteParameters);
        row("correction of one character", kItem, {"1.025", "9.8", "0", "0.85"}, true, 0x7FFF, false, {},
            C::IncompleteParameters, C::IncompleteParameters);
        row("sea bed empty", kItem, {"1.025", "9.8", "-100.0", ""}, true, 0x7FFF, false, {},
            C::IncompleteParameters, C::IncompleteParameters);
        // The rule is about length and not about value: at least two characters for density and
        // correction, three for gravity, one for the sea bed. So 1. is accepted here, while the
        // proper number 10 was refused above as gravity.
        row("shortest fields", kItem, {"1.", "9.8", "-1", "0"}, true, 0x7FFF, false, {}, C::Ok, C::Ok);
        // Setting results aside needs no calculator.
        row("no calculator", kItem, ok, false, 0x7FFF, false, {}, C::NoCalculator, C::Ok);
        row("raw file gone", kItem, ok, true, -1, false, {}, C::NoRawFile, C::NoRawFile);
        // The smallest mask accepted is 8000, as the row with exactly that value shows.
        row("mask 7999", kItem, ok, true, 7999, false, {}, C::BadFormat, C::BadFormat);
        // Early PelagoA loggers ("094" in the serial number) have a small mask; setting aside knows no
        // such exception, and neither does the PelagoB build.
        row("PelagoA 094 small mask", kItem, ok, true, 4095, true, "SN1094", C::Ok, C::BadFormat);
        // A mask of 4095 is below the limit of 8000, and the exception needs both the PelagoA
        // build and 094 in the serial number. This row lacks the second and the next one the
        // first.
        row("PelagoA other serial", kItem, ok, true, 4095, true, "SN1095", C::BadFormat, C::BadFormat);
        row("PelagoB 094 small mask", kItem, ok, true, 4095, false, "SN1094", C::BadFormat, C::BadFormat);
    }

    void checks() {
        QFETCH(QString, item);
        QFETCH(QStringList, fields);
        QFETCH(bool, calculator);
        QFETCH(int, pageMask);
        QFETCH(bool, pelagoA);
        QFETCH(QString, serial);
        QFETCH(int, compute);
        QFETCH(int, setAside);

        AppFolderFixture app;
        if (calculator) QVERIFY(app.addCalculatorStandIn());
        // A mask of -1 means that no raw file is written, which must give NoRawFile and not
        // BadFormat.
        if (pageMask >= 0) QVERIFY(app.addRawFile(quint32(pageMask)));
        const WaveHandOver handOver(app.folder);
        const WaveHandOver::Parameters parameters{fields[0], fields[1], fields[2], fields[3], {}};
        const BuildProfile& profile = pelagoA ? BuildProfile::pelagoA() : BuildProfile::pelagoB();
        // The exception for small masks is worked out from build and serial number first and
        // handed over as a flag. checkSetAside() takes no such flag, which is why its answer can
        // differ for the same file.
        QCOMPARE(
            int(handOver.checkCompute(item, parameters, WaveHandOver::smallMaskAccepted(profile, serial))),
            compute);
        QCOMPARE(int(handOver.checkSetAside(item, parameters)), setAside);
    }

    void truncatedRawFile_badFormat() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn());
        QVERIFY(writeFile(app.folder.rawFolder() + u'/' + kItem, QByteArray("\x01\x00\x00", 3)));
        QCOMPARE(WaveHandOver(app.folder).checkCompute(kItem, typicalParameters(), false),
                 WaveHandOver::Check::BadFormat);
    }

    // Plain string work, so a folder that does not exist will do. The source text handed to the
    // calculator starts with a slash but is relative to the application folder, unlike the result
    // path, which is complete.
    void paths() {
        const WaveHandOver handOver(AppFolder(QStringLiteral("/opt/app")));
        QCOMPARE(handOver.resultBasePath(kItem), QStringLiteral("/opt/app/H_recoder/SN1094/T1_20240502"));
        QCOMPARE(handOver.rawFilePath(kItem), QStringLiteral("/opt/app/bakhyr/SN1094/T1_20240502.hyr"));
        QCOMPARE(WaveHandOver::sourceText(kItem), QStringLiteral("/H_recoder/SN1094/T1_20240502"));
        QCOMPARE(handOver.calculatorPath(), QStringLiteral("/opt/app/Seastat"));
    }

    // The keys the calculator reads, and nothing of an earlier run's progress left behind.
    void writeKeys_handOverAndStaleProgressCleared() {
        AppFolderFixture app;
        // Keys from before the hand-over. The first two do not belong to a single run and must
        // survive it. NowState must go back to 0: left at -1, it would make the next watch report
        // the end at its first look.
        writeKey(app.folder, "CONFIG", "SOFTTYPE", QStringLiteral("135"));
        writeKey(app.folder, "Cal_WAVE", "WorkMode", QStringLiteral("5"));
        writeKey(app.folder, "Cal_WAVE", "NowState", QStringLiteral("-1"));
        // WorkMode exists in two sections. The one in Procedure is progress from an earlier run
        // and is removed; the one in Cal_WAVE set above is kept.
        for (const char* key : {"frequency", "WorkMode", "WaveNumber", "MError"})
            writeKey(app.folder, "Procedure", key, QStringLiteral("old"));

        // The leading blank and the sea bed text that is no number are deliberate: the first is
        // trimmed, the second is passed on unchanged.
        const WaveHandOver::Parameters typed{QStringLiteral(" 1.03"),
                                             QStringLiteral("9.81"),
                                             QStringLiteral("-101.3"),
                                             QStringLiteral("abc"),
                                             {}};
        QVERIFY(WaveHandOver(app.folder).writeKeys(31337, kItem, typed));

        // Self_Sn holds the process id in coded form, so it is decoded before the comparison. The
        // raw key text would not tell whether the id is right.
        QCOMPARE(HandOverCode::processIdOf(readKey(app.folder, "Cal_WAVE", "Self_Sn").toLongLong()), 31337);
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Source"), QStringLiteral("/H_recoder/SN1094/T1_20240502"));
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Density"), QStringLiteral("1.03")); // blanks are not kept
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Gravity"), QStringLiteral("9.81"));
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Offset"), QStringLiteral("-101.3"));
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "SeaBed"), QStringLiteral("abc")); // as typed
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "NowState"), QStringLiteral("0"));
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "WorkMode"), QStringLiteral("5"));
        QCOMPARE(readKey(app.folder, "CONFIG", "SOFTTYPE"), QStringLiteral("135"));
        // The keys must be gone and not just emptied, otherwise <absent> would not come back.
        for (const char* key : {"frequency", "WorkMode", "WaveNumber", "MError"})
            QCOMPARE(readKey(app.folder, "Procedure", key), QStringLiteral("<absent>"));
        // This key is written empty instead of being removed, so a path from an earlier run cannot
        // remain in it.
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Barometric"), QString()); // no series: the offset

        // A series chosen on the data page goes to the calculator, and its next run without one clears it.
        WaveHandOver::Parameters withSeries = typed;
        withSeries.barometricSeries = QStringLiteral("/data/baro.csv");
        QVERIFY(WaveHandOver(app.folder).writeKeys(31337, kItem, withSeries));
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Barometric"), QStringLiteral("/data/baro.csv"));
        // Read once more through the reader for the calculator's settings, so both ends of the
        // hand-over agree on section, key and text.
        QCOMPARE(CalculatorSettings::read(app.folder.settingsPath()).barometricSeries,
                 QStringLiteral("/data/baro.csv"));
        QVERIFY(WaveHandOver(app.folder).writeKeys(31337, kItem, typed));
        QCOMPARE(CalculatorSettings::read(app.folder.settingsPath()).barometricSeries, QString());
    }

    void setAside_timeStampedNames() {
        AppFolderFixture app;
        const QString base = app.basePath();
        QVERIFY(writeFile(base + "_wave.csv", "w1"));
        QVERIFY(writeFile(base + "_sea.csv", "s1"));
        // The stamp goes down to the minute: 14:05:37 becomes 202405021405 and the seconds are
        // dropped. The cases below stay within that minute, up to 14:05:58.
        const QDateTime at(QDate(2024, 5, 2), QTime(14, 5, 37));

        const QStringList renamed = WaveHandOver::setAside(base, at);
        // The stamp goes between the base name and the ending, so the files stay beside the new
        // results but no longer have the names that are looked for.
        QCOMPARE(renamed, QStringList({base + "_202405021405_wave.csv", base + "_202405021405_sea.csv"}));
        QVERIFY(!QFile::exists(base + "_wave.csv") && !QFile::exists(base + "_sea.csv"));

        // Again within the minute: nothing left to rename.
        QVERIFY(WaveHandOver::setAside(base, at.addSecs(20)).isEmpty());

        // A new result within the same minute cannot take the name of the one set aside: it stays.
        QVERIFY(writeFile(base + "_wave.csv", "w2"));
        QVERIFY(WaveHandOver::setAside(base, at.addSecs(21)).isEmpty());
        QFile kept(base + "_202405021405_wave.csv");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The older file still has its own contents, which shows that it was not overwritten by
        // the newer one.
        QCOMPARE(kept.readAll(), QByteArray("w1"));
        QVERIFY(QFile::exists(base + "_wave.csv"));
    }

    // Both results present: shown at once, the calculator is not started and no key is written.
    void bothResultsPresent_shownWithoutStart() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        QVERIFY(writeFile(app.basePath() + "_wave.csv", "x") && writeFile(app.basePath() + "_sea.csv", "x"));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoB(), calculator.calculator());

        // The 0 is the time of the request, on the same clock in milliseconds that later polls
        // use.
        const WaveJob::Answer answer = job.computeOrShow(kItem, typicalParameters(), {}, 0);
        QCOMPARE(answer.next, WaveJob::Next::ShowResults);
        QVERIFY(answer.message.isEmpty());
        QCOMPARE(calculator.starts, 0);
        // The key is absent rather than old or empty, so the hand-over did not take place at all.
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "Source"), QStringLiteral("<absent>"));
        QCOMPARE(job.busy(), WaveJob::Busy::Ready);
        QCOMPARE(job.basePath(), app.basePath());
        // Taking the results turns Ready into Idle, so they are handed out once. The second call
        // returns false.
        QVERIFY(job.takeResults());
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
        QVERIFY(!job.takeResults());
    }

    // Only the wave file: a calculation starts; a request meanwhile answers "Calculating...".
    void oneResultPresent_calculatorStarted() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        // One file of the pair is not a result, so the request has to compute.
        QVERIFY(writeFile(app.basePath() + "_wave.csv", "x"));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoB(), calculator.calculator());

        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowProgress);
        QCOMPARE(calculator.starts, 1);
        QVERIFY(job.calculating());
        QCOMPARE(readKey(app.folder, "Cal_WAVE", "NowState"), QStringLiteral("0"));
        // The hand-over names the process that asks, which here is the test program itself.
        QCOMPARE(HandOverCode::processIdOf(readKey(app.folder, "Cal_WAVE", "Self_Sn").toLongLong()),
                 QCoreApplication::applicationPid());

        // The second request is turned away while the first one runs. It must not start a second
        // calculator, which would write to the same files; the count below stays at 1.
        const WaveJob::Answer again = job.computeOrShow(kItem, typicalParameters(), {}, 0);
        QCOMPARE(again.next, WaveJob::Next::Nothing);
        QCOMPARE(again.message, QStringLiteral("Calculating..."));
        // Setting aside is refused as well, since it would rename files that the calculator is
        // still writing.
        QCOMPARE(job.setAside(kItem, typicalParameters(), QDateTime::currentDateTime()).message,
                 QStringLiteral("Calculating..."));
        QCOMPARE(calculator.starts, 1);
    }

    // A missing calculator and one that fails to start give the same text. A raw file that is gone
    // gives no text at all, so an empty message does not mean success here: the test also looks at
    // the next step and the busy state.
    void requestRefused_busyUnchanged_data() {
        QTest::addColumn<bool>("calculator");
        QTest::addColumn<int>("pageMask");
        QTest::addColumn<bool>("startable");
        QTest::addColumn<QString>("message");
        QTest::newRow("no calculator") << false << 0x7FFF << true << WaveJob::kInstallText;
        QTest::newRow("calculator does not start") << true << 0x7FFF << false << WaveJob::kInstallText;
        QTest::newRow("small mask") << true << 100 << true << WaveJob::kFormatText;
        QTest::newRow("raw file gone") << true << -1 << true << QString();
    }

    void requestRefused_busyUnchanged() {
        QFETCH(bool, calculator);
        QFETCH(int, pageMask);
        QFETCH(bool, startable);
        QFETCH(QString, message);
        AppFolderFixture app;
        if (calculator) QVERIFY(app.addCalculatorStandIn());
        if (pageMask >= 0) QVERIFY(app.addRawFile(quint32(pageMask)));
        CalculatorStandIn standIn;
        // An id of 0 from start means that no process came up.
        if (!startable) standIn.nextId = 0;
        WaveJob job(app.folder, BuildProfile::pelagoB(), standIn.calculator());

        const WaveJob::Answer answer = job.computeOrShow(kItem, typicalParameters(), {}, 0);
        QCOMPARE(answer.next, WaveJob::Next::Nothing);
        QCOMPARE(answer.message, message);
        // The start can fail after the checks have passed, so the busy state must not stay at
        // Running. Otherwise later requests would be answered with Calculating... and no run would
        // ever end it.
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
    }

    // How the progress window's look at the status keys ends (or does not end) the wait.
    void watch_data() {
        QTest::addColumn<QString>("nowState"); // empty: absent
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("alive");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("failure");
        using S = CalculationWatch::State;
        QTest::newRow("running") << "0"
                                 << "" << true << int(S::Running) << "";
        QTest::newRow("key absent") << ""
                                    << "" << true << int(S::Running) << "";
        QTest::newRow("finished") << "-1"
                                  << "" << false << int(S::Finished) << "";
        // The calculator writes -1 and then still needs a moment to exit, so a living process must
        // not delay the end.
        QTest::newRow("finished, process not yet gone") << "-1"
                                                        << "" << true << int(S::Finished) << "";
        QTest::newRow("failure text") << "-1"
                                      << "数据长度不足" << false << int(S::Failed) << "数据长度不足";
        QTest::newRow("ended without a word")
            << "0"
            << "" << false << int(S::Failed) << CalculationWatch::kEndedSilentlyText;
        // The calculator's own text is preferred to the general one for a process that ended
        // silently.
        QTest::newRow("ended with a text but no end")
            << "0"
            << "文件写入失败" << false << int(S::Failed) << "文件写入失败";
    }

    void watch() {
        QFETCH(QString, nowState);
        QFETCH(QString, error);
        QFETCH(bool, alive);
        QFETCH(int, state);
        QFETCH(QString, failure);
        AppFolderFixture app;
        // An empty string in the row leaves the key unwritten, so the absent case is really tested
        // and not an empty value.
        if (!nowState.isEmpty()) writeKey(app.folder, "Cal_WAVE", "NowState", nowState);
        if (!error.isEmpty()) writeKey(app.folder, "Procedure", "MError", error);
        writeKey(app.folder, "Procedure", "frequency", QStringLiteral("2"));
        writeKey(app.folder, "Procedure", "WorkMode", QStringLiteral("连续采集模式."));
        writeKey(app.folder, "Procedure", "WaveNumber", QStringLiteral("19"));

        CalculationWatch watch(app.folder.settingsPath(), [alive] { return alive; });
        watch.begin(0);
        const CalculationWatch::Report report = watch.poll(5800);
        QCOMPARE(int(report.state), state);
        QCOMPARE(report.failure, failure);
        // The progress texts are passed on unchanged in every state, so the window can still show
        // them after an end or a failure.
        QCOMPARE(report.frequency, QStringLiteral("2"));
        QCOMPARE(report.mode, QStringLiteral("连续采集模式."));
        QCOMPARE(report.waveNumber, QStringLiteral("19"));
    }

    // A calculator that reports nothing for the silence limit is given up; any progress restarts it.
    void watch_silenceLimit() {
        AppFolderFixture app;
        writeKey(app.folder, "Cal_WAVE", "NowState", QStringLiteral("0"));
        CalculationWatch watch(app.folder.settingsPath(), [] { return true; });
        // The last sign of life is what counts. The new wave number is seen at limit + 100, so at
        // 2 × limit the silence has lasted limit - 100 and the run goes on. At 2 × limit + 100 it
        // has lasted exactly the limit, and that is enough to give up.
        constexpr qint64 limit = CalculationWatch::kSilenceLimitMs;
        watch.begin(0);
        QCOMPARE(watch.poll(limit - 1).state, CalculationWatch::State::Running);
        writeKey(app.folder, "Procedure", "WaveNumber", QStringLiteral("19"));
        QCOMPARE(watch.poll(limit + 100).state, CalculationWatch::State::Running);
        QCOMPARE(watch.poll(2 * limit).state, CalculationWatch::State::Running);
        const CalculationWatch::Report report = watch.poll(2 * limit + 100);
        QCOMPARE(report.state, CalculationWatch::State::Failed);
        QCOMPARE(report.failure, CalculationWatch::kNoResponseText);
    }

    // The whole busy cycle through a run that ends: Running → Ready → Idle, with the failure kept.
    void job_runEndsThenResults() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoA(), calculator.calculator());
        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowProgress);
        QCOMPARE(job.poll(5800).state, CalculationWatch::State::Running);
        // While the calculation runs there is nothing to take, and the attempt must not change the
        // busy state.
        QVERIFY(!job.takeResults());

        // The calculator's side of a failed run: an error text, the end mark, and then a process
        // that is gone.
        writeKey(app.folder, "Procedure", "MError", QStringLiteral("采样频率错误"));
        writeKey(app.folder, "Cal_WAVE", "NowState", QStringLiteral("-1"));
        calculator.alive = false;
        QCOMPARE(job.poll(11600).state, CalculationWatch::State::Failed);
        // A failed run also leads to Ready. The caller takes the results in the same way as after
        // success and finds the reason in failure().
        QCOMPARE(job.busy(), WaveJob::Busy::Ready);
        QCOMPARE(job.failure(), QStringLiteral("采样频率错误"));
        QVERIFY(job.takeResults());
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
        // The calculator ended by itself, so the job must not try to end its process id, which the
        // system may have given to another program by now.
        QVERIFY(calculator.ended.isEmpty());
    }

    // The silent calculator is ended, not left writing into the results.
    void job_silentCalculatorEnded() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoB(), calculator.calculator());
        job.computeOrShow(kItem, typicalParameters(), {}, 0);
        job.poll(1);
        // The silence has lasted at least the limit here, whether it is counted from the request
        // at 0 or from the first look at 1.
        QCOMPARE(job.poll(CalculationWatch::kSilenceLimitMs + 1).state, CalculationWatch::State::Failed);
        // Ended exactly once, and with the id that start returned.
        QCOMPARE(calculator.ended, QList<qint64>{4242});
        QCOMPARE(job.failure(), CalculationWatch::kNoResponseText);
        QVERIFY(job.takeResults());
    }

    // Closing the progress window early: not busy any more, the calculator ended and its partial files
    // set aside so that the next request computes afresh.
    void abandon_partialResultsSetAside() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoB(), calculator.calculator());
        job.computeOrShow(kItem, typicalParameters(), {}, 0);
        // Both files are there, so by their names alone they would pass as complete results, and
        // the next request would show them instead of computing.
        QVERIFY(writeFile(app.basePath() + "_wave.csv", "part") &&
                writeFile(app.basePath() + "_sea.csv", "part"));

        const QDateTime at(QDate(2024, 5, 2), QTime(14, 5));
        job.abandon(at);
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
        QCOMPARE(calculator.ended, QList<qint64>{4242});
        QVERIFY(!WaveHandOver::resultsPresent(app.basePath()));
        QVERIFY(QFile::exists(app.basePath() + "_202405021405_wave.csv"));
        // An abandoned run goes straight to Idle and skips Ready, so there are no results to hand
        // out.
        QVERIFY(!job.takeResults());

        // The next request starts a new calculation.
        QCOMPARE(job.computeOrShow(kItem, typicalParameters(), {}, 0).next, WaveJob::Next::ShowProgress);
        QCOMPARE(calculator.starts, 2);
    }

    // The calculator finished just before the window was closed: its results are complete and stay.
    void abandon_afterEnd_resultsKept() {
        AppFolderFixture app;
        QVERIFY(app.addCalculatorStandIn() && app.addRawFile(0x7FFF));
        CalculatorStandIn calculator;
        WaveJob job(app.folder, BuildProfile::pelagoB(), calculator.calculator());
        job.computeOrShow(kItem, typicalParameters(), {}, 0);
        QVERIFY(writeFile(app.basePath() + "_wave.csv", "w") && writeFile(app.basePath() + "_sea.csv", "s"));
        writeKey(app.folder, "Cal_WAVE", "NowState", QStringLiteral("-1"));

        job.abandon(QDateTime::currentDateTime());
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
        QVERIFY(calculator.ended.isEmpty());
        QVERIFY(WaveHandOver::resultsPresent(app.basePath()));
    }

    void jobSetAside_checksThenRenames() {
        AppFolderFixture app;
        // The job below is created without a calculator of the test's own, which is fine because
        // setting aside starts nothing.
        QVERIFY(app.addRawFile(0x7FFF)); // no calculator needed
        QVERIFY(writeFile(app.basePath() + "_sea.csv", "s"));
        WaveJob job(app.folder, BuildProfile::pelagoB());
        const QDateTime at(QDate(2024, 5, 2), QTime(14, 5));

        WaveHandOver::Parameters shortDensity = typicalParameters();
        shortDensity.density = QStringLiteral("1");
        // The checks come before the renaming, so a refused request leaves the files as they are.
        QCOMPARE(job.setAside(kItem, shortDensity, at).message, WaveJob::kIncompleteText);
        QVERIFY(QFile::exists(app.basePath() + "_sea.csv"));

        const WaveJob::Answer answer = job.setAside(kItem, typicalParameters(), at);
        QVERIFY(answer.message.isEmpty());
        // Just the file that existed is listed. A missing wave file is no error, and the job stays
        // idle because the work is done when the call returns.
        QCOMPARE(job.setAsideNames(), QStringList{app.basePath() + "_202405021405_sea.csv"});
        QCOMPARE(job.busy(), WaveJob::Busy::Idle);
    }

    // The results file as the calculator writes it: the file's captions, values cut to nine characters.
    void resultsTable_calculatorFile() {
        const QStringList lines{
            QStringLiteral(
                "序号,时间,1/3波高,1/3周期,1/10波高,1/10周期,最大波高时间,最大波高,最大波高周期,平均波高,"
                "平均周期,潮位,能密(J/h)"),
            QStringLiteral("1,2024-05-02 10:20:24,0.123456789012345,9.3,0.2,9.1,2024-05-02 10:15:01,0.31,8.7,"
                           "0.09,6.2,8.01234567891,1234.5678901"),
            QStringLiteral("2,2024-05-02 10:25:00,0.2,9.4")};
        const WaveResultsTable table = WaveResultsTable::fromLines(lines);
        QCOMPARE(table.captions.size(), WaveResultsTable::kColumns);
        QCOMPARE(table.captions.at(11), QStringLiteral("潮位"));
        QCOMPARE(table.captions.last(), QStringLiteral("能密(J/h)"));
        QCOMPARE(table.rows.size(), 2);
        const QStringList& first = table.rows.first();
        QCOMPARE(first.at(1), QStringLiteral("2024-05-02 10:20:24"));
        // Cut after nine characters, counting the point, and not rounded: 8.01234567891 becomes
        // 8.0123456, where rounding would give 8.0123457. The times in columns 1 and 6 are longer
        // than that and stay whole.
        QCOMPARE(first.at(2), QStringLiteral("0.1234567"));
        QCOMPARE(first.at(6), QStringLiteral("2024-05-02 10:15:01"));
        QCOMPARE(first.at(11), QStringLiteral("8.0123456"));
        QCOMPARE(first.at(12), QStringLiteral("1234.5678"));
        // Fewer fields: the missing cells are empty.
        QCOMPARE(table.rows.at(1).size(), WaveResultsTable::kColumns);
        QCOMPARE(table.rows.at(1).at(3), QStringLiteral("9.4"));
        QVERIFY(table.rows.at(1).at(4).isEmpty() && table.rows.at(1).at(12).isEmpty());
    }

    void resultsTable_withoutHeader_builtInCaptions() {
        const WaveResultsTable table = WaveResultsTable::fromLines(
            {QStringLiteral("1,t1,0.5,8,0.7,8,t1,0.9,7,0.3,6,8.1,100"), QStringLiteral("2,t2,x,8")});
        // The first line begins with data, so it is kept as a row and the built-in captions are
        // used. Their text for column 11 differs from the one in the calculator's file, which
        // shows which set is in use.
        QCOMPARE(table.captions, WaveResultsTable::kBuiltInCaptions);
        QCOMPARE(table.captions.at(11), QStringLiteral("潮位值"));
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rows.first().first(), QStringLiteral("1"));
        // The curve skips cells that hold no number; untimed columns give no curve.
        QCOMPARE(table.curve(2), QList<QPointF>{QPointF(1, 0.5)});
        // Both rows hold 8 in this column and give a point each, while the x in column 2 of the
        // second row left that curve with a single point.
        QCOMPARE(table.curve(3), QList<QPointF>({QPointF(1, 8), QPointF(2, 8)}));
        QVERIFY(table.curve(6).isEmpty());
        // Columns 0, 1 and 6 hold the number and the times. Column 13 is one past the last, so an
        // index out of range is answered with false.
        for (int column : {0, 1, 6, 13})
            QVERIFY(!WaveResultsTable::columnPlotted(column));
        for (int column : {2, 5, 7, 12})
            QVERIFY(WaveResultsTable::columnPlotted(column));
    }

    void resultsTable_loadsFileLines() {
        AppFolderFixture app;
        const QString path = app.basePath() + "_wave.csv";
        QVERIFY(writeFile(path, QStringLiteral("序号,时间\r\n1,a,0.5\r\n2,b,0.6\r\n").toUtf8()));
        WaveResultsTable table;
        QVERIFY(WaveResultsTable::load(path, &table));
        QCOMPARE(table.rows.size(), 2);
        // The last cell of a line carries no carriage return, so the Windows line ends of the file
        // are removed before the line is split.
        QCOMPARE(table.rows.at(1).at(2), QStringLiteral("0.6"));
        QCOMPARE(table.captions.at(1), QStringLiteral("时间"));
        // The file has two captions but three values in a row. The caption without text is empty
        // and is not taken from the built-in ones.
        QVERIFY(table.captions.at(2).isEmpty());
        // A file that cannot be opened gives false, which the caller can tell from a file without
        // rows.
        QVERIFY(!WaveResultsTable::load(path + "x", &table));
    }
};

// Starts the tests with a QCoreApplication and no window system, so they also run on a machine
// without a display. The moc file below is needed because the class with Q_OBJECT is declared in a
// source file.
QTEST_GUILESS_MAIN(TestWaveHandOver)
#include "test_wave_hand_over.moc"
