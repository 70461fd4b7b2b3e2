/*
 * Connects an update to its session and timer: the update's started and stopped signals switch the
 * timer, whose timeouts drive tick.
 */
#include "firmware_session_binding.h"

#include "firmware_update.h"

#include "session/session.h"

#include <QTimer>

namespace pelago::firmware {

void bindToSession(FirmwareUpdate& update, Session& session, QTimer& timer) {
    // The session is captured by reference and must outlive every later borrowing.
    update.setLineLender([&session] { return session.lendLine(); });

    timer.setInterval(FirmwareUpdate::kTickMs);
    QObject::connect(&timer, &QTimer::timeout, &update, &FirmwareUpdate::tick);
    QObject::connect(&update, &FirmwareUpdate::started, &timer, qOverload<>(&QTimer::start));
    QObject::connect(&update, &FirmwareUpdate::stopped, &timer, &QTimer::stop);
}

} // namespace pelago::firmware
