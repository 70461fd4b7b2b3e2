#pragma once

namespace pelago::update {

// Where a self-update stands. The window sets Idle, CheckRequested and Agreed; the check and the
// download set the others.
enum class State {
    Idle = 0,               // a check may start
    CheckRequested = 100,   // the info file is being fetched
    Offered = 200,          // a later version was found: the user is asked
    Agreed = 201,           // the user agreed: the program files are fetched
    Downloading = 202,      // the program files are being fetched
    Downloaded = 210,       // all files are in place: the hand-over starts
    FetchFailed = 10001,    // the info file could not be fetched
    Unsigned = 10002,       // the info file carries no valid signature of the signer: ignored
    PackageManaged = 10003, // a later version was found, but the system's package manager installs it
    NotLater = 100000,      // the server's version is not later than the running one
    NoVersion = 100003,     // the info file names no version
};

} // namespace pelago::update
