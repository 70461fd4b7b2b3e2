/*
 * Collects pointers to the command tables in one list, so a command missing from it is unknown to
 * whatever parses or documents against that list.
 */
#include "cli_commands.h"

#include "calibrate_command.h"
#include "conductivity_command.h"
#include "download_command.h"
#include "export_command.h"
#include "firmware_command.h"
#include "format_command.h"
#include "info_command.h"
#include "live_command.h"
#include "plot_command.h"
#include "task_command.h"
#include "tides_command.h"
#include "update_check_command.h"
#include "waves_command.h"
#include "write_task_command.h"

namespace pelago {

const QList<const CliCommand*>& cliCommands() {
    // Built on the first call and kept for the rest of the run. It holds addresses, not copies, so
    // the tables behind it need static lifetime, as kCalibrate has.
    static const QList<const CliCommand*> commands{
        &portsCommand(),       &infoCommand(),        &taskCommand(),         &writeTaskCommand(),
        &listCommand(),        &downloadCommand(),    &exportCommand(),       &wavesCommand(),
        &tidesCommand(),       &tidePredictCommand(), &plotCommand(),         &plotWavesCommand(),
        &liveCommand(),        &calibrateCommand(),   &conductivityCommand(), &formatCommand(),
        &updateCheckCommand(), &firmwareCommand()};
    return commands;
}

} // namespace pelago
