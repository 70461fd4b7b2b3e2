/*
 * Keeps the fetched pieces of an interrupted download in a hidden file, so that a later attempt at
 * the same file can go on from them. open() looks the file up by a name built from the identity,
 * then trusts its pieces only if the identity in the header is equal. append() and restart()
 * change the pieces and rewrite the header, while close() and remove() decide whether the file
 * survives. All of them share one open file and one count of complete pieces, and piece n begins
 * at 512 + n × unit bytes.
 */
#include "download_partial.h"

#include "link/instrument_state.h"
#include "shell/build_profile.h"

#include <QDir>
#include <QFileInfo>

namespace pelago {

namespace {
constexpr QByteArrayView kMagic = "pelago partial download 1\n";

QByteArray unitName(PartialIdentity::Unit unit) {
    return unit == PartialIdentity::Unit::Block ? "block" : "sub-page";
}
} // namespace

// The unit fields keep their defaults here. With unitBytes still 0 a header would be rejected by
// fromHeader(), so the caller must set it before open().
PartialIdentity PartialIdentity::forFile(const InstrumentState& instrument, const BuildProfile& profile,
                                         int firstPage, int lastPage, qint64 startSeconds, bool wholeMemory) {
    PartialIdentity id;
    id.serialNumber = instrument.serialText();
    id.model = profile.programName;
    id.pageMask = instrument.pageMask();
    id.firstPage = firstPage;
    id.lastPage = lastPage;
    id.startSeconds = startSeconds;
    id.wholeMemory = wholeMemory;
    return id;
}

// The name leaves out the serial number and the geometry, so two different downloads can meet at
// one name; the header comparison in open() tells them apart. Start 0 and pages 0 to 99 of a whole
// memory read in blocks give ".memory-fast_0_0-99.part".
QString PartialIdentity::fileName() const {
    const QString method =
        wholeMemory ? (unit == Unit::Block ? QStringLiteral("memory-fast") : QStringLiteral("memory-paged"))
                    : (unit == Unit::Block ? QStringLiteral("fast") : QStringLiteral("paged"));
    return QStringLiteral(".%1_%2_%3-%4.part").arg(method).arg(startSeconds).arg(firstPage).arg(lastPage);
}

QByteArray PartialIdentity::toHeader(int completeUnits) const {
    QByteArray text(kMagic.data(), kMagic.size());
    // The inner parentheses matter: key + '=' would be pointer arithmetic on a const char*,
    // whereas '=' + value makes a QByteArray first.
    auto line = [&text](const char* key, const QByteArray& value) { text += key + ('=' + value) + '\n'; };
    // Texts from the logger are percent-encoded so that no line break can end up in the header.
    line("serial", serialNumber.toUtf8().toPercentEncoding());
    line("model", model.toUtf8().toPercentEncoding());
    line("pagemask", QByteArray::number(pageMask));
    line("first", QByteArray::number(firstPage));
    line("last", QByteArray::number(lastPage));
    line("start", QByteArray::number(startSeconds));
    line("whole", wholeMemory ? "1" : "0");
    line("unit", unitName(unit));
    line("subpages", QByteArray::number(subPagesPerPage));
    line("blockpages", QByteArray::number(pagesPerBlock));
    line("unitbytes", QByteArray::number(unitBytes));
    line("complete", QByteArray::number(completeUnits));
    // Padding or cutting to exactly kHeaderBytes keeps the first piece at a fixed offset. The
    // padding newlines read back as empty lines, which fromHeader() skips.
    return text.leftJustified(DownloadPartial::kHeaderBytes, '\n', true);
}

// Unknown keys are ignored and absent ones keep their defaults. The outputs are set only on
// success, so a caller's values stay untouched when this returns false.
bool PartialIdentity::fromHeader(const QByteArray& header, PartialIdentity* identity, int* completeUnits) {
    if (header.size() != DownloadPartial::kHeaderBytes || !header.startsWith(kMagic)) return false;
    PartialIdentity id;
    int complete = -1;
    bool good = true;
    // One unreadable number clears the flag for good, and the whole header is then refused at the
    // end.
    auto number = [&good](const QByteArray& v) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        good = good && ok;
        return n;
    };
    for (const QByteArray& line : header.mid(kMagic.size()).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "serial")
            id.serialNumber = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        else if (key == "model")
            id.model = QString::fromUtf8(QByteArray::fromPercentEncoding(value));
        else if (key == "pagemask")
            id.pageMask = int(number(value));
        else if (key == "first")
            id.firstPage = int(number(value));
        else if (key == "last")
            id.lastPage = int(number(value));
        else if (key == "start")
            id.startSeconds = number(value);
        else if (key == "whole")
            id.wholeMemory = value == "1";
        else if (key == "unit")
            id.unit = value == unitName(Unit::Block) ? Unit::Block : Unit::SubPage;
        else if (key == "subpages")
            id.subPagesPerPage = int(number(value));
        else if (key == "blockpages")
            id.pagesPerBlock = int(number(value));
        else if (key == "unitbytes")
            id.unitBytes = int(number(value));
        else if (key == "complete")
            complete = int(number(value));
    }
    // A missing count leaves -1 and fails here. A positive unit size is required because open()
    // divides by it once the identities match.
    if (!good || complete < 0 || id.unitBytes <= 0) return false;
    *identity = id;
    *completeUnits = complete;
    return true;
}

DownloadPartial::Found DownloadPartial::open(const QString& folder, const PartialIdentity& identity) {
    // Settles the previous partial while identity_ and complete_ still describe it; close() uses
    // the count to choose between keeping and deleting.
    close();
    identity_ = identity;
    complete_ = 0;
    QDir().mkpath(folder);
    file_.setFileName(QDir(folder).filePath(identity.fileName()));
    Found found = Found::Nothing;
    // Existence is tested first because opening for ReadWrite creates a missing file, which would
    // then look like a damaged partial.
    if (file_.exists() && file_.open(QIODevice::ReadWrite)) {
        PartialIdentity kept;
        int complete = 0;
        if (PartialIdentity::fromHeader(file_.read(kHeaderBytes), &kept, &complete) && kept == identity) {
            // Only the pieces that are wholly on disk count, whatever the header says.
            const qint64 onDisk = (file_.size() - kHeaderBytes) / identity.unitBytes;
            // With 1056-byte units, a header count of 10 and a file of 10516 bytes, (10516 - 512)
            // / 1056 gives 9, so the torn tenth piece is fetched again.
            complete_ = int(std::min<qint64>(complete, onDisk));
            found = complete_ > 0 ? Found::Kept : Found::Nothing;
        } else {
            found = Found::OtherDownload;
        }
    } else if (!file_.open(QIODevice::ReadWrite)) {
        return Found::Nothing;
    }
    // Gives a new, foreign or empty file a fresh header for this identity. The result was settled
    // before, so the caller still learns that another download was found.
    if (complete_ == 0) restart();
    return found;
}

// The result is empty without an open file. Moving the file position does no harm, since append()
// and writeHeader() both seek first.
QByteArray DownloadPartial::readKept() {
    if (!file_.isOpen() || !file_.seek(kHeaderBytes)) return {};
    return file_.read(qint64(complete_) * identity_.unitBytes);
}

bool DownloadPartial::append(QByteArrayView unit) {
    if (!file_.isOpen()) return false;
    // The place follows from the count alone, so each piece must be exactly unitBytes long. A
    // piece whose write failed is not counted, and the next append goes over it.
    const qint64 at = kHeaderBytes + qint64(complete_) * identity_.unitBytes;
    if (!file_.seek(at) || file_.write(unit.data(), unit.size()) != unit.size()) return false;
    ++complete_;
    // The count goes out after the piece: if the process stops in between, the old header is still
    // true for the pieces before it.
    return writeHeader();
}

void DownloadPartial::restart() {
    if (!file_.isOpen()) return;
    complete_ = 0;
    // Cutting to zero also drops the old pieces, so the size check in open() cannot count them
    // later.
    file_.resize(0);
    writeHeader();
}

bool DownloadPartial::writeHeader() {
    const QByteArray header = identity_.toHeader(complete_);
    // The header is rewritten in place, and its constant length keeps it from running into the
    // first piece.
    const bool ok = file_.seek(0) && file_.write(header) == header.size();
    // Hand the bytes to the system now: a killed process must not lose what the header counts.
    return file_.flush() && ok;
}

// Also runs from the destructor and at the start of open(), so a partial needs no explicit call to
// be kept.
void DownloadPartial::close() {
    if (!file_.isOpen()) return;
    // A partial without a single complete piece is worth nothing to a later attempt.
    if (complete_ == 0)
        remove();
    else
        file_.close();
}

void DownloadPartial::remove() {
    if (file_.isOpen()) file_.close();
    // The name outlives closing, so a partial that was already closed can still be deleted. It is
    // empty only before the first open().
    if (!file_.fileName().isEmpty()) file_.remove();
    complete_ = 0;
}

} // namespace pelago
