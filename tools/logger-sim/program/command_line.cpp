/*
 * Turns the argument list into the option structs for the virtual logger and the terminal runner.
 * The options are declared and added to the parser first, then help and stray arguments are dealt
 * with, and then the values are checked and stored. The first bad value ends the parse with
 * earlier ones already stored, so the options are of use only after a true result.
 */
#include "command_line.h"

#include <QCommandLineParser>

namespace pelago::sim {

namespace {
bool parseVersion(const QString& text, std::array<quint8, 4>& out) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if (!ok || v > 255) return false;
        out[i] = static_cast<quint8>(v);
    }
    return true;
}

// Both limits are allowed, and a NaN is refused because it fails the comparisons. out is
// overwritten even when the text is refused.
bool parseRate(const QString& text, double& out) {
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && out >= 0.0 && out <= 1.0;
}
} // namespace

// The first element must be the program name, which QCommandLineParser skips. A true result covers
// the help request too, with the help text in message, so the caller must ask helpRequested()
// before it uses the options.
bool CommandLine::parse(const QStringList& arguments, QString* message) {
    QCommandLineParser p;
    p.setApplicationDescription(
        QStringLiteral("Virtual logger on a pseudo-terminal: prints the device path, then answers the PC "
                       "program until SIGINT or SIGTERM."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    // The defaults named in these help texts are plain text; the parser is given none. The values
    // come from the option structs or from the code below, so a changed default has to be changed
    // in the text as well.
    const QCommandLineOption sensor(
        QStringLiteral("sensor-code"),
        QStringLiteral("Sensor-configuration code (0x15 or 21 form), default 0x15."), QStringLiteral("code"));
    const QCommandLineOption serial(QStringLiteral("serial"),
                                    QStringLiteral("Serial number, default 212345678."), QStringLiteral("n"));
    const QCommandLineOption hardware(QStringLiteral("hardware"),
                                      QStringLiteral("Hardware version a.b.c.d, default 3.2.0.1."),
                                      QStringLiteral("version"));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version a.b.c.d, default 1.8.0.4."),
                                      QStringLiteral("version"));
    const QCommandLineOption pageMask(
        QStringLiteral("page-mask"),
        QStringLiteral("Memory page mask; 0x7FFF (default) is the 256 MiB memory of "
                       "8,448-byte pages, others have 4,096-byte pages."),
        QStringLiteral("mask"));
    const QCommandLineOption clockOffset(QStringLiteral("clock-offset"),
                                         QStringLiteral("Logger clock minus PC clock, seconds."),
                                         QStringLiteral("seconds"));
    const QCommandLineOption supply(QStringLiteral("supply-bytes"),
                                    QStringLiteral("Length of the supply reply: 7 or 21 (default)."),
                                    QStringLiteral("n"));
    const QCommandLineOption workCounter(QStringLiteral("work-counter"),
                                         QStringLiteral("Work counter register, default 9000000."),
                                         QStringLiteral("n"));
    const QCommandLineOption noCombined(
        QStringLiteral("no-combined"), QStringLiteral("Do not answer the combined live reading (FA EF 25)."));
    const QCommandLineOption identifier(QStringLiteral("identifier"),
                                        QStringLiteral("Identifier text, default SIM-01."),
                                        QStringLiteral("text"));
    const QCommandLineOption note(QStringLiteral("note"),
                                  QStringLiteral("Note (task name) text, default Harbour."),
                                  QStringLiteral("text"));
    const QCommandLineOption subPages(
        QStringLiteral("sub-pages"),
        QStringLiteral("Sub-pages per page: 8 (default, model B) or 4 (model A)."), QStringLiteral("n"));
    const QCommandLineOption blockPages(
        QStringLiteral("block-pages"),
        QStringLiteral("Pages per fast block: 128 (default, model B) or 256 (model A)."),
        QStringLiteral("n"));
    // The four names are matched in the chain of comparisons further down; a new layout needs a
    // branch there as well.
    const QCommandLineOption memory(
        QStringLiteral("memory"),
        QStringLiteral("Memory content: standard (default), wrap, circular or empty."),
        QStringLiteral("layout"));
    const QCommandLineOption erasedNewest(QStringLiteral("erased-newest"),
                                          QStringLiteral("The page pointer stands on an erased page."));
    const QCommandLineOption conductivity(QStringLiteral("conductivity"),
                                          QStringLiteral("The tide file also records conductivity."));
    const QCommandLineOption echo(QStringLiteral("echo"),
                                  QStringLiteral("Echo each command in front of its reply."));
    const QCommandLineOption split(QStringLiteral("split"),
                                   QStringLiteral("Send replies in pieces of N bytes."), QStringLiteral("N"));
    const QCommandLineOption damage(QStringLiteral("damage-rate"),
                                    QStringLiteral("Probability (0..1) of a damaged reply CRC."),
                                    QStringLiteral("P"));
    const QCommandLineOption drop(QStringLiteral("drop-rate"),
                                  QStringLiteral("Probability (0..1) of a lost reply."), QStringLiteral("P"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the fault generator, default 1."),
                                  QStringLiteral("N"));
    const QCommandLineOption bluetooth(
        QStringLiteral("bluetooth"),
        QStringLiteral("Put a Bluetooth adapter (AT commands) in front of the logger."));
    const QCommandLineOption outOfRange(QStringLiteral("out-of-range"),
                                        QStringLiteral("The adapter's inquiry does not find the logger."));
    const QCommandLineOption link(
        QStringLiteral("link"), QStringLiteral("Also make a symbolic link at PATH."), QStringLiteral("PATH"));
    const QCommandLineOption gap(QStringLiteral("chunk-gap-ms"),
                                 QStringLiteral("Pause between the pieces of a split reply, default 40."),
                                 QStringLiteral("ms"));
    const QCommandLineOption ignoreBaud(QStringLiteral("ignore-baud"),
                                        QStringLiteral("Answer whatever speed the PC side is set to."));
    const QCommandLineOption describe(
        QStringLiteral("describe"),
        QStringLiteral("List the files in memory with their page ranges on stderr."));
    const QCommandLineOption lineRate(
        QStringLiteral("line-rate"),
        QStringLiteral("Send replies no faster than a real line: at the speed the logger "
                       "sends at, at most BAUD."),
        QStringLiteral("BAUD"));
    const QCommandLineOption memoryFile(
        QStringLiteral("memory-file"),
        QStringLiteral("Keep the memory in PATH across runs: loaded when it exists (instead of the "
                       "--memory content), saved at start, after every change and at the end."),
        QStringLiteral("PATH"));
    // An option is recognised only once it is added; the parser reports others as unknown. The
    // help lists them in the order added here, so memoryFile comes first.
    p.addOption(memoryFile);
    p.addOptions({lineRate,     describe,   help,        sensor,     serial,      hardware,
                  firmware,     pageMask,   clockOffset, supply,     workCounter, noCombined,
                  identifier,   note,       subPages,    blockPages, memory,      erasedNewest,
                  conductivity, echo,       split,       damage,     drop,        seed,
                  bluetooth,    outOfRange, link,        gap,        ignoreBaud});

    // parse() returns its errors to the caller, where process() would print them and end the
    // program.
    if (!p.parse(arguments)) {
        *message = p.errorText();
        return false;
    }
    // This comes ahead of the checks below, so --help works beside a stray argument or a bad
    // value; an unknown option has already failed above.
    if (p.isSet(help)) {
        help_ = true;
        *message = p.helpText();
        return true;
    }
    if (!p.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
        return false;
    }

    // Reads one integer option into out. Without the option, out keeps what the caller put there
    // and the result is true. Base 0 follows the C prefixes, so 0x15 and 21 give the same number,
    // and so does 025, being octal. Both limits are included, and out may hold a refused value
    // after a false result.
    auto number = [&](const QCommandLineOption& o, qint64 min, qint64 max, qint64& out) {
        if (!p.isSet(o)) return true;
        bool ok = false;
        out = p.value(o).toLongLong(&ok, 0);
        if (!ok || out < min || out > max) {
            *message = QStringLiteral("bad value for --%1: %2").arg(o.names().constFirst(), p.value(o));
            return false;
        }
        return true;
    };

    LoggerOptions& l = logger_.logger;
    // v carries the default in and the checked value out. It must be loaded anew before each
    // option, or an absent option would take over the value of the one before. The limits keep the
    // narrowing casts exact, here 255 for a quint8.
    qint64 v = l.sensorCode;
    if (!number(sensor, 0, 255, v)) return false;
    l.sensorCode = static_cast<quint8>(v);
    v = l.serialNumber;
    if (!number(serial, 0, 0x7FFFFFFF, v)) return false;
    l.serialNumber = static_cast<quint32>(v);
    if (p.isSet(hardware) && !parseVersion(p.value(hardware), l.hardwareVersion)) {
        *message = QStringLiteral("bad value for --hardware: %1").arg(p.value(hardware));
        return false;
    }
    if (p.isSet(firmware) && !parseVersion(p.value(firmware), l.firmwareVersion)) {
        *message = QStringLiteral("bad value for --firmware: %1").arg(p.value(firmware));
        return false;
    }
    v = l.pageMask;
    if (!number(pageMask, 0, 0x7FFF, v)) return false;
    l.pageMask = static_cast<int>(v);
    // This one needs no detour through v, as the field is itself a qint64. The range reaches about
    // 63 years either way.
    if (!number(clockOffset, -2000000000LL, 2000000000LL, l.clockOffsetSeconds)) return false;
    v = l.supplyReplyBytes;
    if (!number(supply, 7, 21, v)) return false;
    l.supplyReplyBytes = static_cast<int>(v);
    v = l.workCounter;
    if (!number(workCounter, 0, 0x7FFFFFFF, v)) return false;
    l.workCounter = static_cast<quint32>(v);
    l.answersCombinedReading = !p.isSet(noCombined);
    // The text is kept as UTF-8, so one with accented letters takes more bytes than it has
    // characters.
    if (p.isSet(identifier)) l.identifierText = p.value(identifier).toUtf8();
    if (p.isSet(note)) l.noteText = p.value(note).toUtf8();
    v = l.subPagesPerPage;
    if (!number(subPages, 1, 8, v)) return false;
    l.subPagesPerPage = static_cast<int>(v);
    v = l.fastBlockPages;
    if (!number(blockPages, 1, 256, v)) return false;
    l.fastBlockPages = static_cast<int>(v);

    MemoryPlan& m = logger_.memory;
    // The names are case-sensitive. Without the option the layout stays the one MemoryPlan starts
    // with, Standard.
    if (p.isSet(memory)) {
        const QString layout = p.value(memory);
        if (layout == QLatin1String("standard"))
            m.layout = MemoryLayout::Standard;
        else if (layout == QLatin1String("wrap"))
            m.layout = MemoryLayout::WrapAround;
        else if (layout == QLatin1String("circular"))
            m.layout = MemoryLayout::CircularFull;
        else if (layout == QLatin1String("empty"))
            m.layout = MemoryLayout::Empty;
        else {
            *message = QStringLiteral("bad value for --memory: %1").arg(layout);
            return false;
        }
    }
    m.erasedNewestPage = p.isSet(erasedNewest);
    m.withConductivity = p.isSet(conductivity);

    FaultOptions& f = logger_.faults;
    f.echo = p.isSet(echo);
    // v still holds the pages per fast block here, so it is reset; without --split the piece size
    // becomes 0.
    v = 0;
    if (!number(split, 0, 1 << 20, v)) return false;
    f.splitBytes = static_cast<int>(v);
    // number() reads whole numbers only, so the two rates have their own check and build their own
    // message.
    if (p.isSet(damage) && !parseRate(p.value(damage), f.damageRate)) {
        *message = QStringLiteral("bad value for --damage-rate: %1").arg(p.value(damage));
        return false;
    }
    if (p.isSet(drop) && !parseRate(p.value(drop), f.dropRate)) {
        *message = QStringLiteral("bad value for --drop-rate: %1").arg(p.value(drop));
        return false;
    }
    // The seed's default comes from this line and replaces whatever FaultOptions starts with. The
    // upper limit is that of qint64, because number() works on signed values.
    v = 1;
    if (!number(seed, 0, std::numeric_limits<qint64>::max(), v)) return false;
    f.seed = static_cast<quint64>(v);

    logger_.bluetooth = p.isSet(bluetooth);
    logger_.adapter.loggerInRange = !p.isSet(outOfRange);

    describe_ = p.isSet(describe);
    // value() gives an empty string for an absent option: no memory file is then kept, and the
    // runner makes no link.
    memoryFile_ = p.value(memoryFile);
    runner_.linkPath = p.value(link);
    v = runner_.chunkGapMs;
    if (!number(gap, 0, 10000, v)) return false;
    runner_.chunkGapMs = static_cast<int>(v);
    // With the check off, PtyRunner passes speed 0 to the logger instead of reading the
    // terminal's.
    runner_.checkBaud = !p.isSet(ignoreBaud);
    // 0 leaves the replies unpaced; PtyRunner::sendReply takes a positive rate as an upper limit
    // on the speed.
    v = 0;
    if (!number(lineRate, 0, 10'000'000, v)) return false;
    runner_.lineRateBaud = static_cast<int>(v);
    return true;
}

} // namespace pelago::sim
