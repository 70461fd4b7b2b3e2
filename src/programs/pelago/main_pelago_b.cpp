#include "main_program.h"
#include "shell/build_profile.h"

// The main program built for the PelagoB logger.
int main(int argc, char* argv[]) {
    return pelago::runMainProgram(argc, argv, pelago::BuildProfile::pelagoB());
}
