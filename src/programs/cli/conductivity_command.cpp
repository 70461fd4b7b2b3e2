/*
 * Prints the six coefficients the logger holds, after writing new ones first when --set or --off
 * asks for it. The options are checked before a connection is opened, so a bad list ends as a
 * usage error with the logger untouched. Each exchange then goes through a ConductivitySetup on
 * the open session: a lambda copies the signal's values into locals, while waitFor() starts the
 * exchange and runs the event loop until that signal fires. The report shows what the read brought
 * back, not what was given.
 */
#include "conductivity_command.h"

#include "cli_context.h"
#include "cli_output.h"
#include "cli_result.h"
#include "connect_runner.h"
#include "service_session.h"

#include "service/conductivity_setup.h"

#include <QJsonArray>

namespace pelago {

namespace {

using namespace cli;
namespace poly = cond_polynomial;

// The coefficients the logger holds, as --json gives them and as text ("off" when not in use).
void writeReport(const CliOptions& options, const QList<float>& values) {
    const bool use = poly::inUse(values);
    // Each float goes through its text form, because widening it directly would show 0.1 as
    // 0.10000000149011612 in the JSON.
    QJsonArray coefficients;
    for (float v : values)
        coefficients.append(poly::numberText(v).toDouble());
    writeResult(options, {{QStringLiteral("use"), use}, {QStringLiteral("coefficients"), coefficients}},
                use ? poly::labelTexts(values).join(u',') + u'\n' : QStringLiteral("off\n"));
}

int conductivity(const CliOptions& options) {
    const bool off = options.isSet(QStringLiteral("off"));
    const QString set = options.value(QStringLiteral("set"));
    if (off && !set.isEmpty()) return usageError(options, QStringLiteral("give either --set or --off"));
    // Stays empty when neither option is given; the command then skips the write and just reads.
    std::optional<poly::Coefficients> toWrite;
    if (off) toWrite = poly::kOff;
    if (!set.isEmpty()) {
        toWrite = poly::parseList(set);
        if (!toWrite)
            return usageError(options,
                              QStringLiteral("--set %1: takes six finite numbers A,B,C,D,E,F, each within a "
                                             "single-precision float (NaN and infinity are refused)")
                                  .arg(set));
    }

    CliContext context(options);
    QString error;
    if (!context.load(&error)) return usageError(options, error);
    ConnectRunner service(context.profile(), context.settings(), context.texts(),
                          context.folder().settingsPath());
    if (const int status = openServiceSession(service, options); status != kExitOk) return status;
    ConductivitySetup setup(service.session(), context.texts());

    if (toWrite) {
        bool acknowledged = false;
        QString message;
        // Connected before waitFor() calls write(), so that a result emitted from within write()
        // itself would still be caught.
        QObject::connect(&setup, &ConductivitySetup::writeFinished, &service,
                         [&](bool ok, const QString& text) {
                             acknowledged = ok;
                             message = text;
                         });
        // The write gives up by itself after 20 s without an acknowledgement; the deadline is a backstop.
        const bool ended =
            service.waitFor(&setup, &ConductivitySetup::writeFinished, 60000, [&] { setup.write(*toWrite); });
        // Two failures meet here: no writeFinished within the 60 s, where `message` is still empty
        // and a fixed text stands in, and a finished write reported as not ok, which brings its
        // own text. Both skip the read.
        if (!ended || !acknowledged) {
            note(ended ? message : QStringLiteral("the conductivity write did not end"));
            return kExitFailed;
        }
        note(QStringLiteral("coefficients written"));
        service.session().quiet();
    }

    QList<float> values;
    QObject::connect(&setup, &ConductivitySetup::coefficientsRead, &service,
                     [&](bool, const QStringList&, const QList<float>& read) { values = read; });
    // The read has the whole --timeout to itself, however long the write took. Exit status 3 from
    // here does not mean that the write failed: with --set it has already been acknowledged.
    if (!service.waitFor(&setup, &ConductivitySetup::coefficientsRead, options.timeoutMs(),
                         [&] { setup.open(); })) {
        note(QStringLiteral("the logger did not answer the coefficient read"));
        return kExitFailed;
    }
    writeReport(options, values);
    return kExitOk;
}

const CliCommand kConductivity{
    QStringLiteral("conductivity"),
    QStringLiteral("[--set A,B,C,D,E,F | --off]"),
    QStringLiteral("Print or write the conductivity calibration polynomial."),
    QStringLiteral("y = A + Bx + Cx^2 + Dx^3 + Ex^4 + Fx^5. Prints the six coefficients the logger holds "
                   "(or \"off\" when A is -500); with --set writes new ones, with --off marks the polynomial "
                   "as not in use, waits for the logger's acknowledgement (20 s at most), then prints what "
                   "the logger holds. With --json one object {\"use\": true|false, \"coefficients\": "
                   "[A, B, C, D, E, F]}."),
    {{QStringLiteral("set"), QStringLiteral("Write these six coefficients."), QStringLiteral("A,B,C,D,E,F")},
     {QStringLiteral("off"), QStringLiteral("Mark the polynomial as not in use (A = -500).")}},
    0,
    0,
    conductivity};

} // namespace

const CliCommand& conductivityCommand() {
    return kConductivity;
}

} // namespace pelago
