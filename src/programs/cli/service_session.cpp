#include "service_session.h"

#include "cli_output.h"
#include "connect_runner.h"

namespace pelago {

int openServiceSession(ConnectRunner& runner, const CliOptions& options) {
    if (const int status = runConnection(runner, options, ConnectRunner::Ending::KeepOpen);
        status != cli::kExitOk)
        return status;
    // From here only the command talks to the logger: no clock reads, no clock check.
    runner.secondTimer().stop();
    runner.session().quiet();
    cli::note(QStringLiteral("logger %1 connected").arg(runner.session().instrument().serialText()));
    return cli::kExitOk;
}

} // namespace pelago
