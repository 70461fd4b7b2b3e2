/*
 * Puts a virtual logger behind a pseudo-terminal. open() must succeed before run(), which reads
 * the PC's bytes from the master side, hands them to the logger and sends back the reply chunks,
 * all in one thread. sendReply chooses between plain and paced writing, and both end in writeAll.
 * These loops all check the stop flag, so a signal can also end a reply halfway.
 */
#include "pty_runner.h"

#include "pty_baud.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace pelago::sim {

namespace {
constexpr int kPollMs = 20;
constexpr int kReadBytes = 4096;

void pause(int ms) {
    if (ms > 0) ::poll(nullptr, 0, ms);
}

// 9600 is the speed terminalBaudRate() finds until the PC program sets its own.
void makeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
}
} // namespace

PtyRunner::PtyRunner(VirtualLogger& logger, const RunnerOptions& options)
    : logger_(logger), options_(options) {}

// Only a link made by this object is removed. open() does not clean up after a failure and relies
// on this to close its descriptors.
PtyRunner::~PtyRunner() {
    if (linkMade_) QFile::remove(options_.linkPath);
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
}

bool PtyRunner::open(QString* error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char* name = ptsname(master_);
    if (!name) {
        *error = QStringLiteral("cannot name the pseudo-terminal");
        return false;
    }
    devicePath_ = QString::fromLocal8Bit(name);
    // Held until the end, so the terminal and its settings outlast each PC program that opens and
    // closes it; run() also reads the PC's speed through it.
    heldSlave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (heldSlave_ < 0) {
        *error = QStringLiteral("cannot open %1: %2")
                     .arg(devicePath_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // No echo, no line editing: the PC's bytes must reach the logger untouched.
    makeRaw(heldSlave_);
    makeRaw(master_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    if (!options_.linkPath.isEmpty()) {
        const QFileInfo existing(options_.linkPath);
        // A symbolic link left by a killed run would make link() fail, so it is replaced. Another
        // kind of file at that path stays, and the error is reported.
        if (existing.isSymLink()) QFile::remove(options_.linkPath);
        if (!QFile::link(devicePath_, options_.linkPath)) {
            *error = QStringLiteral("cannot create the link %1").arg(options_.linkPath);
            return false;
        }
        linkMade_ = true;
    }
    return true;
}

int PtyRunner::run(const volatile std::sig_atomic_t& stop) {
    QElapsedTimer quiet;
    quiet.start();
    char buffer[kReadBytes];
    while (!stop) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready < 0 && errno != EINTR) return 1;
        if (ready <= 0 || !(p.revents & POLLIN)) {
            // POLLHUP without data: nobody holds the PC side; keep waiting for the next open.
            if (ready > 0 && (p.revents & POLLHUP)) pause(kPollMs);
            // A command cut off midway is dropped after quietResetMs without new bytes, so that it
            // is not joined with the next one.
            if (logger_.hasPartialInput() && quiet.elapsed() > options_.quietResetMs)
                logger_.discardPartialInput();
            continue;
        }
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) return 1;
            pause(kPollMs);
            continue;
        }
        quiet.restart();
        // The speed is read again for each input, because the PC may change it between commands.
        const int pcBaud = options_.checkBaud ? terminalBaudRate(heldSlave_) : 0;
        sendReply(logger_.receiveChunks(QByteArray(buffer, static_cast<int>(n)), pcBaud), stop);
        if (afterInput_) afterInput_();
    }
    return 0;
}

void PtyRunner::sendReply(const QList<ReplyChunk>& chunks, const volatile std::sig_atomic_t& stop) {
    // The first chunk waits only for its own delay. Later ones wait for the longer of the two: a
    // delay of 10 ms and a gap of 40 ms give 40 ms.
    for (qsizetype i = 0; i < chunks.size() && !stop; ++i) {
        // The gap makes a split reply really arrive in pieces at the PC.
        pause(std::max(chunks[i].delayBeforeMs, i > 0 ? options_.chunkGapMs : 0));
        if (options_.lineRateBaud > 0) {
            const int speed = chunks[i].baudRate > 0 ? chunks[i].baudRate : logger_.baudRate();
            if (!writePaced(chunks[i].bytes, std::min(speed, options_.lineRateBaud), stop)) return;
        } else if (!writeAll(chunks[i].bytes, stop)) {
            return;
        }
    }
}

bool PtyRunner::writePaced(const QByteArray& bytes, int baud, const volatile std::sig_atomic_t& stop) {
    constexpr int kBitsPerByte = 10;       // start bit, 8 data bits, stop bit
    constexpr qint64 kSliceNs = 5'000'000; // a few milliseconds of line time per write
    // At 115,200 baud a slice is 57 bytes; at 1,200 the division gives 0, and without the minimum
    // of 1 the loop would never advance.
    const qint64 sliceBytes = std::max<qint64>(1, qint64(baud) * kSliceNs / kBitsPerByte / 1'000'000'000);
    QElapsedTimer clock;
    clock.start();
    for (qsizetype done = 0; done < bytes.size() && !stop;) {
        const qsizetype n = std::min<qsizetype>(sliceBytes, bytes.size() - done);
        if (!writeAll(bytes.mid(done, n), stop)) return false;
        done += n;
        // The line is busy until the bytes so far have gone out at this speed.
        const qint64 dueNs = qint64(done) * kBitsPerByte * 1'000'000'000 / baud;
        // The due time counts from the first byte, not from the last slice, so a sleep that runs
        // too long shortens the next one and the errors do not add up.
        const qint64 aheadNs = dueNs - clock.nsecsElapsed();
        if (aheadNs > 0) {
            const timespec wait{time_t(aheadNs / 1'000'000'000), long(aheadNs % 1'000'000'000)};
            ::nanosleep(&wait, nullptr);
        }
    }
    return !stop;
}

// The master is non-blocking: a full buffer gives EAGAIN, and the loop waits for room in steps of
// up to 20 ms. stalled restarts whenever bytes are accepted, so a slow reader is served to the
// end, while one that takes nothing for longer than stallLimitMs makes the write give up.
bool PtyRunner::writeAll(const QByteArray& bytes, const volatile std::sig_atomic_t& stop) {
    qsizetype done = 0;
    QElapsedTimer stalled;
    stalled.start();
    while (done < bytes.size() && !stop) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            stalled.restart();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (stalled.elapsed() > options_.stallLimitMs) return false;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, kPollMs);
    }
    return done == bytes.size();
}

} // namespace pelago::sim
