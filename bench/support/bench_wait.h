#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace pelago::bench {

// Runs the event loop until `condition` holds (true) or `timeoutMs` have passed (false).
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace pelago::bench
