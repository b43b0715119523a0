// A new designer started in place of this one: the same switches less a password, the
// password handed on descriptor 3 (QUOR_PASSWORD_FD=3) when there is one.
#pragma once
#include <string>
#include <vector>

namespace quorstudio {

// The switches of the command line as the designer was started, password switches left out.
std::vector<std::string> ArgumentsWithoutPassword(const std::vector<std::string>& arguments);

// Starts `program` with the arguments; the process inherits only standard input, output
// and error, and the password's pipe as descriptor 3 when `password` is not empty. False
// when it cannot be started.
bool StartWithPassword(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& password);

}
