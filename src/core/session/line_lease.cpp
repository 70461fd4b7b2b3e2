/*
 * Forwards the holder's writes and speed changes to the runner until the line is given back.
 */
#include "line_lease.h"

#include "exchange_runner.h"

namespace pelago {

LineLease::~LineLease() {
    giveBack();
}

bool LineLease::write(const QByteArray& bytes) {
    return runner_ && runner_->writeLent(bytes);
}

bool LineLease::setBaudRate(int baud) {
    return runner_ && runner_->setLentBaudRate(baud);
}

void LineLease::giveBack() {
    if (!runner_) return;
    ExchangeRunner* runner = runner_;
    // Cleared first, so that a repeated call, from a slot or the destructor, returns early.
    runner_ = nullptr;
    runner->takeBack(*this);
}

} // namespace pelago
