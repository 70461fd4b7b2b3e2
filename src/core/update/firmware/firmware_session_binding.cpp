/*
 * Wires a firmware update to the session's receiver and transport and to a timer, which ticks only
 * between the update's started and stopped signals.
 */
#include "firmware_session_binding.h"

#include "firmware_update.h"

#include "session/session.h"

#include <QTimer>

namespace pelago::firmware {

void bindToSession(FirmwareUpdate& update, Session& session, QTimer& timer) {
    // The lambda holds a plain reference, which Qt does not drop as it does a connection, so the
    // update must outlive the receiver's use of the probe.
    session.receiver().setLoaderProbe([&update] { return update.talksToLoader(); });
    QObject::connect(&session.receiver(), &ReplyReceiver::loaderReplyReceived, &update,
                     &FirmwareUpdate::onLoaderReply);
    QObject::connect(&session.transport(), &Transport::allBytesWritten, &update,
                     &FirmwareUpdate::onTransmitEmpty);
    update.setHoldLine([&session] { session.quiet(); });

    timer.setInterval(FirmwareUpdate::kTickMs);
    QObject::connect(&timer, &QTimer::timeout, &update, &FirmwareUpdate::tick);
    QObject::connect(&update, &FirmwareUpdate::started, &timer, qOverload<>(&QTimer::start));
    QObject::connect(&update, &FirmwareUpdate::stopped, &timer, &QTimer::stop);
}

} // namespace pelago::firmware
