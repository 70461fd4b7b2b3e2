// The command line of pelago-cli: global options before or after the command, each command's own
// options and arguments, usage errors and the help texts; and the line count the waves command trusts.
#include "cli_commands.h"
#include "cli_options.h"
#include "waves_command.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

namespace {

// The arguments with HOME standing for an existing folder, the program name first.
QStringList commandLine(const QString& line, const QString& home) {
    QStringList arguments{QStringLiteral("pelago-cli")};
    // The line is split before HOME is replaced, so a folder path that holds a space stays one
    // argument, while a row itself cannot express an argument with a space. Empty parts are
    // dropped, which turns an empty line into the program name alone. The replacement also works
    // inside an argument: --home=HOME becomes --home= followed by the folder, and the lower-case
    // --home is untouched because the match is case-sensitive.
    for (const QString& a : line.split(u' ', Qt::SkipEmptyParts))
        arguments << QString(a).replace(QStringLiteral("HOME"), home);
    return arguments;
}

} // namespace

// Qt Test runs a slot once per row of the function with the same name plus _data, and QFETCH reads
// the columns by name, so a column's name and type must agree in both places. The parsing tests
// make a fresh CliOptions in each run, so nothing parsed in one row reaches the next. The folder
// home_ lives as long as the test object.
class CliOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

  private slots:
    // Home, verbosity, model and language have no column here: parse_anyOrder works out what to
    // expect for them from the text of the line. A new row that spells one of them differently,
    // say --model=A, would therefore be checked against the wrong value.
    void parse_anyOrder_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("json");
        // The command line takes seconds and the parsed value is in milliseconds: --timeout 60 is
        // expected as 60000. Rows without the option expect the default of 20000.
        QTest::addColumn<int>("timeoutMs");
        // Only the command's own options are listed, sorted as text whatever their order on the
        // line. A flag has no value, so --new is expected as "new=".
        QTest::addColumn<QStringList>("commandOptions"); // name=value

        // A null string stands for a port that was not given. Qt's comparison treats null and
        // empty strings as equal, so these rows do not tell the two apart.
        const QString none;
        // The command lines of the README and of run.sh.
        QTest::newRow("ports") << "ports"
                               << "ports" << QStringList() << none << false << 20000 << QStringList();
        QTest::newRow("port, info") << "--port /dev/ttyUSB0 info"
                                    << "info" << QStringList() << "/dev/ttyUSB0" << false << 20000
                                    << QStringList();
        QTest::newRow("home, timeout, info, json")
            << "--home HOME --timeout 60 info --json"
            << "info" << QStringList() << none << true << 60000 << QStringList();
        QTest::newRow("language, port, info")
            << "--language english --port /dev/pts/3 info"
            << "info" << QStringList() << "/dev/pts/3" << false << 20000 << QStringList();
        QTest::newRow("run.sh: home, json, info")
            << "--home HOME --json info"
            << "info" << QStringList() << none << true << 20000 << QStringList();
        QTest::newRow("run.sh: home, ports")
            << "--home HOME ports"
            << "ports" << QStringList() << none << false << 20000 << QStringList();
        QTest::newRow("README: list")
            << "--home HOME --port /dev/ttyUSB0 list --json"
            << "list" << QStringList() << "/dev/ttyUSB0" << true << 20000 << QStringList();
        // The numbers stay text and keep their order, and the global option after them ends up in
        // port() instead of among the arguments.
        QTest::newRow("README: download")
            << "download 1 3 --port /dev/ttyUSB0"
            << "download" << QStringList{"1", "3"} << "/dev/ttyUSB0" << false << 20000 << QStringList();
        QTest::newRow("README: download new")
            << "--port /dev/ttyUSB0 download --new"
            << "download" << QStringList() << "/dev/ttyUSB0" << false << 20000 << QStringList{"new="};
        QTest::newRow("README: export") << "export bakhyr/0212345678/file.hyr --out file.csv"
                                        << "export" << QStringList{"bakhyr/0212345678/file.hyr"} << none
                                        << false << 20000 << QStringList{"out=file.csv"};
        QTest::newRow("README: live")
            << "--port /dev/ttyUSB0 live --count 10 --json"
            << "live" << QStringList() << "/dev/ttyUSB0" << true << 20000 << QStringList{"count=10"};
        QTest::newRow("README: calibrate")
            << "--port /dev/ttyUSB0 calibrate --pressure 101.3 --temperature 20.5"
            << "calibrate" << QStringList() << "/dev/ttyUSB0" << false << 20000
            << QStringList{"pressure=101.3", "temperature=20.5"};
        // The list of six coefficients must come through as one unsplit value, the -2 in its
        // middle included; taking it apart is left to the command.
        QTest::newRow("README: conductivity")
            << "--port /dev/ttyUSB0 conductivity --set 0.5,-2,0.25,0,3,0.001 --json"
            << "conductivity" << QStringList() << "/dev/ttyUSB0" << true << 20000
            << QStringList{"set=0.5,-2,0.25,0,3,0.001"};
        QTest::newRow("README: format")
            << "--port /dev/ttyUSB0 format --yes"
            << "format" << QStringList() << "/dev/ttyUSB0" << false << 20000 << QStringList{"yes="};
        // list with the global options in every place.
        QTest::newRow("globals first") << "--home HOME --port P1 list --json"
                                       << "list" << QStringList() << "P1" << true << 20000 << QStringList();
        QTest::newRow("globals after") << "list --home HOME --port P1 --json"
                                       << "list" << QStringList() << "P1" << true << 20000 << QStringList();
        QTest::newRow("globals around") << "--json --home HOME list --port P1"
                                        << "list" << QStringList() << "P1" << true << 20000 << QStringList();
        // The equals sign joins option and value in one argument, and -v stands between a global
        // option and the command. The -v is followed by a space here, as the verbose check in
        // parse_anyOrder requires.
        QTest::newRow("globals with =") << "--home=HOME --port=P1 -v list --json"
                                        << "list" << QStringList() << "P1" << true << 20000 << QStringList();
        // The synopses of the other commands.
        QTest::newRow("download numbers")
            << "--port P1 --timeout 5 download 3 1"
            << "download" << QStringList{"3", "1"} << "P1" << false << 5000 << QStringList();
        // A negative number is an argument for the command to check, -v still an option.
        QTest::newRow("download negative number")
            << "download 3 -1 -v --port P1"
            << "download" << QStringList{"3", "-1"} << "P1" << false << 20000 << QStringList();
        // Two flags in a row: neither takes the word after it as a value, so both are expected
        // with an empty one and no argument is left over.
        QTest::newRow("download all fast")
            << "download --all --fast --home HOME --port P1"
            << "download" << QStringList() << "P1" << false << 20000 << QStringList{"all=", "fast="};
        // This row alone names model A; the others expect model B, the default.
        QTest::newRow("download memory")
            << "--model A download --memory"
            << "download" << QStringList() << none << false << 20000 << QStringList{"memory="};
        QTest::newRow("export out") << "--home HOME export SN/x.hyr --out x.csv"
                                    << "export" << QStringList{"SN/x.hyr"} << none << false << 20000
                                    << QStringList{"out=x.csv"};
        // Both options stand between the command and its file. Each must take exactly one word,
        // x.csv and english, so that SN/x.hyr is left as the single argument.
        QTest::newRow("export out first")
            << "export --out x.csv --language english SN/x.hyr"
            << "export" << QStringList{"SN/x.hyr"} << none << false << 20000 << QStringList{"out=x.csv"};
        // The value -101 starts with a dash but follows an option that needs a value, so it
        // belongs to --offset. The expected list is sorted: interval comes before offset although
        // the line gives it last.
        QTest::newRow("waves parameters")
            << "waves d.CSV --density 1.02 --gravity 9.81 --offset -101 --seabed 0.5 --interval 2 --home HOME"
            << "waves" << QStringList{"d.CSV"} << none << false << 20000
            << QStringList{"density=1.02", "gravity=9.81", "interval=2", "offset=-101", "seabed=0.5"};
        // --dry-run belongs to write-task and shows up among the command's options, while --json
        // is global and is seen only through json().
        QTest::newRow("write-task dry run, json")
            << "--port P1 write-task task.json --dry-run --json"
            << "write-task" << QStringList{"task.json"} << "P1" << true << 20000 << QStringList{"dry-run="};
        QTest::newRow("README: tides") << "tides H_recoder/0212345678/file.CSV --utc-offset +08:00 --json"
                                       << "tides" << QStringList{"H_recoder/0212345678/file.CSV"} << none
                                       << true << 20000 << QStringList{"utc-offset=+08:00"};
        // Times and step are passed on as typed; the parser neither converts them nor checks that
        // the start lies before the end.
        QTest::newRow("README: tide-predict")
            << "tide-predict file_constituents.csv --from 2027-06-01T00:00 --to 2027-06-30T23:50 --step 10m"
            << "tide-predict" << QStringList{"file_constituents.csv"} << none << false << 20000
            << QStringList{"from=2027-06-01T00:00", "step=10m", "to=2027-06-30T23:50"};
        QTest::newRow("README: tides, named constituents")
            << "tides file.CSV --utc-offset +08:00 --constituents M2,S2,N2,K1,O1,Q1,M4,MS4"
            << "tides" << QStringList{"file.CSV"} << none << false << 20000
            << QStringList{"constituents=M2,S2,N2,K1,O1,Q1,M4,MS4", "utc-offset=+08:00"};
        QTest::newRow("README: plot of the tide series")
            << "plot file_tide.csv --out tide.png --size 1200x500"
            << "plot" << QStringList{"file_tide.csv"} << none << false << 20000
            << QStringList{"out=tide.png", "size=1200x500"};
        QTest::newRow("README: plot-waves")
            << "plot-waves H_recoder/0212345678/file --window 12 --out waves.svg"
            << "plot-waves" << QStringList{"H_recoder/0212345678/file"} << none << false << 20000
            << QStringList{"out=waves.svg", "window=12"};
        // Two values with a leading dash, one of them not even a plain number: -03:00 has to be
        // taken as the value of --utc-offset and not be read as a group of short options.
        QTest::newRow("tides, west of Greenwich")
            << "tides d.CSV --constituents M2,S2 --utc-offset -03:00 --latitude -34.6"
            << "tides" << QStringList{"d.CSV"} << none << false << 20000
            << QStringList{"constituents=M2,S2", "latitude=-34.6", "utc-offset=-03:00"};
        QTest::newRow("README: write-task") << "write-task bakhyr/20270506070809.tsk --timeout 30 --home HOME"
                                            << "write-task" << QStringList{"bakhyr/20270506070809.tsk"}
                                            << none << false << 30000 << QStringList();
    }
    void parse_anyOrder() {
        QFETCH(QString, line);
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, port);
        QFETCH(bool, json);
        QFETCH(int, timeoutMs);
        QFETCH(QStringList, commandOptions);
        CliOptions options;
        QString error;
        // QVERIFY2 leaves the slot when parse fails, so the pointer from command() is not followed
        // after a failed parse.
        QVERIFY2(options.parse(commandLine(line, home_.path()), cliCommands(), &error), qPrintable(error));
        QVERIFY(!options.helpRequested());
        QCOMPARE(options.command()->name, command);
        QCOMPARE(options.arguments(), arguments);
        QCOMPARE(options.port(), port);
        QCOMPARE(options.json(), json);
        QCOMPARE(options.timeoutMs(), timeoutMs);
        // A row without HOME must leave the home folder empty; the parser does not put a default
        // folder in its place.
        QCOMPARE(options.home(), line.contains(QLatin1String("HOME")) ? home_.path() : QString());
        // The space after -v is part of the search, so a row has to put something behind the flag;
        // a line ending in -v would be expected as not verbose.
        QCOMPARE(options.verbose(), line.contains(QLatin1String("-v ")));
        QCOMPARE(options.model(),
                 line.contains(QLatin1String("--model A")) ? CliOptions::Model::A : CliOptions::Model::B);
        QCOMPARE(options.language(),
                 line.contains(QLatin1String("english")) ? QStringLiteral("english") : QString());
        QStringList given;
        // The loop runs over the options the command declares, so global ones cannot slip into the
        // list. An option may have several names; using just the last one lists it once.
        for (const QCommandLineOption& option : options.command()->options) {
            const QString name = option.names().constLast();
            if (options.isSet(name)) given << name + u'=' + options.value(name);
        }
        // The loop collects options in the order the command declares them. Sorting makes the
        // result independent of that order and of the order on the line.
        given.sort();
        QCOMPARE(given, commandOptions);
    }

    // The messages are compared in full, so a change of wording in the parser, or of a synopsis it
    // quotes, has to be made here too.
    void parse_badUsage_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // The empty line leaves the program name as the sole argument.
        QTest::newRow("nothing") << ""
                                 << "no command given";
        QTest::newRow("unknown command") << "--home HOME red"
                                         << "unknown command: red";
        // Only the first word is looked up as a command. The second is an argument even though it
        // names a command too, and info takes none.
        QTest::newRow("two commands") << "info ports"
                                      << "unexpected argument: ports";
        // The message is the command's name, the word "needs" and the rest of its synopsis. The
        // two literals are joined into one string, so the space at the end of the first is needed.
        QTest::newRow("export without file") << "export --out x.csv"
                                             << "export needs RAWFILE [--out FILE] [--format csv|netcdf] "
                                                "[--utc-offset OFFSET] [--utc] [--baro SERIES]";
        QTest::newRow("export with two files") << "export a.hyr b.hyr"
                                               << "unexpected argument: b.hyr";
        QTest::newRow("write-task without file") << "write-task --dry-run"
                                                 << "write-task needs FILE [--dry-run]";
        QTest::newRow("write-task with two files") << "write-task a.json b.json"
                                                   << "unexpected argument: b.json";
        // A command's own option is unknown to the others: --dry-run is good for write-task and
        // refused for task.
        QTest::newRow("dry run of another command") << "task --dry-run"
                                                    << "Unknown option 'dry-run'.";
        QTest::newRow("another command's option") << "list --all"
                                                  << "Unknown option 'all'.";
        QTest::newRow("unknown option") << "--colour info"
                                        << "Unknown option 'colour'.";
        // The option is the last word, so nothing is left to serve as its value.
        QTest::newRow("option without value") << "info --port"
                                              << "Missing value after '--port'.";
        QTest::newRow("bad model") << "--model C info"
                                   << "bad value for --model: C (A or B)";
        // The -1 is accepted as the option's value and then fails the range check, hence a message
        // about the value and not about an unknown option.
        QTest::newRow("bad timeout") << "info --timeout -1"
                                     << "bad value for --timeout: -1 (seconds, above 0 and at most 86400)";
        // Zero is the excluded lower bound, so it is refused just like a negative number.
        QTest::newRow("timeout 0") << "info --timeout 0"
                                   << "bad value for --timeout: 0 (seconds, above 0 and at most 86400)";
        // The folder has to exist at the time of parsing, which is why the other tests use a real
        // temporary one for HOME.
        QTest::newRow("missing home") << "--home /nonexistent/pelago ports"
                                      << "no such folder: /nonexistent/pelago";
    }
    void parse_badUsage() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        CliOptions options;
        QString actual;
        QVERIFY(!options.parse(commandLine(line, home_.path()), cliCommands(), &actual));
        QCOMPARE(actual, error);
        // usage() has to give a text after a failed parse too, even when no command was
        // recognised.
        QVERIFY(options.usage().startsWith(QLatin1String("Usage: pelago-cli [global options] ")));
    }

    // COMMAND --help shows the command's synopsis, its own options and the global ones; --help alone
    // lists the commands.
    void help_data() {
        // The texts in shown must occur somewhere in the help and those in notShown nowhere; the
        // rest of the help is free to change.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // The line break and two spaces pin a name to the start of an entry in the command list,
        // so the word ports inside a sentence would not count. The three spaces after write-task
        // are matched as well and depend on the width of the name column.
        QTest::newRow("program") << "--help" << QStringList{"COMMAND [command options]",
                                                            "\n  ports ",
                                                            "\n  waves ",
                                                            "\n  write-task   Check a task",
                                                            "\n  conductivity ",
                                                            "\n  update-check ",
                                                            "--home DIR"}
                                 << QStringList{"--out FILE"};
        // --all is an option of download, so it has no place in the help for export, nor has the
        // list of commands.
        QTest::newRow("export") << "--home HOME export --help"
                                << QStringList{"export RAWFILE [--out FILE]", "--out FILE", "--home DIR",
                                               "-v, --verbose"}
                                << QStringList{"--all", "\n  ports "};
        // The short form stands before the command here, and the result must still be the help of
        // download and not that of the program.
        QTest::newRow("download, short") << "-h download"
                                         << QStringList{"download N... | --all | --new [--fast] | --memory",
                                                        "  --memory", "--timeout SECONDS"}
                                         << QStringList{"--density"};
        QTest::newRow("README: waves")
            << "waves --help" << QStringList{"waves DATAFILE [--density D]", "--gravity G"}
            << QStringList{"--all"};
        QTest::newRow("write-task") << "write-task --help"
                                    << QStringList{"write-task FILE [--dry-run]", "  --dry-run", "--json",
                                                   "still connects"}
                                    << QStringList{"--out FILE", "\n  waves "};
        QTest::newRow("waves") << "waves -h" << QStringList{"--interval 1..7", "--seabed H", "--port PATH"}
                               << QStringList{"--memory"};
    }
    void help() {
        QFETCH(QString, line);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        CliOptions options;
        QString error;
        // A request for help counts as a successful parse and overrides the check for arguments:
        // export --help passes without a file, while export --out x.csv is refused for lack of
        // one.
        QVERIFY2(options.parse(commandLine(line, home_.path()), cliCommands(), &error), qPrintable(error));
        QVERIFY(options.helpRequested());
        const QString usage = options.usage();
        // A failure prints the text that was looked for followed by the whole help, so the
        // difference can be read from the test log.
        for (const QString& text : shown)
            QVERIFY2(usage.contains(text), qPrintable(text + u'\n' + usage));
        for (const QString& text : notShown)
            QVERIFY2(!usage.contains(text), qPrintable(text + u'\n' + usage));
    }

    // The cached count of a data CSV is used only when the file holds that many lines.
    void lineCount_checkedAgainstTheFile_data() {
        QTest::addColumn<QByteArray>("cache"); // empty: no cache file
        // True when the cached number is expected to be rejected with a note to the user; the
        // returned count is the same either way.
        QTest::addColumn<bool>("noted");
        QTest::newRow("right") << QByteArray("4\r\n") << false;
        // Having no cache file is an ordinary case: the lines are counted without a note.
        QTest::newRow("no cache") << QByteArray() << false;
        // This is the largest value a qint64 can hold, so adding even one to it would overflow. It
        // parses as a number and must be turned down by comparison with the file.
        QTest::newRow("largest 64-bit count") << QByteArray("9223372036854775807\r\n") << true;
        QTest::newRow("largest 32-bit count") << QByteArray("2147483647\r\n") << true;
        // Together with the next row this covers a cached number on either side of the true 4, so
        // a check in one direction would not be enough.
        QTest::newRow("stale, more") << QByteArray("52\r\n") << true;
        QTest::newRow("stale, fewer") << QByteArray("2\r\n") << true;
        QTest::newRow("not a number") << QByteArray("lots\r\n") << true;
    }
    void lineCount_checkedAgainstTheFile() {
        QFETCH(QByteArray, cache);
        QFETCH(bool, noted);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("rec.CSV"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three line ends and a last line without one make four lines. Counting line ends alone
        // would give 3.
        file.write("head\r\n1,a\r\n2,b\r\n3,c");
        file.close();
        if (!cache.isEmpty()) {
            // The cache lies beside the data file under the same name, with the last letter of the
            // suffix replaced by an underscore: rec.CSV has rec.CS_.
            QFile count(dir.filePath(QStringLiteral("rec.CS_")));
            // The file is opened before the write because && works from left to right. It is
            // closed when count goes out of scope at the end of this block, so the content is on
            // disk before checkedLineCount reads it.
            QVERIFY(count.open(QIODevice::WriteOnly) && count.write(cache) == cache.size());
        }
        QString note;
        // The result is 4 for each row: a wrong or unreadable cache costs a note, not a wrong
        // count.
        QCOMPARE(checkedLineCount(csv, &note), qint64(4));
        QCOMPARE(!note.isEmpty(), noted);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below it because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(CliOptionsTest)
#include "test_cli_options.moc"
