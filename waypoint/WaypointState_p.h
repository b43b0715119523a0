// The process-wide state that InitWaypoint builds and the folder functions read.
#pragma once
#include <string>
#include <vector>

namespace waypoint {

struct State
{
    std::string programFolder;          // ends with "/"
    std::string settingsFileName;       // file name only
    std::string productSubFolder;       // relative, ends with "/"
    std::vector<std::string> searchList; // entry 0: the user's copy, the one written
};

State& ProcessState();

// "Amberline Systems Inc/Quor Server/%d%d%d%d/" from the four parts of a product version,
// written with no separator between them.
std::string FormatProductSubFolder(const unsigned (&parts)[4]);

}
