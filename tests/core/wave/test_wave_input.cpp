#include "wave_fixture.h"

#include "common/line_index.h"
#include "wave/wave_input.h"
#include "wave/wave_text.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pelago;
using namespace wave_fixture;

namespace {

// Keeps a recording on disk for as long as the input that reads it. Members are destroyed in
// reverse order, so input goes before dir, whose destructor removes the folder.
struct Prepared {
    QTemporaryDir dir;
    QString base;
    WaveInput input;
    // Lines in the file with the header counted, the same number that writeDataFiles puts into the
    // .cs_ file; the last data line is lineCount - 1.
    qint64 lineCount = 0;

    // The files must be written before input.open, and the result of open is not checked here;
    // tests see a failure through their first query.
    explicit Prepared(const std::vector<Sample>& samples) {
        base = dir.filePath(QStringLiteral("rec"));
        writeDataFiles(base, samples);
        lineCount = qint64(samples.size()) + 1;
        input.open(base + QStringLiteral(".CSV"));
    }
};

// The first line from `from` on whose time stamp ends with `suffix`.
qint64 firstLineEndingWith(const WaveInput& input, qint64 from, const QByteArray& suffix) {
    // An empty line ends the search, as a line past the end of the file reads as empty.
    for (qint64 i = from; !input.line(i).isEmpty(); ++i)
        if (input.timeOf(i).endsWith(suffix)) return i;
    // Line numbers start at 0, so -1 cannot be mistaken for a match.
    return -1;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with the
// suffix _data supplies rows.
class TestWaveInput : public QObject {
    Q_OBJECT
  private slots:
    void fields() {
        const QByteArray line = "5,2024-05-02 10:00:00,101.325,20.1,,,1.3";
        QCOMPARE(wave_text::timeField(line), QByteArrayView("2024-05-02 10:00:00"));
        QCOMPARE(wave_text::pressureField(line), QByteArrayView("101.325"));
        // A field needs its closing comma within 50 characters.
        QVERIFY(wave_text::timeField("5,2024-05-02 10:00:00").isEmpty());
        // The pressure is the last text on this line, so no comma closes it and the result is
        // empty even though the digits are complete.
        QVERIFY(wave_text::pressureField("5,2024-05-02 10:00:00,101.325").isEmpty());
        QVERIFY(wave_text::timeField("5," + QByteArray(50, 'x') + ",1,").isEmpty());
        // The limit counts the comma: after 49 characters it is the 50th and the field is
        // accepted, while in the line above it would be the 51st.
        QCOMPARE(wave_text::timeField("5," + QByteArray(49, 'x') + ",1,").size(), 49);
        double v = 0;
        QVERIFY(wave_text::parseReal(" 1.025 ", &v) && v == 1.025);
        QVERIFY(wave_text::parseReal("-1e2", &v) && v == -100);
        QVERIFY(wave_text::parseReal("+.5", &v) && v == 0.5);
        // The whole text must be one finite decimal number. Surrounding spaces, a sign and a
        // missing leading zero pass above, but trailing letters, hex and an exponent without
        // digits are refused.
        for (const char* bad : {"abc", "", "1.0x", "inf", "nan", "0x10", "1e"})
            QVERIFY2(!wave_text::parseReal(bad, &v), bad);
    }

    void secondsBetween_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("three seconds")
            << QByteArray("2024-05-02 10:00:00") << QByteArray("2024-05-02 10:00:03") << 3ll;
        QTest::newRow("either order")
            << QByteArray("2024-05-02 10:00:03") << QByteArray("2024-05-02 10:00:00") << 3ll;
        // One second leads to 29 February and that whole day adds 86400, giving 86401; without the
        // leap day the result would be 1.
        QTest::newRow("leap day") << QByteArray("2024-02-28 23:59:59") << QByteArray("2024-03-01 00:00:00")
                                  << 86401ll;
        QTest::newRow("new year") << QByteArray("2023-12-31 23:59:58") << QByteArray("2024-01-01 00:00:01")
                                  << 3ll;
        // A stamp without a time counts as midnight: 86400 seconds to the next midnight plus 1.
        QTest::newRow("date only") << QByteArray("2024-05-02") << QByteArray("2024-05-03 00:00:01")
                                   << 86401ll;
        // From here on one stamp cannot be read, and -1 reports that; a real distance is never
        // negative because the order of the arguments does not matter.
        QTest::newRow("short") << QByteArray("2024") << QByteArray("2024-05-02 10:00:00") << -1ll;
        QTest::newRow("empty") << QByteArray() << QByteArray("2024-05-02 10:00:00") << -1ll;
        QTest::newRow("garbage") << QByteArray("abcdefg") << QByteArray("2024-05-02 10:00:00") << -1ll;
        QTest::newRow("month 13") << QByteArray("2024-13-02 10:00:00") << QByteArray("2024-05-02 10:00:00")
                                  << -1ll;
        QTest::newRow("hour 24") << QByteArray("2024-05-02 24:00:00") << QByteArray("2024-05-02 10:00:00")
                                 << -1ll;
    }
    void secondsBetween() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(qint64, seconds);
        QCOMPARE(wave_text::secondsBetween(a, b), seconds);
    }

    // Lines come back as the file holds them, whatever the access order, cut to 86 characters.
    void lineIndex_randomAccess() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        QByteArray text;
        QList<QByteArray> expected;
        for (int i = 0; i < 300; ++i) {
            const QByteArray line = "line " + QByteArray::number(i) + QByteArray(i % 97, 'x');
            expected << line.left(86);
            // Every third line ends in LF alone, the others in CR LF, so both endings must be
            // stripped within one file.
            text += line + (i % 3 ? "\r\n" : "\n");
        }
        text.chop(1); // the last line without its line feed
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        LineIndex index;
        QVERIFY(index.open(path));
        QCOMPARE(index.lineCount(), 300);
        for (int i : {0, 1, 2, 299, 64, 63, 65, 200, 10, 128, 127, 5, 299, 298})
            QCOMPARE(index.line(i, 86), QByteArrayView(expected[i]));
        for (int i = 0; i < 300; ++i)
            QCOMPARE(index.line(i, 86), QByteArrayView(expected[i]));
        QVERIFY(index.line(300, 86).isEmpty());
        QVERIFY(index.line(-1, 86).isEmpty());
        QVERIFY(!index.open(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(index.line(0, 86).isEmpty());
    }

    void rate_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("firstSecondLines");
        QTest::addColumn<QString>("failure");
        QTest::newRow("2 per second") << 2 << 2 << QString();
        QTest::newRow("4 per second") << 4 << 4 << QString();
        QTest::newRow("8 per second") << 8 << 8 << QString();
        QTest::newRow("16 per second") << 16 << 16 << QString();
        QTest::newRow("first second cut, line 1 alone") << 4 << 1 << QString();
        QTest::newRow("first second cut") << 8 << 5 << QString();
        QTest::newRow("3 per second") << 3 << 3 << QStringLiteral("数据格式错误(4).");
        QTest::newRow("1 per second") << 1 << 1 << QStringLiteral("数据格式错误(4).");
    }
    void rate() {
        QFETCH(int, rate);
        QFETCH(int, firstSecondLines);
        QFETCH(QString, failure);
        // A window spans 512 seconds, so the file holds one window plus 200 lines. At 1 per second
        // the count is still 1224, so that file is longer than the 1024-line window of rate 2.
        Prepared p(continuous(rate, 512 * std::max(rate, 2) + 200, firstSecondLines));
        QVERIFY(p.input.hasFirstLines());
        QCOMPARE(p.input.detectRate(), failure);
        // After a failure there is no rate to compare, so the remaining checks apply to the good
        // rows only.
        if (!failure.isEmpty()) return;
        QCOMPARE(p.input.samplesPerSecond(), rate);
        QCOMPARE(p.input.windowLength(), 512 * rate);
        QCOMPARE(p.input.sampleInterval(), 1.0 / rate);
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Continuous);
        QCOMPARE(p.input.modeText(), QStringLiteral("连续采集模式."));
    }

    void rateFailures_data() {
        QTest::addColumn<QList<qint64>>("linesPerSecond");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no change in 50 lines")
            << QList<qint64>{60, 4000} << QStringLiteral("数据格式错误(1).");
        QTest::newRow("no second change") << QList<qint64>{2, 60, 4000} << QStringLiteral("数据格式错误(2).");
        QTest::newRow("no third change")
            << QList<qint64>{2, 4, 60, 4000} << QStringLiteral("数据格式错误(3).");
        // The first second may be cut short, so its 2 lines are accepted; the next two seconds
        // hold 4 and 3 lines and must agree.
        QTest::newRow("unequal seconds")
            << QList<qint64>{2, 4, 3, 4000} << QStringLiteral("数据格式错误(3).");
        // The rate of 4 is clear here, but 4 + 4 + 4 + 2030 = 2042 data lines fall short of the
        // 2048 in one window.
        QTest::newRow("fewer lines than a window")
            << QList<qint64>{4, 4, 4, 2030} << QStringLiteral("数据格式错误(4).");
    }
    void rateFailures() {
        QFETCH(QList<qint64>, linesPerSecond);
        QFETCH(QString, failure);
        std::vector<Sample> samples;
        // Entry s puts that many lines into second s. Only the last entry moves on, one second for
        // every 4 lines, so 60 in an earlier entry means 60 lines with one and the same stamp.
        for (qsizetype s = 0; s < linesPerSecond.size(); ++s)
            for (qint64 i = 0; i < linesPerSecond[s]; ++i)
                samples.push_back({s + (s + 1 == linesPerSecond.size() ? i / 4 : 0), 110.0});
        Prepared p(samples);
        QCOMPARE(p.input.detectRate(), failure);
    }

    void firstLines() {
        Prepared good(continuous(2, 1100, 2));
        QVERIFY(good.input.hasFirstLines());
        QCOMPARE(good.input.firstPageLines(), 1100);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("x.CSV")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file opens, but its data lines are numbered 0 and 2 instead of 1 and 2, which
        // hasFirstLines refuses.
        f.write("header\r\n0,2024-05-02 10:00:00,101,20,,,1\r\n2,2024-05-02 10:00:00,101,20,,,1\r\n");
        f.close();
        WaveInput input;
        QVERIFY(input.open(f.fileName()));
        QVERIFY(!input.hasFirstLines());
        QVERIFY(!input.open(dir.filePath(QStringLiteral("missing.CSV"))));
        QVERIFY(!input.hasFirstLines());
        QCOMPARE(input.firstPageLines(), 0);
    }

    // Bursts of 2048 lines at 4 per second every 30 minutes, the file starting with the last 300
    // lines of a burst: that partial burst is skipped and each whole burst is one window.
    void bursts_partialFirstBurstSkipped() {
        Prepared p(bursts(4, 2048, 1800, 300, 3));
        QCOMPARE(p.input.detectRate(), QString());
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Burst);
        QCOMPARE(p.input.modeText(), QStringLiteral("间歇采集模式."));
        QCOMPARE(p.input.findBursts(), QString());
        QCOMPARE(p.input.burstLength(), 2048);
        QCOMPARE(p.input.firstBurstStart(), 301);
        // The last line of a burst lies in second 511 and the next burst starts at 1800. That step
        // of 1289 less 1 gives 1288, so work and pause add up to the period: 512 + 1288 = 1800.
        QCOMPARE(p.input.pauseSeconds(), 1800 - 511 - 1);
        QCOMPARE(p.input.burstText(), QStringLiteral("间歇采集模式,工作 512 S, 休息 1288 S."));
        QCOMPARE(p.input.burstWindows(3, p.lineCount), (std::vector<qint64>{301, 2349, 4397}));
        // A burst that does not end within the line count is not analysed.
        QCOMPARE(p.input.burstWindows(3, p.lineCount - 1), (std::vector<qint64>{301, 2349}));
    }

    // The line-count file may be stale or damaged: windows never reach past the lines the data file holds.
    void bursts_lineCountBeyondTheFile_data() {
        QTest::addColumn<qint64>("extraLines");
        QTest::newRow("one line more") << qint64(1);
        QTest::newRow("one burst more") << qint64(2048);
        // A loop that trusted a count of this size would not finish in practice, so the search has
        // to stop at the end of the data.
        QTest::newRow("far beyond any file") << (qint64(1) << 60);
    }
    void bursts_lineCountBeyondTheFile() {
        QFETCH(qint64, extraLines);
        Prepared p(bursts(4, 2048, 1800, 300, 3));
        QCOMPARE(p.input.detectRate(), QString());
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Burst);
        QCOMPARE(p.input.findBursts(), QString());
        QCOMPARE(p.input.burstWindows(3, p.lineCount + extraLines), (std::vector<qint64>{301, 2349, 4397}));
    }

    void bursts_wholeFirstBurstKept() {
        Prepared p(bursts(4, 2100, 1800, 2100, 2));
        QCOMPARE(p.input.detectRate(), QString());
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Burst);
        QCOMPARE(p.input.findBursts(), QString());
        // The file starts with a complete burst, so nothing is skipped, unlike the partial burst
        // above.
        QCOMPARE(p.input.firstBurstStart(), 1);
        // The last N lines of each burst.
        QCOMPARE(p.input.burstWindows(3, p.lineCount), (std::vector<qint64>{53, 2153, 4253}));
    }

    void burstFailures_data() {
        QTest::addColumn<int>("case_");
        QTest::addColumn<QString>("failure");
        // Each burst has 1500 lines, less than the 2048 of a window at 4 per second. The file as a
        // whole has 6000, so detectRate still succeeds.
        QTest::newRow("burst shorter than a window") << 0 << QStringLiteral("数据至少需要满足计算的条件(1).");
        QTest::newRow("data ends before a pause") << 1 << QStringLiteral("数据至少需要满足计算的条件(1).");
        QTest::newRow("data ends before the second pause")
            << 2 << QStringLiteral("数据至少需要满足计算的条件(2).");
    }
    void burstFailures() {
        // Picks which recording is built below; the number has no meaning outside this test.
        QFETCH(int, case_);
        QFETCH(QString, failure);
        std::vector<Sample> samples;
        if (case_ == 0) samples = bursts(4, 1500, 600, 1500, 3);
        if (case_ == 1) // four lines every other second: gaps of 2 s are no pause
            for (qint64 i = 0; i < 2400; ++i)
                samples.push_back({(i / 4) * 2, 110.0});
        // Two bursts have only one pause between them, so the first search succeeds and the second
        // runs into the end of the data.
        if (case_ == 2) samples = bursts(4, 2100, 1800, 2100, 1);
        Prepared p(samples);
        QCOMPARE(p.input.detectRate(), QString());
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Burst);
        QCOMPARE(p.input.findBursts(), failure);
    }

    // Bursts of 3600 lines at 2 per second (longer than 1.2·N): windows end on the 5-minute marks
    // inside each burst, at least 90 s apart.
    void bursts_longBurstsEndOnMarks() {
        Prepared p(bursts(2, 3600, 3600, 3600, 2));
        QCOMPARE(p.input.detectRate(), QString());
        QCOMPARE(p.input.decideMode(), WaveInput::Mode::Burst);
        QCOMPARE(p.input.findBursts(), QString());
        QCOMPARE(p.input.firstBurstStart(), 1);
        const std::vector<qint64> starts = p.input.burstWindows(3, p.lineCount);
        // A burst runs from 10:03:17 to 10:33:16 in its first hour. A window needs 512 seconds, so
        // the marks 10:05 and 10:10 come too early and 10:15 is the first that fits.
        QCOMPARE(starts.size(), size_t(12)); // 10:15, 10:20, 10:25, 10:30 in each of three bursts
        for (size_t w = 0; w < starts.size(); ++w) {
            const qint64 end = starts[w] + 1023;
            const qint64 burst = 1 + qint64(w / 4) * 3600;
            QVERIFY(end < burst + 3600);
            // A window ends on the last line of the mark's second, so the line after it carries
            // second 01.
            const QByteArrayView next = p.input.timeOf(end + 1);
            QVERIFY2(next.endsWith("0:01") || next.endsWith("5:01"), next.data());
            // The first window of a burst has no predecessor in it and is left out. For the
            // others, 90 seconds are 180 lines at 2 per second.
            if (w % 4) QVERIFY(starts[w] - starts[w - 1] >= 90 * 2);
        }
        QVERIFY(p.input.timeOf(starts[0] + 1024).endsWith("10:15:01"));
    }

    void nextBoundary_data() {
        QTest::addColumn<int>("interval");
        // The stamp one second after the expected boundary: its first line follows directly on the
        // line that nextBoundary returns.
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("1 min") << 1 << QByteArray("10:04:01");
        QTest::newRow("2 min") << 2 << QByteArray("10:04:01");
        QTest::newRow("5 min") << 3 << QByteArray("10:05:01");
        QTest::newRow("10 min") << 4 << QByteArray("10:10:01");
        QTest::newRow("20 min") << 5 << QByteArray("10:20:01");
        QTest::newRow("30 min") << 6 << QByteArray("10:30:01");
        QTest::newRow("60 min") << 7 << QByteArray("11:00:01");
        // A code outside 1 to 7 acts like 7.
        QTest::newRow("other: 60 min") << 9 << QByteArray("11:00:01");
    }
    void nextBoundary() {
        QFETCH(int, interval);
        QFETCH(QByteArray, mark);
        // Shared by all rows, so the 7400 lines are written only once. They must reach beyond
        // 11:00:01 for the 60-minute rows. nextBoundary needs no detectRate before it.
        static Prepared p(continuous(2, 2 * 3700, 2)); // 10:03:17 to 11:04:57
        const qint64 marked = firstLineEndingWith(p.input, 1, mark);
        QVERIFY(marked > 0);
        QCOMPARE(p.input.nextBoundary(1, interval), marked - 1);
        // Searching from the marked line itself still returns the line before it.
        QCOMPARE(p.input.nextBoundary(marked, interval), marked - 1);
    }

    void nextBoundary_pastTheEnd() {
        Prepared p(continuous(2, 2 * 200, 2)); // 10:03:17 to 10:06:36
        QCOMPARE(p.input.nextBoundary(1, 4), -1);
        QCOMPARE(p.input.nextBoundary(300, 3), -1);
    }

    // 10,000 lines at 2 per second, interval 5 min: the first window is lines 1..1024; the second
    // ends on the last line of 10:15:00, found from line 1027 on; then one window every 5 minutes
    // until the data ends.
    void continuousWindows() {
        Prepared p(continuous(2, 10000, 2));
        QCOMPARE(p.input.detectRate(), QString());
        const std::vector<qint64> starts = p.input.continuousWindows(3);
        // The first window plus the 15 marks from 10:15 to 11:25.
        QCOMPARE(starts.size(), size_t(16));
        QCOMPARE(starts[0], 1);
        QCOMPARE(starts[1] + 1023, firstLineEndingWith(p.input, 1027, "10:15:01") - 1);
        for (size_t w = 1; w < starts.size(); ++w) {
            const qint64 end = starts[w] + 1023;
            // Characters from 15 on are the last minute digit and the seconds. Window 1 ends at
            // 10:15 and window 2 at 10:20, so odd windows show 5 and even ones 0.
            QCOMPARE(p.input.timeOf(end + 1).sliced(15), QByteArrayView(w % 2 ? "5:01" : "0:01"));
            // Five minutes are 600 lines at 2 per second, so neighbouring windows of 1024 lines
            // share 424. The step to window 1 has no fixed size; its place is checked above.
            QCOMPARE(starts[w] - starts[w - 1], w == 1 ? starts[1] - 1 : 600);
        }
        QVERIFY(p.input.timeOf(starts.back() + 1023).endsWith("11:25:00"));
    }

    void fillPressure_floatsAndFallback() {
        std::vector<Sample> samples = continuous(2, 1100, 2, [](double) { return 101.325; });
        Prepared p(samples);
        // Damage the pressure of line 3.
        QFile f(p.base + QStringLiteral(".CSV"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        const qsizetype at = text.indexOf("\r\n3,") + 2;
        // The inner search finds the comma after the line number, the outer one the comma after
        // the time; the pressure starts one character later.
        const qsizetype pressure = text.indexOf(',', text.indexOf(',', at) + 1) + 1;
        // The new text has the same 7 characters as 101.325, so no later byte moves and the file
        // can be overwritten in place.
        text.replace(pressure, 7, "abc.xyz");
        // readAll left the position at the end; without the seek the text would be appended as a
        // second copy.
        f.seek(0);
        f.write(text);
        f.close();
        QVERIFY(p.input.open(p.base + QStringLiteral(".CSV")));
        QCOMPARE(p.input.detectRate(), QString());
        std::vector<double> pa(1024);
        p.input.fillPressure(1, -100.0, pa.data());
        // The text is read in single precision, hence the float literal: the plain double 101.325
        // would differ by more than QCOMPARE tolerates. Taking off 100 kPa and multiplying by 1000
        // gives about 1325 Pa.
        QCOMPARE(pa[0], (double(101.325f) - 100.0) * 1000.0);
        QCOMPARE(pa[2], (110.0 - 100.0) * 1000.0);
    }
};

QTEST_GUILESS_MAIN(TestWaveInput)
#include "test_wave_input.moc"
