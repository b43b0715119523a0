// What the runtime's tests on the demo share: the demo written into the clone, the user's
// data source "QuorTest" naming the clone, and the password on a descriptor.
#pragma once
#include <string>
#include <vector>

namespace demotest {

// Writes the demo (once per clone); false with the reason when it cannot.
bool MakeDemo(std::string& message);
// The data source "QuorTest" in the user's odbc.ini.
void WriteDataSource();
// The password on a pipe that QUOR_PASSWORD_FD names, as tools/run hands it.
void PasswordOnDescriptor();
// A text run on the clone from outside the runtime's connections, its first value.
std::string Outside(const std::string& sql);
// The runtime's arguments to open the demo: the program, the data source, the user, the
// module.
std::vector<std::string> DemoArguments();

}
