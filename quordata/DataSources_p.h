// The data sources and drivers the ODBC driver manager knows, each enumeration on an
// environment of its own, as the login dialog and the list fillers read them.
#pragma once
#include <functional>
#include <string>

namespace quordata {

// Calls `visit` with the name and driver of every data source, the user's and the
// system's together, in the driver manager's order. False when no ODBC environment can be
// set up.
bool ForEachDataSource(const std::function<void(const std::string& name,
                                                const std::string& driver)>& visit);

// Calls `visit` with the description of every installed driver; false as above.
bool ForEachDriver(const std::function<void(const std::string& description)>& visit);

}
