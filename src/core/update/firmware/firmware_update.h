#pragma once

#include "firmware_fetch.h"
#include "firmware_source.h"

#include "link/loader_reply.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace pelago {

class InstrumentState;
class Journal;
class LanguageTable;
class LineLease;

namespace firmware {

// Updates the connected logger's firmware, one step per 200 ms tick: fetch an image (or take one
// from the application folder), check its signature and contents, ask, switch the logger into its
// boot loader and stream the image while the loader asks for it. A driver calls tick(); the
// loader's texts and the port's "all written" arrive through onLoaderReply() and onTransmitEmpty().
class FirmwareUpdate : public QObject {
    Q_OBJECT
  public:
    // Where the update stands. Between Confirmed and the verdict the line is lent to it.
    enum class State {
        Idle,
        Begin,
        Fetching,
        ReadImage,
        Verify,
        Verified,
        Ask,
        Asking,
        Confirmed,
        EnterLoader,     // "uploadiap" goes out at the line's speed
        SwitchBaud,      // then the line moves to the loader's speed
        SizeSent,        // the loader's "getsize:" answered; "readyup:" is awaited
        Streaming,       // blocks go out as the port empties
        AwaitingVerdict, // everything sent; "upload right" or "upload wrong" is awaited
        SizeSentAgain,   // the loader asked for the size again after a verdict
        Finished,        // the verdict came, or the update gave up: clean up on the next tick
    };
    enum class Outcome { Updated, NoImage, Damaged, NotNewer, Cancelled, LoaderSilent, StreamStalled };

    static constexpr int kTickMs = 200;
    static constexpr int kLoaderBaud = 57600;
    static constexpr int kLineBaud = 9600;
    static constexpr int kFetchStartTick = 2;
    static constexpr int kFetchWaitTicks = 60;      // 12 s for the server
    static constexpr int kLoaderWaitTicks = 80;     // 16 s for the loader to take the size
    static constexpr int kStreamSilenceTicks = 150; // 30 s without a word from the loader
    static constexpr int kLoaderSettleMs = 25;      // after setting the baud, before "uploadiap"
    static constexpr int kWaitingTextLimit = 30;
    static constexpr int kCloseDelayMs = 300;

    using LineLender = std::function<std::unique_ptr<LineLease>()>;

    FirmwareUpdate(const InstrumentState& instrument, Journal& journal, const LanguageTable& language,
                   QObject* parent = nullptr);
    ~FirmwareUpdate() override;

    void setSource(const FirmwareSource& source) { source_ = source; }
    // Where the line comes from: borrowed before the loader is woken, nothing else may use it then.
    void setLineLender(LineLender lender) { lender_ = std::move(lender); }
    void setLoaderSettleMs(int ms) { loaderSettleMs_ = ms; }

    void start();
    void tick();
    // The answer to questionAsked().
    void answer(bool yes);
    void onLoaderReply(pelago::LoaderReply reply);
    void onTransmitEmpty();
    // The port went away while the loader had it.
    void onLineLost();

    State state() const { return state_; }
    bool isRunning() const { return state_ != State::Idle; }
    // The loader is being talked to: from waking it up to its verdict.
    bool talksToLoader() const { return state_ >= State::EnterLoader && state_ <= State::Finished; }
    qsizetype bytesSent() const { return sent_; }
    FirmwareFetch& fetch() { return fetch_; }
    static QString waitingTitle() { return QStringLiteral("Upgrading..."); }

  signals:
    // The driver's timer runs from started() until stopped().
    void started();
    void stopped();
    void downloadPageRequested();
    void questionAsked(const QString& text);
    void waitingShown(const QString& text);
    void waitingTextChanged(const QString& text);
    // The waiting window closes kCloseDelayMs later.
    void waitingCloseRequested();
    void finished(pelago::firmware::FirmwareUpdate::Outcome outcome, const QString& message);

  private:
    void step();
    void readImage();
    void verifyImage();
    void borrowLine();
    void enterLoader();
    void sendNextBlock();
    void growWaitingText();
    // Ends without touching the line's speed.
    void stop(Outcome outcome, const QString& message);
    // Ends with the line back at 9,600 and the waiting window closed; the images go after a success.
    void cleanUp();
    void deleteImages();
    void log(const QString& line);
    QString text(const char* key, const char* defaultText) const;

    const InstrumentState& instrument_;
    Journal& journal_;
    const LanguageTable& language_;
    FirmwareSource source_;
    LineLender lender_;
    std::unique_ptr<LineLease> lease_;
    FirmwareFetch fetch_;
    int loaderSettleMs_ = kLoaderSettleMs;

    State state_ = State::Idle;
    bool imageVerified_ = false; // the image's signature and contents passed their checks
    bool updated_ = false;       // the loader's verdict was "upload right"
    int ticks_ = 0;
    int silentTicks_ = 0;
    bool fetched_ = false;
    QString imagePath_;
    QByteArray image_;
    signature::Verdict imageSignature_ = signature::Verdict::NoSignature; // over image_
    QByteArray stream_;
    qsizetype sent_ = 0;
    QString waitingText_;
    Outcome outcome_ = Outcome::Updated;
    QString outcomeMessage_;
};

} // namespace firmware
} // namespace pelago
