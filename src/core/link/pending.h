#pragma once

#include <QByteArray>

namespace pelago {

// The command a reply is expected for. Replies carry no type: they are known by this frame and
// their own length only.
struct Pending {
    QByteArray lastCommand;

    bool startsWith(const QByteArray& prefix) const { return lastCommand.startsWith(prefix); }
    bool is(const QByteArray& frame) const { return lastCommand == frame; }
};

} // namespace pelago
