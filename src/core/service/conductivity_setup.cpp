/*
 * Links the conductivity window to the session's coefficient read and write. open() starts a read
 * whose answer comes back as coefficientsRead, while submit() and write() start a write that ends
 * in writeFinished. Both results arrive later through the connections made in the constructor.
 */
#include "conductivity_setup.h"

#include "lang/language_table.h"
#include "link/command_set.h"
#include "session/session.h"

namespace pelago {

ConductivitySetup::ConductivitySetup(Session& session, const LanguageTable& language, QObject* parent)
    : QObject(parent), session_(session), language_(language) {
    connect(&session_, &Session::condCoefficientsReceived, this, [this](const QList<float>& values) {
        // Only the first answer after open() is passed on; coefficients that arrive without a
        // pending open() are dropped.
        if (!reading_) return;
        reading_ = false;
        emit coefficientsRead(cond_polynomial::inUse(values), cond_polynomial::labelTexts(values), values);
    });
    connect(&session_.condCoefficientsWrite(), &CondCoefficientsWrite::finished, this,
            [this](bool acknowledged) {
                emit writeFinished(acknowledged, acknowledged ? doneText() : giveUpText());
            });
}

QString ConductivitySetup::giveUpText() const {
    return language_.text(QStringLiteral("SUB"), QStringLiteral("sub_cond_write_failed"));
}

QString ConductivitySetup::doneText() const {
    return language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_write_set_end"));
}

void ConductivitySetup::open() {
    emit messageChanged(QString());
    // Set before the read starts, so that an answer can never find the flag still down.
    reading_ = true;
    session_.startCondCoefficientsRead();
}

bool ConductivitySetup::submit(bool use, const QStringList& edits) {
    const auto coefficients = cond_polynomial::toWrite(use, edits);
    if (!coefficients) {
        emit messageChanged(badInputText());
        return false;
    }
    write(*coefficients);
    // True says only that the write was started; whether the logger took it comes with
    // writeFinished.
    return true;
}

void ConductivitySetup::write(const cond_polynomial::Coefficients& coefficients) {
    session_.startCondCoefficientsWrite(command::writeCondCoefficients(coefficients));
}

} // namespace pelago
