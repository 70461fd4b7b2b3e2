/*
 * Writes the same short content through ReplacingFile to paths of different kinds and checks where
 * it ends up and what the path is afterwards. Each table row names a kind of target; the test sets
 * it up in a new temporary directory, notes its file type, then opens, writes and commits.
 * Afterwards it compares the outcome, the file type, the content and the names left in the
 * directory. The setup uses POSIX calls and device files, so it needs a Unix-like system.
 */
#include "common/replacing_file.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pelago;

namespace {

const QByteArray kContent = "1,2,3\n";

// Uses lstat, not stat, so a symbolic link is reported as a link and not as its target. The result
// is 0 when nothing is at the path.
mode_t fileType(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// The marker text differs from kContent, so a file that cannot be opened fails the comparison and
// shows up in its output.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class ReplacingFileTest : public QObject {
    Q_OBJECT
  private slots:
    // Only a plain file is renamed over; links lead to their target, devices and pipes are
    // written in place and stay what they were.
    void commit_keepsWhatIsNotAPlainFile_data() {
        QTest::addColumn<QString>("target");   // what is at the path before the write
        QTest::addColumn<bool>("committed");   // the write succeeds
        QTest::addColumn<QString>("readBack"); // where the content must then be ("" for nowhere)
        QTest::newRow("plain file replaced") << "plain" << true << "out.csv";
        QTest::newRow("missing file created") << "missing" << true << "out.csv";
        QTest::newRow("link: the target gets it") << "link" << true << "real.csv";
        QTest::newRow("dangling link: its target made") << "dangling" << true << "real.csv";
        // Nothing to read back from a file here: the test takes the content from the reading end
        // of the pipe.
        QTest::newRow("fifo written through") << "fifo" << true << "";
        QTest::newRow("/dev/null written through") << "/dev/null" << true << "";
        // The device opens normally, but writes to it fail as on a full disk.
        QTest::newRow("/dev/full reports its error") << "/dev/full" << false << "";
        QTest::newRow("directory refused") << "directory" << false << "";
    }
    void commit_keepsWhatIsNotAPlainFile() {
        QFETCH(QString, target);
        QFETCH(bool, committed);
        QFETCH(QString, readBack);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        const QString real = dir.filePath(QStringLiteral("real.csv"));
        QString path = out;
        // Stays -1 except in the fifo row; the checks at the end use it to tell whether there is a
        // pipe to read.
        int fifoReader = -1;
        if (target == QLatin1String("plain")) {
            QFile file(out);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old content\n");
        } else if (target == QLatin1String("link") || target == QLatin1String("dangling")) {
            // Both rows make the link, but only "link" creates its target first. In the other row
            // the link points to a name that does not exist yet.
            if (target == QLatin1String("link")) {
                QFile file(real);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            QVERIFY(QFile::link(real, out));
        } else if (target == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0600), 0);
            // Held open for reading, so that opening it for writing does not wait for a reader.
            fifoReader = ::open(QFile::encodeName(out).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fifoReader >= 0);
        } else if (target == QLatin1String("directory")) {
            QVERIFY(QDir().mkdir(out));
        } else if (target.startsWith(u'/')) {
            // The device rows are skipped on systems without the device, since writing there would
            // create or refuse a plain file instead.
            if (!QFileInfo::exists(target)) QSKIP("no such device here");
            path = target;
        }
        const mode_t typeBefore = fileType(path);

        ReplacingFile file(path, ReplacingFile::Flush::ToDisk);
        // The row does not say which step must fail: a refusal by open() or by commit() both
        // count. The result of write() is not looked at, so a write error has to come out through
        // commit().
        bool ok = file.open();
        if (ok) {
            file.device().write(kContent);
            ok = file.commit();
        }
        QCOMPARE(ok, committed);
        if (!ok) QVERIFY(!file.errorString().isEmpty());
        // A missing path goes from type 0 to a plain file, so it cannot be compared. For both link
        // rows this shows that the link itself survived and was not replaced by a file.
        if (target != QLatin1String("missing") && target != QLatin1String("plain"))
            QCOMPARE(fileType(path), typeBefore);
        if (!readBack.isEmpty()) QCOMPARE(contentOf(dir.filePath(readBack)), kContent);
        if (fifoReader >= 0) {
            char buffer[64] = {};
            // The six bytes wait in the pipe because the reader was open before the write. The
            // buffer starts zeroed and is larger than the content, so it also ends as a C string
            // for the next comparison.
            QCOMPARE(::read(fifoReader, buffer, sizeof buffer), qsizetype(kContent.size()));
            QCOMPARE(QByteArray(buffer), kContent);
            ::close(fifoReader);
        }
        // No temporary file is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.csv.*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(ReplacingFileTest)
#include "test_replacing_file.moc"
