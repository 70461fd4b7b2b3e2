#pragma once

#include <QByteArray>

namespace pelago::sim {

// What the logger sends back for one command. Empty bytes: no answer.
struct SimReply {
    QByteArray bytes;
    int delayBeforeMs = 0; // the logger's pause before it starts sending
    int baudRate = 0;      // the line speed it sends at; 0 = its current speed
};

} // namespace pelago::sim
