#pragma once

namespace pelago {

struct BuildProfile;

// Runs the main program of one build: application folder, main window, event loop.
int runMainProgram(int argc, char* argv[], const BuildProfile& profile);

} // namespace pelago
