#pragma once

namespace pelago {

class CliOptions;
class ConnectRunner;

// Opens the logger for a service command on the port and time-out of `options`: it is read once
// (the connection sequence), then the port stays open and quiet for the command's own exchanges
// until the runner goes. kExitOk once the logger is read, else kExitNoLogger after the reason.
int openServiceSession(ConnectRunner& runner, const CliOptions& options);

} // namespace pelago
