#pragma once

class QTimer;

namespace pelago {

class Session;

namespace firmware {

class FirmwareUpdate;

// Puts `update` on the session's line: the loader's texts and the port's "all written" go to it,
// its timer runs while it does, and waking the loader first stops the session's own exchanges so
// that no polling frame lands in the middle of the stream.
void bindToSession(FirmwareUpdate& update, Session& session, QTimer& timer);

} // namespace firmware
} // namespace pelago
