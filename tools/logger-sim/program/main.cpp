// pelago-logger-sim: the virtual logger on a pseudo-terminal. Prints the device path on one line,
// then answers until SIGINT or SIGTERM.
#include "command_line.h"
#include "memory_file.h"
#include "pty_runner.h"

#include "common/logger_time.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {
// The handler only sets this flag, since little else is allowed inside a signal handler.
// PtyRunner::run() sees it and returns, so main still gets to save the memory.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
} // namespace

// Exit status 2 stands for wrong arguments or a memory file that cannot be loaded, 1 for a failed
// save or terminal; otherwise run() decides.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelago-logger-sim"));

    pelago::sim::CommandLine commandLine;
    QString message;
    if (!commandLine.parse(QCoreApplication::arguments(), &message)) {
        std::fprintf(stderr, "pelago-logger-sim: %s\n", qPrintable(message));
        return 2;
    }
    if (commandLine.helpRequested()) {
        std::fputs(qPrintable(message), stdout);
        return 0;
    }

    // The handlers are in place before the logger is built, so a signal during the start also ends
    // in an orderly stop.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    pelago::sim::VirtualLogger logger(commandLine.loggerOptions());
    const QString memoryFile = commandLine.memoryFile();
    quint64 savedRevision = logger.memory().revision();
    // Called after each input and at the end, so it writes only when the revision has moved since
    // the last save. A failed save leaves savedRevision alone, and the next call tries again.
    auto saveMemory = [&] {
        if (memoryFile.isEmpty() || logger.memory().revision() == savedRevision) return true;
        QString error;
        if (!pelago::sim::MemoryFile::save(logger.memory(), memoryFile, &error)) {
            std::fprintf(stderr, "pelago-logger-sim: cannot save the memory: %s\n", qPrintable(error));
            return false;
        }
        savedRevision = logger.memory().revision();
        return true;
    };
    if (!memoryFile.isEmpty()) {
        QString error;
        if (QFile::exists(memoryFile) &&
            !pelago::sim::MemoryFile::load(logger.memory(), memoryFile, &error)) {
            std::fprintf(stderr, "pelago-logger-sim: %s\n", qPrintable(error));
            return 2;
        }
        // After a load the file and the memory already agree. With no file yet, the all-ones value
        // differs from the revision, so the save below creates the file.
        savedRevision = QFile::exists(memoryFile) ? logger.memory().revision() : ~quint64(0);
        if (!saveMemory()) return 1;
    }
    if (commandLine.describeRequested()) {
        const auto& model = logger.model();
        std::fprintf(stderr, "page mask 0x%04X, last page %d, page pointer %d\n", model.pageMask(),
                     model.lastPage(), model.memory().pagePointer());
        // Indexed by the numeric value of f.kind, so the order here must follow that enum.
        static const char* const kinds[] = {"tide", "waves", "temperature"};
        for (const auto& f : logger.files())
            std::fprintf(stderr, "%-11s pages %d-%d (%d)  %s .. %s  %lld records%s\n", kinds[int(f.kind)],
                         f.firstPage, f.lastPage, f.pageCount, qPrintable(pelago::timeText(f.startTime)),
                         qPrintable(pelago::timeText(f.endTime)), static_cast<long long>(f.recordCount),
                         f.startOverwritten ? "  (start overwritten)" : "");
    }
    pelago::sim::PtyRunner runner(logger, commandLine.runnerOptions());
    if (!runner.open(&message)) {
        std::fprintf(stderr, "pelago-logger-sim: %s\n", qPrintable(message));
        return 1;
    }
    runner.setAfterInput([&] { saveMemory(); });
    std::printf("%s\n", qPrintable(runner.devicePath()));
    // Into a pipe stdout is fully buffered, and a program waiting for the path would not get it
    // without the flush.
    std::fflush(stdout);
    const int status = runner.run(stopRequested);
    return saveMemory() ? status : 1;
}
