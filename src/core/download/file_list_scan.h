#pragma once

#include "session/exchange.h"

#include <QByteArray>
#include <QObject>

namespace pelago {

struct BuildProfile;
class InstrumentFileList;
class InstrumentState;
class Journal;
class LanguageTable;

// Builds the logger's file list from its page headers. The logger keeps no directory: every page
// header names the first page of its file, so the scan walks backwards from the page pointer, one
// file per step, newest first, until it meets an erased page, the oldest data of a circular memory
// or a share total above 100 % (a looping chain of headers).
class FileListScan : public QObject, public Exchange {
    Q_OBJECT
  public:
    static constexpr int kTickMs = 80;
    static constexpr int kResendTicks = 10; // a header read without answer goes again after ~880 ms

    // phase
    static constexpr int kStartRequested = 0;
    static constexpr int kScanning = 1;
    static constexpr int kEnded = -1;
    static constexpr int kShareOverflow = -10;
    static constexpr int kPointerWanted = -100;

    FileListScan(const BuildProfile& profile, const LanguageTable& language, InstrumentState& instrument,
                 InstrumentFileList& list, Journal& journal, QObject* parent = nullptr);

    void setDiagnosticMode(bool on) { diagnosticMode_ = on; }

    // Enters the scan; clears nothing. `askPointer` reads the page pointer before scanning.
    void begin(bool askPointer);
    // Stops the scan without ending its phase (a new connection, a rebuild by polling).
    void halt() { stop(); }

    int tickMs() const override { return kTickMs; }
    // The work-state reply the scan asked for gives it the page pointer, nothing else.
    ReplyUse replyUse(ReplyKind kind) const override {
        return kind == ReplyKind::WorkState && waitsForPointer() ? ReplyUse::Own : ReplyUse::Apply;
    }

    int phase() const { return phase_; }
    bool readsHeaders() const { return phase_ == kScanning; }
    bool waitsForPointer() const { return pointerWanted_ < 0; }

  signals:
    void finished(); // the list is complete (the end line is in the log)

  protected:
    void act() override;
    void react(ReplyKind kind, const QByteArray& reply) override;

  private:
    enum Stage { FindStart = 0, StartRequested = 1, Oldest = 2 };

    void onPageHeader(const QByteArray& reply);
    void onScanPointer(const QByteArray& reply);
    void requestHeader(int page);
    void request(const QByteArray& frame);
    void addEntry(qint64 startSeconds, int firstPage);
    int previousPage(int page) const;
    int nextPage(int page) const;
    int wrapLength(int length) const;
    QString text(const char* section, const char* key) const;

    const BuildProfile& profile_;
    const LanguageTable& language_;
    InstrumentState& instrument_;
    InstrumentFileList& list_;
    Journal& journal_;
    bool diagnosticMode_ = false;

    int phase_ = kEnded;
    int pointerWanted_ = 0;
    int stage_ = FindStart;
    int current_ = 0;
    int fileEnd_ = 0;
    int lengthMinusOne_ = 0;
    int retryTicks_ = 0;
    int emptyCount_ = 0;
    int lastRequested_ = 0;
};

} // namespace pelago
