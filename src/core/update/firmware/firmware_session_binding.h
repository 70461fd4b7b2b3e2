#pragma once

class QTimer;

namespace pelago {

class Session;

namespace firmware {

class FirmwareUpdate;

// Puts `update` on the session's line: it borrows the line from the session before waking the
// loader (so that no polling or live frame lands in the middle of the stream), and its timer runs
// while it does.
void bindToSession(FirmwareUpdate& update, Session& session, QTimer& timer);

} // namespace firmware
} // namespace pelago
