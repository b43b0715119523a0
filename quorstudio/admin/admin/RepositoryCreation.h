// The creation of a repository database: the database made on the server's maintenance
// database, the compatibility schema, the repository model, an extra script and the rights
// of the login that made it (every function of the system) installed in it in one
// transaction, and a system data source registered for it. A failure after the database
// was made drops it again, so nothing half-made is left behind.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace admin {

struct RepositoryRequest
{
    std::string driver;
    // "(local)" or empty: the local socket; else a host or socket folder, with ",port".
    std::string server;
    std::string database;
    // The operating system's login over the local socket: no user and password are sent.
    bool osAuthentication = false;
    std::string user;
    std::string password;
    // The creation script's text (PostgreSQL, "%DATABASE%" standing for the quoted
    // name); empty: the built-in one.
    std::string creationScript;
    // The extra script (T-SQL, through the statement layer); empty: none.
    std::string extraScript;
    // The repository model's file.
    std::string modelPath;
};

// What the creation asks of its caller.
struct RepositoryCreationCalls
{
    // A failure, said to the user.
    std::function<void(const std::string& message)> error;
    // The name of the new data source, `name` holding a proposal; false for Cancel.
    std::function<bool(std::string& name)> askDataSourceName;
};

// "name" with each " doubled.
std::string QuotedIdentifier(const std::string& name);
// The built-in creation script.
std::string BuiltInCreationScript(const std::string& name);
// The creation script with every "%DATABASE%" replaced by the quoted name.
std::string CreationScriptFor(const std::string& script, const std::string& name);
// The batches of a script: a batch ends at a line that holds only GO (any case) outside
// strings, quoted names, comments and dollar quotes; empty batches are left out.
std::vector<std::string> SplitAtGoLines(const std::string& script);
// The connect string of a database of the request's server, every value quoted where it
// needs it.
std::string RepositoryConnectString(const RepositoryRequest& request,
                                    const std::string& database);
// The maintenance database the creation connects to.
inline constexpr const char* MaintenanceDatabase = "postgres";

// Registers the system data source `name` of the driver for the request's server and
// database through the ODBC installer; false with the installer's message.
bool WriteSystemDataSource(const std::string& name, const RepositoryRequest& request,
                           std::string& message);
// The system data sources' file the installer writes.
std::string SystemDataSourcesFile();

// Creates the repository; true when the database, its repository and its data source are
// there, false (the database dropped when it was made) after a failure said through the
// calls.
bool CreateRepository(const RepositoryRequest& request, const RepositoryCreationCalls& calls);

}
