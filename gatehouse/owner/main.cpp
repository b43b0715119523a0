// quor-repository-owner: gives the login of the connection every function of the system in
// its repository, as the repository's owner holds them (tools/create-repository calls it for
// the login that made the repository). The connect string comes from
// QUOR_REPOSITORY_CONNECT, so that its password appears in no process list. Exit status 0
// when the login holds them afterwards.
#include <gatehouse/OwnerRights.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <text/Cp1251.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Say(const std::string& text)
{
    std::fprintf(stderr, "quor-repository-owner: %s\n", text::Cp1251ToUtf8(text).c_str());
}

}

int main(int argc, char** argv)
{
    const char* connect = std::getenv("QUOR_REPOSITORY_CONNECT");
    if (argc > 1 || !connect || !*connect) {
        std::fprintf(stderr, "usage: QUOR_REPOSITORY_CONNECT='<ODBC connect string>' %s\n",
                     argv[0]);
        return 2;
    }
    CDatabase database;
    try {
        database.OpenEx(connect, CDatabase::noOdbcDialog);
        const std::string user = gatehouse::GrantSystemFunctions(database);
        Say("the login " + user + " holds every function of the system in the repository");
    } catch (const CDBException& error) {
        Say(error.m_strError);
        return 1;
    }
    return 0;
}
