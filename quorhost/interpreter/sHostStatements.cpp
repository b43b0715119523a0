// The statements whose work the host does or which reach past the database: application
// roles, windows, reports, programs, user functions and the workstation.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/sRuntimeHost.h"

namespace {

enum HostKeyword {
    XApplRole = 65,
};

}

int sSqlManager::RunHostKeyword(int index, char*& statement, char* arguments)
{
    switch (index) {
    case XApplRole: {
        const int result = doAppRole(arguments);
        if (result > 0)
            ThrowException(result, statement);
        return result;
    }
    default:
        // The script engines' statements have no executor in this build.
        Unavailable(statement);
    }
}
