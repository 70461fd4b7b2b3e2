/*
 * Turns one command and its reply into the pieces the PC receives, applying loss first, then
 * damage, echo and splitting.
 */
#include "fault_injector.h"

namespace pelago::sim {

FaultInjector::FaultInjector(const FaultOptions& options) : options_(options), random_(options.seed) {}

QList<QByteArray> FaultInjector::apply(const QByteArray& command, const QByteArray& reply, bool splittable) {
    const bool drop = random_.uniform() < options_.dropRate;
    const bool damage = random_.uniform() < options_.damageRate;

    QByteArray answer = reply;
    if (!answer.isEmpty() && drop) {
        answer.clear();
        ++dropped_;
    }
    if (!answer.isEmpty() && damage) {
        // XOR with a non-zero value changes the byte for certain: 0x10 becomes 0x4A.
        answer[answer.size() - 1] = static_cast<char>(answer.back() ^ 0x5A);
        ++damaged_;
    }

    // A lost reply still leaves the echo on the line.
    QByteArray line = options_.echo ? command + answer : answer;
    QList<QByteArray> pieces;
    if (line.isEmpty()) return pieces;
    if (options_.splitBytes <= 0 || !splittable) return {line};
    // With splitBytes 4, ten bytes arrive as 4, 4 and 2.
    for (qsizetype at = 0; at < line.size(); at += options_.splitBytes)
        pieces.append(line.mid(at, options_.splitBytes));
    return pieces;
}

} // namespace pelago::sim
