// The command-line program against the virtual logger program: by port, by the automatic search
// over CONFIG EXTRAPORTS, and on a line where nothing answers; and its usage errors.
#include "app_fixture.h"
#include "cli_process.h"
#include "sim_process.h"

#include "lang/language_table.h"
#include "link/recording_task.h"
#include "shell/build_profile.h"
#include "task/task_estimate.h"

#include "../core/view/raw_fixture.h"
#include "../core/wave/wave_fixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pelago::test::CliRun;
using pelago::test::runCli;

// An application folder with the language files and a Dororo.ini listing `extraPorts`.
bool makeHome(const QString& dir, const QString& extraPorts) {
    // Callers join several ports with ';' in `extraPorts`, as the automatic search test does with
    // a missing path and a link. A false return covers both the ini and the assets, so one check
    // in the test is enough.
    QFile ini(dir + QStringLiteral("/Dororo.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write("[CONFIG]\r\nAUTOSTART=1\r\nEXTRAPORTS=" + extraPorts.toUtf8() + "\r\n");
    ini.close();
    return pelago::test::copyAppAssets(dir);
}

// A raw file of two tide records (the first at 2024-06-30 00:00:01) in bakhyr/SN of `home`; its
// path, empty when it could not be written.
QString writeTwoRecordRaw(const QTemporaryDir& home) {
    // The return value is an empty string on failure, so a test checks `raw.isEmpty()` once
    // instead of each step here. The folder must exist before writeRaw is called.
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("bakhyr/SN"))) return {};
    // The folder SN and the base name come back in the exported cache: the --utc test looks for
    // H_recoder/SN/ with this same name and the ending .CSV. Rename both together.
    const QString raw = home.filePath(QStringLiteral("bakhyr/SN/20240701 000000_ID1_20240702_tide.hyr"));
    // 773020800 seconds counted from 2000-01-01 come to 2024-06-30 00:00:00 (8,947 days of 86,400
    // s), one second before the first record. The two words then export as 00:00:01 and 00:00:02,
    // which the export tests compare literally.
    const QByteArray page = pelago::test::page(
        4096, 773020800, {pelago::test::word(0x71, 200000), pelago::test::word(0x71, 201000)});
    // The header is built from the size of the finished page, so the page has to come first.
    return pelago::test::writeRaw(raw, pelago::test::headerFor(0x1FFF, page.size()), page) ? raw : QString();
}

} // namespace

// Each test builds its own temporary folder and, where it needs a logger, its own SimProcess, then
// runs the command-line program as a separate process and judges it by exit code, standard output,
// standard error and files. A failed QVERIFY or QCOMPARE returns from the slot, so cleanup rests
// on destructors: the folder is declared before the SimProcess, which therefore ends before its
// folder is removed. The exit codes expected here are 0 for success, 1 for bad usage, 2 when no
// suitable logger was found and 3 when a download or export failed.
class CliPtyTest : public QObject {
    Q_OBJECT
  private slots:
    // The folder goes in as the second argument of runCli here, while other tests pass --home
    // themselves. The checks cover the exact set of keys, the values the virtual logger reports
    // and the JSON type of each value compared.
    void info_json_byPort_printsOneObject() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        // An empty path means the virtual logger did not start or printed no line in time.
        // Checking it first keeps that failure apart from one of the command-line program.
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli(
            {QStringLiteral("--port"), sim.devicePath(), QStringLiteral("info"), QStringLiteral("--json")},
            home.path());
        // QVERIFY2 is used instead of QCOMPARE so that a failure prints what the program wrote to
        // standard error.
        QVERIFY2(run.exitCode == 0, run.err.constData());

        QJsonParseError error;
        // The parser reports an error for text after the closing brace, so a stray line on
        // standard output fails the test as surely as a malformed object.
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QVERIFY2(error.error == QJsonParseError::NoError && doc.isObject(), run.out.constData());
        const QJsonObject info = doc.object();
        // These 17 keys are the whole set: an added or dropped field fails the comparison. The
        // plain-text tests below expect 17 lines for the same fields, so a new field changes the
        // number there too.
        const QStringList keys{"serial",   "model",     "hardwareVersion", "firmwareVersion",
                               "memory",   "circular",  "maxPressure",     "workCount",
                               "clock",    "workState", "batteryPercent",  "sensorConfig",
                               "pageMask", "lastPage",  "pagePointer",     "identifier",
                               "note"};
        // Both lists are sorted because only membership matters, and the list above is in reading
        // order.
        QStringList actual = info.keys();
        QStringList expected = keys;
        actual.sort();
        expected.sort();
        QCOMPARE(actual, expected);
        QCOMPARE(info.value("serial").toString(), QStringLiteral("0212345678"));
        QCOMPARE(info.value("hardwareVersion").toString(), QStringLiteral("3.2.0.1"));
        QCOMPARE(info.value("memory").toString(), QStringLiteral("268435456"));
        QCOMPARE(info.value("workCount").toDouble(), 9000000.0);
        QCOMPARE(info.value("batteryPercent").toDouble(), 75.0);
        // 21 is 0x15, the sensor code that the refusal in info_otherModelAnswers_saysWhichModel
        // prints in hexadecimal.
        QCOMPARE(info.value("sensorConfig").toDouble(), 21.0);
        QCOMPARE(info.value("pageMask").toDouble(), double(0x7FFF));
        // Just the type is checked here, not the value.
        QVERIFY(info.value("pagePointer").isDouble());
        QCOMPARE(info.value("identifier").toString(), QStringLiteral("SIM-01"));
        QCOMPARE(info.value("note").toString(), QStringLiteral("Harbour"));
        // The clock cannot be compared with a fixed text, so its length stands in: a date of 10
        // characters, a separator and a time of 8 make 19.
        QCOMPARE(info.value("clock").toString().size(), 19);
        QVERIFY(!info.value("workState").toString().isEmpty());
        // Progress went to stderr, nothing but the object to stdout.
        QVERIFY(run.err.contains("found logger on " + sim.devicePath().toLocal8Bit()));
    }

    // The logger is reached through a link inside the test folder, and no --port is given, so the
    // program has just the ini entry to go by. The virtual logger has to be up, and the ini
    // written, before either command runs.
    void info_automaticSearch_findsLoggerInExtraPorts() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString link = home.filePath(QStringLiteral("virtual-logger"));
        pelago::test::SimProcess sim({QStringLiteral("--link"), link});
        QVERIFY(!sim.devicePath().isEmpty());
        // A stale entry before the logger: the search moves past a port that does not open.
        QVERIFY(makeHome(home.path(), home.filePath(QStringLiteral("gone")) + u';' + link));

        const CliRun ports = runCli({QStringLiteral("--home"), home.path(), QStringLiteral("ports")});
        QCOMPARE(ports.exitCode, 0);
        // Splitting into lines makes the link match a whole line, where a plain substring test
        // would also accept a longer path that contains it.
        QVERIFY(QString::fromUtf8(ports.out).split(u'\n').contains(link));

        const CliRun run = runCli({QStringLiteral("--home"), home.path(), QStringLiteral("--timeout"),
                                   QStringLiteral("45"), QStringLiteral("info")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The port is reported under the name listed in EXTRAPORTS, that is the link and not the
        // terminal behind it.
        QVERIFY(run.err.contains("found logger on " + link.toUtf8()));
        // Plain text, one "caption: value" line per field, the captions from the shipped chinese.lag.
        const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
        // Empty parts are skipped because the final line break would otherwise count as an
        // eighteenth line.
        QCOMPARE(lines.size(), 17);
        QVERIFY2(lines.contains(QStringLiteral("仪器SN: 0212345678")), run.out.constData());
        QVERIFY(lines.contains(QStringLiteral("任务名称: Harbour")));
    }

    // With a drop rate of 1 the port opens but the search gets no answer, which is a different
    // case from a port that does not open. The program must give up by its own --timeout.
    void info_silentLogger_exitsWithStatus2() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        pelago::test::SimProcess sim({QStringLiteral("--drop-rate"), QStringLiteral("1")});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--timeout"),
                                   QStringLiteral("3"), QStringLiteral("info")},
                                  home.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("no logger answered"));
        // The 3,000 ms are the --timeout given above, which does not grow on a slow machine; the
        // 4,000 ms allowed for starting and ending the process do, so they alone are scaled.
        QVERIFY2(run.elapsedMs < 3000 + pelago::test::scaledMs(4000),
                 qPrintable(QString::number(run.elapsedMs)));
    }

    // A logger of the other model answers the search: the refusal names the model to ask for.
    void info_otherModelAnswers_saysWhichModel() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        pelago::test::SimProcess sim({}); // sensor code 0x15, served by the model B program only
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("--port"), sim.devicePath(), QStringLiteral("--model"),
                                   QStringLiteral("A"), QStringLiteral("--timeout"), QStringLiteral("3"),
                                   QStringLiteral("info")},
                                  home.path());
        // A logger that answers but belongs to the other model gives the same status as silence,
        // so the message is what tells the two apart.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("a logger of model B answered (sensor code 0x15): use --model B"),
                 run.err.constData());
    }

    // The global options before, after and around the command word.
    void list_json_anyArgumentOrder_data() {
        // H and P are placeholders: the folder and the device path exist only once the test body
        // runs, after these rows are made.
        QTest::addColumn<QString>("order");
        QTest::newRow("globals first") << "--home H --port P list --json";
        QTest::newRow("globals after") << "list --home H --port P --json";
        QTest::newRow("globals around") << "--json --home H list --port P";
    }
    void list_json_anyArgumentOrder() {
        QFETCH(QString, order);
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        QStringList arguments;
        // The row is split at spaces before the placeholders are replaced, so a temporary path
        // that contains a space still arrives as one argument.
        for (const QString& a : order.split(u' '))
            arguments << (a == QLatin1String("H")   ? home.path()
                          : a == QLatin1String("P") ? sim.devicePath()
                                                    : a);
        const CliRun run = runCli(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // A document that is malformed or not an array gives an empty array here, so the check for
        // emptiness catches both cases and shows the raw output.
        const QJsonArray files = QJsonDocument::fromJson(run.out).array();
        QVERIFY2(!files.isEmpty(), run.out.constData());
        QCOMPARE(files.first().toObject().value("number").toInt(), 1);
    }

    // A logger that freezes halfway through a file: the download ends once no new data came for
    // --timeout seconds, exit 3, naming the file and the reason, and nothing is written.
    void download_frozenLogger_endsAfterTheTimeoutWithoutFile() {
        // QProcess is used directly because the test has to step in while the download runs: wait
        // for the first progress, stop the logger, then time how long the program takes to give
        // up.
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        // 115,200 baud paced at 38,400: the first progress line within two seconds, the rest of the
        // file still to come for more than ten.
        QFile ini(home.filePath(QStringLiteral("Dororo.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CONFIG]\r\nGETFILESPEED=1\r\n");
        ini.close();
        pelago::test::SimProcess sim({QStringLiteral("--line-rate"), QStringLiteral("38400")});
        QVERIFY(!sim.devicePath().isEmpty());
        QProcess cli;
        cli.setReadChannel(QProcess::StandardError); // progress comes on stderr
        cli.start(QStringLiteral(PELAGO_CLI_PROGRAM),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("--port"), sim.devicePath(),
                   QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("download"),
                   QStringLiteral("2")});
        // Output is gathered until a percent sign shows that data is flowing. waitForReadyRead
        // returns false after 30 s or when the program ends, so the loop cannot hang, and the
        // check after it shows what was printed instead.
        QByteArray err;
        while (!err.contains('%') && cli.waitForReadyRead(30000))
            err += cli.readAllStandardError();
        QVERIFY2(err.contains('%'), err.constData());
        ::kill(pid_t(sim.processId()), SIGSTOP);
        // Timing starts once the logger is stopped, so the seconds spent on the search and the
        // first part of the file do not count.
        QElapsedTimer frozen;
        frozen.start();
        // The result is stored instead of checked at once, because a failed check would return
        // with the logger still stopped. A stopped process does not act on the terminate request
        // in SimProcess::stop, so SIGCONT has to be sent first in either case.
        const bool ended = cli.waitForFinished(pelago::test::scaledMs(20000));
        ::kill(pid_t(sim.processId()), SIGCONT);
        QVERIFY(ended);
        // The upper bound is the fixed 3 s of --timeout plus a scaled allowance for noticing the
        // silence and ending. It is tighter than the 20 s wait above, which just keeps the test
        // from hanging.
        QVERIFY(frozen.elapsed() < 3000 + pelago::test::scaledMs(7000));
        err += cli.readAllStandardError();
        QCOMPARE(cli.exitCode(), 3);
        // The text is matched up to the opening bracket and "started", since the start time of
        // file 2 follows there.
        QVERIFY2(err.contains("download of file 2 (started ") && err.contains("no new data within 3 s"),
                 err.constData());
        QVERIFY(cli.readAllStandardOutput().isEmpty());
        // The search goes through the subfolders and also finds nothing when the folder bakhyr was
        // not created at all. QDir::Files without QDir::Hidden passes over names that start with a
        // dot.
        QDirIterator files(home.path() + QStringLiteral("/bakhyr"), QDir::Files,
                           QDirIterator::Subdirectories);
        QVERIFY(!files.hasNext());
    }

    // The line is cut at about half; the logger is started again on the same memory and the
    // second run fetches only the rest, giving the file an uninterrupted download gives. Then
    // --new finds nothing left to fetch.
    void download_cutAtHalf_resumesOnTheRestartedLogger() {
        // `home` takes the interrupted and resumed download, `plain` an uninterrupted one of the
        // same file, so the two results can be compared byte by byte.
        QTemporaryDir home, plain;
        // The loop goes over pointers because a QTemporaryDir cannot be copied.
        for (QTemporaryDir* d : {&home, &plain}) {
            QFile ini(d->filePath(QStringLiteral("Dororo.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[CONFIG]\r\nGETFILESPEED=1\r\n"); // 115,200 baud
            ini.close();
            QVERIFY(pelago::test::copyAppAssets(d->path()));
        }
        // The memory lives in a file outside the virtual logger process, so it survives the kill
        // below and the second process can serve the same recordings.
        const QString memory = home.filePath(QStringLiteral("logger-memory"));
        const QStringList simArguments{QStringLiteral("--memory-file"), memory, QStringLiteral("--line-rate"),
                                       QStringLiteral("115200")};
        // English is asked for because the checks look for English messages such as "Resuming at".
        // The port is a parameter since every start of the virtual logger gives its own device
        // path.
        const auto cliArguments = [](const QString& folder, const QString& port, const QString& what) {
            return QStringList{QStringLiteral("--home"),     folder,
                               QStringLiteral("--port"),     port,
                               QStringLiteral("--language"), QStringLiteral("english"),
                               QStringLiteral("download"),   what};
        };
        {
            // The enclosing block ends this process object before another one is started on the
            // same memory file.
            pelago::test::SimProcess sim(simArguments);
            QVERIFY(!sim.devicePath().isEmpty());
            QProcess cli;
            cli.setReadChannel(QProcess::StandardError); // progress comes on stderr
            cli.start(QStringLiteral(PELAGO_CLI_PROGRAM), cliArguments(home.path(), sim.devicePath(), "3"));
            QByteArray err;
            // The text is added up over the reads because "50%" may arrive split between two of
            // them.
            while (!err.contains("50%") && cli.waitForReadyRead(30000))
                err += cli.readAllStandardError();
            QVERIFY2(err.contains("50%"), err.constData());
            ::kill(pid_t(sim.processId()), SIGKILL); // the logger is gone mid-file
            QVERIFY(cli.waitForFinished(30000));
            // After the line is lost the exact status is left open, but the last thing on standard
            // error must be the reason.
            QVERIFY(cli.exitCode() != 0);
            err += cli.readAllStandardError();
            QVERIFY2(err.trimmed().endsWith("failed: the connection to the logger was lost"),
                     err.constData());
        }
        // The folder is named after the serial number the virtual logger reports, the same one the
        // info tests compare.
        QDir serialFolder(home.filePath(QStringLiteral("bakhyr/0212345678")));
        // No finished .hyr file may exist after the cut, yet exactly one file must be there: the
        // partial that the next run continues. QDir::Hidden makes the count include dot files, so
        // no leftover goes unseen.
        QCOMPARE(serialFolder.entryList({QStringLiteral("*.hyr")}, QDir::Files).size(), 0);
        QCOMPARE(serialFolder.entryList(QDir::Files | QDir::Hidden).size(), 1);

        // The same memory at full speed: the pace was only there to cut the line halfway.
        pelago::test::SimProcess again({QStringLiteral("--memory-file"), memory});
        const CliRun resumed = runCli(cliArguments(home.path(), again.devicePath(), "3"));
        QCOMPARE(resumed.exitCode, 0);
        // Data kept arriving between the 50% line and the kill, so the resume point may lie a
        // little higher. The prefixes accept 50 to 59 and 60 to 69 percent.
        QVERIFY2(resumed.err.contains("Resuming at 5") || resumed.err.contains("Resuming at 6"),
                 resumed.err.constData());
        // Progress lines for 10% or 20% would mean that the program started the file from the
        // beginning in spite of the partial.
        QVERIFY2(!resumed.err.contains(": 10%") && !resumed.err.contains(": 20%"), resumed.err.constData());
        // This logger runs without a memory file. The comparison below therefore relies on its
        // file 3 being the same as the one in the memory file.
        pelago::test::SimProcess other({});
        const CliRun whole = runCli(cliArguments(plain.path(), other.devicePath(), "3"));
        QCOMPARE(whole.exitCode, 0);
        // For a finished download, standard output holds the path of the file, so it can be opened
        // directly once the line break is trimmed.
        QFile a(QString::fromUtf8(resumed.out.trimmed())), b(QString::fromUtf8(whole.out.trimmed()));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // Two empty or very short files would also compare equal; the size check rules that out.
        QVERIFY(a.size() > 1024);
        QVERIFY(a.readAll() == b.readAll());
        QCOMPARE(serialFolder.entryList(QDir::Files | QDir::Hidden).size(), 1); // the partial is gone

        const CliRun onlyNew =
            runCli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("--port"),
                               again.devicePath(), QStringLiteral("download"), QStringLiteral("--new")});
        QCOMPARE(onlyNew.exitCode, 0);
        // File 3 is already in the folder and is skipped. Files 1 and 2 are not, so they are
        // fetched and their paths make the two lines on standard output.
        QVERIFY2(onlyNew.err.contains("skipped file 3"), onlyNew.err.constData());
        QVERIFY(!onlyNew.err.contains("skipped file 1"));
        QCOMPARE(onlyNew.out.count('\n'), 2); // files 1 and 2
        const CliRun list =
            runCli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("--port"),
                               again.devicePath(), QStringLiteral("list"), QStringLiteral("--json")});
        const QJsonArray entries = QJsonDocument::fromJson(list.out).array();
        // The count is checked before the loop, which would pass without testing anything on an
        // empty array.
        QCOMPARE(entries.size(), 3);
        for (const QJsonValue& entry : entries)
            QCOMPARE(entry[QStringLiteral("downloaded")].toBool(), true);
        const CliRun nothingNew =
            runCli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("--port"),
                               again.devicePath(), QStringLiteral("download"), QStringLiteral("--new")});
        QCOMPARE(nothingNew.exitCode, 0);
        // With all three files present there is no path to print, and the absence of a percent
        // sign shows that no transfer was begun.
        QVERIFY(nothingNew.out.isEmpty());
        QCOMPARE(nothingNew.err.count("skipped file"), 3);
        QVERIFY(!nothingNew.err.contains('%'));
    }

    // The task the virtual logger holds: burst mode at 2 Hz, 512 s bursts every 1,288 s.
    void task_json_printsTheLoggersTask() {
        // The fixed values test the decoding of the task. The two estimates are compared with what
        // estimateTask gives for the same task, so a change in that formula does not need new
        // numbers here.
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("task"), QStringLiteral("--port"), sim.devicePath(),
                                   QStringLiteral("--home"), home.path(), QStringLiteral("--json")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject task = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(task.value("name").toString(), QStringLiteral("Harbour"));
        QCOMPARE(task.value("mode").toInt(), 8);
        QCOMPARE(task.value("sampleRateHz").toInt(), 2);
        QCOMPARE(task.value("burstSeconds").toInt(), 512);
        QCOMPARE(task.value("pauseSeconds").toInt(), 1288);
        QCOMPARE(task.value("channels").toArray(), (QJsonArray{"pressure", "temperature"}));
        // A missing key gives an undefined value, for which isNull is false. The key therefore has
        // to be present and hold null, here and for recordInterval.
        QVERIFY(task.value("stop").isNull());
        QVERIFY(task.value("recordInterval").isNull()); // not a field of the burst mode
        // The estimates of the same task on the virtual logger's memory (268,435,456 bytes, code 0x15).
        pelago::RecordingTask same;
        // The structure does not hold the figures the JSON shows: workMode 7 goes with mode 8, and
        // sampleRate 0 with 2 Hz. The burst and pause lengths are kept as text.
        same.workMode = 7;
        same.burst.sampleRate = 0;
        same.burst.burstSeconds = QStringLiteral("512");
        same.burst.pauseSeconds = QStringLiteral("1288");
        same.channels.pressure = same.channels.temperature = true;
        const pelago::TaskEstimate expected =
            pelago::estimateTask(same, {QStringLiteral("268435456"), 21}, pelago::BuildProfile::pelagoB(),
                                 pelago::LanguageTable());
        // The outcome is checked first because the figures are worth comparing only when an
        // estimate was computed.
        QCOMPARE(expected.outcome, pelago::TaskEstimate::Outcome::Computed);
        QCOMPARE(task.value("recordingSeconds").toDouble(), double(expected.recordingSeconds));
        QCOMPARE(task.value("batteryHours").toDouble(), double(expected.batteryHours));
    }

    // A scripted application folder without language files: the texts beside the program serve.
    void info_homeWithoutLanguageFiles_takesThoseBesideTheProgram() {
        // Unlike the other tests that run info, this one puts neither language files nor an ini
        // into the folder. The caption expected below is the same Chinese one as in the automatic
        // search test.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({QStringLiteral("info"), QStringLiteral("--home"), home.path(),
                                   QStringLiteral("--port"), sim.devicePath()});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY2(QString::fromUtf8(run.out).split(u'\n').contains(QStringLiteral("仪器SN: 0212345678")),
                 run.out.constData());
    }

    // A language file that is damaged, lacks keys or is no language file at all: info shows every
    // field with a caption and a value, and a damaged or unreadable file is named on stderr.
    void info_damagedLanguageFile_noBlankValue_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("warned");
        // The damaged row starts from the shipped English file, so every line outside the chosen
        // keys stays as the program normally reads it.
        QFile english(pelago::test::stagedAppFolder() + QStringLiteral("/english.lag"));
        QVERIFY(english.open(QIODevice::ReadOnly));
        QByteArray damaged;
        for (const QByteArray& line : english.readAll().split('\n')) {
            // On a line without '=', such as a section header, indexOf gives -1 and left then
            // gives an empty key. That matches none of the chosen keys, so the line is kept
            // unchanged.
            const QByteArray key = line.left(line.indexOf('='));
            const bool spoilt = QList<QByteArray>{"cpt_rom_type", "cpt_mac_work",      "sub_yes",
                                                  "sub_no",       "sub_now_workmode2", "sub_now_work_rec"}
                                    .contains(key);
            // The byte 0xFF cannot occur in valid UTF-8, which makes these values undecodable
            // while the key stays readable. The carriage return of an untouched line is still part
            // of `line`, so it is preserved.
            damaged += (spoilt ? key + "=\xFF\xFE\x01" : line) + '\n';
        }
        QTest::newRow("lines damaged") << damaged << true;
        // This file is well formed and merely incomplete, so the fields need fallback texts but no
        // warning is expected.
        QTest::newRow("keys missing") << QByteArray("[MAIN]\r\nmain_name=Pelago\r\n") << false;
        // A hexadecimal escape runs on for as long as hexadecimal digits follow. "\x01garbage"
        // works because g is not one; a word starting with a to f would be absorbed into the
        // escape.
        QTest::newRow("no language file") << QByteArray("\xFF\xFE\x01garbage\x02") << true;
    }
    void info_damagedLanguageFile_noBlankValue() {
        QFETCH(QByteArray, file);
        QFETCH(bool, warned);
        QTemporaryDir home;
        QVERIFY(home.isValid() && pelago::test::copyAppAssets(home.path()));
        const QString path = home.filePath(QStringLiteral("spoilt.lag"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        // Closing writes the buffered bytes to disk before the other process reads them.
        out.close();
        pelago::test::SimProcess sim({});
        QVERIFY(!sim.devicePath().isEmpty());
        const CliRun run = runCli({"--language", "spoilt", "--port", sim.devicePath(), "info"}, home.path());
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The comparison works both ways: a damaged file has to be named by its path, and one that
        // only lacks keys must not be.
        QCOMPARE(run.err.contains(path.toUtf8()), warned);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 17);
        for (const QByteArray& line : lines) {
            // The first ": " separates caption and value. A position of 0 would mean an empty
            // caption, and -1 a line without a separator; the trimmed rest must not be empty
            // either.
            const qsizetype colon = line.indexOf(": ");
            QVERIFY2(colon > 0 && !line.mid(colon + 2).trimmed().isEmpty(), line.constData());
        }
    }

    void export_outIsTheRawFile_refusedAndKept() {
        QTemporaryDir home;
        QVERIFY(home.isValid() && QDir(home.path()).mkpath(QStringLiteral("bakhyr/SN")));
        const QString raw = home.filePath(QStringLiteral("bakhyr/SN/x.hyr"));
        QFile file(raw);
        // Known filler content lets the last comparison show that not a single byte was changed.
        const QByteArray bytes(2048, 'r');
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        // The same file by a relative path from another folder.
        QProcess cli;
        // From the folder bakhyr, SN/../SN/x.hyr leads to the same file as the absolute path in
        // `raw`, although the two texts differ. Comparing the paths as text would miss this.
        cli.setWorkingDirectory(home.filePath(QStringLiteral("bakhyr")));
        cli.start(QStringLiteral(PELAGO_CLI_PROGRAM),
                  {QStringLiteral("--home"), home.path(), QStringLiteral("export"), raw,
                   QStringLiteral("--out"), QStringLiteral("SN/../SN/x.hyr")});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 3);
        QVERIFY(cli.readAllStandardOutput().isEmpty());
        const QByteArray err = cli.readAllStandardError();
        QVERIFY2(err.contains("export of " + raw.toUtf8() +
                              " failed: the output file is the raw data file itself"),
                 err.constData());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // --utc writes the times of the copy as ISO 8601 with the offset; the cached data CSV keeps its
    // format, so --utc without --out is refused.
    void export_utc_copyHasOffsetTimesCacheKeepsItsOwn() {
        QTemporaryDir home;
        const QString raw = writeTwoRecordRaw(home);
        QVERIFY(!raw.isEmpty());
        const QString out = home.filePath(QStringLiteral("utc.csv"));
        const CliRun refused = runCli(
            {QStringLiteral("--home"), home.path(), QStringLiteral("export"), raw, QStringLiteral("--utc")});
        // Refusing the option is a matter of usage, status 1, and not a failed export, which would
        // give 3.
        QCOMPARE(refused.exitCode, 1); // bad usage
        QVERIFY2(refused.err.contains("--utc needs --out FILE"), refused.err.constData());

        const CliRun run = runCli({QStringLiteral("--home"), home.path(), QStringLiteral("export"), raw,
                                   QStringLiteral("--utc"), QStringLiteral("--utc-offset"),
                                   QStringLiteral("-04:00"), QStringLiteral("--out"), out});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The printed path is compared in canonical form. canonicalFilePath gives an empty string
        // for a file that does not exist, so this also shows that the copy was written.
        QCOMPARE(run.out.trimmed(), QFileInfo(out).canonicalFilePath().toUtf8());
        QFile cache(home.filePath(QStringLiteral("H_recoder/SN/20240701 000000_ID1_20240702_tide.CSV")));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        const QList<QByteArray> cached = cache.readAll().split('\n');
        QFile copy(out);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QList<QByteArray> copied = copy.readAll().split('\n');
        QCOMPARE(copied.size(), cached.size());
        QCOMPARE(copied.at(0), cached.at(0));
        QVERIFY2(cached.at(1).startsWith("1,2024-06-30 00:00:01,"), cached.at(1).constData());
        // "1," has 2 characters, the time 19 and the comma 1, so mid(22) is everything after the
        // time column. The wall time stays as it is: 00:00:01 becomes T00:00:01-04:00 without
        // being shifted by four hours, and the other columns must be identical.
        QCOMPARE(copied.at(1), "1,2024-06-30T00:00:01-04:00," + cached.at(1).mid(22));
        QCOMPARE(copied.at(2), "2,2024-06-30T00:00:02-04:00," + cached.at(2).mid(22));
    }

    // --out that is not a plain file is written through: a symbolic link keeps pointing at the file
    // that gets the CSV, a FIFO stays a FIFO and carries it, "-" puts it on standard output and
    // prints no path; a full standard output is named as such.
    void export_outNotAPlainFile_writtenThrough_data() {
        QTest::addColumn<QString>("out");        // LINK and FIFO are made in the test's folder
        QTest::addColumn<QString>("stdoutFile"); // where standard output goes; empty: to the test
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("symbolic link") << "LINK"
                                       << "" << 0 << QByteArray();
        QTest::newRow("FIFO") << "FIFO"
                              << "" << 0 << QByteArray();
        QTest::newRow("standard output") << "-"
                                         << "" << 0 << QByteArray();
        // Linux lets /dev/full be opened but fails each write with "no space left", which gives a
        // repeatable write error without filling a disk.
        QTest::newRow("standard output full")
            << "-"
            << "/dev/full" << 3
            << QByteArray(
                   "failed: The data file could not be saved. standard output: No space left on device");
    }
    // All rows share one path: export to a plain file as a reference, set up the special target,
    // export again, then compare what reached the target with the reference bytes.
    void export_outNotAPlainFile_writtenThrough() {
        QFETCH(QString, out);
        QFETCH(QString, stdoutFile);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QTemporaryDir home;
        const QString raw = writeTwoRecordRaw(home);
        QVERIFY(!raw.isEmpty());
        // What a plain file gets.
        const QString plain = home.filePath(QStringLiteral("plain.csv"));
        const CliRun reference =
            runCli({QStringLiteral("--language"), QStringLiteral("english"), QStringLiteral("--home"),
                    home.path(), QStringLiteral("export"), raw, QStringLiteral("--out"), plain});
        QVERIFY2(reference.exitCode == 0, reference.err.constData());
        QFile plainFile(plain);
        QVERIFY(plainFile.open(QIODevice::ReadOnly));
        const QByteArray csv = plainFile.readAll();
        // This makes sure that the reference itself holds the second record, since a broken
        // reference could otherwise match an equally broken result.
        QVERIFY2(csv.split('\n').value(2).startsWith("2,2024-06-30 00:00:02,"), csv.constData());

        const QString target = home.filePath(QStringLiteral("target.csv"));
        // The kind of target is remembered here because `out` is about to be replaced by the real
        // path.
        const bool link = out == QLatin1String("LINK");
        if (link) {
            out = home.filePath(QStringLiteral("link.csv"));
            QFile old(target);
            // The old content must be gone afterwards: the target has to equal the CSV exactly,
            // without these four bytes.
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
            old.close();
            QVERIFY(QFile::link(target, out));
        }
        int fifo = -1;
        if (out == QLatin1String("FIFO")) {
            out = home.filePath(QStringLiteral("pipe.csv"));
            // The FIFO has to exist and have a reader before the program starts, because opening a
            // FIFO for writing normally blocks until someone reads.
            QVERIFY(::mkfifo(QFile::encodeName(out).constData(), 0600) == 0);
            // Open without waiting for a writer; a command that renamed over the FIFO finds no reader.
            fifo = ::open(QFile::encodeName(out).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fifo >= 0);
        }
        QByteArray piped;
        const auto drain = [&] {
            char buffer[4096];
            // On the non-blocking descriptor read gives 0 when there is no writer and -1 when a
            // writer has sent nothing yet. Both end the loop, so draining never waits; with `fifo`
            // at -1 it does nothing.
            for (ssize_t got; fifo >= 0 && (got = ::read(fifo, buffer, sizeof buffer)) > 0;)
                piped.append(buffer, got);
        };
        QProcess cli;
        if (!stdoutFile.isEmpty()) cli.setStandardOutputFile(stdoutFile);
        cli.start(QStringLiteral(PELAGO_CLI_PROGRAM),
                  {QStringLiteral("--language"), QStringLiteral("english"), QStringLiteral("--home"),
                   home.path(), QStringLiteral("export"), raw, QStringLiteral("--out"), out});
        QElapsedTimer running;
        running.start();
        // The wait is cut into slices of 20 ms so that the FIFO is emptied while the program
        // writes. Output larger than the pipe's buffer would otherwise block the program for good.
        while (!cli.waitForFinished(20) && running.elapsed() < pelago::test::scaledMs(30000))
            drain();
        // One more drain picks up what was written after the last slice, and it has to happen
        // before the descriptor is closed.
        drain();
        if (fifo >= 0) ::close(fifo);
        // Leaving the loop by its time limit shows up here as a process that still runs. The exit
        // status comes next because an exit code means nothing after a crash.
        QCOMPARE(cli.state(), QProcess::NotRunning);
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), exitCode);
        const QByteArray printed = cli.readAllStandardOutput();
        const QByteArray err = cli.readAllStandardError();
        // An empty expected message is contained in any text, so for the successful rows the real
        // check is that standard error is empty, two lines below.
        QVERIFY2(err.contains(message), err.constData());
        if (exitCode != 0) return;
        QVERIFY2(err.isEmpty(), err.constData());
        if (out == QLatin1String("-")) {
            // Standard output must be the CSV byte for byte; an added path line would spoil it for
            // a program that reads the pipe.
            QCOMPARE(printed, csv);
            return;
        }
        // The path is printed as it was given: for the link row that is the link and not its
        // target.
        QCOMPARE(printed, out.toUtf8() + '\n');
        if (link) {
            QVERIFY(QFileInfo(out).isSymLink());
            QCOMPARE(QFileInfo(out).symLinkTarget(), target);
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), csv);
        } else {
            struct stat st {};
            // lstat looks at the name itself, and S_ISFIFO fails if the program had put a regular
            // file in its place.
            QVERIFY(::lstat(QFile::encodeName(out).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
            QCOMPARE(piped, csv);
        }
    }

    // The wave results also go to NetCDF, with the offset given and the values of the results file.
    void waves_formatNetcdf_writesTheResultsAsNetcdf() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(QStringLiteral("rec"));
        QVERIFY(wave_fixture::writeDataFiles(base, wave_fixture::bursts(4, 2048, 1800, 300, 3)));
        const CliRun run =
            runCli({QStringLiteral("--home"), home.path(), QStringLiteral("waves"),
                    base + QStringLiteral(".CSV"), QStringLiteral("--format"), QStringLiteral("netcdf"),
                    QStringLiteral("--utc-offset"), QStringLiteral("+02:00")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QByteArray> printed = run.out.trimmed().split('\n');
        // Three paths are printed, one per result file, with the NetCDF file last.
        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed.at(2), (base + QStringLiteral("_wave.nc")).toUtf8());
        QFile wave(base + QStringLiteral("_wave.csv"));
        QVERIFY(wave.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = wave.readAll().trimmed().split('\n');
        // One header line and three result windows; the expected lists below are built from those
        // three.
        QCOMPARE(lines.size(), 1 + 3);
        QProcess dump;
        // This needs the ncdump tool on the search path. The option -p 9,15 prints doubles with 15
        // significant digits, the same precision the expected text uses.
        dump.start(QStringLiteral("ncdump"), {QStringLiteral("-v"), QStringLiteral("H13,time"),
                                              QStringLiteral("-p"), QStringLiteral("9,15"), printed.at(2)});
        QVERIFY(dump.waitForFinished(60000));
        // ncdump breaks long lists over several lines; simplified turns each run of white space
        // into one space, so the lists can be searched as a single text.
        const QByteArray text = dump.readAllStandardOutput().simplified();
        QVERIFY2(text.contains(":logger_clock_utc_offset = \"+02:00\" ;"), text.constData());
        QByteArray h13 = "H13 = ";
        QByteArray times = "time = ";
        for (int k = 1; k < lines.size(); ++k) {
            const QList<QByteArray> fields = lines.at(k).trimmed().split(',');
            h13 +=
                QByteArray::number(fields.at(2).toDouble(), 'g', 15) + (k + 1 < lines.size() ? ", " : " ;");
            QDateTime wall = QDateTime::fromString(QString::fromLatin1(fields.at(1)), "yyyy-MM-dd HH:mm:ss");
            // The time is only relabelled as UTC, so its digits stay the same and the time zone of
            // the test machine has no part. Taking off 7,200 s then applies the offset +02:00:
            // 12:00 on the logger's clock is 10:00 UTC.
            wall.setTimeSpec(Qt::UTC);
            times +=
                QByteArray::number(wall.toSecsSinceEpoch() - 7200) + (k + 1 < lines.size() ? ", " : " ;");
        }
        QVERIFY2(text.contains(h13), (h13 + "\n" + text).constData());
        QVERIFY2(text.contains(times), (times + "\n" + text).constData());
    }

    // A line-count file that disagrees with its data file: the data file's own count is used.
    void waves_hostileLineCount_givesTheResultsOfTheRightOne_data() {
        QTest::addColumn<QByteArray>("count");
        // The two maxima are the largest values of signed 64-bit and 32-bit integers, where adding
        // one or multiplying by a record size would overflow. The last row is an ordinary count
        // that simply does not fit the data.
        QTest::newRow("largest 64-bit") << QByteArray("9223372036854775807");
        QTest::newRow("largest 32-bit") << QByteArray("2147483647");
        QTest::newRow("stale") << QByteArray("40000");
    }
    // The first run, before the count is changed, supplies the expected results. The second run on
    // the same data has to warn about the count and arrive at identical bytes.
    void waves_hostileLineCount_givesTheResultsOfTheRightOne() {
        QFETCH(QByteArray, count);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(QStringLiteral("rec"));
        QVERIFY(wave_fixture::writeDataFiles(base, wave_fixture::bursts(4, 2048, 1800, 300, 3)));
        const QStringList arguments{QStringLiteral("--home"), home.path(), QStringLiteral("waves"),
                                    base + QStringLiteral(".CSV")};
        const CliRun right = runCli(arguments);
        QVERIFY2(right.exitCode == 0, right.err.constData());
        QFile wave(base + QStringLiteral("_wave.csv"));
        QVERIFY(wave.open(QIODevice::ReadOnly));
        const QByteArray expected = wave.readAll();
        // The file object is opened again after the second run, and opening a QFile that is still
        // open fails.
        wave.close();
        QCOMPARE(expected.count('\n'), 1 + 3);

        QFile cache(base + QStringLiteral(".CS_")); // as the data page names it
        // WriteOnly truncates, so the file holds just this count afterwards.
        QVERIFY(cache.open(QIODevice::WriteOnly) && cache.write(count + "\r\n") > 0);
        cache.close();
        const CliRun hostile = runCli(arguments, {}, 30000);
        QVERIFY2(hostile.exitCode == 0, hostile.err.constData());
        QVERIFY2(hostile.err.contains("says " + count + " lines"), hostile.err.constData());
        QVERIFY(wave.open(QIODevice::ReadOnly));
        QCOMPARE(wave.readAll(), expected);
    }

    // --json: every window's zero-crossing and spectral figures as the result files hold them, with
    // the cut-off rule that was asked for.
    void waves_json_givesBothSetsOfFigures() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(QStringLiteral("rec"));
        QVERIFY(wave_fixture::writeDataFiles(base, wave_fixture::bursts(4, 2048, 1800, 300, 3)));
        const CliRun run =
            runCli({QStringLiteral("--home"), home.path(), QStringLiteral("--json"), QStringLiteral("waves"),
                    base + QStringLiteral(".CSV"), QStringLiteral("--min-response"), QStringLiteral("0.1"),
                    QStringLiteral("--tail")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject object = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(object.value(QStringLiteral("spectral")).toString(), base + QStringLiteral("_spectral.csv"));
        // The rule name follows from the option used: --min-response 0.1 gives the rule "response"
        // with the value 0.1, and --tail gives "f^-4". The same three texts end each line of the
        // spectral file.
        QCOMPARE(object.value(QStringLiteral("cutoffRule")).toString(), QStringLiteral("response"));
        QCOMPARE(object.value(QStringLiteral("cutoffValue")).toDouble(), 0.1);
        QCOMPARE(object.value(QStringLiteral("tail")).toString(), QStringLiteral("f^-4"));
        const QJsonArray windows = object.value(QStringLiteral("windows")).toArray();
        QCOMPARE(windows.size(), 3);
        QFile wave(base + QStringLiteral("_wave.csv")), spectral(base + QStringLiteral("_spectral.csv"));
        QVERIFY(wave.open(QIODevice::ReadOnly) && spectral.open(QIODevice::ReadOnly));
        const QList<QByteArray> waveLines = wave.readAll().split('\n');
        const QList<QByteArray> spectralLines = spectral.readAll().split('\n');
        for (int w = 0; w < 3; ++w) {
            const QJsonObject o = windows.at(w).toObject();
            const QList<QByteArray> z = waveLines.at(w + 1).trimmed().split(',');
            const QList<QByteArray> s = spectralLines.at(w + 1).trimmed().split(',');
            // Columns 2 to 8 hold the seven figures checked in the loop below, so the rule, its
            // value and the tail begin at column 9. A new figure moves this index and needs its
            // key in that loop.
            QCOMPARE(s.mid(9), (QList<QByteArray>{"response", "0.1", "f^-4"}));
            QCOMPARE(o.value(QStringLiteral("window")).toInt(), w + 1);
            QCOMPARE(o.value(QStringLiteral("endTime")).toString().toLatin1(), z[1]);
            QCOMPARE(o.value(QStringLiteral("h13")).toDouble(), z[2].toDouble());
            int field = 2;
            for (const char* key : {"hm0", "tp", "tm01", "tm02", "te", "cutoffHz", "depth"}) {
                const double v = o.value(QLatin1String(key)).toDouble();
                // The tolerance is relative and leaves room for the rounding of the decimal text
                // in the file. The key is the failure message, so the figure that differs is
                // named.
                QVERIFY2(std::abs(v - s[field].toDouble()) <= 1e-13 * std::abs(v), key);
                ++field;
            }
            // A missing key and an unreadable column would both read as 0 and agree with each
            // other; a wave height above 0.5 shows that real figures were compared.
            QVERIFY(o.value(QStringLiteral("hm0")).toDouble() > 0.5);
        }
    }

    // An impossible constant is bad usage before any result file is touched.
    void waves_impossibleConstant_keepsEarlierResults_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("density -1") << QStringList{"--density", "-1"}
                                    << QByteArray("bad value for --density: -1 (a finite number above 0)");
        // Zero is tested beside a negative number because the limit is "above 0" and not "0 or
        // more".
        QTest::newRow("density 0") << QStringList{"--density", "0"}
                                   << QByteArray("bad value for --density: 0");
        QTest::newRow("gravity -9.8")
            << QStringList{"--gravity", "-9.8"}
            << QByteArray("bad value for --gravity: -9.8 (a finite number above 0)");
        // Number parsers commonly accept nan and inf, and a comparison such as "not above 0" has
        // to be written with care for nan, so finiteness gets rows of its own.
        QTest::newRow("density nan") << QStringList{"--density", "nan"}
                                     << QByteArray("bad value for --density: nan (a finite number above 0)");
        QTest::newRow("gravity abc") << QStringList{"--gravity", "abc"}
                                     << QByteArray("bad value for --gravity: abc (a finite number above 0)");
        // The message for --offset has no lower limit, unlike density and gravity, so infinity is
        // the value that must be refused.
        QTest::newRow("offset inf") << QStringList{"--offset", "inf"}
                                    << QByteArray("bad value for --offset: inf (a finite number)");
    }
    void waves_impossibleConstant_keepsEarlierResults() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString base = home.filePath(QStringLiteral("rec"));
        QVERIFY(wave_fixture::writeDataFiles(base, wave_fixture::bursts(1, 2048, 1800, 300, 3)));
        // Placeholder text in place of real results makes any rewriting visible, even one that
        // leaves the file empty.
        const QByteArray earlier = "earlier results\n";
        for (const char* suffix : {"_wave.csv", "_sea.csv"}) {
            QFile result(base + QLatin1String(suffix));
            QVERIFY(result.open(QIODevice::WriteOnly) && result.write(earlier) == earlier.size());
        }
        const CliRun run = runCli(QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("waves"),
                                              base + QStringLiteral(".CSV")} +
                                  options);
        // Status 1 and the unchanged files belong together: the options must be checked before a
        // result file is opened for writing, since opening alone would truncate it.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), run.err.constData());
        for (const char* suffix : {"_wave.csv", "_sea.csv"}) {
            QFile result(base + QLatin1String(suffix));
            QVERIFY(result.open(QIODevice::ReadOnly));
            QCOMPARE(result.readAll(), earlier);
        }
    }

    void badUsage_exitsWithStatus1AndUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("download")};
        QTest::newRow("two commands") << QStringList{QStringLiteral("info"), QStringLiteral("ports")};
        // The other tests use models A and B; C stands for a value outside that choice.
        QTest::newRow("bad model") << QStringList{QStringLiteral("--model"), QStringLiteral("C"),
                                                  QStringLiteral("info")};
        QTest::newRow("bad timeout") << QStringList{QStringLiteral("--timeout"), QStringLiteral("-1"),
                                                    QStringLiteral("info")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), QStringLiteral("info")};
        // The command ports is valid by itself, so the folder that does not exist is the only
        // reason for a refusal in this row.
        QTest::newRow("missing home") << QStringList{
            QStringLiteral("--home"), QStringLiteral("/nonexistent/pelago"), QStringLiteral("ports")};
    }
    // No virtual logger is started, as these calls have to fail before any port matters. The usage
    // text belongs on standard error, so a script that reads standard output gets nothing.
    void badUsage_exitsWithStatus1AndUsage() {
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        const CliRun run = runCli(arguments, home.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains("Usage:"));
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(CliPtyTest)
#include "test_cli_pty.moc"
