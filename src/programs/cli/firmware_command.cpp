#include "firmware_command.h"

#include "cli_confirm.h"
#include "cli_context.h"
#include "cli_output.h"
#include "cli_result.h"
#include "connect_runner.h"
#include "service_session.h"

#include "update/firmware/firmware_names.h"
#include "update/firmware/firmware_session_binding.h"
#include "update/firmware/firmware_update.h"
#include "update/signature_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace pelago {

namespace {

using namespace cli;
using firmware::FirmwareUpdate;

// Copies the image given on the command line, with its signature, into `folder`, a private
// temporary folder the update then takes it from: the update removes an image it refuses and the
// images it has streamed, and the user's own file must never be that image.
bool placeImage(const QString& image, const QString& folder, const QString& serial, QString* error) {
    if (!QFileInfo(image).isFile()) {
        *error = QFileInfo::exists(image) ? QStringLiteral("%1 is not a plain file").arg(image)
                                          : QStringLiteral("no image file %1").arg(image);
        return false;
    }
    const QString sig = image + QLatin1String(signature::kSuffix);
    const QString target = QDir(folder).filePath(firmware::imageFileName(serial));
    // A missing signature is the update's to refuse, like any image that fails its check.
    if (!QFile::copy(image, target) ||
        (QFile::exists(sig) && !QFile::copy(sig, target + QLatin1String(signature::kSuffix)))) {
        *error = QStringLiteral("cannot copy %1 into %2").arg(image, folder);
        return false;
    }
    return true;
}

int updateFirmware(const CliOptions& options) {
    if (const auto refused =
            refuseUnconfirmed(options, QStringLiteral("firmware replaces the logger's firmware")))
        return *refused;
    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner service(context.profile(), context.settings(), context.texts(),
                          context.folder().settingsPath());
    if (const int status = openServiceSession(service, options); status != kExitOk) return status;
    Session& session = service.session();
    const QString serial = session.instrument().serialText();
    const QString previous = session.instrument().firmwareVersion();

    firmware::FirmwareSource source =
        firmware::readFirmwareSource(context.folder().settingsPath(), context.folder().root());
    const QString image = options.value(QStringLiteral("image"));
    QTemporaryDir imageFolder;
    if (!image.isEmpty()) {
        source.folder = imageFolder.path();
        if (!imageFolder.isValid() || !placeImage(image, source.folder, serial, &error)) {
            note(error);
            return kExitFailed;
        }
        source.baseUrl.clear(); // the file given is the one to use
    }
    // What the update says names the private copy; the user knows the file by the name they gave.
    const QString copy = QDir(source.folder).filePath(firmware::imageFileName(serial));
    const auto shown = [&](QString text) { return image.isEmpty() ? text : text.replace(copy, image); };
    if (options.verbose() && !image.isEmpty()) {
        QObject::disconnect(&service.journal(), &Journal::lineAppended, &service, nullptr);
        QObject::connect(&service.journal(), &Journal::lineAppended, &service,
                         [&](const QString& line) { note(shown(line)); });
    }

    FirmwareUpdate update(session.instrument(), service.journal(), context.texts());
    QTimer timer;
    firmware::bindToSession(update, session, timer);
    update.setSource(source);
    QObject::connect(&update, &FirmwareUpdate::questionAsked, &update, [&] { update.answer(true); });
    QObject::connect(&update, &FirmwareUpdate::waitingShown, &update,
                     [] { note(QStringLiteral("streaming the image to the boot loader")); });
    FirmwareUpdate::Outcome outcome = FirmwareUpdate::Outcome::Cancelled;
    QString message;
    QObject::connect(&update, &FirmwareUpdate::finished, &update,
                     [&](FirmwareUpdate::Outcome o, const QString& text) {
                         outcome = o;
                         message = text;
                     });
    note(QStringLiteral("updating the firmware of logger %1 (now %2)").arg(serial, previous));
    // The update bounds every wait itself: 12 s for the server, 16 s for the loader, 30 s of silence.
    service.waitFor(&update, &FirmwareUpdate::finished, std::numeric_limits<int>::max(),
                    [&] { update.start(); });
    if (outcome != FirmwareUpdate::Outcome::Updated) {
        note(shown(message));
        return kExitFailed;
    }

    // The new firmware starts at the line's speed; read the logger again for its version.
    const bool read = service.waitFor(&session, &Session::fileListScanRequested, options.timeoutMs(),
                                      [&] { session.startConnectionSequence(); });
    session.quiet();
    if (!read) {
        note(QStringLiteral("the update finished but the logger did not answer afterwards"));
        return kExitFailed;
    }
    const QString version = session.instrument().firmwareVersion();
    writeResult(options, {{QStringLiteral("previous"), previous}, {QStringLiteral("firmware"), version}},
                QStringLiteral("firmware %1\n").arg(version));
    return kExitOk;
}

// The option name "image" is also spelled out in updateFirmware, where its value is looked up; the
// two must stay the same.
const CliCommand kFirmware{
    QStringLiteral("firmware"),
    QStringLiteral("[--image FILE] --yes"),
    QStringLiteral("Update the logger's firmware; print the new version read back."),
    QStringLiteral(
        "Takes FILE (its signature FILE.sig beside it) or, without --image, fetches the image for "
        "this logger from the update server (Dororo.ini, SYSTEM UPDATEBASE). The image is used only "
        "when its signature verifies against SYSTEM UPDATESIGNER and it is newer than the logger's "
        "firmware. Refuses without --yes. With --json one object with previous and firmware."),
    {{QStringLiteral("image"), QStringLiteral("The firmware image file to use."), QStringLiteral("FILE")},
     yesOption(QStringLiteral("the logger's firmware may be replaced"))},
    0,
    0,
    updateFirmware};

} // namespace

const CliCommand& firmwareCommand() {
    return kFirmware;
}

} // namespace pelago
