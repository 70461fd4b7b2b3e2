/*
 * Checks validateTask row by row: makeValid builds a task and context that pass, one small change
 * is applied, and the verdict, the blamed field and the message are compared with the row. The
 * change travels in the table as a closure, so a row shows just what differs from the valid task.
 * Rows that break two things at once pin the order of the checks, because the first one that fails
 * decides the report. A second table covers values at and beyond what the wire can carry. Two
 * plain tests cover what validateTask hands back in its result and what it writes into the task
 * itself.
 */
#include "task/task_validation.h"

#include "lang/language_table.h"
#include "link/recording_task.h"

#include <QTest>

#include <functional>

using namespace pelago;

namespace {

// The task keeps its numbers as text, so a row can hold an empty, negative or unreadable one.
// Reading stops at the first NUL, which is why the name row with a NUL inside is joined from
// pieces.
QString S(const char* text) {
    return QString::fromLatin1(text);
}

using Change = std::function<void(RecordingTask&, TaskCheckContext&)>;

// Fixed, so that the start and stop rows do not depend on the day they run: a start at 9:59:59 on
// this date has passed, one at 10:00:00 has not.
const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0, 0));

// A task that passes every check: mode 1 with pressure and temperature, starting in an hour.
void makeValid(RecordingTask& task, TaskCheckContext& context) {
    // A tenth of the memory used and a last page far above 8192, the size at which the memory rows
    // stop refusing, keep the first two checks quiet unless a row provokes them.
    context.connected = true;
    context.shareTotal = 10;
    context.lastPage = 32767;
    context.now = kNow;
    task.channels.pressure = true;
    task.channels.temperature = true;
    task.startDate = kNow.date();
    task.startTime = QTime(11, 0, 0);
    // The stop lies a full day after the start, but stopEnabled is not set here. It starts to
    // count when a row switches it on, which is all that "stop after start" has to do.
    task.stopDate = kNow.date().addDays(1);
    task.stopTime = QTime(11, 0, 0);
    // workMode is a list index from 0, while the row names count from 1: index 0 is mode 1 and
    // index 7 is mode 8. The record interval keeps the default of RecordingTask, which has to pass
    // as it stands.
    task.workMode = 0;
}

// Fills the event group so that mode 3 passes; rows then clear or overstep single fields after
// this call. The order matters, as a change made before it would be overwritten.
void eventMode(RecordingTask& t) {
    t.workMode = 2;
    t.event = {QStringLiteral("60"), QStringLiteral("60"), QStringLiteral("5"), 0,
               QStringLiteral("10"), QStringLiteral("20")};
}

// Serves modes 4, 5 and 6, passed as index 3, 4 and 5, which share the one threshold group.
void thresholdMode(RecordingTask& t, int mode) {
    t.workMode = mode;
    // Filled by position: event interval, event channel, var1, average count, record interval. The
    // last two are both text, so swapping them would still compile and a row would then break the
    // wrong field.
    t.threshold = {QStringLiteral("60"), 1, QStringLiteral("-1.5"), QStringLiteral("5"),
                   QStringLiteral("60")};
}

// `rate` is a list index, not a frequency: 0 is 2 Hz, 1 is 4 Hz, 2 is 8 Hz and 3 is 16 Hz.
// T::kNoChoice leaves the list without a selection.
void burstMode(RecordingTask& t, int rate) {
    t.workMode = 7;
    t.burst = {rate, QStringLiteral("512"), QStringLiteral("1288")};
}

// Uses the same rate indexes as burstMode, so 3 means 16 Hz in the memory size rows.
void continuousMode(RecordingTask& t, int rate) {
    t.workMode = 6;
    t.continuous.sampleRate = rate;
}

} // namespace

// Lets a std::function be a column of a QTest table, so QFETCH can hand the closure to the test.
// The type named in QFETCH has to match the column type exactly.
Q_DECLARE_METATYPE(Change)

class TaskValidationTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void wireRanges_data();
    void wireRanges();
    void passed_givesStartAndStop();
    void emptyCountsAndBurstFieldsAreFilled();

  private:
    // Loaded once in initTestCase and then passed to validateTask by the tests, which need it to
    // turn message keys into text.
    LanguageTable language_;
};

void TaskValidationTest::initTestCase() {
    // PELAGO_ENGLISH_LAG comes from the build and has to be a string literal. If loading fails
    // here, QTest runs none of the test functions, so a missing table shows up once and not as a
    // failure in row after row.
    QVERIFY(language_.load(QStringLiteral(PELAGO_ENGLISH_LAG)));
}

void TaskValidationTest::checks_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<TaskField>("field");
    QTest::addColumn<QString>("key");
    QTest::addColumn<TaskMessageKind>("kind");
    // A pass is expected to be quiet as well: no field, an empty key and the Silent kind.
    const auto pass = [](const char* name, Change change) {
        QTest::newRow(name) << change << TaskField::None << QString() << TaskMessageKind::Silent;
    };
    // Status is the default kind; rows whose message goes to a dialog or also to the log name
    // theirs.
    const auto fail = [](const char* name, Change change, TaskField field, const char* key,
                         TaskMessageKind kind = TaskMessageKind::Status) {
        QTest::newRow(name) << change << field << QString::fromLatin1(key) << kind;
    };
    using K = TaskMessageKind;
    using F = TaskField;
    using T = RecordingTask;
    using C = TaskCheckContext;

    pass("valid mode 1", [](T&, C&) {});
    // Zero is accepted as a record interval in mode 1. Clearing the text is a different case and
    // is refused further down.
    pass("interval 0 passes", [](T& t, C&) { t.interval.recordInterval = S("0"); });

    // 1. Memory use
    pass("90 percent used", [](T& t, C& c) { c.shareTotal = 90, t.circularMemory = false; });
    fail(
        "92.5 percent used", [](T& t, C& c) { c.shareTotal = 92.5, t.circularMemory = false; },
        F::CircularMemory, "info_error_ram_full", K::Dialog);
    // circularMemory is left alone, so this row also relies on a fresh RecordingTask having it
    // switched on.
    pass("92.5 percent used, circular", [](T&, C& c) { c.shareTotal = 92.5; });
    // In a row named "A before B" both A and B are broken, and the report must be A's. Here the
    // small memory would refuse mode 8 too, yet the full memory is reported.
    fail(
        "memory full before memory size",
        [](T& t, C& c) { c.shareTotal = 95, t.circularMemory = false, c.lastPage = 4095, burstMode(t, 0); },
        F::CircularMemory, "info_error_ram_full", K::Dialog);

    // 2. Memory size
    fail(
        "small memory, mode 8", [](T& t, C& c) { c.lastPage = 4095, burstMode(t, 0); }, F::WorkMode,
        "info_work_mode_error", K::Dialog);
    // The soft type lifts the size limit altogether: the fastest rate passes in mode 8 on a last
    // page where the row above fails at the slowest.
    pass("small memory, mode 8, unlimited",
         [](T& t, C& c) { c.lastPage = 4095, c.softType = kUnlimitedMemorySoftType, burstMode(t, 3); });
    fail(
        "small memory, mode 7 16 Hz", [](T& t, C& c) { c.lastPage = 4095, continuousMode(t, 3); },
        F::WorkMode, "info_work_mode_error", K::Dialog);
    // On the small memory mode 7 passes at 8 Hz with pressure and temperature. Adding conductivity
    // in the next row tips it over, so the rate and the channels are judged together.
    pass("small memory, mode 7 8 Hz", [](T& t, C& c) { c.lastPage = 4095, continuousMode(t, 2); });
    fail(
        "small memory, mode 7 8 Hz conductivity",
        [](T& t, C& c) { c.lastPage = 4095, continuousMode(t, 2), t.channels.conductivity = true; },
        F::WorkMode, "info_work_mode_error", K::Dialog);
    // On the medium memory mode 8 becomes possible, up to 8 Hz without conductivity; 16 Hz is
    // refused in modes 7 and 8.
    pass("medium memory, mode 8 4 Hz", [](T& t, C& c) { c.lastPage = 8191, burstMode(t, 1); });
    pass("medium memory, mode 8 8 Hz", [](T& t, C& c) { c.lastPage = 8191, burstMode(t, 2); });
    fail(
        "medium memory, mode 8 8 Hz conductivity",
        [](T& t, C& c) { c.lastPage = 8191, burstMode(t, 2), t.channels.conductivity = true; }, F::WorkMode,
        "info_work_mode_error", K::Dialog);
    fail(
        "medium memory, mode 8 16 Hz", [](T& t, C& c) { c.lastPage = 8183, burstMode(t, 3); }, F::WorkMode,
        "info_work_mode_error", K::Dialog);
    fail(
        "medium memory, mode 7 16 Hz", [](T& t, C& c) { c.lastPage = 8191, continuousMode(t, 3); },
        F::WorkMode, "info_work_mode_error", K::Dialog);
    // One page more than the 8191 of the row above is enough for 16 Hz, so this pair fixes the
    // boundary exactly.
    pass("large memory, mode 7 16 Hz", [](T& t, C& c) { c.lastPage = 8192, continuousMode(t, 3); });
    // A last page of 0 counts as a small memory, not as an unknown one, and the size is reported
    // ahead of the missing connection.
    fail(
        "memory size before connection",
        [](T& t, C& c) { c.lastPage = 0, c.connected = false, burstMode(t, 0); }, F::WorkMode,
        "info_work_mode_error", K::Dialog);

    // 3. Salinity
    fail(
        "salinity in mode 4", [](T& t, C&) { thresholdMode(t, 3), t.channels.salinity = true; }, F::Channels,
        "info_work_mode_error", K::Dialog);
    fail(
        "salinity in mode 7", [](T& t, C&) { continuousMode(t, 0), t.channels.salinity = true; }, F::Channels,
        "info_work_mode_error", K::Dialog);
    fail(
        "salinity in mode 8", [](T& t, C&) { burstMode(t, 0), t.channels.salinity = true; }, F::Channels,
        "info_work_mode_error", K::Dialog);
    // Mode 5 allows salinity although it shares the threshold group with mode 4, which does not.
    // The rule therefore hangs on the mode index, not on the group.
    pass("salinity in mode 5", [](T& t, C&) { thresholdMode(t, 4), t.channels.salinity = true; });
    fail(
        "salinity before connection",
        [](T& t, C& c) { burstMode(t, 0), t.channels.salinity = true, c.connected = false; }, F::Channels,
        "info_work_mode_error", K::Dialog);

    // 4. Connection
    fail(
        "not connected", [](T&, C& c) { c.connected = false; }, F::None, "com_mac_notlink");
    fail(
        "connection before channels", [](T& t, C& c) { c.connected = false, t.channels = {}; }, F::None,
        "com_mac_notlink");

    // 5. Channels
    fail(
        "no channel", [](T& t, C&) { t.channels = {}; }, F::Channels, "info_select_one_channel",
        K::StatusAndLog);
    // Given by position as pressure, temperature, conductivity, salinity. One selected channel is
    // enough, whichever of the first three it is.
    pass("conductivity alone", [](T& t, C&) { t.channels = {false, false, true, false}; });
    fail(
        "channels before start", [](T& t, C&) { t.channels = {}, t.startDate = {}; }, F::Channels,
        "info_select_one_channel", K::StatusAndLog);

    // 6. Start
    fail(
        "start unreadable", [](T& t, C&) { t.startDate = {}; }, F::Start, "info_starttimeerror",
        K::StatusAndLog);
    fail(
        "start passed", [](T& t, C&) { t.startTime = QTime(9, 59, 59); }, F::Start, "info_startend_timeerror",
        K::StatusAndLog);
    // The picker shows 9:00, an hour ago, and still passes, because starting now takes the moment
    // from the clock.
    pass("start now", [](T& t, C&) { t.startTime = QTime(9, 0, 0), t.startNow = true; });
    // The comparison lets equality through: a start at exactly 10:00:00 is not yet in the past.
    pass("start at now", [](T& t, C&) { t.startTime = QTime(10, 0, 0); });
    fail(
        "start before stop", [](T& t, C&) { t.startDate = {}, t.stopEnabled = true, t.stopDate = {}; },
        F::Start, "info_starttimeerror", K::StatusAndLog);

    // 7. Stop
    fail(
        "stop unreadable", [](T& t, C&) { t.stopEnabled = true, t.stopTime = {}; }, F::Stop,
        "info_stoptimeerror", K::StatusAndLog);
    // Here equality fails: the stop must come after the start, so a recording of zero length is
    // refused.
    fail(
        "stop at start",
        [](T& t, C&) { t.stopEnabled = true, t.stopDate = t.startDate, t.stopTime = t.startTime; }, F::Stop,
        "info_stopstart_error");
    pass("stop after start", [](T& t, C&) { t.stopEnabled = true; });
    pass("stop unreadable, not enabled", [](T& t, C&) { t.stopDate = {}; });
    // With startNow set the stop is held against the current moment. 9:00 lies before the 10:00 of
    // kNow and is refused.
    fail(
        "stop before now when starting now",
        [](T& t, C&) {
            t.startNow = true, t.stopEnabled = true, t.stopDate = kNow.date(), t.stopTime = QTime(9, 0, 0);
        },
        F::Stop, "info_stopstart_error");
    fail(
        "stop before mode",
        [](T& t, C&) { t.stopEnabled = true, t.stopTime = {}, t.workMode = T::kNoChoice; }, F::Stop,
        "info_stoptimeerror", K::StatusAndLog);

    // 8. Mode
    fail(
        "no mode", [](T& t, C&) { t.workMode = T::kNoChoice; }, F::WorkMode, "info_selectworkmode",
        K::StatusAndLog);

    // 9. Mode 1
    fail(
        "mode 1 no interval", [](T& t, C&) { t.interval.recordInterval.clear(); }, F::IntervalRecordInterval,
        "info_error_sample");

    // Mode 2
    pass("mode 2 defaults", [](T& t, C&) { t.workMode = 1; });
    // The value lies under the upper limit for intervals, which the rows below place beneath
    // 65531.
    pass("mode 2 interval 65300", [](T& t, C&) { t.workMode = 1, t.average.recordInterval = S("65300"); });
    fail(
        "mode 2 count 251", [](T& t, C&) { t.workMode = 1, t.average.averageCount = S("251"); },
        F::AverageCount, "info_error_aver_times");
    // In mode 2 the count is looked at before the interval, although the interval is missing
    // altogether.
    fail(
        "mode 2 count before interval",
        [](T& t, C&) { t.workMode = 1, t.average.averageCount = S("251"), t.average.recordInterval.clear(); },
        F::AverageCount, "info_error_aver_times");
    fail(
        "mode 2 no interval", [](T& t, C&) { t.workMode = 1, t.average.recordInterval.clear(); },
        F::AverageRecordInterval, "info_erro_interval");
    fail(
        "mode 2 interval 65531", [](T& t, C&) { t.workMode = 1, t.average.recordInterval = S("65531"); },
        F::AverageRecordInterval, "info_erro_int_time");

    // Mode 3
    pass("mode 3 complete", [](T& t, C&) { eventMode(t); });
    // Emptying the group after eventMode breaks its other fields too, so the row also shows that
    // the event interval comes first in mode 3.
    fail(
        "mode 3 no event interval", [](T& t, C&) { eventMode(t), t.event = {}; }, F::EventEventInterval,
        "info_error_testtime");
    fail(
        "mode 3 no event channel", [](T& t, C&) { eventMode(t), t.event.eventChannel = T::kNoChoice; },
        F::EventChannel, "info_error_test_channel");
    // Together with its neighbours this row pins the order of the mode 3 checks: event interval,
    // event channel, var1, var2 and record interval must be present before the upper limits are
    // looked at.
    fail(
        "mode 3 no var1",
        [](T& t, C&) { eventMode(t), t.event.var1.clear(), t.event.recordInterval.clear(); }, F::EventVar1,
        "info_error_test2");
    fail(
        "mode 3 no var2", [](T& t, C&) { eventMode(t), t.event.var2.clear(); }, F::EventVar2,
        "info_error_test2");
    fail(
        "mode 3 no record interval",
        [](T& t, C&) { eventMode(t), t.event.recordInterval.clear(), t.event.eventInterval = S("65531"); },
        F::EventRecordInterval, "info_error_sample");
    // A missing event interval in mode 3 gives "info_error_testtime", one that is too large
    // "info_error_test_time". The keys differ by one underscore and are compared literally.
    fail(
        "mode 3 event interval 65531",
        [](T& t, C&) {
            eventMode(t), t.event.eventInterval = S("65531"), t.event.recordInterval = S("65531");
        },
        F::EventEventInterval, "info_error_test_time");
    fail(
        "mode 3 record interval 65531",
        [](T& t, C&) { eventMode(t), t.event.recordInterval = S("65531"), t.event.averageCount = S("251"); },
        F::EventRecordInterval, "info_erro_int_time");
    fail(
        "mode 3 count 251", [](T& t, C&) { eventMode(t), t.event.averageCount = S("251"); },
        F::EventAverageCount, "info_error_aver_times");

    // Modes 4 to 6; mode 4 checks its hidden record interval and count too.
    pass("mode 5 complete", [](T& t, C&) { thresholdMode(t, 4); });
    // Modes 4 to 6 report a missing event interval with the key that mode 3 keeps for one that is
    // too large, so the two groups cannot share one lookup.
    fail(
        "mode 6 no event interval",
        [](T& t, C&) {
            thresholdMode(t, 5), t.threshold.eventInterval.clear(), t.threshold.eventChannel = T::kNoChoice;
        },
        F::ThresholdEventInterval, "info_error_test_time");
    fail(
        "mode 5 no event channel",
        [](T& t, C&) {
            thresholdMode(t, 4), t.threshold.eventChannel = T::kNoChoice, t.threshold.var1.clear();
        },
        F::ThresholdEventChannel, "info_error_test_channel");
    fail(
        "mode 5 no var1",
        [](T& t, C&) { thresholdMode(t, 4), t.threshold.var1.clear(), t.threshold.recordInterval.clear(); },
        F::ThresholdVar1, "info_error_test2");
    // The record interval must be present before the event interval is measured: the 65531 set
    // here would fail as well, but is not what gets reported.
    fail(
        "mode 4 no record interval",
        [](T& t, C&) {
            thresholdMode(t, 3), t.threshold.recordInterval.clear(), t.threshold.eventInterval = S("65531");
        },
        F::ThresholdRecordInterval, "info_erro_interval");
    fail(
        "mode 6 event interval 65531",
        [](T& t, C&) {
            thresholdMode(t, 5), t.threshold.eventInterval = S("65531"),
                                 t.threshold.recordInterval = S("65531");
        },
        F::ThresholdEventInterval, "info_error_test_time");
    fail(
        "mode 4 record interval 65531",
        [](T& t, C&) {
            thresholdMode(t, 3), t.threshold.recordInterval = S("65531"), t.threshold.averageCount = S("251");
        },
        F::ThresholdRecordInterval, "info_erro_int_time");
    fail(
        "mode 4 count 251", [](T& t, C&) { thresholdMode(t, 3), t.threshold.averageCount = S("251"); },
        F::ThresholdAverageCount, "info_error_aver_times");

    // Mode 7
    pass("mode 7", [](T& t, C&) { continuousMode(t, 1); });

    // Mode 8
    pass("mode 8 512 and 1288", [](T& t, C&) { burstMode(t, 0); });
    // The one failure without a message: the field is set, the key is empty and the kind is
    // Silent. The burst of 0 is wrong too, which shows that the rate is checked first.
    fail(
        "mode 8 no rate", [](T& t, C&) { burstMode(t, T::kNoChoice), t.burst.burstSeconds = S("0"); },
        F::BurstSampleRate, "", K::Silent);
    fail(
        "mode 8 burst 0", [](T& t, C&) { burstMode(t, 0), t.burst.burstSeconds = S("0"); }, F::BurstSeconds,
        "info_erro_int_time");
    // A cleared burst ends up with the same key as a burst of 0, because validateTask writes "0"
    // into the empty text before it checks.
    fail(
        "mode 8 no burst", [](T& t, C&) { burstMode(t, 0), t.burst.burstSeconds.clear(); }, F::BurstSeconds,
        "info_erro_int_time");
    // 65530 is the largest burst accepted; the next row goes one higher and is refused.
    pass("mode 8 burst 65530", [](T& t, C&) { burstMode(t, 0), t.burst.burstSeconds = S("65530"); });
    fail(
        "mode 8 burst 65531", [](T& t, C&) { burstMode(t, 0), t.burst.burstSeconds = S("65531"); },
        F::BurstSeconds, "info_erro_int_time");
    fail(
        "mode 8 pause 0", [](T& t, C&) { burstMode(t, 0), t.burst.pauseSeconds = S("0"); }, F::PauseSeconds,
        "info_erro_int_time");
    fail(
        "mode 8 no pause", [](T& t, C&) { burstMode(t, 0), t.burst.pauseSeconds.clear(); }, F::PauseSeconds,
        "info_erro_int_time");
}

void TaskValidationTest::checks() {
    QFETCH(Change, change);
    QFETCH(TaskField, field);
    QFETCH(QString, key);
    QFETCH(TaskMessageKind, kind);
    RecordingTask task;
    // Both objects are built anew for each row, since validateTask may write into the task and a
    // change must not leak into the next row.
    TaskCheckContext context;
    makeValid(task, context);
    change(task, context);
    const TaskCheckResult result = validateTask(task, context, language_);
    // Both conditions are needed. A missing mode 8 rate fails with an empty key, and a missing
    // connection fails with no field, so neither of them alone marks a pass.
    const bool shouldPass = key.isEmpty() && field == TaskField::None;
    QCOMPARE(result.passed, shouldPass);
    QCOMPARE(result.field, field);
    QCOMPARE(result.message.key, key);
    QCOMPARE(result.kind, kind);
    if (!key.isEmpty()) QVERIFY2(!result.message.text.isEmpty(), qPrintable(key)); // english.lag has them all
}

// Values a file, a JSON task or the page can hold but a frame field cannot: refused, never cut or
// wrapped on the wire.
void TaskValidationTest::wireRanges_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<TaskField>("field");
    QTest::addColumn<QString>("key");
    using F = TaskField;
    using T = RecordingTask;
    using C = TaskCheckContext;
    // The defaults make a row without field and key an expected pass. The message kind is not part
    // of this table.
    const auto row = [](const char* name, Change change, TaskField field = TaskField::None,
                        const char* key = "") {
        QTest::newRow(name) << change << field << QString::fromLatin1(key);
    };
    const auto start = [](int year, QTime time = QTime(0, 0)) {
        // Captures by value, because the closure runs in wireRanges long after this function and
        // its arguments are gone.
        return [=](T& t, C&) { t.startDate = QDate(year, 1, 19), t.startTime = time; };
    };
    const auto name = [](QString text) { return [=](T& t, C&) { t.taskName = text; }; };

    // 2107 lies some 3.38 billion seconds after 2000. That would fit 32 unsigned bits but not 31,
    // so the row tells a signed limit from an unsigned one.
    row("start in 2107", start(2107), F::Start, "info_time_range");
    row("start in 9999", start(9999), F::Start, "info_time_range");
    // Moments count in seconds from 2000-01-01. This one is 24855 days and 11647 seconds on, which
    // makes 2147483647, the largest signed 32-bit number.
    row("start at the clock's last second", start(2068, QTime(3, 14, 7)));
    row("start a second later", start(2068, QTime(3, 14, 8)), F::Start, "info_time_range");
    row(
        "stop in 2107",
        [](T& t, C&) { t.stopEnabled = true, t.stopDate = QDate(2107, 1, 1), t.stopTime = QTime(0, 0); },
        F::Stop, "info_time_range");
    row("start now ignores the pickers",
        [](T& t, C&) { t.startNow = true, t.startDate = QDate(2107, 1, 1); });

    row(
        "interval -5 from a task file", [](T& t, C&) { t.interval.recordInterval = S("-5"); },
        F::IntervalRecordInterval, "info_value_range");
    // The second character is the letter O, so the text does not read as a number.
    row(
        "interval not a number", [](T& t, C&) { t.interval.recordInterval = S("6O"); },
        F::IntervalRecordInterval, "info_value_range");
    // 4294967296 is 2 to the power of 32, one more than the four bytes of the pause can hold; cut
    // to them it would become 0.
    row(
        "mode 8 pause beyond 32 bits",
        [](T& t, C&) { burstMode(t, 0), t.burst.pauseSeconds = S("4294967296"); }, F::PauseSeconds,
        "info_value_range");
    row(
        "mode 2 count -1",
        [](T& t, C&) {
            t.workMode = 1, t.average = {S("600"), S("-1")};
        },
        F::AverageCount, "info_value_range");
    row(
        "mode 3 event interval -5", [](T& t, C&) { eventMode(t), t.event.eventInterval = S("-5"); },
        F::EventEventInterval, "info_value_range");
    // Mode 1 sends the threshold copies too; their low bits travel, as the wire format has it.
    row("mode 1, unused copy 70000", [](T& t, C&) { t.threshold.recordInterval = S("70000"); });
    // A negative number is refused even in a field the chosen mode does not use.
    row(
        "mode 1, unused copy -5", [](T& t, C&) { t.threshold.recordInterval = S("-5"); },
        F::ThresholdRecordInterval, "info_value_range");

    // The value reads as a double but lies beyond the largest float, about 3.4e38, and the frame
    // carries a float.
    row(
        "mode 3 var1 1e300", [](T& t, C&) { eventMode(t), t.event.var1 = S("1e300"); }, F::EventVar1,
        "info_value_range");
    // "nan" reads as a number, so a test for readable text alone would let it through; the value
    // has to be finite as well.
    row(
        "mode 3 var1 NaN", [](T& t, C&) { eventMode(t), t.event.var1 = S("nan"); }, F::EventVar1,
        "info_value_range");
    row(
        "mode 3 var2 -inf", [](T& t, C&) { eventMode(t), t.event.var2 = S("-inf"); }, F::EventVar2,
        "info_value_range");
    row(
        "mode 5 var1 inf", [](T& t, C&) { thresholdMode(t, 4), t.threshold.var1 = S("inf"); },
        F::ThresholdVar1, "info_value_range");
    // Just below the float limit. Channel 1 is temperature, whose value travels unscaled.
    row("mode 3 var1 3e38 on temperature",
        [](T& t, C&) { eventMode(t), t.event.eventChannel = 1, t.event.var1 = S("3e38"); });
    row("mode 3 var1 unreadable is sent as 0", [](T& t, C&) { eventMode(t), t.event.var1 = S("1-2"); });

    const QString chinese(21, QChar(0x6C34)); // 63 bytes of UTF-8
    // The limit is 64 bytes of UTF-8, not 64 characters: 21 characters at 3 bytes make 63 and fit,
    // 22 make 66 and do not, while 64 ASCII letters fit exactly.
    row("name of 21 Chinese characters", name(chinese));
    row("name of 22 Chinese characters", name(chinese + QChar(0x6C34)), F::TaskName, "info_name_toolong");
    row("name of 64 Chinese characters", name(QString(64, QChar(0x6C34))), F::TaskName, "info_name_toolong");
    row("name of 64 ASCII characters", name(QString(64, u'a')));
    row("name with NUL", name(S("ab") + QChar(0) + S("c")), F::TaskName, "info_name_control");
    row("name with newline", name(S("ab\ncd")), F::TaskName, "info_name_control");
    row("name with tab", name(S("ab\tcd")), F::TaskName, "info_name_control");
    // U+202E reverses the direction of the text after it. It is a format character, not a control
    // code, so refusing the codes below 32 would not be enough.
    row("name with U+202E", name(S("ab") + QChar(0x202E) + S("cd")), F::TaskName, "info_name_control");
}

void TaskValidationTest::wireRanges() {
    QFETCH(Change, change);
    QFETCH(TaskField, field);
    QFETCH(QString, key);
    RecordingTask task;
    TaskCheckContext context;
    makeValid(task, context);
    // Sets a plain interval before the change, so that a row's own value replaces it and not the
    // other way round.
    task.interval.recordInterval = S("60");
    change(task, context);
    const TaskCheckResult result = validateTask(task, context, language_);
    // The key alone decides here, as the failing rows of this table all carry one.
    QCOMPARE(result.passed, key.isEmpty());
    QCOMPARE(result.field, field);
    QCOMPARE(result.message.key, key);
    if (!key.isEmpty()) QVERIFY2(!result.message.text.isEmpty(), qPrintable(key));
}

void TaskValidationTest::passed_givesStartAndStop() {
    RecordingTask task;
    TaskCheckContext context;
    makeValid(task, context);
    task.startTime = QTime(11, 0, 0, 700); // the pickers show whole seconds
    task.stopEnabled = true;
    TaskCheckResult result = validateTask(task, context, language_);
    QVERIFY(result.passed);
    // The 700 milliseconds are dropped, not rounded up to the next second.
    QCOMPARE(result.start, QDateTime(kNow.date(), QTime(11, 0, 0)));
    QCOMPARE(result.stop, QDateTime(kNow.date().addDays(1), QTime(11, 0, 0)));

    task.startNow = true;
    task.stopEnabled = false;
    result = validateTask(task, context, language_);
    QCOMPARE(result.start, kNow);
    // Without an enabled stop the result holds an invalid QDateTime, which callers can test for,
    // even though the task still has its stop date.
    QVERIFY(!result.stop.isValid());

    context.connected = false;
    result = validateTask(task, context, language_);
    // Compares the whole message, so the section and the English text are pinned along with the
    // key.
    QCOMPARE(result.message, (TaskMessage{"COMLINK", "com_mac_notlink", "No logger connected"}));
}

void TaskValidationTest::emptyCountsAndBurstFieldsAreFilled() {
    RecordingTask task;
    TaskCheckContext context;
    makeValid(task, context);
    task.workMode = 1;
    task.average.averageCount.clear();
    QVERIFY(validateTask(task, context, language_).passed);
    // validateTask takes the task by reference and completes it: an empty count passes because it
    // has been replaced by "1".
    QCOMPARE(task.average.averageCount, QStringLiteral("1"));

    // Filled even though the check then fails.
    burstMode(task, 0);
    task.burst.burstSeconds.clear();
    task.burst.pauseSeconds.clear();
    // Both fields are filled before either is checked. The burst is reported, yet the pause has
    // its "0" too.
    QCOMPARE(validateTask(task, context, language_).field, TaskField::BurstSeconds);
    QCOMPARE(task.burst.burstSeconds, QStringLiteral("0"));
    QCOMPARE(task.burst.pauseSeconds, QStringLiteral("0"));
}

// Starts QTest with a QCoreApplication, so no display is needed. The moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TaskValidationTest)
#include "test_task_validation.moc"
