/*
 * Checks the figures worked out for a recording task: how long memory and battery last, which
 * start is proposed, and which burst presets a program offers. The estimate rows each start from
 * one worked example and change a single aspect through a setup function, so a row's numbers can
 * be compared with the first one. Both build profiles are run where they differ, false standing
 * for pelagoA and true for pelagoB. The English language file is loaded once and shared by the
 * tests that estimate.
 */
#include "task/burst_presets.h"
#include "task/proposed_start.h"
#include "task/task_estimate.h"

#include "lang/language_table.h"
#include "link/recording_task.h"
#include "shell/build_profile.h"

#include <QTest>

#include <functional>

using namespace pelago;

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

using Setup = std::function<void(RecordingTask&)>;
using Outcome = TaskEstimate::Outcome;

// The size is passed as text. It equals 8192 sectors of 4096 bytes, and the expected record counts
// are multiples of 8192.
constexpr auto kMemory32M = "33554432";

// Pressure and temperature in mode 1 every 60 s: the worked example.
void workedExample(RecordingTask& t) {
    t.channels.pressure = true;
    t.channels.temperature = true;
    t.workMode = 0;
    t.interval.recordInterval = QStringLiteral("60");
}

const BuildProfile& profileOf(bool pelagoB) {
    return pelagoB ? BuildProfile::pelagoB() : BuildProfile::pelagoA();
}

} // namespace

// A test column needs a type known to the meta-type system, and this declares the std::function of
// the setup column. The macro has to stand outside any namespace, so it comes after the anonymous
// one.
Q_DECLARE_METATYPE(Setup)

class TaskEstimateTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void estimate_data();
    void estimate();
    void workedExample_lines();
    void slowTask_batteryLineFromFractionalRate();
    void proposedStart_data();
    void proposedStart();
    void presets();

  private:
    LanguageTable language_;
};

// The expected lines are English. If loading fails here, QtTest runs none of the other tests,
// instead of reporting a wrong text for each.
void TaskEstimateTest::initTestCase() {
    QVERIFY(language_.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
}

void TaskEstimateTest::estimate_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<int>("sensorConfig");
    QTest::addColumn<bool>("pelagoB");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<qint64>("hours");
    using T = RecordingTask;
    // The stream operator of a test row requires the exact type of its column. The parameter types
    // turn plain int literals into qint64 and a lambda into Setup, so the rows can be written
    // briefly.
    const auto row = [](const char* name, Setup setup, const char* memory, int code, bool b, Outcome outcome,
                        qint64 seconds, qint64 hours) {
        QTest::newRow(name) << setup << QString::fromLatin1(memory) << code << b << outcome << seconds
                            << hours;
    };

    // A record takes 12 bytes. The expected time fits 340 of them in a 4096-byte sector, so 340 *
    // 8192 = 2785280 records, times 60 s is 167116800 s. At 60 samples an hour the battery gives
    // 9000000 / 60 = 150000 hours.
    row("worked example", workedExample, kMemory32M, 21, false, Outcome::Computed, 167116800, 150000);
    // Code 21 doubles the battery life in pelagoB but changes nothing in pelagoA, as the row above
    // shows.
    row("worked example, code 21", workedExample, kMemory32M, 21, true, Outcome::Computed, 167116800, 300000);
    row("code 19 lasts a sixth", workedExample, kMemory32M, 19, false, Outcome::Computed, 167116800, 25000);
    // Salinity makes the record 16 bytes, so 255 fit in a sector and 255 * 8192 = 2088960 in all.
    // The battery lasts a sixth, 25000 hours, unless code 21 applies in pelagoB.
    row(
        "salinity", [](T& t) { workedExample(t), t.channels.salinity = true; }, kMemory32M, 0, true,
        Outcome::Computed, 60 * 2088960, 25000);
    row(
        "salinity, code 21", [](T& t) { workedExample(t), t.channels.salinity = true; }, kMemory32M, 21, true,
        Outcome::Computed, 60 * 2088960, 300000);
    row(
        "salinity, code 21 in Pelago", [](T& t) { workedExample(t), t.channels.salinity = true; }, kMemory32M,
        21, false, Outcome::Computed, 60 * 2088960, 25000);
    // 1048576 bytes is written in 64-byte blocks of 60 data bytes: 5 records of 12 bytes each.
    row("block memory", workedExample, "1048576", 0, true, Outcome::Computed, 60 * 5 * 16384, 150000);
    // Without a channel the old estimate is cleared, while the missing or unusable inputs in the
    // rows after it leave it unchanged.
    row(
        "no channel", [](T& t) { workedExample(t), t.channels = {}; }, kMemory32M, 0, true, Outcome::Cleared,
        0, 0);
    row("memory unknown", workedExample, "", 0, true, Outcome::Unchanged, 0, 0);
    // One byte less than a sector of 4096 bytes, so not even one sector can be filled.
    row("memory too small", workedExample, "4095", 0, true, Outcome::Unchanged, 0, 0);
    row(
        "no mode", [](T& t) { workedExample(t), t.workMode = T::kNoChoice; }, kMemory32M, 0, true,
        Outcome::Unchanged, 0, 0);
    row(
        "no interval", [](T& t) { workedExample(t), t.interval.recordInterval.clear(); }, kMemory32M, 0, true,
        Outcome::Unchanged, 0, 0);
    row(
        "interval 0", [](T& t) { workedExample(t), t.interval.recordInterval = S("0"); }, kMemory32M, 0, true,
        Outcome::Unchanged, 0, 0);
    // Mode 2: the count wins over a shorter interval; 8 bytes a record (no time jump at 10 s).
    row(
        "mode 2 count wins",
        [](T& t) {
            workedExample(t), t.workMode = 1, t.average = {S("5"), S("10")};
        },
        kMemory32M, 0, true, Outcome::Computed, 10 * 511 * 8192, 2500);
    // An empty count averages 60 samples: 60 * 3600 / 601 = 359 samples an hour.
    row(
        "mode 2 empty count",
        [](T& t) {
            workedExample(t), t.workMode = 1, t.average = {S("601"), S("")};
        },
        kMemory32M, 0, true, Outcome::Computed, qint64(601) * 2785280, 9000000 / 359);
    // Four samples every 20 s are 720 an hour. The recording time depends on the interval alone.
    row(
        "mode 3",
        [](T& t) {
            workedExample(t), t.workMode = 2, t.event.recordInterval = S("20"), t.event.averageCount = S("4");
        },
        kMemory32M, 0, true, Outcome::Computed, 20 * 2785280, 9000000 / 720);
    row(
        "mode 5",
        [](T& t) {
            workedExample(t), t.workMode = 4, t.threshold.recordInterval = S("30"),
                              t.threshold.averageCount = S("30");
        },
        kMemory32M, 0, true, Outcome::Computed, 30 * 2785280, 2500);
    // Rate index 3 stands for 16 Hz, so 57600 samples an hour. The division 9000000 / 57600 is cut
    // to 156 before the factor 4 is applied, which gives 624; multiplying first would give 625.
    row(
        "mode 7 16 Hz", [](T& t) { workedExample(t), t.workMode = 6, t.continuous.sampleRate = 3; },
        kMemory32M, 0, true, Outcome::Computed, 4186112 / 16, 156 * 4);
    // Without a chosen rate one sample a second is assumed: 3600 an hour, and a recording as many
    // seconds long as there are records.
    row(
        "mode 7 no rate", [](T& t) { workedExample(t), t.workMode = 6; }, kMemory32M, 0, true,
        Outcome::Computed, 4186112, 2500 * 4);
    // e = 1288 / 512 + 1 = 3.515625, x = e / 2 = 1.7578125 s a record, 2048 samples an hour.
    row(
        "mode 8 2 Hz half-hourly",
        [](T& t) {
            workedExample(t), t.workMode = 7, t.burst = {0, S("512"), S("1288")};
        },
        kMemory32M, 0, true, Outcome::Computed, 7358400, 4394 * 4);
    // A burst of 0 cannot be divided by, so the pause is ignored and the sampling counts as
    // uninterrupted at 2 Hz: half a second a record, 7200 samples an hour.
    row(
        "mode 8 burst 0",
        [](T& t) {
            workedExample(t), t.workMode = 7, t.burst = {0, S("0"), S("10")};
        },
        kMemory32M, 0, true, Outcome::Computed, 4186112 / 2, 1250 * 4);
    row(
        "mode 8 no pause",
        [](T& t) {
            workedExample(t), t.workMode = 7, t.burst = {0, S("512"), S("")};
        },
        kMemory32M, 0, true, Outcome::Unchanged, 0, 0);
    // A count of 0 (as a task file of another mode leaves it) gives no samples: the recording time
    // follows the interval, the battery line keeps its text (hours -1 here).
    row(
        "mode 2 count 0",
        [](T& t) {
            workedExample(t), t.workMode = 1, t.average = {S("30"), S("0")};
        },
        kMemory32M, 0, true, Outcome::Computed, 30 * 2785280, -1);
    row(
        "mode 5 count 0",
        [](T& t) {
            workedExample(t), t.workMode = 4, t.threshold.recordInterval = S("30"),
                              t.threshold.averageCount = S("0");
        },
        kMemory32M, 0, true, Outcome::Computed, 30 * 2785280, -1);
    // Fewer than one sample an hour: the battery lasts for the actual rate.
    row(
        "one sample in two hours", [](T& t) { workedExample(t), t.interval.recordInterval = S("7200"); },
        kMemory32M, 0, true, Outcome::Computed, qint64(7200) * 2785280, 18000000);
    row(
        "one sample in four hours, code 19",
        [](T& t) { workedExample(t), t.interval.recordInterval = S("14400"); }, kMemory32M, 19, true,
        Outcome::Computed, qint64(14400) * 2785280, 36000000 / 6);
}

void TaskEstimateTest::estimate() {
    QFETCH(Setup, setup);
    QFETCH(QString, memory);
    QFETCH(int, sensorConfig);
    QFETCH(bool, pelagoB);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, seconds);
    QFETCH(qint64, hours);
    RecordingTask task;
    setup(task);
    const TaskEstimate estimate = estimateTask(task, {memory, sensorConfig}, profileOf(pelagoB), language_);
    QCOMPARE(estimate.outcome, outcome);
    QCOMPARE(estimate.recordingSeconds, seconds);
    // A computed recording time can come without a battery figure. Such rows expect -1, which
    // keeps them apart from the 0 hours of a cleared or unchanged estimate.
    const bool batteryKept = outcome == Outcome::Computed && !estimate.batteryKnown;
    QCOMPARE(batteryKept ? -1 : estimate.batteryHours, hours);
    // The battery line has text exactly when the hours are known.
    QCOMPARE(estimate.batteryLine.isEmpty(), !estimate.batteryKnown);
}

void TaskEstimateTest::workedExample_lines() {
    RecordingTask task;
    workedExample(task);
    const TaskEstimate estimate =
        estimateTask(task, {QString::fromLatin1(kMemory32M), 0}, BuildProfile::pelagoB(), language_);
    // 167116800 s are 1934 days of 86400 s with 19200 s left over, which is 5 hours and 20
    // minutes. The battery's 150000 hours divide evenly into 6250 days.
    QCOMPARE(estimate.recordingLine,
             QStringLiteral("Recording time: 1934 days 5 hours 20 minutes 0 seconds"));
    QCOMPARE(estimate.batteryLine, QStringLiteral("Battery life: 6250 days 0 hours"));
}

void TaskEstimateTest::slowTask_batteryLineFromFractionalRate() {
    RecordingTask task;
    workedExample(task);
    task.interval.recordInterval = QStringLiteral("7200");
    const TaskEstimate estimate =
        estimateTask(task, {QString::fromLatin1(kMemory32M), 0}, BuildProfile::pelagoA(), language_);
    // The 18000000 hours of the half-sample rate, divided by 24.
    QCOMPARE(estimate.batteryLine, QStringLiteral("Battery life: 750000 days 0 hours"));
}

void TaskEstimateTest::proposedStart_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("burst");
    QTest::addColumn<bool>("pelagoB");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    const QDate day(2026, 5, 4);
    const QDateTime at1007(day, QTime(10, 7, 30));
    const auto at = [&](int h, int m, int s) { return QDateTime(day, QTime(h, m, s)); };
    // The start falls on a ten-minute mark at least two minutes ahead: 10:07:30 plus two minutes
    // is 10:09:30, so the next mark is 10:10:00.
    QTest::newRow("mode 1") << 0 << ""
                            << "" << true << at1007 << at(10, 10, 0);
    // An averaging mode starts count - 1 seconds before the mark: 9 s before 10:10:00 is 10:09:51.
    // A count of 1 or an unreadable one gives no lead.
    QTest::newRow("mode 2 count 10") << 1 << "10"
                                     << "" << true << at1007 << at(10, 9, 51);
    QTest::newRow("mode 2 count 1") << 1 << "1"
                                    << "" << true << at1007 << at(10, 10, 0);
    QTest::newRow("mode 2 count unreadable") << 1 << ""
                                             << "" << true << at1007 << at(10, 10, 0);
    QTest::newRow("mode 5 count 30") << 4 << "30"
                                     << "" << true << at1007 << at(10, 9, 31);
    // The count is set here too, but this mode does not average, so it must not move the start.
    QTest::newRow("mode 7") << 6 << "10"
                            << "" << true << at1007 << at(10, 10, 0);
    // 511 s before 10:10:00 is already past, so the burst leads up to the next mark: 10:20:00 less
    // 8 min 31 s is 10:11:29.
    QTest::newRow("mode 8 burst 512") << 7 << ""
                                      << "512" << true << at1007 << at(10, 11, 29);
    QTest::newRow("mode 8 burst 512, Pelago") << 7 << ""
                                              << "512" << false << at1007 << at(10, 11, 29);
    QTest::newRow("mode 8 burst 600") << 7 << ""
                                      << "600" << true << at1007 << at(10, 10, 1);
    // In pelagoA the lead does not follow the burst length second by second: 600 gives the same
    // start as 512, while 511 and 1200 both give 10:10:01.
    QTest::newRow("mode 8 burst 600, Pelago") << 7 << ""
                                              << "600" << false << at1007 << at(10, 11, 29);
    QTest::newRow("mode 8 burst 1200, Pelago") << 7 << ""
                                               << "1200" << false << at1007 << at(10, 10, 1);
    QTest::newRow("mode 8 burst 511, Pelago") << 7 << ""
                                              << "511" << false << at1007 << at(10, 10, 1);
    // Exactly two minutes are enough. One second less, in the next row, moves the start a whole
    // ten minutes on.
    QTest::newRow("exactly two minutes before") << 0 << ""
                                                << "" << true << at(10, 8, 0) << at(10, 10, 0);
    QTest::newRow("one second late") << 0 << ""
                                     << "" << true << at(10, 8, 1) << at(10, 20, 0);
    QTest::newRow("milliseconds dropped")
        << 0 << ""
        << "" << true << QDateTime(day, QTime(10, 7, 30, 900)) << at(10, 10, 0);
    // Two minutes after 23:58:30 is already the next day, so the date has to move along with the
    // time.
    QTest::newRow("past midnight") << 0 << ""
                                   << "" << true << at(23, 58, 30)
                                   << QDateTime(day.addDays(1), QTime(0, 10, 0));
}

void TaskEstimateTest::proposedStart() {
    QFETCH(int, mode);
    QFETCH(QString, count);
    QFETCH(QString, burst);
    QFETCH(bool, pelagoB);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    RecordingTask task;
    task.workMode = mode;
    // The same count goes into all three averaging modes, so the result depends on workMode
    // picking its own settings.
    task.average.averageCount = count;
    task.event.averageCount = count;
    task.threshold.averageCount = count;
    task.burst.burstSeconds = burst;
    const ProposedMoments moments = proposeStart(task, now, profileOf(pelagoB));
    QCOMPARE(moments.start, start);
    QCOMPARE(moments.stop, start.addDays(1));
    applyProposedStart(task, moments);
    // The task keeps date and time apart. Joining them again shows that both were applied, which
    // matters when start or stop falls on another day.
    QCOMPARE(QDateTime(task.startDate, task.startTime), start);
    QCOMPARE(QDateTime(task.stopDate, task.stopTime), start.addDays(1));
}

void TaskEstimateTest::presets() {
    QVERIFY(burstPresets(BuildProfile::pelagoA()).isEmpty());
    const QList<BurstPreset> presets = burstPresets(BuildProfile::pelagoB());
    // Checked before the list is indexed below, as a failure here leaves the function.
    QCOMPARE(presets.size(), 2);
    // One burst of 512 s every half hour and every hour.
    for (const auto& [preset, period] : {std::pair{presets[0], 1800}, std::pair{presets[1], 3600}}) {
        // The pauses that result are 1800 - 512 = 1288 s, as in the half-hourly estimate row, and
        // 3600 - 512 = 3088 s.
        QCOMPARE(preset.burstSeconds.toInt() + preset.pauseSeconds.toInt(), period);
        QCOMPARE(preset.burstSeconds, QStringLiteral("512"));
    }
}

QTEST_GUILESS_MAIN(TaskEstimateTest)
#include "test_task_estimate.moc"
