// Refused input never reaches the line: each command below is pointed at a real pseudo-terminal
// whose other side the test holds, and after the command has ended not one byte arrived there.
#include "app_fixture.h"
#include "cli_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using pelago::test::CliRun;

// A pseudo-terminal whose far end the command gets as its port.
class PtyPair {
  public:
    // Any failing step returns early and leaves devicePath_ empty, which is how a caller learns
    // that the pair is unusable. The far end can be opened only after grantpt and unlockpt, in
    // that order.
    PtyPair() {
        // O_NONBLOCK lets received() return when nothing is waiting instead of hanging on a silent
        // line.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        if (const char* name = ::ptsname(master_)) devicePath_ = QString::fromLocal8Bit(name);
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
    }
    QString devicePath() const { return devicePath_; }
    // What the command wrote to the line.
    QByteArray received() {
        QByteArray bytes;
        char buffer[256];
        // Reads until read() gives zero or an error, so an empty line ends the loop at once. Bytes
        // are taken off the line: a second call returns only what came later.
        for (qsizetype got; (got = ::read(master_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }

  private:
    int master_ = -1;
    QString devicePath_;
};

} // namespace

// Both tests run the real program and tell refusals apart by exit code: 1 for bad input, 2 for a
// port that cannot be opened.
class RefusedInputPtyTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(home_.isValid() && pelago::test::copyAppAssets(home_.path())); }

    void refusedCommand_sendsNoFrame_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("taskJson"); // written to task.json, for write-task
        QTest::addColumn<QByteArray>("message");
        // taskJson comes last here so that rows without a task can omit it, yet it is streamed
        // second to match the column order.
        const auto row = [](const char* name, QStringList arguments, QByteArray message,
                            QByteArray taskJson = {}) {
            QTest::newRow(name) << arguments << taskJson << message;
        };
        row("calibrate --pressure nan", {"calibrate", "--pressure", "nan"},
            "--pressure nan: not a finite number");
        // 1e308 fits a double but exceeds the single-precision maximum of about 3.4e38, so parsing
        // it as a double is not enough to accept it.
        row("calibrate --pressure 1e308", {"calibrate", "--pressure", "1e308"},
            "--pressure 1e308: not a finite");
        row("calibrate --temperature inf", {"calibrate", "--temperature", "inf"},
            "--temperature inf: not a finite number");
        row("conductivity --set nan", {"conductivity", "--set", "nan,0,0,0,0,0"}, "six finite numbers");
        row("conductivity --set 1e39", {"conductivity", "--set", "1,2,3,4,5,1e39"}, "six finite numbers");
        row("download 0", {"download", "0"}, "bad file number: 0 (the numbers list prints, from 1)");
        row("download -1", {"download", "-1"}, "bad file number: -1 (the numbers list prints, from 1)");
        row("live --count 0", {"live", "--count", "0"}, "bad value for --count: 0 (a whole number from 1)");
        // TASK is a placeholder that the test replaces with the path of the task.json it writes.
        const QStringList writeTask{"write-task", "TASK"};
        row("write-task start in 2107", writeTask, "outside the logger's clock, which runs from 2000-01-01",
            R"({"start":"2107-01-01 00:00:00"})");
        row("write-task start in 9999", writeTask, "outside the logger's clock",
            R"({"start":"9999-12-31 23:59:59"})");
        row("write-task stop in 2107", writeTask, "\"stop\": \"2107-05-01 00:00:00\" is outside",
            R"({"stop":"2107-05-01 00:00:00"})");
        row("write-task var1 1e300", writeTask, "\"var1\": 1e+300 is beyond the single-precision float",
            R"({"var1":1e300})");
        // The limit counts bytes, not characters: U+6C34 takes three bytes in UTF-8, so 64 of them
        // make 192.
        row("write-task name of 64 Chinese characters", writeTask,
            "\"name\": 192 bytes of UTF-8; the logger keeps 64",
            "{\"name\":\"" + QString(64, QChar(0x6C34)).toUtf8() + "\"}");
        // In a raw string the backslash and the n stay two characters, a valid JSON escape. The
        // newline exists only once the JSON is decoded, so the check must look at the decoded
        // name.
        row("write-task name with newline", writeTask, "\"name\": holds a control character",
            R"({"name":"a\nb"})");
        row("write-task name with NUL", writeTask, "\"name\": holds a control character",
            R"({"name":"a\u0000b"})");
        row("write-task name with tab", writeTask, "\"name\": holds a control character",
            R"({"name":"a\tb"})");
        // U+202E, the right-to-left override, is a format character outside the ASCII control
        // range, so testing for codes below 32 would miss it.
        row("write-task name with U+202E", writeTask, "\"name\": holds a control character",
            R"({"name":"a\u202Eb"})");
    }
    void refusedCommand_sendsNoFrame() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, taskJson);
        QFETCH(QByteArray, message);
        // A new pair for each row, so bytes from one command cannot be counted against the next.
        PtyPair line;
        QVERIFY(!line.devicePath().isEmpty());
        if (!taskJson.isEmpty()) {
            const QString path = QDir(home_.path()).filePath(QStringLiteral("task.json"));
            // The file object ends with this block, which flushes and closes task.json before the
            // command reads it. Truncate matters because the rows share one path and a shorter
            // task would otherwise keep the tail of a longer one.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(taskJson) > 0);
            arguments.replace(arguments.indexOf(QStringLiteral("TASK")), path);
        }
        const CliRun run =
            pelago::test::runCli(QStringList{QStringLiteral("--port"), line.devicePath(),
                                             QStringLiteral("--timeout"), QStringLiteral("3")} +
                                     arguments,
                                 home_.path());
        QCOMPARE(run.exitCode, 1);
        // Silence alone proves little, since a command that failed for another reason would also
        // send nothing. The message ties the empty line to the expected refusal.
        QVERIFY2(run.err.contains(message), run.err.constData());
        QCOMPARE(line.received(), QByteArray());
    }

    // A port that cannot be opened: the message carries the system's reason, on the command line
    // and in the journal (-v).
    void portThatCannotOpen_saysTheSystemsReason_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("no such device") << "/dev/no-such-tty-here" << QByteArray("No such file or directory");
        // A regular file opens normally and fails only at the first terminal call, hence a
        // different reason from the row above. It must exist in the home folder, or the reason
        // would be the missing file.
        QTest::newRow("a plain file") << "HOME/bat1.sdv" << QByteArray("Inappropriate ioctl for device");
    }
    void portThatCannotOpen_saysTheSystemsReason() {
        QFETCH(QString, port);
        QFETCH(QByteArray, reason);
        port.replace(QStringLiteral("HOME"), home_.path());
        const CliRun run = pelago::test::runCli({"-v", "--port", port, "info"}, home_.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("cannot open port " + port.toUtf8() + ": " + reason), run.err.constData());
        QVERIFY2(run.err.contains(QStringLiteral("无法打开串口 %1：").arg(port).toUtf8() + reason),
                 run.err.constData());
    }

  private:
    QTemporaryDir home_;
};

QTEST_GUILESS_MAIN(RefusedInputPtyTest)
#include "test_refused_input_pty.moc"
