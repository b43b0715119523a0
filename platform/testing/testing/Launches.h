// The recording launcher of every test process: no test opens a real program. Each request
// the system hands the launcher is kept here, in order, and answered with a result the
// test chooses.
#pragma once
#include <launcher/Launcher.h>

#include <vector>

namespace testsupport {

// Every request since the process started or the last ClearLaunches.
std::vector<launcher::Request> Launches();
void ClearLaunches();
// What the recording launcher answers: true ("the desktop took it") unless a test says
// otherwise, for instance to play a desktop without a program for the file.
void SetLaunchResult(bool result);

// Installs the recording launcher; the test mains call it through InitTestEnvironment.
void InstallRecordingLauncher();

}
